#pragma once
// A scratch folder for the targets that need files, made once per process and removed at exit.
#include <string>

namespace fuzz {

// The folder (on /dev/shm when there is one: inputs are many and small). Empty it with
// ClearScratch() before each input.
const std::string& ScratchDir(const char* name);
void ClearScratch(const std::string& dir);

}  // namespace fuzz
