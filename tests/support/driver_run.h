#pragma once
// Runs the ravelmoor executable headless with a script and collects its answers.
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

// extraArgs are added after --headless --data-dir DIR --script FILE.
DriverResult RunDriver(const std::string& script, const std::string& dataDir,
                       const std::vector<std::string>& extraArgs = {});

// A conversation with the driver over a pipe, for players that decide from what they see.
// extraArgs are added after --headless --data-dir DIR.
class DriverSession {
 public:
  DriverSession(const std::string& dataDir, const std::vector<std::string>& extraArgs = {});
  ~DriverSession();  // ends the run
  DriverSession(const DriverSession&) = delete;
  DriverSession& operator=(const DriverSession&) = delete;

  // An acting command: no answer is read.
  void Do(const std::string& line);
  // A query: its one answer line (an error answer too). Throws when the driver has gone.
  nlohmann::json Ask(const std::string& line);
  // Ends the run (quit) and returns the exit status.
  int Finish();

 private:
  int pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string buffer_;
  int status_ = -1;
};

}  // namespace testsupport
