#pragma once
// The words of a session recording (see docs/DRIVER.md, "Session recordings"): numbers that read
// back to the same bits, texts that survive any bytes, object paths that find the same object,
// and the digests of the store and the event log.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends.h"
#include "engine/engine.h"

namespace app {

// The largest recording a replay reads, and where a recording into a file of its own stops:
// about 50 hours of play, far past the 50 MB a session in the sessions folder keeps to.
constexpr int64_t kMaxRecordingBytes = 1ll << 30;

// The shortest decimal text that reads back to exactly this float ("0.0166666675", "-0", "inf").
std::string FloatText(float v);
std::optional<float> ParseFloatText(const std::string& s);

// A key or text as one word: itself when it is plain (printable ASCII, no space, no quote, not
// empty), else a JSON string when it is valid UTF-8, else x: and its bytes in hex.
std::string TextWord(const std::string& s);
std::optional<std::string> ParseTextWord(const std::string& w);

// Words of a recording line: split at spaces, a word that starts with a quote runs to its
// closing quote (a JSON string may hold spaces). Nothing for a blank or # line.
std::vector<std::string> SplitRecordLine(const std::string& line);

// A path that finds this object again in the same state of the game: the names from its root
// when they lead back to it (the driver's path rules), else @s or @p (the active scene or the
// persistent root) and child indices, root first.
std::string ObjectPath(engine::Engine& e, engine::SceneObject& o);
engine::SceneObject* FindByPath(engine::Engine& e, const std::string& path);

// A stored value as recording words: "int Cash 2100", "float Sensitivity 0.5", "text Name x".
std::string EntryWords(const std::string& key, const engine::PrefsStore::Value& v);
// Reads those words back (words[0] is the kind); false when they are not a value.
bool ParseEntryWords(const std::vector<std::string>& words, size_t from, engine::PrefsStore::Entry& out);

// 64-bit FNV-1a, as 16 hex digits.
class Digest {
 public:
  void Add(const std::string& bytes);
  std::string Hex() const;

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

// Every stored entry, in key order, with floats by their bits.
std::string StoreDigest(engine::PrefsStore& store);

}  // namespace app
