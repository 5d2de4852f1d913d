/*
 * Reads files whose path may turn out to hold anything and replaces files whole, wording failures
 * as phrases that follow the path in a message. Opening checks twice, by name before the open and
 * by descriptor after it, and an UntrustedFile receives the descriptor only when both pass. Read
 * then holds the running total to the cap, and ReadUntrustedFile loops over it to fill one string.
 * Writing goes through a temporary file renamed into place, and the cleanup finds leftovers by the
 * name pattern the writer uses.
 */
#include "engine/untrusted_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

namespace engine {
namespace {

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Regular;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISFIFO(mode)) return FileKind::Fifo;
  if (S_ISLNK(mode)) return FileKind::Link;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  return FileKind::Other;
}

std::string Because(const char* what, int err) { return std::string(what) + " (" + std::strerror(err) + ")"; }

std::string NotAFile(FileKind kind) {
  if (kind == FileKind::Link) return "is a symbolic link, not a file";
  return std::string("is a ") + FileKindName(kind) + ", not a file";
}

// "data/a.bin" gives "data", "a.bin" gives "." and "/a.bin" gives "/", where the plain substring
// would be empty.
std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// write may take fewer bytes than offered, so the loop goes on from what is done. A return of 0
// sets no errno and could repeat for ever, so it counts as EIO. err is set only on failure.
bool WriteAll(int fd, std::string_view bytes, int* err) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *err = n < 0 ? errno : EIO;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

}  // namespace

const char* FileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::Missing: return "missing";
    case FileKind::Regular: return "file";
    case FileKind::Directory: return "folder";
    case FileKind::Fifo: return "named pipe";
    case FileKind::Link: return "symbolic link";
    case FileKind::Device: return "device";
    case FileKind::Socket: return "socket";
    case FileKind::Other: break;
  }
  return "special file";
}

UntrustedFile::~UntrustedFile() {
  if (fd_ >= 0) ::close(fd_);
}

// The default member values apply first, so fd_ is -1 here and the assignment has nothing to
// close.
UntrustedFile::UntrustedFile(UntrustedFile&& other) noexcept { *this = std::move(other); }

UntrustedFile& UntrustedFile::operator=(UntrustedFile&& other) noexcept {
  if (this == &other) return *this;
  if (fd_ >= 0) ::close(fd_);
  fd_ = std::exchange(other.fd_, -1);
  found = other.found;
  size = other.size;
  error = std::move(other.error);
  errnum = other.errnum;
  cap_ = other.cap_;
  readSoFar_ = other.readSoFar_;
  return *this;
}

long UntrustedFile::Read(char* to, size_t n) {
  // error is left alone, so after a refused open it still gives that reason.
  if (fd_ < 0) return -1;
  // One byte past the cap is read to tell a file that grew from one that ends at it.
  const uint64_t left = cap_ + 1 - readSoFar_;
  // With a cap of 100 and 100 bytes read, one more byte may be asked for: getting 0 is the end,
  // getting 1 makes 101 and fails. The total then stays past the cap, so later calls fail too.
  n = size_t(std::min<uint64_t>(n, left));
  ssize_t got;
  do got = ::read(fd_, to, n);
  while (got < 0 && errno == EINTR);
  if (got < 0) {
    errnum = errno;
    error = Because("cannot be read", errnum);
    return -1;
  }
  readSoFar_ += uint64_t(got);
  if (readSoFar_ > cap_) {
    error = "grew past the " + std::to_string(cap_) + " bytes allowed while it was read";
    return -1;
  }
  return long(got);
}

UntrustedFile OpenUntrustedFile(const std::string& path, uint64_t maxBytes) {
  UntrustedFile f;
  struct stat st {};
  // Looked at before it is opened, so a device or a pipe is never opened at all.
  if (::lstat(path.c_str(), &st) != 0) {
    f.errnum = errno;
    f.error = errno == ENOENT ? "does not exist" : Because("cannot be looked at", errno);
    // The name may well exist, for instance in a folder that cannot be searched, so it must not
    // pass for Missing.
    if (errno != ENOENT) f.found = FileKind::Other;
    return f;
  }
  f.found = KindOf(st.st_mode);
  if (f.found != FileKind::Regular) {
    f.error = NotAFile(f.found);
    return f;
  }
  // The name can change hands after lstat: O_NOFOLLOW then fails with ELOOP on a link, and
  // O_NONBLOCK keeps a pipe without a writer from blocking the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    f.errnum = errno;
    f.error = errno == ELOOP ? NotAFile(FileKind::Link) : Because("cannot be opened", errno);
    return f;
  }
  // What was opened, which may not be what lstat saw a moment before.
  if (::fstat(fd, &st) != 0) {
    f.errnum = errno;
    f.error = Because("cannot be looked at", errno);
    ::close(fd);
    return f;
  }
  f.found = KindOf(st.st_mode);
  if (f.found != FileKind::Regular) {
    f.error = NotAFile(f.found);
    ::close(fd);
    return f;
  }
  f.size = uint64_t(st.st_size);
  if (f.size > maxBytes) {
    f.error = "is " + std::to_string(f.size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed";
    ::close(fd);
    return f;
  }
  // From here the destructor closes the descriptor; the failure paths above have to close it
  // themselves.
  f.fd_ = fd;
  f.cap_ = maxBytes;
  return f;
}

FileRead ReadUntrustedFile(const std::string& path, uint64_t maxBytes) {
  FileRead r;
  UntrustedFile f = OpenUntrustedFile(path, maxBytes);
  r.found = f.found;
  if (!f) {
    r.error = std::move(f.error);
    r.errnum = f.errnum;
    return r;
  }
  r.bytes.resize(size_t(f.size));
  size_t have = 0;
  // Read must be offered room, since a request for 0 bytes returns 0 and would look like the end.
  // A 10-byte file fills its 10 bytes, the buffer grows to 4106, the next Read gives 0, and the
  // resize after the loop cuts it back to 10.
  for (;;) {
    if (have == r.bytes.size()) r.bytes.resize(have + 4096);  // it grew since fstat
    const long n = f.Read(r.bytes.data() + have, r.bytes.size() - have);
    if (n < 0) {
      r.error = std::move(f.error);
      r.errnum = f.errnum;
      r.bytes.clear();
      return r;
    }
    if (n == 0) break;
    have += size_t(n);
  }
  r.bytes.resize(have);
  return r;
}

FileWrite ReplaceFile(const std::string& path, std::string_view bytes) {
  // Process 812 writing "a.dat" for the first time uses "a.dat.812-0.tmp". RemoveStaleTemps
  // matches this pattern, so the two must change together.
  static std::atomic<unsigned> serial{0};
  FileWrite w;
  // Our own name, so runs and threads writing the same file at once never share one.
  const std::string temp =
      path + "." + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1)) + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    w.error = Because("cannot be written", errno);
    return w;
  }
  int err = 0;
  bool written = WriteAll(fd, bytes, &err);
  // close can report a write error that came late. It runs either way, but its error counts only
  // when the writing succeeded, so the first cause is kept.
  if (::close(fd) != 0 && written) {
    err = errno;
    written = false;
  }
  if (!written) {
    ::unlink(temp.c_str());
    w.error = Because("cannot be written", err);
    return w;
  }
  if (::rename(temp.c_str(), path.c_str()) == 0) return w;
  err = errno;
  struct stat st {};
  // lstat keeps a link to a folder from being taken for a folder.
  if ((err == EISDIR || err == ENOTEMPTY || err == EEXIST) && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (st.st_uid != ::geteuid()) {
      w.error = "is a folder of another user; it is left as it is";
    } else if (::rmdir(path.c_str()) != 0) {
      w.error = errno == ENOTEMPTY || errno == EEXIST ? "is a folder holding files; it is left as it is"
                                                       : Because("is a folder that cannot be removed", errno);
    } else if (::rename(temp.c_str(), path.c_str()) == 0) {
      w.note = "an empty folder at the name was removed";
      return w;
    } else {
      w.error = Because("cannot be written", errno);
    }
  } else {
    w.error = Because("cannot be written", err);
  }
  ::unlink(temp.c_str());
  return w;
}

void RemoveStaleTemps(const std::string& path, std::chrono::seconds maxAge) {
  const std::string folder = Folder(path);
  const std::string prefix = BaseName(path) + ".";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const time_t now = ::time(nullptr);
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    // Something must stand between the prefix and ".tmp": for "a.dat" the name needs more than 6 +
    // 4 characters, so "a.dat.tmp" is passed over.
    if (name.size() <= prefix.size() + 4 || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - 4) != ".tmp")
      continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - st.st_mtime > maxAge.count()) ::unlinkat(::dirfd(dir), e->d_name, 0);
  }
  ::closedir(dir);
}

}  // namespace engine
