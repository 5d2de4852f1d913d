// Writes the seed corpus of the store target: real store files made by the store, and damaged
// copies of one (cut short, a byte flipped in the header, in the schema, in a row).
//   make_store_seeds OUT_DIR
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include <sqlite3.h>

#include "fuzz_targets.h"
#include "platform/sqlite_prefs_store.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Makes a store in a scratch folder with fill(), closes it (which folds the log into the file)
// and returns the file's bytes.
template <class Fill>
std::string MakeStore(const fs::path& scratch, Fill fill) {
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  {
    platform::SqlitePrefsStore store((scratch / "prefs.sqlite3").string(),
                                     [](const std::string& e) { std::fprintf(stderr, "store: %s\n", e.c_str()); });
    fill(store);
  }
  return Read(scratch / "prefs.sqlite3");
}

// A file and its log as a program killed before closing leaves them: the SQL's changes are
// only in the log. Returns the file, the marker and the log, as the target reads them.
std::string WithLog(const fs::path& scratch, const std::string& file, const std::string& sql) {
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  const fs::path p = scratch / "prefs.sqlite3";
  Write(p, file);
  sqlite3* db = nullptr;
  sqlite3_open(p.c_str(), &db);
  sqlite3_exec(db, ("PRAGMA journal_mode = WAL; " + sql).c_str(), nullptr, nullptr, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db);
  return Read(p) + fuzz::kLogMarker + Read(p.string() + "-wal");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_store_seeds OUT_DIR\n");
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out);
  const fs::path scratch = out / ".scratch";

  Write(out / "empty-store", MakeStore(scratch, [](auto&) {}));
  const std::string game = MakeStore(scratch, [](platform::SqlitePrefsStore& s) {
    s.SetInt("Cash", 2100);
    s.SetInt("LevelIndex", 3);
    s.SetFloat("Volume", 0.29f);
    s.SetFloat("Neg0", -0.0f);
    s.SetFloat("Huge", std::numeric_limits<float>::infinity());
    s.SetString("LastCheckIn", "638500000000000000");
    s.SetString("Odd", std::string("a\0b\xff\xfe", 5));
  });
  Write(out / "game-store", game);
  Write(out / "many-keys", MakeStore(scratch, [](platform::SqlitePrefsStore& s) {
          for (int i = 0; i < 150; ++i) s.SetString("Key-" + std::to_string(i), std::string(40, 'a' + i % 26));
        }));

  // Damaged copies of the game's store.
  Write(out / "cut-header", game.substr(0, 50));
  Write(out / "cut-page", game.substr(0, game.size() / 2 + 100));
  std::string flipped = game;
  flipped[70] ^= 0x01;  // the application id
  Write(out / "flip-app-id", flipped);
  flipped = game;
  const size_t schema = flipped.find("CREATE TABLE");
  if (schema != std::string::npos) flipped[schema + 20] ^= 0x20;
  Write(out / "flip-schema", flipped);
  flipped = game;
  const size_t row = flipped.rfind("Cash");
  if (row != std::string::npos) flipped[row + 4] ^= 0x7f;  // the value after the key
  Write(out / "flip-row", flipped);
  Write(out / "not-sqlite", "this is not a database\n");

  // With a log beside the file: the game's writes not yet copied in, a newer version only in
  // the log, another program's rows in its log.
  Write(out / "log-game-writes", WithLog(scratch, game, "UPDATE prefs SET value = 9000 WHERE key = 'Cash'"));
  Write(out / "log-newer-version", WithLog(scratch, game, "PRAGMA user_version = 2"));
  Write(out / "log-other-program", WithLog(scratch, "", "CREATE TABLE scores (p TEXT); INSERT INTO scores VALUES ('x')"));

  fs::remove_all(scratch);
  return 0;
}
