// The save file as the fuzzer writes it: the store must open it or move it aside untouched,
// and work either way.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_dir.h"
#include "fuzz_targets.h"
#include "platform/sqlite_prefs_store.h"

namespace fuzz {
namespace {

using Entry = engine::PrefsStore::Entry;

// The types must match before the values are looked at, or std::get would throw. Floats are
// compared by their bytes: a NaN then equals itself, and -0.0 differs from 0.0, so a lost sign is
// noticed.
bool SameValue(const engine::PrefsStore::Value& a, const engine::PrefsStore::Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) return std::memcmp(fa, &std::get<float>(b), sizeof(float)) == 0;
  return a == b;
}

bool SameEntries(const std::vector<Entry>& a, const std::vector<Entry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].key != b[i].key || a[i].kind != b[i].kind || !SameValue(a[i].value, b[i].value)) return false;
  return true;
}

// Every read path agrees with All().
void CheckReads(platform::SqlitePrefsStore& store, const std::vector<Entry>& all) {
  // Strictly less, so a key listed twice fails here as well as a wrong order.
  for (size_t i = 1; i < all.size(); ++i) Check(all[i - 1].key < all[i].key, "All() is not ordered by key");
  for (const Entry& e : all) {
    Check(store.HasKey(e.key), "listed key is missing: " + e.key);
    const auto found = store.Find(e.key);
    Check(found && found->kind == e.kind && SameValue(found->value, e.value), "Find differs from All: " + e.key);
    switch (e.kind) {
      case engine::PrefsStore::Kind::Int:
        // A fallback of 0 looks the same as a stored 0, so this check leans on HasKey and Find
        // above to show that the key is there.
        Check(store.GetInt(e.key, 0) == std::get<int32_t>(e.value), "GetInt differs: " + e.key);
        break;
      case engine::PrefsStore::Kind::Float: {
        const float f = store.GetFloat(e.key, 0);
        Check(std::memcmp(&f, &std::get<float>(e.value), sizeof f) == 0, "GetFloat differs: " + e.key);
        break;
      }
      case engine::PrefsStore::Kind::Text:
        Check(store.GetString(e.key, "") == std::get<std::string>(e.value), "GetString differs: " + e.key);
        break;
    }
  }
}

// A file that cannot be opened reads as empty, which is why the caller tests that a moved log
// exists before comparing its bytes.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The files the store moved aside, without the files beside them.
std::vector<std::filesystem::path> BadCopies(const std::string& dir) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    const auto ends = [&](const char* s) {
      const size_t n = std::strlen(s);
      return name.size() >= n && name.compare(name.size() - n, n, s) == 0;
    };
    // rfind from position 0 is a starts-with test. "prefs.sqlite3.bad-1" counts,
    // "prefs.sqlite3.bad-1-wal" does not, so one move counts once even when a log went along.
    if (name.rfind("prefs.sqlite3.bad-", 0) == 0 && !ends("-wal") && !ends("-journal") && !ends("-shm"))
      out.push_back(e.path());
  }
  return out;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// Runs in two passes over one path: the first opens whatever the input left there and writes to
// it, the second opens what the first store left behind and must find the same entries without
// complaint.
int FuzzPrefsStore(const uint8_t* data, size_t size) {
  const std::string& dir = ScratchDir("store");
  ClearScratch(dir);
  const std::string path = dir + "/prefs.sqlite3";
  // The store file, then optionally the marker and the log beside it.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> wal;
  // Splits at the first marker: "AB", marker, "CD" gives a file "AB" and a log "CD". The log is
  // copied out before bytes is cut. A marker at the very end still sets wal, so an empty log file
  // is written, which differs from no log at all.
  if (const size_t at = bytes.find(kLogMarker); at != std::string::npos) {
    wal = bytes.substr(at + kLogMarker.size());
    bytes.resize(at);
  }
  WriteFile(path, bytes);
  if (wal) WriteFile(path + "-wal", *wal);

  std::vector<std::string> errors;
  // The messages are gathered outside both store scopes, so the second pass can tell its own from
  // those of the first.
  auto log = [&](const std::string& e) { errors.push_back(e); };
  std::vector<Entry> kept;
  {
    platform::SqlitePrefsStore store(path, log);
    Check(store.Persistent(), "the store gave up on a writable folder: " + (errors.empty() ? "" : errors.back()));
    const auto bad = BadCopies(dir);
    Check(bad.size() <= 1, "moved aside more than once");
    if (!bad.empty()) {
      Check(ReadFile(bad[0]) == bytes, "the moved-aside file is not the file that was there");
      if (wal) {
        Check(std::filesystem::exists(bad[0].string() + "-wal"), "the log was not moved with the file");
        Check(ReadFile(bad[0].string() + "-wal") == *wal, "the moved-aside log is not the log that was there");
      }
      // Must stay ahead of the next lines, since errors.back() on an empty vector is undefined.
      Check(!errors.empty(), "moved the file aside without saying so");
      // Only rows that passed the checks may come across, and only from a file that was sound.
      const bool carried = errors.back().find("carried the other") != std::string::npos;
      Check(carried || store.All().empty(), "a refused file left values behind");
    }
    kept = store.All();
    CheckReads(store, kept);

    store.SetInt("fuzz.written", 42);
    Check(store.GetInt("fuzz.written", 0) == 42, "a write did not read back");
    // Taken again after the write, so the reopened store is also held to the new row.
    kept = store.All();
  }
  // Reopened, it holds what it held, and is not refused now.
  const size_t errorsBefore = errors.size();
  const size_t badBefore = BadCopies(dir).size();
  {
    platform::SqlitePrefsStore store(path, log);
    Check(store.Persistent(), "the reopened store is not persistent");
    Check(BadCopies(dir).size() == badBefore, "the store's own file was refused on reopening");
    Check(errors.size() == errorsBefore, "reopening logged: " + (errors.empty() ? "" : errors.back()));
    const auto all = store.All();
    Check(SameEntries(all, kept), "reopened store lost or changed values");
    CheckReads(store, all);
  }
  return 0;
}

}  // namespace fuzz
