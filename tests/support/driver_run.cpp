#include "support/driver_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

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
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

namespace {
std::string ReadAll(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}
}  // namespace

DriverResult RunDriver(const std::string& script, const std::string& dataDir,
                       const std::vector<std::string>& extraArgs) {
  const std::string scriptPath = dataDir + "/script.txt";
  std::ofstream(scriptPath) << script;
  const std::string errPath = dataDir + "/stderr.txt";

  std::vector<std::string> args = {RM_BINARY, "--headless", "--data-dir", dataDir, "--script", scriptPath};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());

  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    close(out[0]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  const std::string text = ReadAll(out[0]);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);

  DriverResult r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    r.answers.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  std::ifstream e(errPath);
  r.stderrText.assign(std::istreambuf_iterator<char>(e), {});
  return r;
}

}  // namespace testsupport
