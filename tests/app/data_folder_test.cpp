// The data folder has one owner, and a session that cannot save says so: real copies of the
// game, started the way a player would start them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/sqlite_prefs_store.h"
#include "support/driver_run.h"
#include "support/private_mounts.h"

using testsupport::DriverSession;
using testsupport::FillDisk;
using testsupport::PrivateMountsWork;
using testsupport::ReadOnlyFolder;
using testsupport::SmallDisk;
using testsupport::SessionStart;
using testsupport::RunDriver;
using testsupport::TempDir;

namespace {

namespace fs = std::filesystem;

// From the first frame to the hub, where the cash bar's free coins are.
const char* const kToHub =
    "clock set 2026-01-05 08:00:00\nframes 1\nclick CheckInPanel/PanelReturnClick\nclick CoverPanel/PanelPlayClick\n";
// A rewarded video for free coins: one write of Cash.
const char* const kFreeCash = "click TopPanel/OnFreeCoinClick\nseconds 1\npref Cash\n";

std::string InUseLine(const std::string& folder) {
  return "ravelmoor: the data folder " + folder + " is in use by another copy of the game\n";
}

std::vector<std::string> BadCopies(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().find(".bad-") != std::string::npos) out.push_back(e.path());
  return out;
}

std::string ReadBytes(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(DataFolder, ASecondCopyIsRefusedWhileTheFirstKeepsWriting) {
  TempDir dir;
  DriverSession first(dir.Path());
  first.Do(kToHub);
  const int before = first.Ask(kFreeCash).value("value", 0);

  const auto second = RunDriver("storage\n" + std::string(kFreeCash), dir.Path());
  EXPECT_EQ(second.status, 4);
  EXPECT_TRUE(second.answers.empty());
  EXPECT_EQ(second.stderrText, InUseLine(dir.Path()));

  const int after = first.Ask(kFreeCash).value("value", 0);
  EXPECT_GT(after, before) << "the first copy no longer saves";
  // The lock goes with the process, however it ends.
  first.Signal(SIGKILL);
  EXPECT_EQ(first.Wait(), 128 + SIGKILL);

  const auto next = RunDriver("pref Cash\nstorage\n", dir.Path());
  ASSERT_EQ(next.status, 0) << next.stderrText;
  EXPECT_EQ(next.Find("key")->value("value", 0), after);
  EXPECT_EQ((*next.Find("saving"))["saving"], true);
  EXPECT_TRUE(BadCopies(dir.Path()).empty());
}

// Copies started together on a folder that does not exist yet used to take each other's
// half-made file for a bad one and move it aside.
TEST(DataFolder, OfManyCopiesStartedTogetherExactlyOneRuns) {
  TempDir root;
  const std::string data = root.Path() + "/new/ravelmoor";
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<std::unique_ptr<DriverSession>> copies;
  for (int i = 0; i < 12; ++i) copies.push_back(std::make_unique<DriverSession>(data, std::vector<std::string>{}, SessionStart{gate[0], {}}));
  const std::string go(copies.size(), 'g');
  ASSERT_EQ(::write(gate[1], go.data(), go.size()), static_cast<ssize_t>(go.size()));  // all go at once
  ::close(gate[0]);
  ::close(gate[1]);

  // The owner answers and stays until its input closes; the others end by themselves.
  int owners = 0;
  for (auto& c : copies) {
    try {
      c->Ask(std::string(kToHub) + kFreeCash);
      ++owners;
    } catch (const std::runtime_error&) {
      // ended without an answer
    }
  }
  EXPECT_EQ(owners, 1);
  int refused = 0;
  for (auto& c : copies) {
    const int status = c->Wait();
    if (status == 4) {
      ++refused;
      EXPECT_EQ(c->StderrText(), InUseLine(data));
    } else {
      EXPECT_EQ(status, 0) << c->StderrText();
    }
  }
  EXPECT_EQ(refused, 11);
  EXPECT_TRUE(BadCopies(data).empty());
  std::vector<std::string> errors;
  platform::SqlitePrefsStore store(data + "/prefs.sqlite3", [&](const std::string& e) { errors.push_back(e); });
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_GT(store.GetInt("Cash", 0), 2000);
}

// ---- what lies beside the save ----

// A save holding cash the default does not.
void SeedCash(const std::string& data) {
  fs::create_directories(data);
  platform::SqlitePrefsStore(data + "/prefs.sqlite3", nullptr).SetInt("Cash", 5000);
}

void WriteBytes(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::string Garbage(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += static_cast<char>((i * 131 + 7) % 251);
  return out;
}

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << (err ? err : "?");
    sqlite3_free(err);
  }
}

// The save as a program killed inside a transaction leaves it in rollback-journal mode: the
// file already holds some of the transaction's pages (Cash 9999 among them), and the journal
// the pages from before it.
void LeaveUnfinishedTransaction(const std::string& save) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
  Exec(db, "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 1; PRAGMA cache_spill = 1; BEGIN");
  Exec(db, "UPDATE prefs SET value = 9999 WHERE key = 'Cash'");
  for (int i = 0; i < 40; ++i) {  // enough pages that some must go to the file before the commit
    const std::string sql = "INSERT INTO prefs VALUES ('filler " + std::to_string(i) + "', 'text', '" +
                            std::string(600, 'f') + "')";
    Exec(db, sql.c_str());
  }
  const std::string file = ReadBytes(save), journal = ReadBytes(save + "-journal");
  Exec(db, "ROLLBACK");
  sqlite3_close(db);
  ASSERT_GT(journal.size(), 0u);
  ASSERT_NE(file, ReadBytes(save)) << "nothing of the transaction reached the file";
  WriteBytes(save, file);
  WriteBytes(save + "-journal", journal);
}

// SQLite acts on what lies beside a save before any check of ours: it wrote a new store over a
// 1-byte file, deleted a log or journal beside an empty file, and deleted any journal that was
// not one it could roll back, beside a bad save and a good one alike, with no word of any.
TEST(SaveCompanions, EachIsKeptAsFoundOrTheLogSaysWhy) {
  struct Case {
    const char* name;
    std::function<void(const std::string& save)> make;
    std::vector<std::string> kept;  // the files (save, save + "-wal", ...) that must be kept aside as found
    const char* logSays;
    int cash;  // what the session starts from
  };
  const Case cases[] = {
      {"random bytes with a journal beside",
       [](const std::string& save) {
         WriteBytes(save, Garbage(8192));
         WriteBytes(save + "-journal", "not a journal\n");
       },
       {"", "-journal"}, "does not start with a database header", 2000},
      {"a good save with a stray journal beside",
       [](const std::string& save) {
         SeedCash(fs::path(save).parent_path());
         WriteBytes(save + "-journal", Garbage(3000));
       },
       {"-journal"}, "is not a journal SQLite can roll back", 5000},
      {"an empty save with its log beside",
       [](const std::string& save) {
         WriteBytes(save, "");
         WriteBytes(save + "-wal", Garbage(5000));
       },
       {"", "-wal"}, "with DATA/prefs.sqlite3-wal (5000 bytes) beside it, which SQLite would delete", 2000},
      {"an empty save with a journal beside",
       [](const std::string& save) {
         WriteBytes(save, "");
         WriteBytes(save + "-journal", Garbage(600));
       },
       {"", "-journal"}, "with DATA/prefs.sqlite3-journal (600 bytes) beside it", 2000},
      {"a 1-byte save", [](const std::string& save) { WriteBytes(save, "x"); }, {""},
       "it is 1 byte long, too short to be a database", 2000},
      // The journal does what it is for: the unfinished transaction is undone, and said.
      {"a good save with an unfinished transaction in its journal",
       [](const std::string& save) {
         SeedCash(fs::path(save).parent_path());
         LeaveUnfinishedTransaction(save);
       },
       {}, "held an unfinished transaction; SQLite rolled the file back with it", 5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string save = dir.Path() + "/prefs.sqlite3";
    c.make(save);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> found;
    for (const auto& suffix : c.kept) found.push_back(ReadBytes(save + suffix));

    auto r = RunDriver("pref Cash\nlog\n" + std::string(kToHub) + kFreeCash, dir.Path());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.Find("key")->value("value", 2000), c.cash);  // absent: the default
    std::vector<std::string> prefsLines;
    for (const auto& l : (*r.Find("log"))["log"]) {
      const std::string text = l["text"];
      if (text.starts_with("prefs: ")) prefsLines.push_back(text);
    }
    ASSERT_EQ(prefsLines.size(), 1u);
    std::string says = c.logSays;
    if (const size_t at = says.find("DATA"); at != std::string::npos) says.replace(at, 4, dir.Path());
    EXPECT_NE(prefsLines[0].find(says), std::string::npos) << prefsLines[0];

    // Each file is kept aside as it was found, and the log line names where.
    std::vector<std::string> aside = BadCopies(dir.Path());
    EXPECT_EQ(aside.size(), c.kept.size());
    for (size_t i = 0; i < c.kept.size(); ++i) {
      SCOPED_TRACE("prefs.sqlite3" + c.kept[i]);
      const auto same = std::find_if(aside.begin(), aside.end(), [&](const std::string& p) { return ReadBytes(p) == found[i]; });
      ASSERT_NE(same, aside.end()) << "not kept as found";
      EXPECT_NE(prefsLines[0].find(*same), std::string::npos) << prefsLines[0];
    }

    // The new store saves, and nothing kept aside comes back into it.
    const auto next = RunDriver("pref Cash\nstorage\nlog\n", dir.Path());
    ASSERT_EQ(next.status, 0) << next.stderrText;
    EXPECT_EQ(next.Find("key")->value("value", 0), r.All("key").back()->value("value", 0));
    EXPECT_GT(next.Find("key")->value("value", 0), c.cash);
    EXPECT_EQ((*next.Find("saving"))["saving"], true);
    for (const auto& l : (*next.Find("log"))["log"]) EXPECT_FALSE(l["text"].get<std::string>().starts_with("prefs: ")) << l;
    EXPECT_EQ(BadCopies(dir.Path()).size(), c.kept.size());
  }
}

// ---- the analytics file ----

std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t nl; (nl = bytes.find('\n', from)) != std::string::npos; from = nl + 1) out.push_back(bytes.substr(from, nl - from));
  if (from != bytes.size()) out.push_back(bytes.substr(from) + " (torn)");
  return out;
}

// It grew by a line or so an event for good; now a file about to pass its cap moves aside whole.
TEST(AnalyticsFile, AFileAtItsCapMovesAsideWholeAndTheGameWritesANewOne) {
  TempDir dir;
  const std::string file = dir.Path() + "/analytics.ndjson";
  const std::string oldLine = "{\"name\":\"Old\",\"params\":{}}\n";
  std::string old;
  old.reserve(16 * 1024 * 1024);
  while (old.size() < 16 * 1024 * 1024 - 200) old += oldLine;
  WriteBytes(file, old);

  const auto r = RunDriver(std::string(kToHub) + "events\n", dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText;
  std::vector<std::string> names;
  for (const auto& e : (*r.Find("events"))["events"]) names.push_back(e["name"]);
  ASSERT_GT(names.size(), 2u);

  const std::string older = ReadBytes(file + ".1"), now = ReadBytes(file);
  ASSERT_TRUE(older.starts_with(old)) << "the full file was not kept whole";
  EXPECT_LE(older.size(), 16u * 1024 * 1024);
  EXPECT_FALSE(now.empty());
  // Every event of the session, once and whole: the first ones end the old file, the rest start the new.
  std::vector<std::string> lines = LinesOf(older.substr(old.size()));
  for (const auto& l : LinesOf(now)) lines.push_back(l);
  ASSERT_EQ(lines.size(), names.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto line = nlohmann::json::parse(lines[i], nullptr, false);
    ASSERT_FALSE(line.is_discarded()) << lines[i];
    EXPECT_EQ(line["name"], names[i]);
  }

  // Below the cap the new file just grows, and the older one stays as it is.
  ASSERT_EQ(RunDriver("frames 1\n", dir.Path()).status, 0);
  EXPECT_TRUE(ReadBytes(file + ".1") == older);
  EXPECT_GT(ReadBytes(file).size(), now.size());
}

// ---- sessions that cannot save ----

// Whether a child process of this test can do what a case needs.
bool ChildCan(const std::function<bool()>& what) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(what() ? 0 : 1);
  int status = 1;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file's permissions stop everyone but root. Root in a user namespace of its own keeps its
// user but loses the right to pass over them, as any other player would be stopped.
bool AsAPlayerWorks() { return ::geteuid() != 0 || ChildCan([] { return ::unshare(CLONE_NEWUSER) == 0; }); }

// In the child, before the game starts.
void AsAPlayer() {
  if (::geteuid() == 0 && ::unshare(CLONE_NEWUSER) != 0) ::_exit(99);
}

TEST(UnsavedSession, EachCauseSaysWhyAndThePlayGoesOn) {
  const bool mounts = PrivateMountsWork();
  const bool asAPlayer = AsAPlayerWorks();
  enum Needs { kNothing, kMounts, kAPlayer };
  struct Case {
    const char* name;
    Needs needs;
    // Prepares the data folder and says how the game must be started.
    std::function<std::function<void()>(const std::string& data)> make;
    const char* reason;
    int cashAtStart;  // what the save held before, read even though nothing is written
    size_t pathLength = 0;  // the data folder's path is made this long; 0: root/data
  };
  const Case cases[] = {
      {"a file where the data folder should be", kNothing,
       [](const std::string& data) {
         std::ofstream(data) << "not a folder";
         return std::function<void()>{};
       },
       "is a file, not a folder", 2000},
      {"a read-only data folder", kNothing,
       [mounts](const std::string& data) {
         SeedCash(data);
         // Permissions stop anyone but root, whom only a read-only mount stops.
         if (mounts) return ReadOnlyFolder(data);
         ::chmod(data.c_str(), 0500);
         return std::function<void()>{};
       },
       "cannot be written", 5000},
      {"a full disk", kMounts,
       [](const std::string& data) {
         fs::create_directories(data);
         return SmallDisk(data, 0);
       },
       "the disk is full", 2000},
      // As after one run with sudo: the folder can be written, its lock file cannot be opened.
      {"a lock file the player may not open", kAPlayer,
       [](const std::string& data) {
         SeedCash(data);
         const std::string lock = data + "/ravelmoor.lock";
         std::ofstream{lock};
         ::chmod(lock.c_str(), 0);
         return std::function<void()>(AsAPlayer);
       },
       "the data folder's lock file DATA/ravelmoor.lock cannot be opened (Permission denied", 5000},
      {"a symbolic link at the lock file's name", kNothing,
       [](const std::string& data) {
         SeedCash(data);
         std::ofstream{data + "/elsewhere"};
         fs::create_symlink(data + "/elsewhere", data + "/ravelmoor.lock");
         return std::function<void()>{};
       },
       "the data folder's lock file DATA/ravelmoor.lock is a symbolic link, not a file", 5000},
      {"a data folder that is a symbolic link loop", kNothing,
       [](const std::string& data) {
         fs::create_symlink(data, data);
         return std::function<void()>{};
       },
       "DATA is a symbolic link that loops, not a folder", 2000},
      // SQLite takes no path past 512 bytes with "-journal" added.
      {"a data folder path too long for the save", kNothing,
       [](const std::string& data) {
         fs::create_directories(data);
         return std::function<void()>{};
       },
       "the data folder's path is too long (LEN bytes, at most 490)", 2000, 495},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if ((c.needs == kMounts && !mounts) || (c.needs == kAPlayer && !asAPlayer)) {
      std::cout << "[ SKIPPED  ] " << c.name << ": needs " << (c.needs == kMounts ? "mounts" : "a user namespace")
                << " of its own\n";
      continue;
    }
    TempDir root;
    std::string data = root.Path() + "/data";
    while (data.size() < c.pathLength) data += (data.size() % 200 == 0 ? "/" : "d");
    const auto beforeExec = c.make(data);
    std::error_code ec;
    std::string reason = c.reason;
    if (const size_t at = reason.find("DATA"); at != std::string::npos) reason.replace(at, 4, data);
    if (const size_t at = reason.find("LEN"); at != std::string::npos)
      reason.replace(at, 3, std::to_string(fs::canonical(data).string().size()));
    const std::string saved = fs::is_regular_file(data + "/prefs.sqlite3", ec) ? ReadBytes(data + "/prefs.sqlite3") : "";
    // The script and the game's stderr stay in root, outside what the cause takes away.
    const auto r = RunDriver(std::string("storage\npref Cash\n") + kToHub + kFreeCash + "storage\n", root.Path(),
                             {"--data-dir", data}, beforeExec);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.All("saving");
    ASSERT_EQ(states.size(), 2u);
    for (const auto* s : states) {
      EXPECT_EQ((*s)["saving"], false);
      EXPECT_NE((*s)["reason"].get<std::string>().find(reason), std::string::npos) << *s;
    }
    const auto cash = r.All("key");
    ASSERT_EQ(cash.size(), 2u);
    EXPECT_EQ(cash[0]->value("value", 2000), c.cashAtStart);
    EXPECT_GT(cash[1]->value("value", 0), c.cashAtStart) << "the session plays on in memory";
    if (!saved.empty()) {
      EXPECT_TRUE(ReadBytes(data + "/prefs.sqlite3") == saved);
    }
    if (fs::is_directory(data, ec)) ::chmod(data.c_str(), 0700);  // so the folder can go
  }
}

TEST(UnsavedSession, ADiskThatFillsUpInPlayStopsTheSavingUntilThereIsRoomAgain) {
  if (!PrivateMountsWork()) GTEST_SKIP() << "needs mounts of its own (run as root)";
  TempDir root;
  const std::string data = root.Path() + "/data";
  fs::create_directories(data);
  DriverSession game(data, {}, SessionStart{-1, SmallDisk(data)});
  game.Do(kToHub);
  const int before = game.Ask(kFreeCash).value("value", 0);
  EXPECT_EQ(game.Ask("storage")["saving"], true);

  FillDisk(game.Pid(), data, true);
  EXPECT_EQ(game.Ask(kFreeCash).value("value", 0), before) << "a write that failed changed the value read";
  const auto full = game.Ask("storage");
  EXPECT_EQ(full["saving"], false);
  EXPECT_EQ(full["reason"], "the disk is full");

  FillDisk(game.Pid(), data, false);
  EXPECT_GT(game.Ask(kFreeCash).value("value", 0), before);
  EXPECT_EQ(game.Ask("storage")["saving"], true);
  EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
