// The write journal: every store write between a "begin" and a "done" line that decode back
// to exactly what was written, whatever the key and value hold.
#include "app/write_journal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sqlite_prefs_store.h"
#include "support/driver_run.h"

namespace {

using Value = engine::PrefsStore::Value;
using Json = nlohmann::json;

// A cut or malformed line makes parse throw, which fails the test. Each record must fit on one
// line, so the line break inside the "Name" value has to be escaped by the writer.
std::vector<Json> ReadJournal(const std::string& path) {
  std::ifstream in(path);
  std::vector<Json> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(Json::parse(line));
  return lines;
}

// Floats are compared by their bytes because == calls -0.0 and 0.0 equal, which would hide a lost
// sign. The index check comes first, since std::get throws on the wrong type.
bool SameBits(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (auto* f = std::get_if<float>(&a)) return std::memcmp(f, &std::get<float>(b), sizeof(float)) == 0;
  return a == b;
}

class WriteJournal : public ::testing::Test {
 protected:
  // The order of these members matters: the paths are built from dir_, and the store's callback
  // writes to errors_, so both must exist before store_. Destruction runs in reverse, so the store
  // goes before its folder.
  testsupport::TempDir dir_;
  std::string journal_ = dir_.Path() + "/journal.ndjson";
  std::vector<std::string> errors_;
  platform::SqlitePrefsStore store_{dir_.Path() + "/prefs.sqlite3",
                                    [this](const std::string& e) { errors_.push_back(e); }};
};

TEST_F(WriteJournal, EachWriteIsBracketedAndDecodesToExactlyWhatWasWritten) {
  struct Case {
    std::string key;
    Value value;
  };
  // Strings holding a zero byte are given with their length, 7 and 3, because a bare literal would
  // end at the zero. The lowest int is written as a subtraction since 2147483648 does not fit an
  // int.
  const Case cases[] = {
      {"Cash", int32_t{-2147483647 - 1}},
      {"my key with spaces", int32_t{42}},
      {"Sensitivity", 0.29f},
      {"Zero", -0.0f},
      {"Far", std::numeric_limits<float>::infinity()},
      {"Name", std::string("two words \"quoted\"\nnext line")},
      {std::string("nul\0key", 7), std::string("a\0b", 3)},
      {"NotUtf8", std::string("\xff\xfe\x80", 3)},
      {std::string("\xc3\x28", 2), std::string("ok")},
  };
  {
    // The inner scope destroys j before the journal is read, so the test does not depend on when
    // lines reach the file.
    app::JournaledPrefsStore j(store_, journal_, nullptr);
    ASSERT_TRUE(j.Ok()) << j.Error();
    for (const auto& c : cases) {
      // get_if gives null for a type the value does not hold, so one setter runs per case.
      if (auto* i = std::get_if<int32_t>(&c.value)) j.SetInt(c.key, *i);
      if (auto* f = std::get_if<float>(&c.value)) j.SetFloat(c.key, *f);
      if (auto* s = std::get_if<std::string>(&c.value)) j.SetString(c.key, *s);
    }
  }
  const auto lines = ReadJournal(journal_);
  // One open line, then two lines per write: 9 cases give 19 lines. Case 2 has its begin at index
  // 5 and its done at 6.
  ASSERT_EQ(lines.size(), 1 + 2 * std::size(cases));
  EXPECT_EQ(lines[0]["op"], "open");
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(k);
    const Json& begin = lines[1 + 2 * k];
    const Json& done = lines[2 + 2 * k];
    EXPECT_EQ(begin["op"], "begin");
    EXPECT_EQ(done["op"], "done");
    EXPECT_EQ(begin["seq"], done["seq"]);
    EXPECT_EQ(done["stored"], true);
    std::string key;
    Value value;
    // Keys are compared after decoding, because bytes that are not UTF-8 cannot stand in a JSON
    // string as they are.
    ASSERT_TRUE(app::DecodeJournalText(begin["key"], key));
    ASSERT_TRUE(app::DecodeJournalValue(begin, value));
    EXPECT_EQ(key, c.key);
    EXPECT_TRUE(SameBits(value, c.value));
    const auto stored = store_.Find(c.key);  // and the write went through to the store
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(SameBits(stored->value, c.value));
  }
}

TEST_F(WriteJournal, RefusedWriteIsNotAcknowledgedAndResetIsJournalled) {
  {
    app::JournaledPrefsStore j(store_, journal_, nullptr);
    j.SetFloat("Volume", 0.5f);
    j.SetFloat("Volume", std::nanf(""));  // the store refuses NaN
    j.DeleteAll();
  }
  const auto lines = ReadJournal(journal_);
  // The open line, then three pairs: 0.5 at 1 and 2, NaN at 3 and 4, the reset at 5 and 6.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2]["stored"], true);
  EXPECT_EQ(lines[4]["op"], "done");
  EXPECT_EQ(lines[4]["stored"], false);
  EXPECT_EQ(lines[5]["deleteAll"], true);
  EXPECT_EQ(lines[6]["deleteAll"], true);
  EXPECT_EQ(lines[6]["stored"], true);
  EXPECT_TRUE(store_.All().empty());
}

TEST_F(WriteJournal, AppendsToAnExistingJournal) {
  { app::JournaledPrefsStore(store_, journal_, nullptr).SetInt("A", 1); }
  { app::JournaledPrefsStore(store_, journal_, nullptr).SetInt("B", 2); }
  const auto lines = ReadJournal(journal_);
  // Each temporary store is destroyed at the end of its statement, so two runs leave open, begin,
  // done twice. Had the second run truncated the file, only 3 lines would remain.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3]["op"], "open");
  EXPECT_EQ(lines[4]["key"], "B");
}

// The failure is reported through Ok and Error and not thrown, so a caller that must have a
// journal has to ask.
TEST_F(WriteJournal, UnopenableJournalSaysWhyAndStillPassesWritesOn) {
  app::JournaledPrefsStore j(store_, dir_.Path() + "/no/such/folder/journal", nullptr);
  EXPECT_FALSE(j.Ok());
  EXPECT_FALSE(j.Error().empty());
  j.SetInt("Cash", 5);
  EXPECT_EQ(store_.GetInt("Cash", 0), 5);
}

// The program is stricter than the class: it exits with status 2 and names the journal on stderr,
// where the class alone would go on storing without a record.
TEST(WriteJournalOption, GameRefusesToStartWithAJournalItCannotOpen) {
  testsupport::TempDir dir;
  const auto r = testsupport::RunDriver("frames 1\n", dir.Path(), {"--write-journal", dir.Path() + "/no/such/j"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.stderrText.find("write journal"), std::string::npos) << r.stderrText;
}

}  // namespace
