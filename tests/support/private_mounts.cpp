/*
 * Gives a child process mounts of its own and fills or measures the disks behind them. The
 * functions that return a closure mount nothing themselves: the work happens when the closure
 * runs, which belongs in the forked child, since it changes the caller's namespace and exits with
 * 99 if a mount is refused. A running process's disk is reached from outside by its pid, through
 * /proc.
 */
#include "support/private_mounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace testsupport {

bool PrivateMountsWork() {
  const pid_t pid = ::fork();
  // The trial runs in a throwaway child because unshare would move the calling process itself into
  // the new namespace.
  if (pid == 0) ::_exit(::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 ? 0 : 1);
  int status = 1;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void PrivateMounts() {
  // A new namespace can still share mount events with its parent, so the whole tree is made
  // private before anything is mounted.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(99);
}

std::function<void()> ReadOnlyFolder(const std::string& folder) {
  return [folder] {
    PrivateMounts();
    // The first bind ignores a read-only flag; only the remount applies it.
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      ::_exit(99);
  };
}

namespace {

// Writes to fd until the disk has at most leaveFree bytes free (0: until it is full).
void Fill(int fd, const std::string& disk, int64_t leaveFree) {
  static char block[4096];
  for (;;) {
    const int64_t over = FreeBytes(disk) - leaveFree;
    if (over <= 0) break;
    // Free space is measured again before each write because disks hand out whole blocks: with
    // 4096-byte blocks, 8192 free and leaveFree 1000, writes of 4096 and 3096 leave 0.
    const auto n = static_cast<size_t>(std::min<int64_t>(over, sizeof block));
    if (::write(fd, block, n) <= 0) break;
  }
}

}  // namespace

std::function<void()> SmallDisk(const std::string& folder, int64_t leaveFree, const std::string& size) {
  return [folder, leaveFree, size] {
    PrivateMounts();
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size + ",mode=0700").c_str()) != 0) ::_exit(99);
    if (leaveFree < 0) return;
    const int fd = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    Fill(fd, folder, leaveFree);
    ::close(fd);
  };
}

std::function<void()> MountsOf(int pid) {
  return [pid] {
    const int ns = ::open(("/proc/" + std::to_string(pid) + "/ns/mnt").c_str(), O_RDONLY | O_CLOEXEC);
    if (ns < 0 || ::setns(ns, CLONE_NEWNS) != 0) ::_exit(99);
    ::close(ns);
  };
}

// The path must be absolute: 42 and "/data" give "/proc/42/root/data".
std::string SeenBy(int pid, const std::string& path) { return "/proc/" + std::to_string(pid) + "/root" + path; }

void FillDisk(int pid, const std::string& folder, bool full) {
  const std::string filler = SeenBy(pid, folder + "/filler");
  if (!full) {
    ::unlink(filler.c_str());
    return;
  }
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
  if (fd < 0) throw std::runtime_error("cannot fill the disk at " + filler);
  Fill(fd, SeenBy(pid, folder), 0);
  ::close(fd);
}

int64_t FreeBytes(const std::string& path) {
  struct statvfs v {};
  if (::statvfs(path.c_str(), &v) != 0) return -1;
  return static_cast<int64_t>(v.f_bavail) * static_cast<int64_t>(v.f_frsize);
}

int64_t DiskBytes(const std::string& path) {
  struct statvfs v {};
  if (::statvfs(path.c_str(), &v) != 0) return -1;
  return static_cast<int64_t>(v.f_blocks) * static_cast<int64_t>(v.f_frsize);
}

}  // namespace testsupport
