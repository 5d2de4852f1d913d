// ravelmoor_kill_harness: the kill harness as a program (scripts/kill-harness runs it).
//   ravelmoor_kill_harness [--trials N] [--seed S] [--binary PATH] [--work DIR] [--quiet]
// Prints one JSON line of figures, then a readable summary. Exit status 0 when nothing was
// lost and every check passed, 1 when not, 2 for bad options.
#include <cstdlib>
#include <iostream>
#include <string>

#include "reliability/kill_harness.h"

int main(int argc, char** argv) {
  reliability::HarnessOptions opts;
  opts.binary = RM_BINARY;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    try {
      if (a == "--trials" && hasValue) {
        opts.trials = std::stoi(argv[++i]);
        if (opts.trials < 1) throw std::invalid_argument("trials");
      } else if (a == "--seed" && hasValue) {
        opts.seed = std::stoull(argv[++i]);
      } else if (a == "--binary" && hasValue) {
        opts.binary = argv[++i];
      } else if (a == "--work" && hasValue) {
        opts.workDir = argv[++i];
        opts.keepWorkDir = true;
      } else if (a == "--quiet") {
        quiet = true;
      } else {
        throw std::invalid_argument(a);
      }
    } catch (const std::exception&) {
      std::cerr << "usage: ravelmoor_kill_harness [--trials N>=1] [--seed S] [--binary PATH] [--work DIR] [--quiet]\n";
      return 2;
    }
  }
  if (!quiet) opts.progress = [](const std::string& line) { std::cerr << line << "\n"; };
  const auto fig = reliability::RunKillHarness(opts);
  std::cout << fig.ToJson().dump() << "\n" << fig.Summary();
  if (!fig.workDir.empty()) std::cout << "work folder: " << fig.workDir << "\n";
  return fig.Passed() ? 0 : 1;
}
