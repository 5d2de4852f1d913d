#pragma once
// Folders for the player's own files (the save, the analytics log, captures).
#include <string>

namespace platform {

// Creates path and any missing folders above it, each readable only by its user (0700).
// Folders that already exist are left as they are. Returns false with *error set when a
// folder cannot be made (a file, or a link that loops or leads nowhere, in the way; no
// permission), saying which.
bool CreatePrivateFolders(const std::string& path, std::string* error);

}  // namespace platform
