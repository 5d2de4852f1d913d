#pragma once
// One game at a time on a data folder. Two copies writing one save each from its own copy of
// the values would undo each other's progress, and copies started together could take each
// other's half-made file for a bad one. The lock is an flock on a file in the folder, so it
// goes with the process however it ends: a killed game never blocks the next start.
#include <string>

namespace platform {

class DataFolderLock {
 public:
  enum class State {
    Held,         // this process owns the folder
    InUse,        // another process holds it
    Unavailable,  // no lock could be taken (the folder cannot be written, ...): Problem() says why
  };

  // Takes the lock on folder (which must exist) without waiting.
  explicit DataFolderLock(const std::string& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  State GetState() const { return state_; }
  const std::string& Problem() const { return problem_; }
  static constexpr const char* kFileName = "ravelmoor.lock";

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
  std::string problem_;
};

}  // namespace platform
