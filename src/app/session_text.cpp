/*
 * Turns floats, texts, objects and stored entries into words of a line and reads them back. Each
 * writer depends on its reader: the forms TextWord chooses between are told apart by their first
 * characters, which SplitRecordLine and ParseTextWord both look at. Entry words are built from the
 * text and float words, and StoreDigest hashes those entry words, so a change to the word format
 * also changes the digests. Malformed words come back as an empty result, null or false.
 */
#include "app/session_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "app/driver.h"

namespace app {

std::string FloatText(float v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[32];
  // The shortest of 6..9 significant digits that reads back to the same float.
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    // Zero and minus zero compare equal, so the sign is checked as well. For 16777216, six digits
    // read back as 16777200 and seven as 16777220, so the loop stops at eight.
    if (std::strtof(buf, nullptr) == v && std::signbit(std::strtof(buf, nullptr)) == std::signbit(v)) break;
  }
  return buf;
}

std::optional<float> ParseFloatText(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  // strtof stops at the first character it cannot use, so "1.5x" leaves end before the last
  // character and is refused.
  if (end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

namespace {

bool Plain(const std::string& s) {
  // These openings mean something to the readers. A literal text "x:41" kept as it is would be
  // read back as the single byte "A", and a leading # could turn the line into a comment.
  if (s.empty() || s[0] == '"' || s[0] == '#' || s.rfind("x:", 0) == 0) return false;
  for (const char ch : s) {
    const auto b = static_cast<unsigned char>(ch);
    if (b <= 0x20 || b >= 0x7f) return false;
  }
  return true;
}

bool ValidUtf8(const std::string& s) {
  // dump throws on bytes that are not UTF-8, so the serializer itself is the test, and TextWord
  // can then dump the same string without failing.
  try {
    (void)nlohmann::json(s).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

}  // namespace

std::string TextWord(const std::string& s) {
  if (Plain(s)) return s;
  if (ValidUtf8(s)) return nlohmann::json(s).dump();
  static const char kHex[] = "0123456789abcdef";
  // Two lower-case digits for each byte, high half first: the bytes ff 0a become "x:ff0a".
  std::string out = "x:";
  for (const char ch : s) {
    const auto b = static_cast<unsigned char>(ch);
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::optional<std::string> ParseTextWord(const std::string& w) {
  if (w.empty()) return std::nullopt;
  if (w[0] == '"') {
    try {
      auto j = nlohmann::json::parse(w);
      if (!j.is_string()) return std::nullopt;
      return j.get<std::string>();
    } catch (const nlohmann::json::exception&) {
      return std::nullopt;
    }
  }
  if (w.rfind("x:", 0) == 0) {
    // The prefix is two characters long, so an even total means whole pairs of digits. "x:" alone
    // is an empty text.
    if (w.size() % 2) return std::nullopt;
    std::string out;
    for (size_t i = 2; i < w.size(); i += 2) {
      unsigned v = 0;
      auto [p, ec] = std::from_chars(w.data() + i, w.data() + i + 2, v, 16);
      // from_chars accepts a single digit, so "4g" would pass as 4 without the check that both
      // characters were used.
      if (ec != std::errc() || p != w.data() + i + 2) return std::nullopt;
      out += static_cast<char>(v);
    }
    return out;
  }
  return w;
}

std::vector<std::string> SplitRecordLine(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  auto space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; };
  while (i < line.size()) {
    while (i < line.size() && space(line[i])) ++i;
    if (i >= line.size()) break;
    const size_t start = i;
    // A backslash takes the next character with it, so an escaped quote inside a JSON string does
    // not end the word.
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') i += line[i] == '\\' ? 2 : 1;
      // Steps over the closing quote. With no closing quote, i may already lie past the end, so it
      // is held to the line's size and the word takes the rest of the line.
      i = std::min(i + 1, line.size());
    } else {
      while (i < line.size() && !space(line[i])) ++i;
    }
    words.emplace_back(line, start, i - start);
  }
  if (!words.empty() && words[0][0] == '#') words.clear();
  return words;
}

namespace {

// A root has no parent, so its index counts in the scene's root list, the same list FindByPath
// starts from.
const std::vector<std::unique_ptr<engine::SceneObject>>& Siblings(engine::SceneObject& o) {
  if (o.Parent()) return o.Parent()->Children();
  return o.GetScene()->Roots();
}

}  // namespace

std::string ObjectPath(engine::Engine& e, engine::SceneObject& o) {
  std::vector<engine::SceneObject*> chain;
  for (engine::SceneObject* p = &o; p; p = p->Parent()) chain.insert(chain.begin(), p);
  std::string names;
  bool plain = true;
  for (auto* p : chain) {
    // A slash in a name would look like two levels, and a leading @ would send FindByPath to the
    // index form.
    if (p->name.empty() || p->name.find('/') != std::string::npos || !Plain(p->name) || p->name[0] == '@') plain = false;
    names += (names.empty() ? "" : "/") + p->name;
  }
  // Names are used only if resolving them gives this very object, not a namesake.
  if (plain && TryResolve(e, names) == &o) return names;
  // Names that lead elsewhere (two objects of one name): child indices.
  std::string path = o.GetScene() == &e.Persistent() ? "@p" : "@s";
  // Each level adds its place among its siblings: the second child of the first active-scene root
  // is "@s/0/1".
  for (auto* p : chain) {
    const auto& sib = Siblings(*p);
    for (size_t i = 0; i < sib.size(); ++i)
      if (sib[i].get() == p) path += "/" + std::to_string(i);
  }
  return path;
}

engine::SceneObject* FindByPath(engine::Engine& e, const std::string& path) {
  if (path.rfind("@", 0) != 0) return TryResolve(e, path);
  engine::Scene* scene = path.rfind("@p/", 0) == 0 ? &e.Persistent() : path.rfind("@s/", 0) == 0 ? e.ActiveScene() : nullptr;
  if (!scene) return nullptr;
  const std::vector<std::unique_ptr<engine::SceneObject>>* level = &scene->Roots();
  engine::SceneObject* found = nullptr;
  size_t at = 3;
  // The bound includes the size itself, so a trailing slash, or "@s/" alone, reaches the number
  // check with nothing to read and gives null.
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    size_t index = 0;
    auto [p, ec] = std::from_chars(path.data() + at, path.data() + slash, index);
    if (ec != std::errc() || p != path.data() + slash || index >= level->size()) return nullptr;
    found = (*level)[index].get();
    level = &found->Children();
    at = slash + 1;
  }
  return found;
}

std::string EntryWords(const std::string& key, const engine::PrefsStore::Value& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return "int " + TextWord(key) + " " + std::to_string(*i);
  if (auto* f = std::get_if<float>(&v)) return "float " + TextWord(key) + " " + FloatText(*f);
  return "text " + TextWord(key) + " " + TextWord(std::get<std::string>(v));
}

// from is the index of the kind word, and exactly three words must follow from there. The key is
// stored before the value is checked, so out may be partly changed when this returns false.
bool ParseEntryWords(const std::vector<std::string>& words, size_t from, engine::PrefsStore::Entry& out) {
  if (words.size() != from + 3) return false;
  auto key = ParseTextWord(words[from + 1]);
  if (!key) return false;
  out.key = *key;
  const std::string& kind = words[from];
  const std::string& value = words[from + 2];
  if (kind == "int") {
    int32_t v = 0;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // Refuses trailing characters and numbers outside 32 bits, such as 2147483648.
    if (ec != std::errc() || p != value.data() + value.size()) return false;
    out.kind = engine::PrefsStore::Kind::Int;
    out.value = v;
    return true;
  }
  if (kind == "float") {
    auto v = ParseFloatText(value);
    if (!v) return false;
    out.kind = engine::PrefsStore::Kind::Float;
    out.value = *v;
    return true;
  }
  if (kind == "text") {
    auto v = ParseTextWord(value);
    if (!v) return false;
    out.kind = engine::PrefsStore::Kind::Text;
    out.value = *v;
    return true;
  }
  return false;
}

void Digest::Add(const std::string& bytes) {
  for (const char ch : bytes) {
    h_ ^= static_cast<unsigned char>(ch);
    // The product wraps modulo 2^64 as part of the hash. Xor comes before the multiplication;
    // swapping them would give other digests.
    h_ *= 0x100000001b3ull;
  }
}

std::string Digest::Hex() const {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
  return buf;
}

std::string StoreDigest(engine::PrefsStore& store) {
  Digest d;
  for (const auto& entry : store.All()) {
    std::string line = EntryWords(entry.key, entry.value);
    // A float by its bits: -0 and 0 are different values to the store.
    if (auto* f = std::get_if<float>(&entry.value)) {
      uint32_t bits = 0;
      std::memcpy(&bits, f, sizeof bits);
      line += " " + std::to_string(bits);
    }
    // The newline keeps neighbouring entries apart. A float entry is hashed as, for example,
    // "float Sensitivity 0.5 1056964608".
    d.Add(line + "\n");
  }
  return d.Hex();
}

}  // namespace app
