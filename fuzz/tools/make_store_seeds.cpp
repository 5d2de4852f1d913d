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

  fs::remove_all(scratch);
  return 0;
}
