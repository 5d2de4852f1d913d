#pragma once
// The one way to read a file the game did not just write (a cache entry, a side file in the
// data folder, a recording) and to write a cache or side file. Whatever lies at the name (a
// folder, a named pipe, a link to a device, a huge sparse file, a file nobody may read) gives
// a reason, never a hang, an exception or a write somewhere else.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// What lay at a name, as lstat tells it (a link is not followed).
enum class FileKind { Missing, Regular, Directory, Fifo, Link, Device, Socket, Other };
const char* FileKindName(FileKind kind);  // "missing", "file", "folder", "named pipe", ...

// An open regular file, closed when it goes. Move-only.
class UntrustedFile {
 public:
  UntrustedFile() = default;
  ~UntrustedFile();
  UntrustedFile(UntrustedFile&& other) noexcept;
  UntrustedFile& operator=(UntrustedFile&& other) noexcept;
  UntrustedFile(const UntrustedFile&) = delete;
  UntrustedFile& operator=(const UntrustedFile&) = delete;

  // Opened and checked: a regular file of at most the cap. Otherwise `error` says why.
  explicit operator bool() const { return fd_ >= 0; }
  FileKind found = FileKind::Missing;  // what lay at the name
  uint64_t size = 0;                   // its size when opened
  // Reads after the path: "is a named pipe, not a file", "is 2147483648 bytes, more than the
  // 1048576 allowed", "cannot be opened (Permission denied)". Empty when open.
  std::string error;
  int errnum = 0;  // errno of a failed open, fstat or read; 0 otherwise

  // Up to n bytes into to: the count, 0 at the end, -1 on a read error (`error` set). A read
  // interrupted by a signal is tried again; a caller that honours signals checks between calls.
  long Read(char* to, size_t n);
  int Fd() const { return fd_; }

 private:
  friend UntrustedFile OpenUntrustedFile(const std::string& path, uint64_t maxBytes);
  int fd_ = -1;
  uint64_t cap_ = 0, readSoFar_ = 0;
};

// Opens without following a final link and without waiting on a pipe (O_NOFOLLOW, O_NONBLOCK),
// accepts only a regular file, and checks its size against maxBytes before anything is read.
// A file that grows past the cap while it is read fails its Read.
UntrustedFile OpenUntrustedFile(const std::string& path, uint64_t maxBytes);

// The whole file, or a reason.
struct FileRead {
  std::string bytes;
  FileKind found = FileKind::Missing;
  std::string error;  // as UntrustedFile::error; empty when read whole
  int errnum = 0;
  explicit operator bool() const { return error.empty(); }
  bool Missing() const { return found == FileKind::Missing; }
};
FileRead ReadUntrustedFile(const std::string& path, uint64_t maxBytes);

// Replaces the file at path with bytes: written to a new temporary file in the same folder
// (created exclusively, never through a link) and renamed over the name, so a reader sees the
// old file or the new one, and a link at the name is replaced, never written through. An
// empty folder of ours at the name is removed first (`note` says so); any other folder there
// is left and the write fails. The folder must exist. Not synced to the disk: for files whose
// readers check what they read.
struct FileWrite {
  std::string error;  // reads after the path; empty when the file is in place
  std::string note;   // what else was done, e.g. "an empty folder at the name was removed"
  explicit operator bool() const { return error.empty(); }
};
FileWrite ReplaceFile(const std::string& path, std::string_view bytes);

// Removes the temporary files of ReplaceFile(path) that runs which died while writing left,
// once they are older than maxAge (a live writer's are younger).
void RemoveStaleTemps(const std::string& path, std::chrono::seconds maxAge);

}  // namespace engine
