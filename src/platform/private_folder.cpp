#include "platform/private_folder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace platform {

bool CreatePrivateFolders(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& at, int err) {
    if (error) *error = "cannot create folder " + at + ": " + std::strerror(err);
    return false;
  };
  if (path.empty()) return fail("''", ENOENT);
  std::filesystem::path so_far;
  for (const auto& part : std::filesystem::path(path)) {
    so_far /= part;
    if (part.empty() || part == "/" || part == "." || part == "..") continue;
    const std::string p = so_far.string();
    // mkdir first and look only on failure, so there is no gap between a check and the make.
    if (::mkdir(p.c_str(), 0700) == 0) continue;
    const int err = errno;
    // Something is in the way: say what, a link that leads nowhere included.
    auto inTheWay = [&](const char* what) {
      if (error) *error = (p == path ? "" : "cannot create folder " + path + ": ") + p + what;
      return false;
    };
    constexpr const char* kLoop = " is a symbolic link that loops, not a folder";
    if (err == EEXIST) {
      struct stat st {};
      if (::stat(p.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) continue;
        return inTheWay(" is a file, not a folder");
      }
      if (errno == ELOOP) return inTheWay(kLoop);
      if (errno == ENOENT) return inTheWay(" is a symbolic link to nothing, not a folder");
      return fail(p, errno);
    }
    if (err == ENOTDIR) return inTheWay(" is a file, not a folder");
    if (err == ELOOP) return inTheWay(kLoop);
    return fail(p, err);
  }
  return true;
}

}  // namespace platform
