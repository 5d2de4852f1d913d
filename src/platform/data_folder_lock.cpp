#include "platform/data_folder_lock.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Why the lock file could not be opened, naming what is really in the way: the folder, or the
// lock file itself (left unreadable by a run as another user, or a link or folder at its name).
std::string Unopenable(const std::string& folder, const std::string& path, int err) {
  const std::string lockFile = "the data folder's lock file " + path;
  struct stat st {};
  const bool there = ::lstat(path.c_str(), &st) == 0;
  if (err == ELOOP || (there && S_ISLNK(st.st_mode))) return lockFile + " is a symbolic link, not a file";
  if (err == EISDIR || (there && S_ISDIR(st.st_mode))) return lockFile + " is a folder, not a file";
  switch (err) {
    case EACCES:
    case EROFS:
    case EPERM:
      // The folder can be written, so it is the file that refuses us.
      if (there && ::access(folder.c_str(), W_OK | X_OK) == 0) {
        std::string owner;
        if (st.st_uid != ::geteuid()) owner = ", and it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
        return lockFile + " cannot be opened (" + std::strerror(err) + owner + ")";
      }
      return "the data folder " + folder + " cannot be written (" + std::strerror(err) + ")";
    case ENOSPC:
    case EDQUOT:
      return "the disk is full (" + std::string(std::strerror(err)) + ")";
    default:
      return "cannot lock the data folder " + folder + " (" + path + ": " + std::strerror(err) + ")";
  }
}

}  // namespace

DataFolderLock::DataFolderLock(const std::string& folder) {
  const std::string path = folder + "/" + kFileName;
  // Close-on-exec: a program the game starts (the address opener) must not keep the lock
  // alive after the game is gone.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // A folder made read-only after an earlier run still has the file; a read-only handle locks
  // as well.
  if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    const int createErr = errno;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) errno = createErr;
  }
  if (fd_ < 0) {
    problem_ = Unopenable(folder, path, errno);
    return;
  }
  int rc;
  do rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    state_ = State::Held;
    return;
  }
  const int err = errno;
  ::close(fd_);
  fd_ = -1;
  if (err == EWOULDBLOCK) {
    state_ = State::InUse;
    problem_ = "the data folder " + folder + " is in use by another copy of the game";
  } else {
    problem_ = "cannot lock the data folder " + folder + " (" + std::strerror(err) + ")";
  }
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
