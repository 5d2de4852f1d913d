#pragma once
// Runs the ravelmoor executable headless with a script and collects its answers.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

struct DriverResult {
  int status = -1;                     // exit status
  std::vector<nlohmann::json> answers;  // one per stdout line
  std::string stderrText;
  // First answer that has the key.
  const nlohmann::json* Find(const std::string& key) const;
  std::vector<const nlohmann::json*> All(const std::string& key) const;
};

// A fresh data folder, removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// extraArgs are added after --headless --data-dir DIR --script FILE. beforeExec, if set, runs
// in the child just before the game starts (to change what the game will find).
DriverResult RunDriver(const std::string& script, const std::string& dataDir,
                       const std::vector<std::string>& extraArgs = {},
                       const std::function<void()>& beforeExec = {}, const std::string& binary = "");
// The executable (binary empty: the build's game) with these arguments and nothing else; its
// standard error goes to errPath.
DriverResult RunGame(const std::vector<std::string>& args, const std::string& errPath,
                     const std::function<void()>& beforeExec = {}, const std::string& binary = "");

// How a DriverSession's game is started, beyond its arguments.
struct SessionStart {
  // A pipe from which the child reads one byte before it starts the game, so that many
  // copies can be let go at once with one write of a byte each; -1 for none.
  int gate = -1;
  std::function<void()> beforeExec;  // as for RunDriver
};

// A conversation with the driver over a pipe, for players that decide from what they see.
// extraArgs are added after --headless --data-dir DIR. The game's standard error goes to a file
// of its own (StderrText), so the data folder need not exist or be writable.
class DriverSession {
 public:
  DriverSession(const std::string& dataDir, const std::vector<std::string>& extraArgs = {},
                const SessionStart& start = {});
  ~DriverSession();  // ends the run
  DriverSession(const DriverSession&) = delete;
  DriverSession& operator=(const DriverSession&) = delete;

  // An acting command: no answer is read. Lines may be several, each ending in a newline.
  void Do(const std::string& line);
  // A query: its one answer line (an error answer too). Throws when the driver has gone.
  nlohmann::json Ask(const std::string& line);
  // Ends the run (quit) and returns the exit status.
  int Finish();
  // Sends the game a signal while it runs.
  void Signal(int sig);
  // Closes the game's input, without a quit, and waits: the exit status, or 128 + the signal.
  int Wait();
  // Whether the game's output has ended (read up to its end, answers before it dropped).
  bool OutputEnded();
  std::string StderrText() const;
  // Waits until the game's standard error holds the text (with --verbose the driver names each
  // command there as it begins); false once the game has ended without it.
  bool WaitForStderr(const std::string& text);
  int Pid() const { return pid_; }

 private:
  int pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string buffer_;
  int status_ = -1;
  std::string errPath_;
};

// A copy of the game started with exactly these arguments (a window on the offscreen screen, a
// replay), left to run until it ends or is stopped. Its standard output is read at the end,
// its standard error goes to errPath.
class GameCopy {
 public:
  GameCopy(const std::vector<std::string>& args, const std::string& errPath,
           const std::function<void()>& beforeExec = {});
  ~GameCopy();  // kills it if it still runs
  GameCopy(const GameCopy&) = delete;
  GameCopy& operator=(const GameCopy&) = delete;

  int Pid() const { return pid_; }
  // Checks `done` every few milliseconds until it holds (true), the copy has ended or the
  // limit passed (false): the copy says what it did through its files, the test waits for it.
  bool WaitFor(const std::function<bool()>& done, int limitSeconds = 120);
  bool Running();
  // Sends sig and waits: the exit status, or 128 + the signal. Then Output() has its output.
  int Stop(int sig);
  const std::string& Output() const { return output_; }
  std::string StderrText() const;

 private:
  int pid_ = -1, out_ = -1, status_ = -1;
  std::string errPath_, output_;
};

}  // namespace testsupport
