#pragma once
// Checks the store file after a trial against what the journal acknowledged.
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "reliability/kill_harness.h"
#include "reliability/kill_harness_store.h"

namespace reliability::harness {

inline constexpr size_t kMaxFailuresKept = 20;

// ---- checking the file against the journal ----

class Checker {
 public:
  explicit Checker(HarnessFigures& fig) : fig_(fig) {}

  void Fail(const std::string& what) {
    if (fig_.failures.size() < kMaxFailuresKept) fig_.failures.push_back(what);
  }

  // Compares the file with what the journal acknowledged on top of the previous state.
  // Afterwards the file's contents are the state the next trial builds on.
  void Check(int trial, const std::string& journalPath, const FileRead& file, const std::optional<Json>& witness,
             long witnessFrom, bool killed) {
    const std::string where = "trial " + std::to_string(trial) + ": ";
    if (!file.readable) {
      ++fig_.integrityFailures;
      Fail(where + "store file unreadable: " + file.error);
    } else if (file.integrity != "ok") {
      ++fig_.integrityFailures;
      Fail(where + "integrity_check: " + file.integrity);
    }

    // Replay the journal.
    const std::string text = ReadFile(journalPath);
    std::vector<JournalLine> lines;
    size_t at = 0;
    while (at < text.size()) {
      const size_t nl = text.find('\n', at);
      if (nl == std::string::npos) {
        // A kill during the last line's write(2) can cut it where it crosses a page: that line
        // acknowledged nothing, and its write counts as the one in flight. Only a kill can.
        if (!killed) {
          ++fig_.harnessErrors;
          Fail(where + "torn journal line: " + text.substr(at));
        } else {
          ++fig_.tornJournalEnds;
        }
        break;
      }
      auto l = ParseJournalLine(text.substr(at, nl - at));
      if (!l) {
        ++fig_.harnessErrors;
        Fail(where + "unreadable journal line: " + text.substr(at, nl - at));
      } else {
        lines.push_back(*l);
      }
      at = nl + 1;
    }
    StoreMap expect = state_;
    std::optional<JournalLine> pending;
    bool anyWrite = false;
    for (const auto& l : lines) {
      if (l.op == JournalLine::Open) continue;
      anyWrite = true;
      if (l.op == JournalLine::Begin) {
        if (pending) {
          ++fig_.harnessErrors;
          Fail(where + "journal: a write began before the previous one returned");
        }
        pending = l;
        continue;
      }
      if (!pending || pending->seq != l.seq) {
        ++fig_.harnessErrors;
        Fail(where + "journal: done without its begin");
        pending.reset();
        continue;
      }
      pending.reset();
      if (!l.stored) continue;  // the store refused it: nothing acknowledged
      ++fig_.acknowledgedWrites;
      if (l.deleteAll)
        expect.clear();
      else
        expect[l.key] = l.value;
    }
    if (killed) {
      if (!anyWrite) ++fig_.killsBeforeFirstWrite;
      if (pending) ++fig_.killsWithWriteInFlight;
    } else if (pending) {
      ++fig_.harnessErrors;
      Fail(where + "clean exit with a write still open in the journal");
    }

    if (!file.readable) {
      state_ = expect;  // nothing to compare; carry on from what should be there
      return;
    }

    std::set<std::string> keys;
    for (auto& [k, v] : expect) keys.insert(k);
    for (auto& [k, v] : file.values) keys.insert(k);
    bool deleteAllKept = false;
    if (pending && pending->deleteAll) {
      // All or nothing: either every old value is there or the file is empty.
      if (file.values.empty() && !expect.empty()) {
        deleteAllKept = true;
        ++fig_.inFlightWritesKept;
      }
    }
    for (const auto& key : keys) {
      ++fig_.keysCompared;
      const auto want = Lookup(expect, key);
      const auto got = Lookup(file.values, key);
      if (deleteAllKept) continue;
      if (got == want) continue;
      if (pending && !pending->deleteAll && pending->key == key && got && *got == pending->value) {
        ++fig_.inFlightWritesKept;
        continue;
      }
      if (want) {
        ++fig_.lostWrites;
        Fail(where + "lost write: " + key + " should be " + want->Show() + ", file has " + ShowOpt(got));
      } else {
        ++fig_.unexpectedValues;
        Fail(where + "unexpected value: " + key + " = " + ShowOpt(got) + " was never written");
      }
    }

    // Apart from the journal: what the game last answered must be there too, unless the
    // journal shows that key written (or everything deleted) since that question was asked.
    if (witness) CheckWitness(where, *witness, witnessFrom, text, file);

    state_ = file.values;
    Progress(file.values);
  }

 private:
  void CheckWitness(const std::string& where, const Json& witness, long from, const std::string& text,
                    const FileRead& file) {
    // Journal lines from index `from` on (counting the open line too, as the tail did).
    std::map<std::string, std::vector<PVal>> laterValues;
    bool laterDeleteAll = false;
    long index = 0;
    size_t at = 0;
    while (at < text.size()) {
      const size_t nl = text.find('\n', at);
      if (nl == std::string::npos) break;
      if (index >= from) {
        if (auto l = ParseJournalLine(text.substr(at, nl - at)); l && l->op == JournalLine::Begin) {
          if (l->deleteAll)
            laterDeleteAll = true;
          else
            laterValues[l->key].push_back(l->value);
        }
      }
      ++index;
      at = nl + 1;
    }
    const Json& prefs = witness.value("prefs", Json::object());
    std::set<std::string> keys;
    for (auto it = prefs.begin(); it != prefs.end(); ++it) keys.insert(it.key());
    for (auto& [k, v] : file.values) keys.insert(k);
    for (const auto& key : keys) {
      std::optional<PVal> seen;
      if (prefs.contains(key)) {
        const Json& e = prefs[key];
        const std::string kind = e[0].get<std::string>();
        PVal v;
        if (kind == "int") {
          v.kind = PVal::Int;
          v.i = e[1].get<int32_t>();
        } else if (kind == "float") {
          if (!e[1].is_number()) continue;  // infinities answer as null: nothing to compare
          v = FloatVal(static_cast<float>(e[1].get<double>()));
        } else {
          v.kind = PVal::Text;
          v.text = e[1].get<std::string>();
        }
        seen = v;
      }
      const auto got = Lookup(file.values, key);
      if (got == seen) continue;
      if (!got && laterDeleteAll) continue;
      if (got) {
        const auto& later = laterValues[key];
        if (std::find(later.begin(), later.end(), *got) != later.end()) continue;
      }
      ++fig_.witnessMismatches;
      Fail(where + "the game answered " + key + " = " + ShowOpt(seen) + ", the file has " + ShowOpt(got));
    }
  }

  void Progress(const StoreMap& m) {
    if (auto c = Lookup(m, "Cash"); c && c->kind == PVal::Int) cash_.insert(c->i);
    fig_.cashValuesSeen = static_cast<int>(cash_.size());
    int levels = 0, weapons = 0;
    for (auto& [k, v] : m) {
      if (k.rfind("SelectScene-", 0) == 0 && k.find("-LevelLock-") != std::string::npos && v.kind == PVal::Int &&
          v.i == 0)
        ++levels;
      if (k.rfind("Weapon-", 0) == 0 && k.size() > 5 && k.compare(k.size() - 5, 5, "-Lock") == 0 &&
          v.kind == PVal::Int && v.i == 0)
        ++weapons;
    }
    fig_.maxUnlockedLevels = std::max(fig_.maxUnlockedLevels, levels);
    fig_.maxWeaponsUnlocked = std::max(fig_.maxWeaponsUnlocked, weapons);
    if (auto d = Lookup(m, "LastQianDaoDay"); d && d->kind == PVal::Int)
      fig_.maxCheckInDay = std::max(fig_.maxCheckInDay, d->i);
  }

  HarnessFigures& fig_;
  StoreMap state_;  // the file after the previous trial
  std::set<int32_t> cash_;
};

}  // namespace reliability::harness
