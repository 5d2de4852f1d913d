// The driver's line reading and word parsing on their own: no runtime, so it runs fast.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/driver.h"
#include "engine/datetime.h"
#include "fuzz_targets.h"

namespace fuzz {
namespace {

bool Space(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }

// A printed line must be one JSON object on one line, whatever bytes went in.
nlohmann::json ParsedLine(const std::string& text) {
  Check(text.find('\n') == std::string::npos, "printed JSON spans lines: " + text);
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  Check(j.is_object(), "printed line is not a JSON object: " + text);
  return j;
}

void CheckWord(const std::string& w, int lineNo) {
  Check(!w.empty(), "empty word");
  for (char ch : w) Check(!Space(ch), "white space inside a word");

  // What the driver prints about the word, as an error and inside an answer.
  const std::string message = app::DriverError("no such object: " + w).what();
  for (char ch : message) Check(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f, "control byte in an error");
  const nlohmann::json err = ParsedLine(app::ErrorLine(message, lineNo));
  Check(err["line"] == lineNo && err["error"].is_string(), "error line lacks its fields");
  ParsedLine(app::JsonLine(app::Json{{"path", w}, {"exists", false}}));

  try {
    const int v = app::ParseInt(w);
    Check(app::ParseInt(std::to_string(v)) == v, "whole number does not parse back: " + w);
  } catch (const app::DriverError&) {
  }
  try {
    Check(std::isfinite(app::ParseNumber(w)), "number not finite: " + w);
  } catch (const app::DriverError&) {
  }
  try {
    const int n = app::ParseFrameCount(w, "frames");
    Check(n >= 0 && n <= app::kMaxFramesPerCommand, "frame count out of bounds: " + w);
  } catch (const app::DriverError&) {
  }
}

void ReadAll(const std::string& input, size_t maxBytes, bool checkWords) {
  std::istringstream in(input);
  std::string line;
  bool tooLong = false;
  int lineNo = 0;
  size_t consumed = 0;
  while (app::ReadScriptLine(in, line, tooLong, maxBytes)) {
    ++lineNo;
    Check(line.size() <= maxBytes + 1, "a line grew past its bound");
    if (tooLong) return;  // the driver stops here
    Check(line.find('\n') == std::string::npos, "a line holds a newline");
    consumed += line.size();
    if (!checkWords) continue;
    const std::vector<std::string> words = app::SplitLine(line);
    if (!words.empty()) Check(words[0][0] != '#', "a comment line gave words");
    for (const std::string& w : words) CheckWord(w, lineNo);
    // `clock set DATE TIME` joins two words.
    if (words.size() >= 2)
      if (const auto t = engine::ParseDateTime(words[words.size() - 2] + " " + words.back()))
        Check(*t >= 0 && *t <= engine::kMaxTicks, "clock set out of range");
  }
  Check(consumed <= input.size(), "read more than the input");
}

}  // namespace

int FuzzDriverLine(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  ReadAll(input, app::kMaxLineBytes, true);
  ReadAll(input, 16, false);  // a small bound, so the too-long path is reached too
  return 0;
}

}  // namespace fuzz
