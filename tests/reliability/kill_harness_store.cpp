/*
 * Turns the journal's JSON lines and the SQLite store into the same PVal form, so that values from
 * both can be compared directly. ParseJournalLine handles one line and gives nothing for one it
 * can't accept. ReadStore opens the database read-only, runs an integrity check, then collects the
 * `prefs` table, reporting SQL failures through `readable` and `error`.
 */
#include "reliability/kill_harness_store.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace reliability::harness {

namespace fs = std::filesystem;

// Copies the bits unchanged, so 1.0f becomes 0x3f800000 and -0.0 stays distinct from 0.0.
PVal FloatVal(float f) {
  PVal v;
  v.kind = PVal::Float;
  std::memcpy(&v.bits, &f, sizeof f);
  return v;
}

std::string ShowOpt(const std::optional<PVal>& v) { return v ? v->Show() : "absent"; }

std::optional<PVal> Lookup(const StoreMap& m, const std::string& key) {
  auto it = m.find(key);
  if (it == m.end()) return std::nullopt;
  return it->second;
}

namespace {

// Text comes as a plain JSON string or as an object of hex digits, which can carry bytes that
// aren't valid UTF-8: {"hex": "ff41"} gives the byte 0xff and then 'A'. On false, out may hold
// part of the text.
bool DecodeText(const Json& j, std::string& out) {
  if (j.is_string()) {
    out = j.get<std::string>();
    return true;
  }
  if (!j.is_object() || !j.contains("hex") || !j["hex"].is_string()) return false;
  const std::string hex = j["hex"].get<std::string>();
  if (hex.size() % 2) return false;
  out.clear();
  for (size_t k = 0; k < hex.size(); k += 2) {
    unsigned value = 0;
    if (std::sscanf(hex.substr(k, 2).c_str(), "%2x", &value) != 1) return false;
    out.push_back(static_cast<char>(value));
  }
  return true;
}

}  // namespace

std::optional<JournalLine> ParseJournalLine(const std::string& text) {
  // With exceptions off, a line cut short parses to a discarded value, which isn't an object and
  // so gives none.
  Json j = Json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("op") || !j["op"].is_string()) return std::nullopt;
  JournalLine l;
  const std::string op = j["op"].get<std::string>();
  if (op == "open") return l;
  if (op == "begin")
    l.op = JournalLine::Begin;
  else if (op == "done")
    l.op = JournalLine::Done;
  else
    return std::nullopt;
  if (!j.contains("seq") || !j["seq"].is_number_unsigned()) return std::nullopt;
  l.seq = j["seq"].get<uint64_t>();
  if (l.op == JournalLine::Done) {
    if (!j.contains("stored") || !j["stored"].is_boolean()) return std::nullopt;
    l.stored = j["stored"].get<bool>();
  }
  // Such a line stands for the whole store, so it returns before a key or value is asked for.
  if (j.value("deleteAll", false)) {
    l.deleteAll = true;
    return l;
  }
  if (!j.contains("key") || !DecodeText(j["key"], l.key)) return std::nullopt;
  const std::string kind = j.value("kind", "");
  if (kind == "int" && j.contains("value") && j["value"].is_number_integer()) {
    l.value.kind = PVal::Int;
    l.value.i = j["value"].get<int32_t>();
  } else if (kind == "float" && j.contains("bits") && j["bits"].is_number_unsigned()) {
    l.value.kind = PVal::Float;
    l.value.bits = j["bits"].get<uint32_t>();
  } else if (kind == "text" && j.contains("value") && DecodeText(j["value"], l.value.text)) {
    l.value.kind = PVal::Text;
  } else {
    return std::nullopt;
  }
  return l;
}

// A missing file gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

FileRead ReadStore(const std::string& path) {
  FileRead r;
  std::error_code ec;
  r.exists = fs::exists(path, ec);
  // A store that isn't there counts as sound and empty; `exists` tells the two apart.
  if (!r.exists) {
    r.readable = true;
    r.integrity = "ok";
    return r;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite may hand back a handle even when opening fails; its message must be read before the
    // handle is closed.
    r.error = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return r;
  }
  sqlite3_busy_timeout(db, 2000);
  auto each = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      r.error = std::string(sql) + ": " + sqlite3_errmsg(db);
      return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
    // Finalized on success and failure alike, as sqlite3_close refuses while a statement is still
    // open.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
      r.error = std::string(sql) + ": " + sqlite3_errmsg(db);
      return false;
    }
    return true;
  };
  std::string integrity;
  bool ok = each("PRAGMA integrity_check", [&](sqlite3_stmt* st) {
    if (!integrity.empty()) integrity += "; ";
    integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  });
  // Problems found by the check come back as ordinary rows, joined with "; ", and leave ok true.
  // Callers therefore need to look at `integrity` as well as `readable`.
  r.integrity = integrity;
  int tables = 0;
  ok = ok && each("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                  [&](sqlite3_stmt* st) { tables = sqlite3_column_int(st, 0); });
  // A database without the `prefs` table is still readable and simply has no values.
  if (ok && tables == 1) {
    ok = each("SELECT key, kind, value FROM prefs", [&](sqlite3_stmt* st) {
      // Read as a blob with its byte count, so zero bytes inside a key survive. An empty blob
      // comes back as null, hence the fallback.
      const auto* k = static_cast<const char*>(sqlite3_column_blob(st, 0));
      std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
      const std::string kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      PVal v;
      if (kind == "int") {
        v.kind = PVal::Int;
        v.i = static_cast<int32_t>(sqlite3_column_int64(st, 2));
      } else if (kind == "float") {
        // SQLite gives a double; a float that was widened to one narrows back to the same value.
        v = FloatVal(static_cast<float>(sqlite3_column_double(st, 2)));
      } else {
        v.kind = PVal::Text;
        const auto* t = static_cast<const char*>(sqlite3_column_blob(st, 2));
        v.text.assign(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, 2)));
      }
      r.values[key] = v;
    });
  }
  r.readable = ok;
  sqlite3_close(db);
  return r;
}

}  // namespace reliability::harness
