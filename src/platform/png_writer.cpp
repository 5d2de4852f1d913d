#include "platform/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

struct PngFailure {
  std::string text;
};

// libpng requires that an error handler never returns, so this one stores the message and then
// jumps to the setjmp point in Encode.
void OnPngError(png_structp png, png_const_charp msg) {
  static_cast<PngFailure*>(png_get_error_ptr(png))->text = msg ? msg : "libpng error";
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void AppendToString(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

void NoFlush(png_structp) {}

// Into the file f, or (f null) onto *memory, with one text chunk when textKey is given.
// libpng reports errors by long jump, so this frame holds nothing with a destructor.
bool Encode(FILE* f, std::string* memory, int w, int h, const uint8_t* pixels, const char* textKey,
            const char* text, PngFailure& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
  if (!png) {
    failure.text = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    failure.text = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  if (f)
    png_init_io(png, f);
  else
    png_set_write_fn(png, memory, AppendToString, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_text chunk{};
  if (textKey) {
    chunk.compression = PNG_TEXT_COMPRESSION_NONE;
    chunk.key = const_cast<char*>(textKey);
    chunk.text = const_cast<char*>(text);
    png_set_text(png, info, &chunk, 1);
  }
  // Screen shots are mostly flat colour; a middling level keeps shots quick and still small.
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  const size_t stride = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) png_write_row(png, pixels + stride * static_cast<size_t>(y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Why pixels of that size cannot be a picture; empty when they can.
std::string SizeProblem(int w, int h, const std::vector<uint8_t>& rgba) {
  if (w <= 0 || h <= 0) return "picture has no pixels";
  // PNG sizes are limited to 2^31-1; far below that we would run out of memory anyway.
  if (w > 65535 || h > 65535) return "picture too large";
  if (rgba.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return "pixel buffer does not match the size";
  return {};
}

}  // namespace

bool EncodePng(int w, int h, const std::vector<uint8_t>& rgba, const std::string& textKey, const std::string& text,
               std::string* png, std::string* error) {
  if (std::string why = SizeProblem(w, h, rgba); !why.empty()) return Fail(error, why);
  png->clear();
  PngFailure failure;
  if (!Encode(nullptr, png, w, h, rgba.data(), textKey.empty() ? nullptr : textKey.c_str(), text.c_str(), failure)) {
    png->clear();
    return Fail(error, failure.text);
  }
  return true;
}

bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, std::string* error) {
  if (std::string why = SizeProblem(w, h, rgba); !why.empty()) return Fail(error, "cannot write " + path + ": " + why);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return Fail(error, "cannot write " + path + ": " + std::strerror(errno));
  PngFailure failure;
  const bool encoded = Encode(f, nullptr, w, h, rgba.data(), nullptr, nullptr, failure);
  const bool closed = std::fclose(f) == 0;
  if (!encoded || !closed) {
    std::remove(path.c_str());
    return Fail(error, "cannot write " + path + ": " + (encoded ? std::string("write failed") : failure.text));
  }
  return true;
}

}  // namespace platform
