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

}  // namespace testsupport
