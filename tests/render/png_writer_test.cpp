// The PNG writer, read back through libpng's own reader.
#include "platform/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "support/driver_run.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// Gives false for a file that is missing or not a PNG, and then w, h and out are not to be used.
bool ReadRgba(const std::string& path, int& w, int& h, std::vector<uint8_t>& out) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  // Has to be set before PNG_IMAGE_SIZE, which works out the buffer from the format: 4 bytes a
  // pixel here, so 24 for a 3 by 2 picture.
  img.format = PNG_FORMAT_RGBA;
  out.assign(PNG_IMAGE_SIZE(img), 0);
  w = static_cast<int>(img.width);
  h = static_cast<int>(img.height);
  return png_image_finish_read(&img, nullptr, out.data(), 0, nullptr) != 0;
}

TEST(PngWriter, RoundTripKeepsSizeRowOrderAndEveryChannel) {
  TempDir dir;
  const std::string path = dir.Path() + "/pic.png";
  // 3 wide, 2 high: a non-square size catches swapped sides, distinct rows catch flipping,
  // and the alpha values catch a writer that drops or premultiplies it.
  const std::vector<uint8_t> px = {
      255, 0,   0,   255, 0,  255, 0,  128, 0,   0,   255, 0,    // top row
      10,  20,  30,  40,  50, 60,  70, 80,  250, 240, 230, 255,  // bottom row
  };
  std::string err;
  ASSERT_TRUE(platform::WritePng(path, 3, 2, px, &err)) << err;
  int w = 0, h = 0;
  std::vector<uint8_t> back;
  ASSERT_TRUE(ReadRgba(path, w, h, back));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  // Compares all 24 bytes at once, so a single changed channel or swapped row fails.
  EXPECT_EQ(back, px);
}

TEST(PngWriter, RefusesBadInputWithoutLeavingFilesOrFolders) {
  TempDir dir;
  const std::vector<uint8_t> four(4 * 4 * 4, 7);
  struct Case {
    const char* name;
    std::string path;
    int w, h;
    size_t bytes;
  };
  const Case cases[] = {
      {"missing folder", dir.Path() + "/no/such/folder/pic.png", 4, 4, four.size()},
      {"no pixels", dir.Path() + "/empty.png", 0, 4, 0},
      {"buffer smaller than the size", dir.Path() + "/short.png", 4, 4, four.size() - 1},
      {"buffer larger than the size", dir.Path() + "/long.png", 2, 2, four.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err;
    // Cuts the 64 bytes to the case's length: 63 is one short for 4 by 4, and 64 is far over the
    // 16 that 2 by 2 needs.
    const std::vector<uint8_t> px(four.begin(), four.begin() + static_cast<long>(c.bytes));
    EXPECT_FALSE(platform::WritePng(c.path, c.w, c.h, px, &err));
    // The message has to name the path, so a caller can tell which file failed.
    EXPECT_NE(err.find(c.path), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(c.path));
  }
  // A missing parent folder is an error; the writer must not create it.
  EXPECT_FALSE(fs::exists(dir.Path() + "/no"));
}

}  // namespace
