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

}  // namespace platform
