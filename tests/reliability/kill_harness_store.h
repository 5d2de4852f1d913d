#pragma once
// The kill harness's own reading of what the game wrote: store values, the write journal and
// the store file, read without the game's code.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <cstring>

#include <nlohmann/json.hpp>

namespace reliability::harness {

using Json = nlohmann::json;

// ---- values as the store holds them ----

struct PVal {
  enum Kind { Int, Float, Text } kind = Int;
  int32_t i = 0;
  uint32_t bits = 0;  // a float by its bits: -0.0 is not 0.0
  std::string text;
  bool operator==(const PVal& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
      case Int: return i == o.i;
      case Float: return bits == o.bits;
      case Text: return text == o.text;
    }
    return false;
  }
  std::string Show() const {
    switch (kind) {
      case Int: return "int " + std::to_string(i);
      case Float: {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return "float " + std::to_string(f);
      }
      case Text: return "text " + Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return "?";
  }
};
using StoreMap = std::map<std::string, PVal>;

// ---- the journal, read on our own (not through the game's code) ----

struct JournalLine {
  enum Op { Open, Begin, Done } op = Open;
  uint64_t seq = 0;
  bool deleteAll = false;
  std::string key;
  PVal value;
  bool stored = false;
};

// ---- the store file, read-only ----

struct FileRead {
  bool exists = false;
  bool readable = false;
  std::string integrity;  // "ok" when sound
  StoreMap values;
  std::string error;
};

PVal FloatVal(float f);
std::string ShowOpt(const std::optional<PVal>& v);
std::optional<PVal> Lookup(const StoreMap& m, const std::string& key);
// A journal line, or none when it is not one the game writes.
std::optional<JournalLine> ParseJournalLine(const std::string& text);
std::string ReadFile(const std::string& path);
// Opens the store read-only, checks its integrity and reads every key.
FileRead ReadStore(const std::string& path);

}  // namespace reliability::harness
