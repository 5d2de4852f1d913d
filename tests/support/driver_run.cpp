#include "support/driver_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testsupport {

// The pointer leads into answers, so it is good only while this result lives and the vector is
// unchanged; null when no answer has the key.
const nlohmann::json* DriverResult::Find(const std::string& key) const {
  for (auto& a : answers)
    if (a.is_object() && a.contains(key)) return &a;
  return nullptr;
}

std::vector<const nlohmann::json*> DriverResult::All(const std::string& key) const {
  std::vector<const nlohmann::json*> out;
  for (auto& a : answers)
    if (a.is_object() && a.contains(key)) out.push_back(&a);
  return out;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "ravelmoor-test-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so tmpl is the real folder only after
  // this call.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error code, a failed removal is dropped instead of thrown out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

namespace {
std::string ReadAll(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    // Zero comes only once every write end of the pipe is closed; a read error also ends the loop
    // and keeps what came before.
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// An exit code passes through as it is; death by signal 9 gives 128 + 9 = 137.
int StatusOf(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

// Whether a copy draws with the GL driver: a window, or a headless run rendering off screen.
bool DrawsWithGl(const std::vector<std::string>& args) {
  bool headless = false, render = false;
  for (const std::string& a : args) {
    headless = headless || a == "--headless";
    render = render || a == "--render";
  }
  return render || !headless;
}

// In the child, before it starts: the sanitizers' leak check at exit off. The GL driver's
// thread storage makes the leak checker itself crash at the exit of a copy that drew (it reads
// a stale dynamic thread storage entry; the library's bug, not the game's), which reported
// nothing but turned a good run into status 134. Headless copies, which play the whole game
// without the driver, keep the check.
void NoLeakCheckAtExit() {
  const char* old = getenv("ASAN_OPTIONS");
  const std::string options = std::string(old ? old : "") + (old && *old ? ":" : "") + "detect_leaks=0";
  setenv("ASAN_OPTIONS", options.c_str(), 1);
}

// Starts the game with these arguments, its standard output into a pipe (and its standard input
// from one when `withInput`), its standard error into errPath. fds: [0] the child's output to
// read, [1] its input to write (-1 without). The pipes are close-on-exec, so that one game never
// holds another's open (a test waiting for a copy's output to end would wait for them all).
pid_t StartGame(const std::vector<std::string>& args, const std::string& errPath, bool withInput, int fds[2],
                const SessionStart& start = {}) {
  int out[2], in[2] = {-1, -1};
  if (pipe2(out, O_CLOEXEC) != 0 || (withInput && pipe2(in, O_CLOEXEC) != 0)) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);  // the test's own setting is not the game's
    if (withInput) dup2(in[0], 0);
    dup2(out[1], 1);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    char go;
    if (start.gate >= 0 && read(start.gate, &go, 1) != 1) _exit(127);
    if (DrawsWithGl(args)) NoLeakCheckAtExit();
    if (start.beforeExec) start.beforeExec();
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  if (withInput) close(in[0]);
  fds[0] = out[0];
  fds[1] = in[1];
  return pid;
}

}  // namespace

DriverResult RunDriver(const std::string& script, const std::string& dataDir,
                       const std::vector<std::string>& extraArgs, const std::function<void()>& beforeExec,
                       const std::string& binary) {
  const std::string scriptPath = dataDir + "/script.txt";
  // The temporary stream closes at the end of this statement, so the script is written out before
  // the game starts.
  std::ofstream(scriptPath) << script;
  std::vector<std::string> args = {"--headless", "--data-dir", dataDir, "--script", scriptPath};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  return RunGame(args, dataDir + "/stderr.txt", beforeExec, binary);
}

DriverResult RunGame(const std::vector<std::string>& gameArgs, const std::string& errPath,
                     const std::function<void()>& beforeExec, const std::string& binary) {
  std::vector<std::string> args = {binary.empty() ? std::string(RM_BINARY) : binary};
  args.insert(args.end(), gameArgs.begin(), gameArgs.end());

  int fds[2];
  const pid_t pid = StartGame(args, errPath, false, fds, SessionStart{-1, beforeExec});
  // Reading comes before waiting: a child that fills the pipe would block on its write, and
  // waitpid would then never return.
  const std::string text = ReadAll(fds[0]);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);

  DriverResult r;
  r.status = StatusOf(status);
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    // Without exceptions, a line that is not JSON becomes a discarded value and still takes its
    // place among the answers.
    r.answers.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  std::ifstream e(errPath);
  r.stderrText.assign(std::istreambuf_iterator<char>(e), {});
  return r;
}

DriverSession::DriverSession(const std::string& dataDir, const std::vector<std::string>& extraArgs,
                             const SessionStart& start) {
  std::vector<std::string> args = {RM_BINARY, "--headless", "--data-dir", dataDir};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  char errTemplate[] = "/tmp/ravelmoor-session-stderr-XXXXXX";
  const int err = mkstemp(errTemplate);
  if (err < 0) throw std::runtime_error("mkstemp failed");
  close(err);
  errPath_ = errTemplate;
  signal(SIGPIPE, SIG_IGN);  // a driver that stopped shows as an error, not a dead test
  int fds[2];
  pid_ = StartGame(args, errPath_, true, fds, start);
  out_ = fds[0];
  in_ = fds[1];
}

DriverSession::~DriverSession() {
  Finish();
  if (out_ >= 0) close(out_);
  unlink(errPath_.c_str());
}

void DriverSession::Do(const std::string& line) {
  const std::string text = line.empty() || line.back() != '\n' ? line + "\n" : line;
  // A pipe may accept only part of the text, so the rest is sent from where the last write
  // stopped.
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(in_, text.data() + done, text.size() - done);
    if (n <= 0) throw std::runtime_error("the driver stopped reading at: " + line);
    done += static_cast<size_t>(n);
  }
}

nlohmann::json DriverSession::Ask(const std::string& line) {
  Do(line);
  for (;;) {
    // One read may bring half a line or several; whatever follows the first newline waits in
    // buffer_ for the next query. Answers are matched to queries by order alone.
    if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
      const std::string answer = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      if (!answer.empty()) return nlohmann::json::parse(answer, nullptr, false);
      continue;
    }
    char buf[4096];
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) throw std::runtime_error("the driver ended before answering: " + line);
    buffer_.append(buf, static_cast<size_t>(n));
  }
}

int DriverSession::Finish() {
  if (status_ < 0 && in_ >= 0) {
    const char quit[] = "quit\n";
    // The result is ignored because the game may already be gone; Wait still gets its status. The
    // - 1 leaves out the string's terminating zero.
    [[maybe_unused]] const ssize_t n = write(in_, quit, sizeof quit - 1);
  }
  return Wait();
}

void DriverSession::Signal(int sig) {
  // Once the child is reaped, its process id may belong to another process.
  if (status_ < 0) kill(pid_, sig);
}

int DriverSession::Wait() {
  // A child can be reaped only once, so later calls return the stored status.
  if (status_ >= 0) return status_;
  if (in_ >= 0) close(in_);
  in_ = -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  status_ = StatusOf(status);
  return status_;
}

bool DriverSession::OutputEnded() {
  char buf[4096];
  ssize_t n;
  while ((n = read(out_, buf, sizeof buf)) > 0) buffer_.append(buf, static_cast<size_t>(n));
  return n == 0 && buffer_.find_first_not_of('\n') == std::string::npos;
}

bool DriverSession::WaitForStderr(const std::string& text) {
  for (;;) {
    if (StderrText().find(text) != std::string::npos) return true;
    // A game that has ended says nothing more (it is left for Wait to collect).
    siginfo_t info{};
    if (status_ >= 0 || (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                         info.si_pid == pid_))
      return StderrText().find(text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the next look, not a guess at a time
  }
}

std::string DriverSession::StderrText() const {
  std::ifstream e(errPath_);
  return std::string(std::istreambuf_iterator<char>(e), {});
}

GameCopy::GameCopy(const std::vector<std::string>& args, const std::string& errPath,
                   const std::function<void()>& beforeExec)
    : errPath_(errPath) {
  std::vector<std::string> all = {RM_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  int fds[2];
  pid_ = StartGame(all, errPath, false, fds, SessionStart{-1, beforeExec});
  out_ = fds[0];
}

GameCopy::~GameCopy() {
  if (status_ < 0) Stop(SIGKILL);
  if (out_ >= 0) close(out_);
}

bool GameCopy::Running() {
  if (status_ >= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  status_ = StatusOf(status);
  return false;
}

bool GameCopy::WaitFor(const std::function<bool()>& done, int limitSeconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  while (!done()) {
    if (!Running() || std::chrono::steady_clock::now() > until) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

int GameCopy::Stop(int sig) {
  if (status_ < 0) {
    kill(pid_, sig);
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = StatusOf(status);
  }
  if (out_ >= 0) {
    output_ += ReadAll(out_);
    close(out_);
    out_ = -1;
  }
  return status_;
}

std::string GameCopy::StderrText() const {
  std::ifstream e(errPath_);
  return std::string(std::istreambuf_iterator<char>(e), {});
}

}  // namespace testsupport
