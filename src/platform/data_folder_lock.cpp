#include "platform/data_folder_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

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
    const int err = errno;
    switch (err) {
      case EACCES:
      case EROFS:
      case EPERM:
        problem_ = "the data folder " + folder + " cannot be written (" + std::strerror(err) + ")";
        break;
      case ENOSPC:
      case EDQUOT:
        problem_ = "the disk is full (" + std::string(std::strerror(err)) + ")";
        break;
      default:
        problem_ = "cannot lock the data folder " + folder + " (" + path + ": " + std::strerror(err) + ")";
        break;
    }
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
