/*
 * Turns a controller mapping file into one line per controller for the given platform. The file is
 * read whole, then cut line by line through string views; a line that passes the checks is copied
 * into the result, with byController remembering its place there. Limits on lines and mappings end
 * or thin the read rather than fail it, and the note gathers what they left out.
 */
#include "window/pad_mappings.h"

#include <cctype>
#include <unordered_map>

#include "engine/untrusted_file.h"

namespace window {
namespace {

constexpr std::string_view kPlatformField = "platform:";
constexpr size_t kStopEvery = 4096;  // lines between asks of `stop`

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The platform a line is for, as SDL finds it: the first "platform:" up to the next comma.
std::string_view PlatformOf(std::string_view line) {
  // The value needs its closing comma: a line ending in "platform:Linux" yields an empty name,
  // which matches no named platform.
  const size_t at = line.find(kPlatformField);
  if (at == std::string_view::npos) return {};
  const size_t from = at + kPlatformField.size();
  const size_t comma = line.find(',', from);
  return comma == std::string_view::npos ? std::string_view() : line.substr(from, comma - from);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void AddNote(std::string& note, const std::string& text) { note += (note.empty() ? "" : "; ") + text; }

}  // namespace

PadMappings ReadPadMappings(const std::string& path, std::string_view platform, const std::function<bool()>& stop) {
  PadMappings m;
  const engine::FileRead file = engine::ReadUntrustedFile(path, PadMappings::kMaxBytes);
  if (!file) {
    if (!file.Missing()) m.note = file.error + "; no mappings are read from it";
    return m;
  }
  std::unordered_map<std::string, size_t> byController;
  size_t lines = 0, tooLong = 0, beyond = 0;
  std::string_view rest = file.bytes;
  while (!rest.empty()) {
    // Blank lines and comments count too, so this bounds the passes of the loop, not the mappings
    // found.
    if (lines == PadMappings::kMaxLines) {
      AddNote(m.note, "only its first " + std::to_string(PadMappings::kMaxLines) + " lines are read");
      break;
    }
    if (++lines % kStopEvery == 0 && stop && stop()) {
      m.stopped = true;
      break;
    }
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A last line without a newline is still read: end is npos, the line takes all that is left
    // and rest becomes empty.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (line.size() > PadMappings::kMaxLineBytes || line.find('\0') != std::string_view::npos) {
      ++tooLong;
      continue;
    }
    const size_t comma = line.find(',');
    if (comma == 0 || comma == std::string_view::npos || !SameText(PlatformOf(line), platform)) continue;
    std::string controller = Lower(line.substr(0, comma));
    // Looked up before the limit on mappings is checked, so a controller already held can still be
    // replaced when the list is full. The replacement keeps the first line's place.
    if (auto it = byController.find(controller); it != byController.end()) {
      m.lines[it->second] = std::string(line);  // the later line wins, as in SDL
      continue;
    }
    if (m.lines.size() == PadMappings::kMaxMappings) {
      ++beyond;
      continue;
    }
    // Maps to an index, which stays right when the vector grows; it is taken before the line is
    // appended, so it is that line's own.
    byController.emplace(std::move(controller), m.lines.size());
    m.lines.emplace_back(line);
  }
  if (tooLong) AddNote(m.note, std::to_string(tooLong) + " lines longer than " +
                                    std::to_string(PadMappings::kMaxLineBytes) + " bytes are left out");
  if (beyond)
    AddNote(m.note, "the mappings of " + std::to_string(beyond) + " controllers past the first " +
                        std::to_string(PadMappings::kMaxMappings) + " are left out");
  return m;
}

}  // namespace window
