/*
 * Plays a recorded window session back into a Runtime and, when checking, compares what the game
 * writes with what the recording holds. Loading reads up to the "start" line, which yields the
 * runtime's options and the stored values to set before the game starts. Each Step then reads on
 * to the next "frame" line: result lines are matched against what the game has left in seen_,
 * input lines go to the engine, and the frame line sets the clock and ticks. The first error or
 * difference stops it; ReplayReport tells the outcome. ReplayFolder supplies the data folder.
 */
#include "app/session_replay.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <streambuf>

#include "app/driver.h"
#include "app/stop_signals.h"
#include "app/session_text.h"
#include "engine/datetime.h"
#include "platform/ad_simulator.h"
#include "platform/clocks.h"
#include "platform/data_folder_lock.h"
#include "platform/sqlite_prefs_store.h"

namespace app {

// A recording file as a stream; what went wrong reading it is kept, the stream only ends.
class RecordingFileBuf : public std::streambuf {
 public:
  explicit RecordingFileBuf(engine::UntrustedFile file) : file_(std::move(file)) {}
  const std::string& Error() const { return error_; }

 protected:
  // Refills the whole buffer once the stream has used it up. A failed read looks to the stream
  // just like the end of the file, so ReadLine has to ask Error() to tell a broken file from a
  // finished one.
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // After one failed read the file is not read again, so the first reason stays.
    if (!error_.empty()) return traits_type::eof();
    const long n = file_.Read(buf_, sizeof buf_);
    if (n < 0) error_ = file_.error.empty() ? "cannot be read" : file_.error;
    if (n <= 0) return traits_type::eof();
    setg(buf_, buf_, buf_ + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  engine::UntrustedFile file_;
  std::string error_;
  char buf_[64 * 1024];
};

namespace {

// The whole text must be the number: "12x", "", "+5" and a value too big for 64 bits all give
// nullopt, while "-5" is accepted.
std::optional<int64_t> WholeNumber(const std::string& s) {
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// Separate from WholeNumber because a seed may use all 64 bits; a minus sign is refused here
// instead of wrapping to a huge number.
std::optional<uint64_t> UnsignedNumber(const std::string& s) {
  uint64_t v = 0;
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

// Also drops a trailing '\r', so a recording saved with Windows line ends still compares equal to
// the lines the game makes.
std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

// Lines NextDelta may read ahead of the one playing: far more than a frame's input.
constexpr size_t kMaxAheadBytes = 1 << 20;

}  // namespace

SessionReplay::SessionReplay() = default;
SessionReplay::~SessionReplay() = default;

// The first error wins, so callers may call Fail again after a more exact message was given. It
// leaves control to the caller, hence the "return Fail(...), false" form in functions that return
// bool.
void SessionReplay::Fail(const std::string& why) {
  if (error_.empty()) error_ = "line " + std::to_string(lineNo_) + ": " + why;
}

bool SessionReplay::Load(std::unique_ptr<std::istream> in) {
  in_ = std::move(in);
  return LoadStart();
}

bool SessionReplay::Load(engine::UntrustedFile file) {
  // The stream only borrows this buffer, so file_ has to live as long as in_ is read.
  file_ = std::make_unique<RecordingFileBuf>(std::move(file));
  in_ = std::make_unique<std::istream>(file_.get());
  return LoadStart();
}

// Returns true for a line that carries an error as well: the error then waits its turn in ahead_
// and is reported when the replay gets there, not when NextDelta happens to read it. Every way of
// ending drops in_, so later calls return false at once.
bool SessionReplay::ReadLine(Line& out) {
  if (!in_) return false;
  out = Line{};
  bool tooLong = false;
  const bool got = ReadScriptLine(*in_, out.text, tooLong);
  // Counts the read that finds the end too: after three whole lines and the end, read_ is 4.
  out.no = ++read_;
  // Asked before looking at got, since a failed read would otherwise pass for a recording that
  // simply stops.
  if (file_ && !file_->Error().empty()) {
    out.error = "the recording " + file_->Error();
  } else if (!got) {
    in_.reset();
    return false;
  } else if (tooLong) {
    out.error = "line longer than " + std::to_string(kMaxLineBytes) + " bytes";
  } else if (in_->eof()) {
    // No line break after it: cut off where the game stopped writing.
    in_.reset();
    return false;
  }
  if (!out.error.empty()) in_.reset();
  return true;
}

// Hands out the lines NextDelta has read ahead before reading new ones, so peeking does not change
// the order of play.
bool SessionReplay::NextLine(Line& out) {
  if (!ahead_.empty()) {
    out = std::move(ahead_.front());
    ahead_.pop_front();
    // Takes off exactly what NextDelta added for this line, which keeps the read-ahead limit true.
    aheadBytes_ -= out.text.size();
  } else if (!ReadLine(out)) {
    return false;
  }
  // The line being played, not the furthest one read, so errors and differences name the right
  // place even after reading ahead.
  lineNo_ = out.no;
  if (!out.error.empty()) {
    Fail(out.error);
    return false;
  }
  return true;
}

// Stops right after "start" and leaves the rest in the stream for Step, so a long recording is not
// held in memory.
bool SessionReplay::LoadStart() {
  bool version = false, started = false;
  Line line;
  while (NextLine(line)) {
    const auto w = SplitRecordLine(line.text);
    if (w.empty()) continue;
    if (!StartLine(w, line.text, version, started)) return false;
    if (started) return true;
  }
  if (!error_.empty()) return false;
  // At the end of the file NextLine has left lineNo_ on the last good line; read_ points at where
  // "start" was missed.
  lineNo_ = read_;
  Fail("no `start` line");
  return false;
}

// One line of the start; false with the error. Every number is held to what a session can have.
bool SessionReplay::StartLine(const std::vector<std::string>& w, const std::string& raw, bool& version, bool& started) {
  const std::string& k = w[0];
  // Empty unless the line has exactly two words; the branches that use it check the word count
  // themselves.
  const std::string value = w.size() == 2 ? w[1] : std::string();
  if (k == "session" && w.size() == 2) {
    if (value != "1") return Fail("a recording of version " + value + " (this game reads version 1)"), false;
    version = true;
  } else if (k == "seed" && w.size() == 2) {
    const auto seed = UnsignedNumber(value);
    if (!seed || *seed == 0) return Fail("a seed is a whole number from 1 to 18446744073709551615: " + value), false;
    seed_ = *seed;
  } else if (k == "clock" && w.size() == 3 && engine::ParseDateTime(w[1] + " " + w[2])) {
    // A line given twice overwrites the earlier value, here as for the seed, offset, scene and ad
    // duration; stored values add up in prefs_ instead.
    clock_ = *engine::ParseDateTime(w[1] + " " + w[2]);
  } else if (k == "utc-offset" && w.size() == 2) {
    const auto offset = WholeNumber(value);
    if (!offset || *offset < -kMaxUtcOffset || *offset > kMaxUtcOffset)
      return Fail("a utc-offset is a whole number of seconds from " + std::to_string(-kMaxUtcOffset) + " to " +
                  std::to_string(kMaxUtcOffset) + ": " + value),
             false;
    // Seconds become ticks, ten million to the second: an offset of 3600 is kept as
    // 36,000,000,000.
    utcOffset_ = *offset * 10'000'000;
  } else if (k == "scene" && w.size() == 2 && ParseTextWord(value)) {
    scene_ = *ParseTextWord(value);
  } else if (k == "ads-duration" && w.size() == 2) {
    const auto d = ParseFloatText(value);
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!d || !(*d >= 0 && *d <= kMaxAdsDuration))
      return Fail("an ads-duration is 0 to " + FloatText(static_cast<float>(kMaxAdsDuration)) + " seconds: " + value),
             false;
    adsDuration_ = *d;
  } else if (k == "prefs") {
    engine::PrefsStore::Entry e;
    if (!ParseEntryWords(w, 1, e)) return Fail("bad stored value: " + raw), false;
    prefs_.push_back(std::move(e));
  } else if (k == "start" && w.size() == 1) {
    // The needed lines may come in any order; only here, at "start", is it checked that they were
    // all there.
    if (!version) return Fail("not a session recording (no `session 1` line before `start`)"), false;
    if (!seed_) return Fail("no seed before `start`"), false;
    if (!clock_) return Fail("no clock before `start`"), false;
    started = true;
  } else {
    return Fail("not a line of a recording's start: " + raw), false;
  }
  return true;
}

// Overrides what the recording decides and leaves the rest of base, such as the data folder, as
// the caller set it. The frame clock is needed because Step sets it before each tick.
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

// The order matters: stored values go in before the watch is attached, so they are not taken for
// the game's own writes, and the game starts after it, so what it writes while starting is
// compared. The runtime is kept by pointer and must outlive the calls to Step.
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
  // The callback holds this, so the replay must stay in place while the game can still write.
  watch_.Attach(rt, [this](const std::string& line) { seen_.push_back(line); });
  rt.Start();
}

// Keeps the first difference, since later ones mostly follow from it. When not checking nothing is
// kept, so the replay plays on. An empty text on one side means that side had no line there.
void SessionReplay::Differ(const std::string& recorded, const std::string& replayed) {
  if (!check_ || difference_) return;
  // frames_ counts the ticks already done: a wrong "stored" line after the third tick is reported
  // as frame 3, with that line's own number.
  difference_ = Difference{frames_, lineNo_, recorded, replayed};
}

// Lines are matched strictly in order. If the game wrote A, B and the recording has A, C, the
// first pair passes and the second is reported as C against B.
void SessionReplay::Expect(const std::string& line) {
  if (seenAt_ >= seen_.size()) return Differ(line, "");
  const std::string got = seen_[seenAt_++];
  if (got != line) Differ(line, got);
}

// Finds lines the game wrote that the recording lacks, then empties the list so the next tick
// starts afresh.
void SessionReplay::CheckLeftovers() {
  if (seenAt_ < seen_.size()) Differ("", seen_[seenAt_]);
  seen_.clear();
  seenAt_ = 0;
}

void SessionReplay::CheckDigests(const std::vector<std::string>& w, size_t from, const std::string& line) {
  // "SCENE store HEX events HEX"
  if (w.size() < from + 5 || w[from + 1] != "store" || w[from + 3] != "events") return Fail("bad digest line: " + line);
  // Goes first because an extra line names the cause, while a digest only shows that something is
  // off, and Differ keeps the first.
  CheckLeftovers();
  engine::Scene* s = rt_->Engine().ActiveScene();
  const std::string scene = s ? s->Name() : "";
  const std::string mine = TextWord(scene) + " " + watch_.DigestWords();
  const std::string theirs = w[from] + " store " + w[from + 2] + " events " + w[from + 4];
  if (mine != theirs) Differ(theirs, mine);
}

// False means the line is not understood, and Step turns that into an error. Input is handed over
// at once, so lines before a "frame" line are in place when that frame ticks.
bool SessionReplay::ApplyInput(const std::vector<std::string>& w) {
  engine::Engine& e = rt_->Engine();
  engine::Input& in = e.GetInput();
  const std::string& k = w[0];
  auto onOff = [&](const std::string& s) -> std::optional<bool> {
    if (s == "on") return true;
    if (s == "off") return false;
    return std::nullopt;
  };
  // Numbers a device can give: finite ones, and none far past a screen or a turn of the mouse.
  auto num = [&](size_t i) -> std::optional<float> {
    auto v = ParseFloatText(w[i]);
    // The negated comparison refuses NaN and infinity along with large numbers. An unreadable
    // number also gives nullopt, but leaves the message to Step.
    if (v && !(std::fabs(*v) <= kMaxInput)) {
      Fail("a number of input is finite and at most " + std::to_string(static_cast<int64_t>(kMaxInput)) +
           " either way: " + w[i]);
      return std::nullopt;
    }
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
    if (k == "look") {
      in.AddLook({*num(1), *num(2)});
    } else {
      // Tighter than the general limit on input, as an axis cannot go past its full tilt.
      if (std::fabs(*num(1)) > 1 || std::fabs(*num(2)) > 1) return Fail("a move is -1 to 1 each way: " + w[1] + " " + w[2]), false;
      in.SetMoveAxis({*num(1), *num(2)});
    }
  } else if (k == "pointer" && w.size() == 7) {
    auto type = PointerType(w[1]);
    if (!type || !num(2) || !num(3) || !num(4) || !num(5)) return false;
    // Looked up when the line is played, so the path must exist in the scene as the frames before
    // have left it.
    engine::SceneObject* target = FindByPath(e, w[6]);
    // A target that is not there is itself a difference: the game is not where it was.
    if (!target) {
      Differ("pointer target " + w[6], "no such object");
      // True, because the line itself is well formed; when not checking, the event is dropped and
      // play goes on.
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

// True means one frame was ticked and another may follow. False covers the end, an error, a
// difference and a recording cut short; Error(), Differs() and Ended() tell them apart.
bool SessionReplay::Step() {
  if (!rt_ || ended_ || !error_.empty() || difference_) return false;
  Line line;
  while (NextLine(line)) {
    const std::string& raw = line.text;
    const auto w = SplitRecordLine(raw);
    if (w.empty()) continue;
    const std::string& k = w[0];
    if (k == "stored" || k == "event") {
      // Matches what the game wrote in the last tick, or while starting if no frame has been
      // played yet.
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
      // Closes the comparison for the frame before: its result lines have all been read once the
      // next "frame" line appears.
      CheckLeftovers();
      if (difference_) return false;
      // Set before the tick, so the game reads the recorded time during the frame.
      rt_->FrameClock()->Set(*clock);
      rt_->Engine().Tick(*dt);
      ++frames_;
      return !difference_;
    } else if (k == "end") {
      // "end frames N store HEX events HEX level JSON|none"
      if (w.size() < 9 || w[1] != "frames" || !WholeNumber(w[2]) || *WholeNumber(w[2]) < 0 || w[7] != "level") {
        Fail("bad end line: " + raw);
        return false;
      }
      recordedFrames_ = *WholeNumber(w[2]);
      CheckLeftovers();
      engine::Scene* s = rt_->Engine().ActiveScene();
      // The end line names no scene, so the current one is filled in and that part compares equal;
      // the words then have the shape CheckDigests expects, with the scene at index 1.
      std::vector<std::string> d{"", s ? TextWord(s->Name()) : "", w[3], w[4], w[5], w[6]};
      CheckDigests(d, 1, raw);
      if (recordedFrames_ != frames_) Differ("frames " + std::to_string(recordedFrames_), "frames " + std::to_string(frames_));
      const Json level = LevelRecord(rt_->Engine());
      const std::string mine = level.is_null() ? "none" : JsonLine(level);
      // Cut from the raw line because splitting into words could break up the JSON; 7 is the
      // length of " level ".
      const std::string theirs = Trimmed(raw.substr(raw.find(" level ") + 7));
      if (mine != theirs) Differ("level " + theirs, "level " + mine);
      ended_ = true;
      return false;
    } else if (!ApplyInput(w)) {
      Fail("not a line of a recording: " + raw);  // unless a number out of range said more
      return false;
    }
    if (difference_) return false;
  }
  // A recording cut short (the game was killed): what it has must match; its last frame may
  // have lost lines, so what that one did is not held against it.
  return false;
}

// Lets a caller learn the next frame's length without playing it; the lines passed over wait in
// ahead_. Gives 0 when no frame line is found before the end or the read-ahead limit, and leaves
// the range check to Step.
float SessionReplay::NextDelta() {
  auto delta = [](const Line& l) -> std::optional<float> {
    const auto w = SplitRecordLine(l.text);
    if (w.size() > 1 && w[0] == "frame") return ParseFloatText(w[1]);
    return std::nullopt;
  };
  for (const Line& l : ahead_)
    if (auto dt = delta(l)) return *dt;
  Line l;
  while (aheadBytes_ < kMaxAheadBytes && ReadLine(l)) {
    // Counted before the move, which may leave l.text empty.
    aheadBytes_ += l.text.size();
    ahead_.push_back(std::move(l));
    if (auto dt = delta(ahead_.back())) return *dt;
  }
  return 0;
}

namespace {

// The start time of a process (in clock ticks since boot), which tells a process from a later
// one given the same number; empty when it is not running or cannot be read.
std::string ProcessStart(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  // The name in parentheses may hold anything; the fields after it are numbers. The start
  // time is the 20th of them.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return {};
  size_t at = close + 1;
  // at begins on the space after ')', so the first round lands on the first field and the
  // twentieth on the start time.
  for (int field = 0; field < 20; ++field) {
    at = stat.find(' ', at);
    if (at == std::string::npos) return {};
    ++at;
  }
  return stat.substr(at, stat.find(' ', at) - at);
}

// Removes what is in the folder open at fd, and below: links are removed, never followed, and a
// folder swapped for a link meanwhile is not entered. Returns false when anything stayed.
bool EmptyFolder(int fd, int depth) {
  // From here the directory stream owns fd and closedir closes it; only when this fails must fd be
  // closed by hand. Callers therefore give fd away.
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  bool all = true;
  // Names are gathered before anything is removed, because changing a folder while reading it may
  // make readdir skip or repeat entries.
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  for (const std::string& name : names) {
    struct stat st {};
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      // Each level keeps a folder open, so the depth is limited; a folder below the limit counts
      // as not removed.
      const int sub = depth < 32 ? ::openat(::dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
      if (sub < 0 || !EmptyFolder(sub, depth + 1) || ::unlinkat(::dirfd(dir), name.c_str(), AT_REMOVEDIR) != 0)
        all = false;
    } else if (::unlinkat(::dirfd(dir), name.c_str(), 0) != 0) {
      all = false;
    }
  }
  ::closedir(dir);
  return all;
}

// Removes tmp/name, a folder (a link there is not followed), with all in it.
bool RemoveFolder(const std::string& tmp, const std::string& name) {
  // The name is opened and removed relative to this one open folder, so both steps act in the same
  // place even if the path tmp changes meaning meanwhile.
  const int parent = ::open(tmp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return false;
  const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // EmptyFolder closes fd, so only parent is left to close.
  const bool removed = fd >= 0 && EmptyFolder(fd, 0) && ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
  ::close(parent);
  return removed;
}

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // A TMPDIR that is set but empty counts as not set.
  return tmp && *tmp ? tmp : "/tmp";
}

// Whether the replay that made tmp/name is gone: the folder is this user's own, its owner
// file names a process that no longer runs (or a later one of the same number), and no
// process holds its data folder.
bool StaleReplayFolder(const std::string& tmp, const std::string& name) {
  const std::string folder = tmp + "/" + name;
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
  const engine::FileRead owner = engine::ReadUntrustedFile(folder + "/" + ReplayFolder::kOwnerFile, 64);
  if (!owner) return false;
  std::istringstream words(owner.bytes);
  long long pid = 0;
  std::string started;
  // An owner file without a start time proves nothing, so such a folder stays.
  if (!(words >> pid >> started) || pid <= 0 || pid == ::getpid()) return false;
  // Signal 0 sends nothing and only asks whether the process exists. Any error but ESRCH, such as
  // EPERM for another user's process, means it may be there.
  if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) {
    const std::string now = ProcessStart(static_cast<pid_t>(pid));
    // With "4321 98765" in the owner file, a process 4321 that started at 98765 is the owner and
    // the folder stays; one that started at 120000 only reuses the number. An unreadable start
    // time also keeps the folder.
    if (now.empty() || now == started) return false;  // still running
  }
  // A replay of another process view (another pid namespace) still holds its folder's lock.
  platform::DataFolderLock lock(folder);
  return lock.GetState() == platform::DataFolderLock::State::Held;
}

}  // namespace

int RemoveStaleReplayFolders(const std::string& tmp) {
  DIR* dir = ::opendir(tmp.c_str());
  if (!dir) return 0;
  std::vector<std::string> names;
  const size_t prefix = std::strlen(ReplayFolder::kPrefix);
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    // The prefix plus the six characters mkdtemp fills in; other names are left alone.
    if (name.size() == prefix + 6 && name.rfind(ReplayFolder::kPrefix, 0) == 0) names.push_back(name);
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string& name : names)
    if (StaleReplayFolder(tmp, name) && RemoveFolder(tmp, name)) ++removed;
  return removed;
}

// A folder given by the caller must hold no save and is not deleted afterwards; with none given, a
// temporary one is made. Failure is told through error_, not thrown.
ReplayFolder::ReplayFolder(std::string given) {
  if (given.empty()) {
    MakeTemporary();
    return;
  }
  struct stat st {};
  // Anything at the save's name, even a link to nowhere, is a save.
  const std::string save = given + "/prefs.sqlite3";
  if (::lstat(save.c_str(), &st) == 0) {
    error_ = "a replay needs a data folder without a save: " + given;
  } else if (errno != ENOENT && errno != ENOTDIR) {
    error_ = "the data folder " + given + " cannot be used (" + std::strerror(errno) + ")";
  } else {
    path_ = std::move(given);
  }
}

void ReplayFolder::MakeTemporary() {
  const std::string tmp = TempFolder();
  RemoveStaleReplayFolders(tmp);
  std::string pattern = tmp + "/" + kPrefix + "XXXXXX";
  // mkdtemp writes the name it chose into pattern itself and makes the folder open to this user
  // only.
  if (!::mkdtemp(pattern.data())) {
    error_ = "cannot make a folder for the replay in " + tmp + " (" + std::strerror(errno) + ")";
    return;
  }
  path_ = pattern;
  // Set before the owner file is written, so the destructor removes the folder even if that write
  // fails.
  temporary_ = true;
  // The process number and its start time, in the form StaleReplayFolder reads back.
  const std::string owner = std::to_string(::getpid()) + " " + ProcessStart(::getpid()) + "\n";
  const int fd = ::open((path_ + "/" + kOwnerFile).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  const bool written = fd >= 0 && ::write(fd, owner.data(), owner.size()) == static_cast<ssize_t>(owner.size());
  if (fd >= 0) ::close(fd);
  if (!written) error_ = "cannot write in the replay's folder " + path_ + " (" + std::strerror(errno) + ")";
}

ReplayFolder::~ReplayFolder() {
  if (!temporary_) return;
  const size_t slash = path_.rfind('/');
  RemoveFolder(path_.substr(0, slash), path_.substr(slash + 1));
}

bool LoadReplay(const std::string& file, SessionReplay& replay, std::string* why) {
  engine::UntrustedFile in = engine::OpenUntrustedFile(file, kMaxRecordingBytes);
  if (!in) {
    *why = "the recording " + file + " " + in.error;
    return false;
  }
  if (!replay.Load(std::move(in))) {
    *why = file + ": " + replay.Error();
    return false;
  }
  return true;
}

// Sets status to 0 when played or equal, 1 when it differs and 2 on an error. An error is told
// before a difference.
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
    // False when the recording was cut short or a stop signal came before its "end" line.
    j["complete"] = replay.Ended();
    // The words are "store HEX events HEX", so the digests are at 1 and 3.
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
  // Declared in this order so they go in reverse: the runtime first, then its data folder, and
  // last the replay that the watch calls into.
  SessionReplay replay;
  std::unique_ptr<ReplayFolder> folder;
  std::unique_ptr<Runtime> rt;
  // Whatever stops the set-up is one error line, never an abort.
  try {
    std::string why;
    if (!LoadReplay(file, replay, &why)) return error(why);
    folder = std::make_unique<ReplayFolder>(base.dataDir);
    if (!folder->Error().empty()) return error(folder->Error());
    // Must come before Options(base), which copies the folder on to the runtime.
    base.dataDir = folder->Path();
    rt = std::make_unique<Runtime>(replay.Options(base));
  } catch (const DataFolderInUse& busy) {
    return error(busy.what());
  } catch (const std::exception& e) {
    return error(std::string("the replay cannot start: ") + e.what());
  }
  if (!rt->Engine().HasScene(rt->Options().firstScene)) return error("no scene named " + rt->Options().firstScene);
  // SIGTERM or SIGINT stop the replay after its frame; it reports what it played.
  ReceiveStopSignals();
  replay.Start(*rt, check);
  // The stop request is looked at between frames, so a tick is not broken off halfway.
  while (!StopRequested() && replay.Step()) {
  }
  int status = 0;
  out << JsonLine(ReplayReport(replay, *rt, file, check, &status)) << "\n" << std::flush;
  return status;
}

}  // namespace app
