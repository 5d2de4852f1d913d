#pragma once
// Writes 8-bit RGBA pictures as PNG files (screen shots, photo and picture captures).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// rgba holds w*h pixels, four bytes each, top row first. Fails (with a reason in *error) on a
// bad size or when the file cannot be written; the folder must already exist - none is made,
// and a half-written file is removed.
bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, std::string* error);

// The same picture as PNG bytes in *png, with one uncompressed text chunk (textKey: text)
// when textKey is not empty, for files that say what they are.
bool EncodePng(int w, int h, const std::vector<uint8_t>& rgba, const std::string& textKey, const std::string& text,
               std::string* png, std::string* error);

}  // namespace platform
