#pragma once
// Disks of a game's own: a copy of the game started in a private mount namespace sees a small
// disk (a tmpfs) or a read-only folder that nothing else on the machine sees. Needs root, or
// the right to make mounts; PrivateMountsWork says whether this test run has it.
#include <cstdint>
#include <functional>
#include <string>

namespace testsupport {

// Whether a child process may have mounts of its own.
bool PrivateMountsWork();
// In the child, before the game starts: mounts seen by it alone (it exits with 99 if refused).
void PrivateMounts();

// As a copy's beforeExec: the folder read-only for the copy.
std::function<void()> ReadOnlyFolder(const std::string& folder);
// As a copy's beforeExec: a small disk of its own over the folder (size as for tmpfs, "1m"),
// with leaveFree bytes free on it (a filler file takes the rest; 0: filled to the last byte,
// -1: no filler).
std::function<void()> SmallDisk(const std::string& folder, int64_t leaveFree = -1, const std::string& size = "1m");
// As a copy's beforeExec: the mounts of the running process pid (a second copy on its disk).
std::function<void()> MountsOf(int pid);

// The path as the running process pid sees it (through its own mounts).
std::string SeenBy(int pid, const std::string& path);
// Fills the disk a running game sees at folder to the last byte, or empties it again.
void FillDisk(int pid, const std::string& folder, bool full);
// Free bytes and the size of the disk at path (as an unprivileged writer sees them).
int64_t FreeBytes(const std::string& path);
int64_t DiskBytes(const std::string& path);

}  // namespace testsupport
