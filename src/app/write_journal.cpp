/*
 * Surrounds each store write with two journal lines, "begin" before it and "done" after it,
 * sharing a sequence number. A begin without its done therefore marks a write that may have been
 * interrupted. The done line tells whether the store really holds the value, found by reading it
 * back. Keys and values go through the encoders here, whose decoders restore the same bytes and
 * float bits. If the journal cannot be opened, writes go straight to the store.
 */
#include "app/write_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace app {

namespace {

bool SameValue(const engine::PrefsStore::Value& a, const engine::PrefsStore::Value& b) {
  // The kind counts too: int 1 and float 1.0 are different values.
  if (a.index() != b.index()) return false;
  if (const auto* fa = std::get_if<float>(&a)) {
    const float fb = std::get<float>(b);
    return std::memcmp(fa, &fb, sizeof fb) == 0;  // bits: -0.0 is not 0.0
  }
  return a == b;
}

const char kHex[] = "0123456789abcdef";

}  // namespace

// Valid UTF-8 stays a plain JSON string; other bytes become an object such as {"hex": "ff0a"}. The
// JSON type alone tells the two apart, so a text needs no escaping of its own.
nlohmann::json EncodeJournalText(const std::string& s) {
  nlohmann::json j = s;
  try {
    (void)j.dump();  // throws on bytes that are not UTF-8
    return j;
  } catch (const nlohmann::json::type_error&) {
    std::string hex;
    hex.reserve(s.size() * 2);
    for (unsigned char c : s) {
      hex.push_back(kHex[c >> 4]);
      hex.push_back(kHex[c & 15]);
    }
    return nlohmann::json{{"hex", hex}};
  }
}

// Only lower-case digits are accepted, as the encoder writes them. On a bad digit, out already
// holds the bytes decoded before it, so use it only after true.
bool DecodeJournalText(const nlohmann::json& j, std::string& out) {
  if (j.is_string()) {
    out = j.get<std::string>();
    return true;
  }
  if (!j.is_object() || !j.contains("hex") || !j["hex"].is_string()) return false;
  const std::string hex = j["hex"].get<std::string>();
  if (hex.size() % 2) return false;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // "41" gives 4 * 16 + 1 = 65, the byte "A".
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

nlohmann::json EncodeJournalValue(const engine::PrefsStore::Value& v) {
  nlohmann::json j;
  if (const auto* i = std::get_if<int32_t>(&v)) {
    j["kind"] = "int";
    j["value"] = *i;
  } else if (const auto* f = std::get_if<float>(&v)) {
    uint32_t bits = 0;
    std::memcpy(&bits, f, sizeof bits);
    j["kind"] = "float";
    j["value"] = static_cast<double>(*f);  // for people reading; inf and NaN show as null
    j["bits"] = bits;
  } else {
    j["kind"] = "text";
    j["value"] = EncodeJournalText(std::get<std::string>(v));
  }
  return j;
}

// Each branch assigns out only once its value has passed, so a false result leaves it unchanged.
bool DecodeJournalValue(const nlohmann::json& j, engine::PrefsStore::Value& out) {
  if (!j.is_object() || !j.contains("kind") || !j["kind"].is_string() || !j.contains("value")) return false;
  const std::string kind = j["kind"].get<std::string>();
  if (kind == "int") {
    const auto& v = j["value"];
    if (!v.is_number_integer()) return false;
    const auto n = v.get<int64_t>();
    // Checked in 64 bits before narrowing; 2147483648 would otherwise turn into a negative number.
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(n);
    return true;
  }
  if (kind == "float") {
    // Only the bits restore the float. "value" has to be present but is not read, so its null for
    // infinity or NaN does no harm.
    if (!j.contains("bits") || !j["bits"].is_number_unsigned()) return false;
    const auto bits64 = j["bits"].get<uint64_t>();
    if (bits64 > std::numeric_limits<uint32_t>::max()) return false;
    const auto bits = static_cast<uint32_t>(bits64);
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    out = f;
    return true;
  }
  if (kind == "text") {
    std::string s;
    if (!DecodeJournalText(j["value"], s)) return false;
    out = std::move(s);
    return true;
  }
  return false;
}

JournaledPrefsStore::JournaledPrefsStore(engine::PrefsStore& inner, const std::string& path,
                                         std::function<void(const std::string&)> logError)
    : ForwardingPrefsStore(inner), logError_(std::move(logError)) {
  // O_APPEND keeps the lines of earlier runs, and O_CLOEXEC keeps the descriptor out of programs
  // this process starts.
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    // Opening does not throw: the negative descriptor makes Set and DeleteAll skip the journal.
    error_ = std::strerror(errno);
    return;
  }
  // Marks where this process's lines start when several runs share one journal.
  Append({{"op", "open"}, {"pid", static_cast<int64_t>(getpid())}});
}

JournaledPrefsStore::~JournaledPrefsStore() {
  if (fd_ >= 0) close(fd_);
}

void JournaledPrefsStore::Append(const nlohmann::json& line) {
  // JSON escapes newlines inside strings, so each record takes exactly one line.
  const std::string text = line.dump() + "\n";
  // One write(2) on an O_APPEND descriptor: it is the kernel's as soon as the call returns,
  // whatever then happens to us. Only a kill during the call can leave it cut (at a page).
  const ssize_t n = write(fd_, text.data(), text.size());
  if (n == static_cast<ssize_t>(text.size())) return;
  // Only the first failure is logged. Later lines are still attempted, and the store write goes
  // ahead either way.
  if (!appendFailed_ && logError_)
    logError_(std::string("write journal: cannot append: ") + (n < 0 ? std::strerror(errno) : "short write"));
  appendFailed_ = true;
}

// write must make the change before it returns, since the store is read back right after it. The
// wrappers' lambdas capture by reference, which holds because write is not kept.
void JournaledPrefsStore::Set(const std::string& key, const Value& v, const std::function<void()>& write) {
  if (fd_ < 0) {
    write();
    return;
  }
  const uint64_t seq = ++seq_;
  nlohmann::json line = EncodeJournalValue(v);
  line["op"] = "begin";
  line["seq"] = seq;
  line["key"] = EncodeJournalText(key);
  // Must come before the write, or a process killed in between would leave a change the journal
  // never mentions.
  Append(line);
  write();
  // The store may refuse a value (NaN) or fail to write; then nothing was acknowledged.
  const auto now = inner_.Find(key);
  // The same object is reused, so the done line repeats the sequence number, key and value of its
  // begin.
  line["op"] = "done";
  // False when the key is missing or holds another kind or other bits.
  line["stored"] = now && SameValue(now->value, v);
  Append(line);
}

void JournaledPrefsStore::SetInt(const std::string& key, int32_t v) {
  Set(key, v, [&] { inner_.SetInt(key, v); });
}

void JournaledPrefsStore::SetFloat(const std::string& key, float v) {
  Set(key, v, [&] { inner_.SetFloat(key, v); });
}

void JournaledPrefsStore::SetString(const std::string& key, const std::string& v) {
  Set(key, v, [&] { inner_.SetString(key, v); });
}

void JournaledPrefsStore::DeleteAll() {
  if (fd_ < 0) {
    inner_.DeleteAll();
    return;
  }
  const uint64_t seq = ++seq_;
  Append({{"op", "begin"}, {"seq", seq}, {"deleteAll", true}});
  inner_.DeleteAll();
  // There is no single value to compare here, so "stored" means that the store is empty
  // afterwards.
  Append({{"op", "done"}, {"seq", seq}, {"deleteAll", true}, {"stored", inner_.All().empty()}});
}

}  // namespace app
