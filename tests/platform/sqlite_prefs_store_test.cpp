/*
 * Checks a key-value store kept in an SQLite file: typed values, exact round trips, failed writes,
 * sudden death of the process and damaged files. Most tests write through a store, call Open again
 * and compare, so that the second look comes from the file. Files that cannot be used as they are
 * must be moved to a name starting with prefs.sqlite3.bad-, unchanged and reported in one message,
 * while the store goes on with a fresh file. The fixture's logs_ holds the messages since the last
 * Open, so it has to be read before the next one.
 */
#include "platform/sqlite_prefs_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::SqlitePrefsStore;
using Kind = engine::PrefsStore::Kind;
using Value = engine::PrefsStore::Value;

// Comparing bits tells 0.0 from -0.0, which == treats as equal, and so proves that a float came
// back exactly.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// A file that cannot be opened reads as an empty string, so a caller to whom that matters has to
// check that the file exists.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Binary mode and the explicit length write embedded zero bytes unchanged. The stream closes on
// return, so the bytes are on disk for the next step.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on the file through a plain connection, as a developer with the sqlite3 shell would.
void RawExec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // The message is copied before sqlite3_free releases it, and the connection is closed before the
  // assertion, which returns from the function when it fails.
  std::string msg = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// A variant holds one alternative, so exactly one of these branches runs and the stored kind
// follows the type of v.
void Set(engine::PrefsStore& s, const std::string& key, const Value& v) {
  if (auto* i = std::get_if<int32_t>(&v)) s.SetInt(key, *i);
  if (auto* f = std::get_if<float>(&v)) s.SetFloat(key, *f);
  if (auto* t = std::get_if<std::string>(&v)) s.SetString(key, *t);
}

// Checks the typed read of the stored kind and that the other two kinds read as their defaults.
void ExpectHolds(engine::PrefsStore& s, const std::string& key, const Value& v) {
  SCOPED_TRACE("key '" + key + "'");
  // The defaults differ from the values the tests store, so a default coming back cannot be
  // mistaken for a stored value.
  const int32_t intDef = -777;
  const float floatDef = 12.5f;
  const std::string textDef = "default";
  auto found = s.Find(key);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->key, key);
  // This cast ties the order of Kind to the order of the types in Value. Reordering one without
  // the other breaks the check.
  EXPECT_EQ(found->kind, static_cast<Kind>(v.index()));
  // Stops here on a wrong type, since std::get below would throw.
  ASSERT_EQ(found->value.index(), v.index());
  EXPECT_TRUE(s.HasKey(key));
  if (auto* i = std::get_if<int32_t>(&v)) {
    EXPECT_EQ(s.GetInt(key, intDef), *i);
    EXPECT_EQ(std::get<int32_t>(found->value), *i);
  } else {
    // Reading a key as another kind gives the caller's default, with no conversion: a stored text
    // never reads as a number.
    EXPECT_EQ(s.GetInt(key, intDef), intDef);
  }
  if (auto* f = std::get_if<float>(&v)) {
    EXPECT_EQ(Bits(s.GetFloat(key, floatDef)), Bits(*f));
    EXPECT_EQ(Bits(std::get<float>(found->value)), Bits(*f));
  } else {
    EXPECT_EQ(Bits(s.GetFloat(key, floatDef)), Bits(floatDef));
  }
  if (auto* t = std::get_if<std::string>(&v)) {
    EXPECT_EQ(s.GetString(key, textDef), *t);
    EXPECT_EQ(std::get<std::string>(found->value), *t);
  } else {
    EXPECT_EQ(s.GetString(key, textDef), textDef);
  }
}

// Gives each test its own temporary root and a store path two folders below it. Nothing is opened
// in SetUp, so a test can put a file or an obstacle in place first.
class SqlitePrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place and creates the folder, so the string must be
    // writable and holds the final name afterwards.
    std::string tmpl = (fs::temp_directory_path() / "rm_prefs_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    dir_ = root_ / "save" / "data";  // missing folders must be created by the store
    path_ = dir_ / "prefs.sqlite3";
  }
  void TearDown() override {
    // With an error code remove_all does not throw, so a failed cleanup cannot hide the result of
    // the test.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // In store = Open() the new store is built while the old one is still open, and the old one
  // closes after that. Reopening therefore also shows that earlier writes had reached the file
  // without waiting for a close. Call reset() first where the old connection must be gone.
  std::unique_ptr<SqlitePrefsStore> Open() {
    logs_.clear();
    return std::make_unique<SqlitePrefsStore>(path_.string(), [this](const std::string& m) { logs_.push_back(m); });
  }

  // Files moved aside as bad, without their journal companions.
  std::vector<fs::path> BadFiles() const {
    std::vector<fs::path> out;
    // Iterating throws when the folder does not exist, so callers need dir_ to be there.
    for (const auto& e : fs::directory_iterator(dir_)) {
      std::string name = e.path().filename().string();
      // rfind with position 0 can match only at the start, which makes this a prefix test.
      if (name.rfind("prefs.sqlite3.bad-", 0) != 0) continue;
      if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal")) continue;
      out.push_back(e.path());
    }
    return out;
  }

  fs::path root_, dir_, path_;
  std::vector<std::string> logs_;
};

TEST_F(SqlitePrefsStoreTest, ValuesRoundTripExactlyAndOtherKindsReadAsDefault) {
  // Zero, the integer limits, denormals and infinities are the values a detour through text or a
  // narrower type would damage. The text with a zero byte needs its length of 3 given, or it would
  // end after the first letter.
  const struct {
    std::string key;
    Value value;
  } cases[] = {
      {"int zero", int32_t{0}},
      {"int negative", int32_t{-1}},
      {"int min", std::numeric_limits<int32_t>::min()},
      {"int max", std::numeric_limits<int32_t>::max()},
      {"float 0.29", 0.29f},
      {"float 0.1", 0.1f},
      {"float negative zero", -0.0f},
      {"float smallest denormal", std::numeric_limits<float>::denorm_min()},
      {"float largest denormal", std::nextafter(FLT_MIN, 0.0f)},
      {"float max", FLT_MAX},
      {"float lowest", std::numeric_limits<float>::lowest()},
      {"float infinity", std::numeric_limits<float>::infinity()},
      {"float minus infinity", -std::numeric_limits<float>::infinity()},
      {"text empty", std::string()},
      {"text plain", std::string("hello")},
      {"text utf8", std::string("Grüße, 世界")},
      {"text embedded nul", std::string("a\0b", 3)},
      {"text long", std::string(100000, 'x')},
      {"", std::string("the empty key is a key too")},
      {"key with 'quotes' and \"more\"", int32_t{5}},
  };

  auto store = Open();
  // The whole table is written before anything is checked, so a write that disturbed another key
  // would show.
  for (const auto& c : cases) Set(*store, c.key, c.value);
  for (const auto& c : cases) ExpectHolds(*store, c.key, c.value);
  EXPECT_FALSE(store->HasKey("never written"));
  EXPECT_EQ(store->GetInt("never written", 3), 3);
  EXPECT_FALSE(store->Find("never written").has_value());

  store = Open();  // now everything comes from the file
  for (const auto& c : cases) ExpectHolds(*store, c.key, c.value);
  // An equal count means that no two keys were merged and no extra row was added, even with the
  // empty key and the quoted one.
  EXPECT_EQ(store->All().size(), std::size(cases));
  EXPECT_TRUE(logs_.empty());
}

TEST_F(SqlitePrefsStoreTest, LaterWritesReplaceEarlierOnesIncludingTheirKind) {
  const struct {
    std::string key;
    Value first, second;
  } cases[] = {
      {"int to int", int32_t{1}, int32_t{2}},
      {"int to text", int32_t{1}, std::string("one")},
      {"text to float", std::string("x"), 2.5f},
      {"float to int", 2.5f, int32_t{9}},
      {"zero to negative zero", 0.0f, -0.0f},  // equal as floats, different bits
      {"negative zero to zero", -0.0f, 0.0f},
  };
  auto store = Open();
  for (const auto& c : cases) {
    Set(*store, c.key, c.first);
    // Nothing is read between the two writes, so the second must replace the first in the store by
    // itself, kind included.
    Set(*store, c.key, c.second);
    ExpectHolds(*store, c.key, c.second);
  }
  store = Open();
  for (const auto& c : cases) ExpectHolds(*store, c.key, c.second);
}

TEST_F(SqlitePrefsStoreTest, KeysAreCaseSensitiveAndAllIsOrderedByKey) {
  auto store = Open();
  store->SetInt("volume", 1);
  store->SetInt("Volume", 2);
  store->SetString("VOLUME", "three");
  store->SetFloat("b", 0.5f);
  store->SetInt("a", 0);

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "same store" : "reopened");
    EXPECT_EQ(store->GetInt("volume", 0), 1);
    EXPECT_EQ(store->GetInt("Volume", 0), 2);
    EXPECT_EQ(store->GetString("VOLUME", ""), "three");
    EXPECT_FALSE(store->HasKey("vOLUME"));
    std::vector<std::string> keys;
    for (const auto& e : store->All()) keys.push_back(e.key);
    // The order is by byte value: capitals come before small letters, so VOLUME precedes Volume (O
    // before o), and volume comes last.
    EXPECT_EQ(keys, (std::vector<std::string>{"VOLUME", "Volume", "a", "b", "volume"}));
    // At the end of the first pass this switches to a store read from the file, and the second
    // pass repeats the same checks on it.
    store = Open();
  }
}

TEST_F(SqlitePrefsStoreTest, DeleteAllEmptiesReadsAndFile) {
  auto store = Open();
  store->SetInt("level", 4);
  store->SetFloat("sensitivity", 0.75f);
  store->SetString("name", "Ada");
  ASSERT_TRUE(store->HasKey("level"));

  store->DeleteAll();
  EXPECT_FALSE(store->HasKey("level"));
  EXPECT_FALSE(store->HasKey("name"));
  EXPECT_EQ(store->GetInt("level", -1), -1);
  EXPECT_EQ(store->GetFloat("sensitivity", 1.0f), 1.0f);
  EXPECT_EQ(store->GetString("name", "none"), "none");
  EXPECT_TRUE(store->All().empty());

  // The same value again after DeleteAll must really be written, not skipped as unchanged.
  store->SetInt("level", 4);
  // Removes the value that was just written again, so the reopened store has to be empty. A delete
  // that cleared only the memory would fail there.
  store->DeleteAll();
  store = Open();
  EXPECT_FALSE(store->HasKey("level"));
  EXPECT_TRUE(store->All().empty());
  // Writing to a store that was opened empty and reopening it shows that the file still takes
  // values after a DeleteAll.
  store->SetInt("level", 4);
  store = Open();
  EXPECT_EQ(store->GetInt("level", -1), 4);
  EXPECT_TRUE(logs_.empty());
}

TEST_F(SqlitePrefsStoreTest, FileHoldsTheDocumentedSchema) {
  auto store = Open();
  store->SetInt("i", -5);
  store->SetFloat("f", 0.29f);
  store->SetString("t", "hi");
  // Closes the store first, so the file is looked at as it is left on disk.
  store.reset();

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, kind, typeof(value) FROM prefs ORDER BY key", -1, &st, nullptr),
            SQLITE_OK);
  std::vector<std::string> rows;
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string row;
    // typeof shows the storage class SQLite really used, which can differ from the kind column if
    // a value was bound with the wrong type.
    for (int c = 0; c < 3; ++c) row += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c))) + "|";
    rows.push_back(row);
  }
  sqlite3_finalize(st);
  EXPECT_EQ(rows, (std::vector<std::string>{"f|float|real|", "i|int|integer|", "t|text|text|"}));

  // The float is kept as the double of exactly that float.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'f'", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // 0.29f widened to double is not the double 0.29. Comparing with the widened float catches a
  // store that goes through decimal text.
  EXPECT_EQ(sqlite3_column_double(st, 0), static_cast<double>(0.29f));
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(SqlitePrefsStoreTest, NaNIsRefusedAndTheOldValueKept) {
  auto store = Open();
  store->SetFloat("gamma", 1.25f);
  // SQLite turns a NaN bound as a double into NULL, so it could not come back as it was. The write
  // is refused with one message that names the key.
  store->SetFloat("gamma", std::numeric_limits<float>::quiet_NaN());
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find("gamma"), std::string::npos);
  EXPECT_EQ(store->GetFloat("gamma", 0.0f), 1.25f);
  // Refusing a NaN for a new key must not leave an entry behind, either in memory or in the file.
  store->SetFloat("fresh", std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(store->HasKey("fresh"));
  store = Open();
  EXPECT_EQ(store->GetFloat("gamma", 0.0f), 1.25f);
  EXPECT_FALSE(store->HasKey("fresh"));
}

// Another writer holding the file's write lock makes our writes fail; reads must keep
// showing what the file really holds.
TEST_F(SqlitePrefsStoreTest, FailedWritesLeaveReadsInStepWithTheFile) {
  auto store = Open();
  store->SetInt("coins", 10);
  store->SetString("name", "Ada");

  sqlite3* blocker = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &blocker), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once without changing anything, so the store can still
  // read but not write.
  ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  store->SetInt("coins", 20);
  store->SetString("name", "Bob");
  store->SetFloat("new key", 1.0f);
  store->DeleteAll();
  // Three sets and one DeleteAll fail, and each gives its own message.
  EXPECT_EQ(logs_.size(), 4u);
  for (const auto& m : logs_) EXPECT_NE(m.find(path_.string()), std::string::npos) << m;
  EXPECT_FALSE(store->Saving());
  EXPECT_EQ(store->NotSavingReason(), "another program is holding the save file");
  EXPECT_EQ(store->GetInt("coins", 0), 10);
  EXPECT_EQ(store->GetString("name", ""), "Ada");
  EXPECT_FALSE(store->HasKey("new key"));
  // Still the two original keys: neither the failed new key nor the failed DeleteAll may show in
  // memory.
  EXPECT_EQ(store->All().size(), 2u);

  // Ends the other connection's transaction and with it the lock.
  ASSERT_EQ(sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(blocker);

  // The store recovers once the lock is gone, and a retry of the same value is not skipped.
  store->SetInt("coins", 20);
  EXPECT_EQ(store->GetInt("coins", 0), 20);
  EXPECT_TRUE(store->Saving());
  EXPECT_EQ(store->NotSavingReason(), "");
  store = Open();
  EXPECT_EQ(store->GetInt("coins", 0), 20);
  EXPECT_EQ(store->GetString("name", ""), "Ada");
  EXPECT_FALSE(store->HasKey("new key"));
  EXPECT_TRUE(logs_.empty());
}

// The value depends only on the key number, so the parent can work out what the child wrote
// without being told. For example 36 gives the integer 252, 37 gives the float 37.1 and 38 gives
// the text value 38.
Value KillTestValue(int i) {
  switch (i % 3) {
    case 0: return int32_t{i * 7};
    case 1: return static_cast<float>(i) + 0.1f;
    default: return "value " + std::to_string(i);
  }
}

// A child process writes and reports each returned write through a pipe; it is killed right
// after one of them. Every reported write must be in the file.
TEST_F(SqlitePrefsStoreTest, EveryReturnedWriteSurvivesKill9) {
  const int kWrites = 200;
  // Numbers of reported writes after which the child is killed: at the very start, early on and
  // late in its 200.
  const int killAfter[] = {1, 37, 150};
  std::vector<bool> reported;  // by key number, over all rounds
  for (int round = 0; round < 3; ++round) {
    // Rounds use separate keys, 0 to 199, 200 to 399 and 400 to 599, in the same file, so later
    // rounds also check that a kill did no harm to earlier data.
    const int start = round * kWrites;
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      // Opened after the fork, because an SQLite connection must not be carried into a child
      // process. The parent's store from the round before was destroyed at the end of that round.
      SqlitePrefsStore store(path_.string(), nullptr);
      for (int i = start; i < start + kWrites; ++i) {
        // The write has to return before the byte is sent. The other way round, a byte would
        // promise a write that may not have happened.
        Set(store, "key " + std::to_string(i), KillTestValue(i));
        char c = 1;
        if (::write(fds[1], &c, 1) != 1) ::_exit(2);
      }
      // A child that finished its writes waits here to be killed. If it exited by itself, the
      // check for SIGKILL below would fail.
      for (;;) ::pause();
    }
    ::close(fds[1]);
    // The parent closed its own write end just above. Otherwise the draining loop after the kill
    // would never see the end of the pipe.
    int acked = 0;
    char buf[256];
    while (acked < killAfter[round]) {
      // One byte at a time, so that the kill comes as soon as the wanted count is reached. A
      // return of 0 means that the child ended too soon.
      ssize_t n = ::read(fds[0], buf, 1);
      ASSERT_EQ(n, 1) << "writer died early";
      ++acked;
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    // Waiting first makes sure that the child is gone, so nothing writes to the file or the pipe
    // any more.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Acknowledgements still in the pipe were sent before the kill too.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) acked += static_cast<int>(n);
    ::close(fds[0]);
    // Keys are written in order with one byte each, so a count of acked bytes stands for the first
    // acked keys of this round.
    for (int i = 0; i < kWrites; ++i) reported.push_back(i < acked);

    auto store = Open();
    EXPECT_TRUE(logs_.empty()) << logs_.front();
    ASSERT_TRUE(store->Persistent());
    // Goes over the keys of the earlier rounds as well as this one.
    for (int i = 0; i < start + kWrites; ++i) {
      std::string key = "key " + std::to_string(i);
      if (reported[i]) {
        ExpectHolds(*store, key, KillTestValue(i));
      } else if (store->HasKey(key)) {
        ExpectHolds(*store, key, KillTestValue(i));  // done but not reported yet: must be whole
      }
    }
  }
}

// Fills a store with enough values to span several pages, then closes it.
void MakeValidStore(const fs::path& path, int values) {
  SqlitePrefsStore store(path.string(), nullptr);
  // 100 characters per value make the file grow past a few pages, and the letter changes with the
  // key so that values differ.
  for (int i = 0; i < values; ++i) store.SetString("key " + std::to_string(i), std::string(100, 'a' + i % 26));
}

// Leaves the SQL's changes in the file's log, as a program killed before it closed would.
void LeaveInLog(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, ("PRAGMA journal_mode = WAL; " + sql).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  // Closing the last connection would normally copy the log into the database and delete it. This
  // switch keeps the -wal file, and the assertion below makes sure that it is there and not empty.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db);
  ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
}

TEST_F(SqlitePrefsStoreTest, BadFilesAreMovedAsideAndTheStoreStartsEmpty) {
  // The columns of the real table without its check constraints, for the case where only those are
  // missing.
  const char* kTable = "key TEXT NOT NULL PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL";
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"garbage",
       [](const fs::path& p) {
         std::string bytes;
         // A fixed formula, so the same bytes are made in each run: they start 7, 138, 18.
         for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 131 + 7) % 251);
         WriteBytes(p, bytes);
       }},
      {"text file", [](const fs::path& p) { WriteBytes(p, "volume=3\nname=Ada\n"); }},
      {"truncated inside the header",
       [](const fs::path& p) {
         MakeValidStore(p, 100);
         // The SQLite header is 100 bytes long, so 60 bytes end in the middle of it.
         WriteBytes(p, ReadBytes(p).substr(0, 60));
       }},
      {"truncated after the first pages",
       [](const fs::path& p) {
         MakeValidStore(p, 200);
         std::string bytes = ReadBytes(p);
         // Makes sure that pages are really lost: the file must be longer than four pages of 4096
         // bytes before it is cut to two.
         ASSERT_GT(bytes.size(), 4u * 4096);
         WriteBytes(p, bytes.substr(0, 2 * 4096));
       }},
      {"another program's database",
       [](const fs::path& p) { RawExec(p, "CREATE TABLE scores (player TEXT, points INTEGER)"); }},
      {"prefs table of another shape",
       [](const fs::path& p) {
         // The id and version are the same as in the next case, so the file has to be judged by
         // its table and not by these numbers.
         RawExec(p, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); PRAGMA application_id = 1380798534;"
                    "PRAGMA user_version = 1;");
       }},
      {"our table without its checks",
       [kTable](const fs::path& p) {
         RawExec(p, std::string("CREATE TABLE prefs (") + kTable +
                        ") WITHOUT ROWID; PRAGMA application_id = 1380798534; PRAGMA user_version = 1;");
       }},
      {"newer schema version",
       [](const fs::path& p) {
         MakeValidStore(p, 3);
         RawExec(p, "PRAGMA user_version = 2");
       }},
      // The check itself cannot run on these: it fails with an error rather than a finding.
      {"schema calling an unknown function",
       [](const fs::path& p) {
         RawExec(p, "PRAGMA writable_schema = ON; INSERT INTO sqlite_schema VALUES ('table', 'u', 'u', 0,"
                    "'CREATE TABLE u (x CHECK (nosuchfunction(x)))')");
       }},
      // Readable, and passes the quick check, but every write to it fails.
      {"a key edited in place, out of key order",
       [](const fs::path& p) {
         MakeValidStore(p, 50);
         std::string bytes = ReadBytes(p);
         // With 50 values key 25 exists and sits between key 24 and key 26. Changing its first
         // letter to z breaks the sort order while the length and the page layout stay intact.
         const size_t at = bytes.find("key 25");
         ASSERT_NE(at, std::string::npos);
         bytes[at] = 'z';
         WriteBytes(p, bytes);
       }},
      {"file format from a newer program",
       [](const fs::path& p) {
         MakeValidStore(p, 3);
         std::string bytes = ReadBytes(p);
         bytes[18] = bytes[19] = static_cast<char>(3);  // read and write versions 3: unknown
         WriteBytes(p, bytes);
       }},
      // Closing these used to copy the log into the file first: the copy kept aside was not the
      // file that had been there, and the log was gone.
      {"another program's database, its rows still in the log",
       [](const fs::path& p) {
         RawExec(p, "CREATE TABLE scores (player TEXT, points INTEGER)");
         LeaveInLog(p, "INSERT INTO scores VALUES ('Ada', 3), ('Bob', 5)");
       }},
      {"our store, its newer version only in the log",
       [](const fs::path& p) {
         MakeValidStore(p, 300);
         // The database file by itself still looks like a store of the known version. The newer
         // version and the late row can be seen only when the log is read with it.
         LeaveInLog(p, "INSERT INTO prefs VALUES ('late', 'int', 1); PRAGMA user_version = 2");
       }},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // A fresh folder for each case, so the count of moved files is 1 and not a running total.
    fs::remove_all(dir_, ec);
    fs::create_directories(dir_);
    c.make(path_);
    // An assertion that fails inside make returns from that function alone, so the test has to ask
    // for it here before going on.
    ASSERT_FALSE(HasFatalFailure());
    // Taken before Open, since this is the state in which the moved file must be kept.
    const std::string badBytes = ReadBytes(path_);
    const bool withLog = fs::exists(path_.string() + "-wal");
    const std::string log = withLog ? ReadBytes(path_.string() + "-wal") : "";

    auto store = Open();
    ASSERT_EQ(logs_.size(), 1u);
    auto bad = BadFiles();
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_NE(logs_[0].find(path_.string()), std::string::npos) << logs_[0];
    EXPECT_NE(logs_[0].find(bad[0].string()), std::string::npos) << logs_[0];
    // Compared with == inside EXPECT_TRUE so that a failure does not print kilobytes of binary
    // data.
    EXPECT_TRUE(ReadBytes(bad[0]) == badBytes) << "the bad file changed";
    if (withLog) {
      EXPECT_TRUE(ReadBytes(bad[0].string() + "-wal") == log) << "its log changed";
      // The companions have to move with the database, as its rows may be in the log alone, and
      // the message must name them too.
      for (const char* side : {"-wal", "-shm"}) {
        EXPECT_NE(logs_[0].find(bad[0].string() + side), std::string::npos) << side << ": " << logs_[0];
      }
    }
    EXPECT_TRUE(store->Persistent());
    EXPECT_TRUE(store->All().empty());

    // The replacement file must be a working store: the value survives a reopen, nothing is
    // logged, and no second file is moved aside.
    store->SetInt("coins", 3);
    store = Open();
    EXPECT_TRUE(logs_.empty());
    EXPECT_EQ(store->GetInt("coins", 0), 3);
    EXPECT_FALSE(store->HasKey("late"));
    EXPECT_EQ(BadFiles().size(), 1u);
  }
}

// Hand edits made with the checks off: each bad row costs only itself.
TEST_F(SqlitePrefsStoreTest, RowsThatBreakTheChecksAreDroppedAndTheOthersCarriedOver) {
  {
    SqlitePrefsStore store(path_.string(), nullptr);
    store.SetInt("Cash", 602000);
    store.SetFloat("SmoothSpeed", 0.35f);
    store.SetString("LastQianDaoTime", "638400000000000000");
  }
  // Each row breaks a different rule: a float row holding an integer, an int of 2^32 that does not
  // fit 32 bits, an unknown kind, a key stored as a blob, and a text row holding a number.
  RawExec(path_,
          "PRAGMA ignore_check_constraints = ON;"
          "INSERT INTO prefs VALUES ('Sensitivity', 'float', 1), ('ZhaDan', 'int', 4294967296),"
          "  ('AudioMute', 'bool', 1), (x'4b6579', 'int', 2), ('Cash!', 'text', 7);");
  const std::string badBytes = ReadBytes(path_);

  auto store = Open();
  ASSERT_EQ(logs_.size(), 1u);
  for (const char* key : {"'Sensitivity'", "'ZhaDan'", "'AudioMute'", "'Key'", "'Cash!'"}) {
    EXPECT_NE(logs_[0].find(key), std::string::npos) << key << ": " << logs_[0];
  }
  // Keys stand in quotes in the message, so this search does not match the dropped 'Cash!' and
  // shows that the good row was not listed.
  EXPECT_EQ(logs_[0].find("'Cash'"), std::string::npos) << logs_[0];
  auto bad = BadFiles();
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_NE(logs_[0].find(bad[0].string()), std::string::npos) << logs_[0];
  EXPECT_TRUE(ReadBytes(bad[0]) == badBytes) << "the file kept aside changed";
  EXPECT_TRUE(store->Persistent());
  EXPECT_TRUE(store->Saving());

  // The first pass reads the store that did the repair, the second its new file, which must open
  // without a message.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "carried over" : "reopened");
    ExpectHolds(*store, "Cash", int32_t{602000});
    ExpectHolds(*store, "SmoothSpeed", 0.35f);
    ExpectHolds(*store, "LastQianDaoTime", std::string("638400000000000000"));
    EXPECT_EQ(store->All().size(), 3u);
    store = Open();
    EXPECT_TRUE(logs_.empty());
  }
  // The repaired file needs no second repair, so the count stays at one.
  EXPECT_EQ(BadFiles().size(), 1u);
}

TEST_F(SqlitePrefsStoreTest, MovingAsideNeverOverwritesAnything) {
  fs::create_directories(dir_);
  // Take the names the next few seconds would give, so the store has to find another.
  std::vector<std::pair<fs::path, std::string>> decoys;
  // Occupies the names for this second and the next two, in UTC and in the same format as the
  // store's names.
  for (std::time_t t = std::time(nullptr); decoys.size() < 3; ++t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    fs::path p = path_.string() + ".bad-" + stamp;
    decoys.emplace_back(p, "decoy " + std::to_string(decoys.size()));
    WriteBytes(p, decoys.back().second);
  }

  std::vector<std::string> garbage = {"first bad file", "second bad file", "third bad file"};
  for (const auto& g : garbage) {
    // The padding makes the file longer than an SQLite header, and the words in front tell the
    // three rounds apart.
    WriteBytes(path_, g + std::string(4096, '#'));
    auto store = Open();
    EXPECT_EQ(logs_.size(), 1u);
    EXPECT_TRUE(store->Persistent());
    // The store must be closed before its file is removed, or it would go on working on a deleted
    // file.
    store.reset();
    fs::remove(path_);  // so the next round's garbage is what gets opened
  }

  // The decoys must still hold their own text, so the store may not have replaced one of them.
  for (const auto& [p, bytes] : decoys) EXPECT_EQ(ReadBytes(p), bytes) << p;
  std::vector<std::string> kept;
  // The decoys have the same prefix and are listed here too, so the garbage files are found by
  // content, and each must be there exactly once.
  for (const auto& p : BadFiles()) kept.push_back(ReadBytes(p));
  for (const auto& g : garbage) {
    EXPECT_EQ(std::count(kept.begin(), kept.end(), g + std::string(4096, '#')), 1) << g;
  }
}

TEST_F(SqlitePrefsStoreTest, EmptyFilesAreTakenAsNewStores) {
  // A file of zero bytes and a database whose only table was dropped hold nothing worth keeping,
  // so they are used in place and not moved aside.
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"zero bytes", [](const fs::path& p) { WriteBytes(p, ""); }},
      {"blank database", [](const fs::path& p) { RawExec(p, "CREATE TABLE t (a); DROP TABLE t;"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    fs::create_directories(dir_);
    c.make(path_);
    auto store = Open();
    EXPECT_TRUE(logs_.empty());
    EXPECT_TRUE(BadFiles().empty());
    store->SetFloat("fov", 90.0f);
    store = Open();
    EXPECT_EQ(store->GetFloat("fov", 0.0f), 90.0f);
  }
}

TEST_F(SqlitePrefsStoreTest, UnusablePathsKeepValuesForTheSessionOnlyAndSaySo) {
  const struct {
    const char* name;
    std::function<void(const fs::path& root, const fs::path& dir, const fs::path& file)> make;
    std::function<std::string(const fs::path& root)> reason;
  } cases[] = {
      {"a folder where the file should be", [](auto&, auto&, const fs::path& file) { fs::create_directories(file); },
       [](auto&) { return std::string("the save file cannot be opened"); }},
      {"a file where a folder should be",
       [](const fs::path& root, auto&, auto&) { WriteBytes(root / "save", "not a folder"); },
       [](const fs::path& root) { return (root / "save").string() + " is a file, not a folder"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // Both cases put their obstacle at or below save, as a folder or as a file, and remove_all
    // clears either one.
    fs::remove_all(root_ / "save", ec);
    c.make(root_, dir_, path_);
    auto store = Open();
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find("will not be saved"), std::string::npos) << logs_[0];
    EXPECT_FALSE(store->Persistent());
    EXPECT_FALSE(store->Saving());
    EXPECT_NE(store->NotSavingReason().find(c.reason(root_)), std::string::npos) << store->NotSavingReason();
    // In the second case save is a file and dir_ cannot exist, so BadFiles would throw. Where the
    // folder is there, the obstacle must not have been moved aside.
    EXPECT_TRUE(fs::exists(dir_) ? BadFiles().empty() : true);

    store->SetInt("coins", 5);
    EXPECT_EQ(store->GetInt("coins", 0), 5);
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("coins"));
    // The message from opening is the only one: later writes that cannot be saved do not repeat
    // it.
    EXPECT_EQ(logs_.size(), 1u);
  }
}

// What the game does when it cannot lock its data folder: the save is read, never written.
TEST_F(SqlitePrefsStoreTest, AReadOnlyStoreReadsTheFileAndNeverWritesIt) {
  {
    SqlitePrefsStore store(path_.string(), nullptr);
    store.SetInt("Cash", 8000);
    store.SetString("name", "Ada");
  }
  // Taken after the first store has closed, so its log has already been folded into the file.
  const std::string before = ReadBytes(path_);
  logs_.clear();
  // The last argument is the reason for not saving. Giving it makes the store read-only, and
  // NotSavingReason returns the same text.
  auto store = std::make_unique<SqlitePrefsStore>(path_.string(), [this](const std::string& m) { logs_.push_back(m); },
                                                  platform::StoreSyncOptions{}, "the folder is not ours");
  EXPECT_FALSE(store->Saving());
  EXPECT_EQ(store->NotSavingReason(), "the folder is not ours");
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_EQ(store->GetInt("Cash", 0), 8000);
  // These changes take effect for reads in this session, as the checks below show, but must not
  // reach the file.
  store->SetInt("Cash", 9000);
  store->DeleteAll();
  store->SetString("name", "Bob");
  EXPECT_EQ(store->GetString("name", ""), "Bob");
  EXPECT_FALSE(store->HasKey("Cash"));
  // Closed before the comparison, so that a write delayed until closing would be caught as well.
  store.reset();
  EXPECT_TRUE(ReadBytes(path_) == before);
  EXPECT_FALSE(fs::exists(path_.string() + "-wal"));
  // Comes after the byte and log checks because this store is an ordinary one that may write to
  // the file.
  EXPECT_EQ(Open()->GetInt("Cash", 0), 8000);
}

}  // namespace
