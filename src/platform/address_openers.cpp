#include "platform/address_openers.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace platform {
namespace {

// Owns the spawn attributes so every exit path releases them.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  bool haveActions = false;
  bool haveAttr = false;
  int error = 0;

  SpawnSetup() {
    error = posix_spawn_file_actions_init(&actions);
    haveActions = error == 0;
    if (!error) error = posix_spawnattr_init(&attr);
    haveAttr = haveActions && error == 0;
    // The opener must not read our input or write into the driver's output.
    if (!error) error = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!error) error = posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Our files and sockets are none of the browser's business.
    if (!error) error = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    // Start the child with a clean signal state whatever the game blocked or ignored.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    if (!error) error = posix_spawnattr_setsigmask(&attr, &none);
    if (!error) error = posix_spawnattr_setsigdefault(&attr, &defaults);
    if (!error) error = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnSetup() {
    if (haveAttr) posix_spawnattr_destroy(&attr);
    if (haveActions) posix_spawn_file_actions_destroy(&actions);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

SystemOpener::SystemOpener(ErrorLog logError, std::string program)
    : logError_(std::move(logError)), program_(std::move(program)) {}

SystemOpener::~SystemOpener() { ReapFinished(); }

void SystemOpener::LogError(const std::string& message) const {
  if (logError_) logError_(message);
}

std::size_t SystemOpener::ReapFinished() {
  // Only our own children: a wildcard wait would steal other subsystems' exit statuses.
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    // -1 means it is already gone (e.g. SIGCHLD is ignored and the kernel reaped it).
    return r == pid || (r == -1 && errno != EINTR);
  });
  return children_.size();
}

void SystemOpener::Open(const std::string& address) {
  ReapFinished();
  if (address.empty()) {
    LogError("open address: empty address");
    return;
  }
  if (address.find('\0') != std::string::npos) {
    LogError("open address: address contains a NUL byte");
    return;
  }
  if (address.front() == '-') {
    LogError("open address: refusing address starting with '-': " + address);
    return;
  }

  SpawnSetup setup;
  if (setup.error) {
    LogError("open address: cannot prepare " + program_ + ": " + std::strerror(setup.error));
    return;
  }
  std::string arg0 = program_;
  std::string arg1 = address;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program_.c_str(), &setup.actions, &setup.attr, argv, environ);
  if (rc != 0) {
    LogError("open address: cannot start " + program_ + ": " + std::strerror(rc) + " (" + address + ")");
    return;
  }
  children_.push_back(pid);
}

}  // namespace platform
