#include "app/session_replay.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/driver.h"
#include "app/stop_signals.h"
#include "app/session_text.h"
#include "engine/datetime.h"
#include "platform/ad_simulator.h"
#include "platform/clocks.h"
#include "platform/sqlite_prefs_store.h"

namespace app {

namespace fs = std::filesystem;

namespace {

std::optional<int64_t> WholeNumber(const std::string& s) {
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<engine::PointerEventType> PointerType(const std::string& w) {
  using T = engine::PointerEventType;
  if (w == "down") return T::Down;
  if (w == "up") return T::Up;
  if (w == "click") return T::Click;
  if (w == "begin-drag") return T::BeginDrag;
  if (w == "drag") return T::Drag;
  if (w == "end-drag") return T::EndDrag;
  return std::nullopt;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

}  // namespace

void SessionReplay::Fail(const std::string& why) {
  if (error_.empty()) error_ = "line " + std::to_string(lineNo_) + ": " + why;
}

bool SessionReplay::Load(std::istream& in) {
  std::string line;
  bool tooLong = false;
  while (ReadScriptLine(in, line, tooLong)) {
    if (tooLong) {
      lineNo_ = static_cast<int>(lines_.size()) + 1;
      Fail("line longer than " + std::to_string(kMaxLineBytes) + " bytes");
      return false;
    }
    lines_.push_back(line);
  }
  bool version = false;
  while (pos_ < lines_.size()) {
    lineNo_ = static_cast<int>(pos_) + 1;
    const auto w = SplitRecordLine(lines_[pos_++]);
    if (w.empty()) continue;
    const std::string& k = w[0];
    if (k == "session" && w.size() == 2) {
      if (w[1] != "1") return Fail("a recording of version " + w[1] + " (this game reads version 1)"), false;
      version = true;
    } else if (k == "seed" && w.size() == 2 && WholeNumber(w[1]) && *WholeNumber(w[1]) > 0) {
      seed_ = static_cast<uint64_t>(*WholeNumber(w[1]));
    } else if (k == "clock" && w.size() == 3 && engine::ParseDateTime(w[1] + " " + w[2])) {
      clock_ = *engine::ParseDateTime(w[1] + " " + w[2]);
    } else if (k == "utc-offset" && w.size() == 2 && WholeNumber(w[1])) {
      utcOffset_ = *WholeNumber(w[1]) * 10'000'000;
    } else if (k == "scene" && w.size() == 2 && ParseTextWord(w[1])) {
      scene_ = *ParseTextWord(w[1]);
    } else if (k == "ads-duration" && w.size() == 2 && ParseFloatText(w[1]) && *ParseFloatText(w[1]) >= 0) {
      adsDuration_ = *ParseFloatText(w[1]);
    } else if (k == "prefs") {
      engine::PrefsStore::Entry e;
      if (!ParseEntryWords(w, 1, e)) return Fail("bad stored value: " + lines_[pos_ - 1]), false;
      prefs_.push_back(std::move(e));
    } else if (k == "start" && w.size() == 1) {
      if (!version) return Fail("not a session recording (no `session 1` line before `start`)"), false;
      if (!seed_) return Fail("no seed before `start`"), false;
      if (!clock_) return Fail("no clock before `start`"), false;
      for (size_t i = pos_; i < lines_.size(); ++i) {
        const auto e = SplitRecordLine(lines_[i]);
        if (!e.empty() && e[0] == "end") hasEnd_ = true;
      }
      return true;
    } else {
      return Fail("not a line of a recording's start: " + lines_[pos_ - 1]), false;
    }
  }
  lineNo_ = static_cast<int>(lines_.size());
  Fail("no `start` line");
  return false;
}

RuntimeOptions SessionReplay::Options(RuntimeOptions base) const {
  base.seed = seed_;
  base.firstScene = scene_;
  base.simulatedClock = false;
  base.frameClock = true;
  base.clockStart = clock_;
  base.utcOffsetTicks = utcOffset_;
  base.watchStore = true;
  return base;
}

void SessionReplay::Start(Runtime& rt, bool check) {
  rt_ = &rt;
  check_ = check;
  // Straight into the store, past the watch: the save as the session found it.
  for (const auto& e : prefs_) {
    if (auto* i = std::get_if<int32_t>(&e.value)) rt.Prefs().SetInt(e.key, *i);
    if (auto* f = std::get_if<float>(&e.value)) rt.Prefs().SetFloat(e.key, *f);
    if (auto* s = std::get_if<std::string>(&e.value)) rt.Prefs().SetString(e.key, *s);
  }
  rt.Ads().SetDuration(adsDuration_);
  watch_.Attach(rt, [this](const std::string& line) { seen_.push_back(line); });
  rt.Start();
}

void SessionReplay::Differ(const std::string& recorded, const std::string& replayed) {
  if (!check_ || difference_) return;
  difference_ = Difference{frames_, lineNo_, recorded, replayed};
}

void SessionReplay::Expect(const std::string& line) {
  if (seenAt_ >= seen_.size()) return Differ(line, "");
  const std::string got = seen_[seenAt_++];
  if (got != line) Differ(line, got);
}

void SessionReplay::CheckLeftovers() {
  if (seenAt_ < seen_.size()) Differ("", seen_[seenAt_]);
  seen_.clear();
  seenAt_ = 0;
}

void SessionReplay::CheckDigests(const std::vector<std::string>& w, size_t from, const std::string& line) {
  // "SCENE store HEX events HEX"
  if (w.size() < from + 5 || w[from + 1] != "store" || w[from + 3] != "events") return Fail("bad digest line: " + line);
  CheckLeftovers();
  engine::Scene* s = rt_->Engine().ActiveScene();
  const std::string scene = s ? s->Name() : "";
  const std::string mine = TextWord(scene) + " " + watch_.DigestWords();
  const std::string theirs = w[from] + " store " + w[from + 2] + " events " + w[from + 4];
  if (mine != theirs) Differ(theirs, mine);
}

bool SessionReplay::ApplyInput(const std::vector<std::string>& w) {
  engine::Engine& e = rt_->Engine();
  engine::Input& in = e.GetInput();
  const std::string& k = w[0];
  auto onOff = [&](const std::string& s) -> std::optional<bool> {
    if (s == "on") return true;
    if (s == "off") return false;
    return std::nullopt;
  };
  // Numbers a device can give: finite ones.
  auto num = [&](size_t i) -> std::optional<float> {
    auto v = ParseFloatText(w[i]);
    if (v && !std::isfinite(*v)) return std::nullopt;
    return v;
  };
  if (k == "press" && w.size() == 2) {
    auto key = engine::KeyFromName(w[1]);
    if (!key) return false;
    in.PressKey(*key);
  } else if (k == "hold" && w.size() == 3) {
    auto key = engine::KeyFromName(w[1]);
    auto on = onOff(w[2]);
    if (!key || !on) return false;
    in.SetHeld(*key, *on);
  } else if (k == "button" && w.size() == 3) {
    auto on = onOff(w[2]);
    if (!on || (w[1] != "left" && w[1] != "right")) return false;
    in.SetMouseHeld(w[1] == "left" ? engine::MouseButton::Left : engine::MouseButton::Right, *on);
  } else if (k == "pad" && w.size() == 3) {
    auto b = engine::PadButtonFromName(w[1]);
    auto on = onOff(w[2]);
    if (!b || !on) return false;
    in.SetPadHeld(*b, *on);
  } else if ((k == "look" || k == "move") && w.size() == 3) {
    if (!num(1) || !num(2)) return false;
    if (k == "look")
      in.AddLook({*num(1), *num(2)});
    else
      in.SetMoveAxis({*num(1), *num(2)});
  } else if (k == "pointer" && w.size() == 7) {
    auto type = PointerType(w[1]);
    if (!type || !num(2) || !num(3) || !num(4) || !num(5)) return false;
    engine::SceneObject* target = FindByPath(e, w[6]);
    // A target that is not there is itself a difference: the game is not where it was.
    if (!target) {
      Differ("pointer target " + w[6], "no such object");
      return true;
    }
    in.QueuePointer(*target, {*type, {*num(2), *num(3)}, {*num(4), *num(5)}});
  } else if (k == "ad" && w.size() == 2 && w[1] == "skip") {
    rt_->Ads().Skip();
  } else {
    return false;
  }
  return true;
}

bool SessionReplay::Step() {
  if (!rt_ || ended_ || !error_.empty() || difference_) return false;
  while (pos_ < lines_.size()) {
    lineNo_ = static_cast<int>(pos_) + 1;
    const std::string raw = lines_[pos_++];
    const auto w = SplitRecordLine(raw);
    if (w.empty()) continue;
    const std::string& k = w[0];
    if (k == "stored" || k == "event") {
      Expect(Trimmed(raw));
    } else if (k == "loaded") {
      CheckDigests(w, 1, raw);
    } else if (k == "frame") {
      std::optional<float> dt = w.size() == 4 ? ParseFloatText(w[1]) : std::nullopt;
      auto clock = w.size() == 4 ? engine::ParseDateTime(w[2] + " " + w[3]) : std::nullopt;
      if (!dt || !clock) {
        Fail("usage: frame DELTA YYYY-MM-DD HH:MM:SS.fffffff");
        return false;
      }
      // The window never gives a frame more than a tenth of a second; a whole second is
      // already far past anything played.
      if (!(*dt >= 0 && *dt <= kMaxFrameDelta)) {
        Fail("a frame's delta must be 0 to " + FloatText(kMaxFrameDelta) + " seconds: " + w[1]);
        return false;
      }
      CheckLeftovers();
      if (difference_) return false;
      rt_->FrameClock()->Set(*clock);
      rt_->Engine().Tick(*dt);
      ++frames_;
      return !difference_;
    } else if (k == "end") {
      // "end frames N store HEX events HEX level JSON|none"
      if (w.size() < 9 || w[1] != "frames" || !WholeNumber(w[2]) || w[7] != "level") {
        Fail("bad end line: " + raw);
        return false;
      }
      recordedFrames_ = *WholeNumber(w[2]);
      CheckLeftovers();
      engine::Scene* s = rt_->Engine().ActiveScene();
      std::vector<std::string> d{"", s ? TextWord(s->Name()) : "", w[3], w[4], w[5], w[6]};
      CheckDigests(d, 1, raw);
      if (recordedFrames_ != frames_) Differ("frames " + std::to_string(recordedFrames_), "frames " + std::to_string(frames_));
      const Json level = LevelRecord(rt_->Engine());
      const std::string mine = level.is_null() ? "none" : JsonLine(level);
      const std::string theirs = Trimmed(raw.substr(raw.find(" level ") + 7));
      if (mine != theirs) Differ("level " + theirs, "level " + mine);
      ended_ = true;
      return false;
    } else if (!ApplyInput(w)) {
      Fail("not a line of a recording: " + raw);
      return false;
    }
    if (difference_) return false;
  }
  // A recording cut short (the game was killed): what it has must match; its last frame may
  // have lost lines, so what that one did is not held against it.
  return false;
}

float SessionReplay::NextDelta() const {
  for (size_t i = pos_; i < lines_.size(); ++i) {
    const auto w = SplitRecordLine(lines_[i]);
    if (!w.empty() && w[0] == "frame" && w.size() > 1)
      if (auto dt = ParseFloatText(w[1])) return *dt;
  }
  return 0;
}

ReplayFolder::ReplayFolder(std::string given) {
  if (given.empty()) {
    std::string pattern = (fs::temp_directory_path() / "ravelmoor-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      error_ = "cannot make a folder for the replay";
      return;
    }
    path_ = pattern;
    temporary_ = true;
  } else if (fs::exists(given + "/prefs.sqlite3")) {
    error_ = "a replay needs a data folder without a save: " + given;
  } else {
    path_ = std::move(given);
  }
}

ReplayFolder::~ReplayFolder() {
  std::error_code ec;
  if (temporary_) fs::remove_all(path_, ec);
}

bool LoadReplay(const std::string& file, SessionReplay& replay, std::string* why) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *why = "cannot read the recording " + file;
    return false;
  }
  if (!replay.Load(in)) {
    *why = file + ": " + replay.Error();
    return false;
  }
  return true;
}

Json ReplayReport(SessionReplay& replay, Runtime& rt, const std::string& file, bool check, int* status) {
  Json j;
  *status = 0;
  if (!replay.Error().empty()) {
    j["error"] = file + ": " + replay.Error();
    *status = 2;
  } else if (auto& d = replay.Differs()) {
    j["replay"] = "differs";
    j["frame"] = d->frame;
    j["line"] = d->line;
    j["recorded"] = d->recorded;
    j["replayed"] = d->replayed;
    *status = 1;
  } else {
    j["replay"] = check ? "equal" : "played";
    j["frames"] = replay.Frames();
    j["complete"] = replay.Ended();
    const auto digests = SplitRecordLine(replay.DigestWords());
    j["store"] = digests[1];
    j["events"] = digests[3];
    const Json level = LevelRecord(rt.Engine());
    if (!level.is_null()) j["level"] = level;
  }
  return j;
}

int RunReplayHeadless(RuntimeOptions base, const std::string& file, bool check, std::ostream& out) {
  auto error = [&](const std::string& why) {
    out << JsonLine(Json{{"error", why}}) << "\n" << std::flush;
    return 2;
  };
  SessionReplay replay;
  std::string why;
  if (!LoadReplay(file, replay, &why)) return error(why);
  ReplayFolder folder(base.dataDir);
  if (!folder.Error().empty()) return error(folder.Error());
  base.dataDir = folder.Path();
  std::unique_ptr<Runtime> rt;
  try {
    rt = std::make_unique<Runtime>(replay.Options(base));
  } catch (const DataFolderInUse& busy) {
    return error(busy.what());
  }
  if (!rt->Engine().HasScene(rt->Options().firstScene)) return error("no scene named " + rt->Options().firstScene);
  // SIGTERM or SIGINT stop the replay after its frame; it reports what it played.
  ReceiveStopSignals();
  replay.Start(*rt, check);
  while (!StopRequested() && replay.Step()) {
  }
  int status = 0;
  out << JsonLine(ReplayReport(replay, *rt, file, check, &status)) << "\n" << std::flush;
  return status;
}

}  // namespace app
