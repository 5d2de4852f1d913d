#pragma once
// The game under test: a real process spoken to over a socket, the write journal it keeps
// as it grows, and the watcher that kills it as planned.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace reliability::harness {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

inline constexpr int kAnswerTimeoutMs = 60000;  // one answer; a level load under the sanitizers is far less

// ---- the game process, spoken to over a socket ----

struct GameGone {};  // the game ended (killed, or exited)
struct OffPath {     // the session is not where the harness expected it
  std::string why;
};

class Game {
 public:
  Game(const std::vector<std::string>& args, const std::string& stderrPath) {
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) throw std::runtime_error("socketpair failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      dup2(sv[1], 0);
      dup2(sv[1], 1);
      const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) dup2(err, 2);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(sv[1]);
    fd_ = sv[0];
    started_ = Clock::now();
  }
  ~Game() {
    if (!reaped_) {
      Kill();
      Reap();
    }
    if (fd_ >= 0) close(fd_);
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Clock::time_point Started() const { return started_; }

  // SIGKILL, unless the game was reaped already; true when it was sent.
  bool Kill() {
    std::lock_guard<std::mutex> lock(mu_);
    if (reaped_ || killed_) return false;
    killed_ = ::kill(pid_, SIGKILL) == 0;
    return killed_;
  }
  bool Killed() {
    std::lock_guard<std::mutex> lock(mu_);
    return killed_;
  }
  // Waits for the end; the status as waitpid gives it.
  int Reap() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    std::lock_guard<std::mutex> lock(mu_);
    reaped_ = true;
    return status;
  }

  void Send(const std::string& lines) {
    size_t at = 0;
    while (at < lines.size()) {
      const ssize_t n = send(fd_, lines.data() + at, lines.size() - at, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw GameGone{};
      at += static_cast<size_t>(n);
    }
  }

  // The next answer line.
  Json Read() {
    for (;;) {
      const size_t nl = buf_.find('\n');
      if (nl != std::string::npos) {
        const std::string line = buf_.substr(0, nl);
        buf_.erase(0, nl + 1);
        Json j = Json::parse(line, nullptr, false);
        if (j.is_discarded()) throw OffPath{"unreadable answer: " + line};
        if (j.is_object() && j.contains("error")) throw OffPath{"driver error: " + line};
        return j;
      }
      pollfd p{fd_, POLLIN, 0};
      const int r = poll(&p, 1, kAnswerTimeoutMs);
      if (r < 0 && errno == EINTR) continue;
      if (r == 0) throw OffPath{"no answer within " + std::to_string(kAnswerTimeoutMs / 1000) + " s"};
      char chunk[65536];
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw GameGone{};  // a torn last line is dropped with the rest
      buf_.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string buf_;
  std::mutex mu_;
  bool killed_ = false;
  bool reaped_ = false;
  Clock::time_point started_;
};

// Counts the journal's lines as they come, from any thread that owns one.
class JournalTail {
 public:
  explicit JournalTail(std::string path) : path_(std::move(path)) {}
  ~JournalTail() {
    if (fd_ >= 0) close(fd_);
  }
  void Poll() {
    if (fd_ < 0) {
      fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd_ < 0) return;
    }
    char chunk[16384];
    for (;;) {
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n <= 0) return;
      for (ssize_t k = 0; k < n; ++k) {
        partial_.push_back(chunk[k]);
        if (chunk[k] != '\n') continue;
        ++lines_;
        if (partial_.find("\"op\":\"done\"") != std::string::npos) ++done_;
        if (partial_.find("\"op\":\"begin\"") != std::string::npos) ++begun_;
        partial_.clear();
      }
    }
  }
  long Lines() const { return lines_; }
  long Done() const { return done_; }
  long Begun() const { return begun_; }

 private:
  std::string path_;
  int fd_ = -1;
  std::string partial_;
  long lines_ = 0;
  long done_ = 0;
  long begun_ = 0;
};

// When the watcher kills the game.
struct KillPlan {
  enum Mode { None, AfterWrites, AtWallTime } mode = None;
  long writes = 0;     // AfterWrites: this many "done" lines (or "begin" lines) ...
  bool atBegin = false;  // ... count "begin" lines: aims inside a write
  int delayUs = 0;     // ... then this long
  int wallUs = 0;      // AtWallTime: this long after the start
};

// Watches the journal and kills the game as planned; `fired` says whether it did.
void Watch(Game& game, const std::string& journal, const KillPlan& plan, const std::atomic<bool>& stop,
           std::atomic<bool>& fired);

}  // namespace reliability::harness
