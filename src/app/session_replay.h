#pragma once
// Plays a session recording back frame for frame: the same deltas, clock readings and input,
// and (checking) the same store writes, event lines and digests, up to the first difference.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/runtime.h"
#include "app/session_watch.h"

namespace app {

class SessionReplay {
 public:
  static constexpr float kMaxFrameDelta = 1.f;  // seconds
  struct Difference {
    int64_t frame = 0;  // the frame after which it showed (0: while the first scene started)
    int line = 0;       // the recording's line
    std::string recorded, replayed;
  };

  // Reads the recording and its start; false with Error() for a file that is not one.
  bool Load(std::istream& in);
  const std::string& Error() const { return error_; }

  // The runtime a replay needs: the recorded seed, clock and first scene, over `base`.
  RuntimeOptions Options(RuntimeOptions base) const;
  // Puts the recorded save in the (empty) store, starts the first scene and checks the start.
  void Start(Runtime& rt, bool check);

  // Runs the next frame with its input; false at the end, or at the first difference when
  // checking. A bad line ends the replay with Error().
  bool Step();
  // The delta of the next frame, for pacing a replay in a window.
  float NextDelta() const;

  int64_t Frames() const { return frames_; }
  int64_t RecordedFrames() const { return recordedFrames_; }
  bool Ended() const { return ended_; }          // the recording's end line was reached
  bool Complete() const { return hasEnd_; }      // the recording has an end line at all
  const std::optional<Difference>& Differs() const { return difference_; }
  std::string DigestWords() { return watch_.DigestWords(); }

 private:
  void Fail(const std::string& why);
  void Differ(const std::string& recorded, const std::string& replayed);
  bool ApplyInput(const std::vector<std::string>& w);
  void Expect(const std::string& line);
  void CheckLeftovers();
  void CheckDigests(const std::vector<std::string>& w, size_t from, const std::string& line);

  std::vector<std::string> lines_;
  size_t pos_ = 0;       // next line to read
  int lineNo_ = 0;       // of the line being read, counted from 1
  std::string error_;
  uint64_t seed_ = 0;
  int64_t clock_ = 0, utcOffset_ = 0;
  std::string scene_ = "Menu";
  double adsDuration_ = 0.5;
  std::vector<engine::PrefsStore::Entry> prefs_;

  Runtime* rt_ = nullptr;
  bool check_ = false;
  SessionWatch watch_;
  std::vector<std::string> seen_;  // what the replay did and no recorded line has matched yet
  size_t seenAt_ = 0;
  int64_t frames_ = 0, recordedFrames_ = -1;
  bool ended_ = false, hasEnd_ = false;
  std::optional<Difference> difference_;
};

// The data folder of a replay: the one given, which must hold no save (a replay never touches a
// player's own), or a temporary one removed at the end.
class ReplayFolder {
 public:
  explicit ReplayFolder(std::string given);
  ~ReplayFolder();
  ReplayFolder(const ReplayFolder&) = delete;
  ReplayFolder& operator=(const ReplayFolder&) = delete;
  const std::string& Path() const { return path_; }
  const std::string& Error() const { return error_; }

 private:
  std::string path_, error_;
  bool temporary_ = false;
};

// Reads and loads a recording; on failure sets why.
bool LoadReplay(const std::string& file, SessionReplay& replay, std::string* why);
// The replay's findings as one JSON line's object.
Json ReplayReport(SessionReplay& replay, Runtime& rt, const std::string& file, bool check, int* status);

// The headless replay: prints its findings as one JSON line; 0 when it played (and, checking,
// matched) to the end, 1 for a difference, 2 for a bad recording or options.
int RunReplayHeadless(RuntimeOptions base, const std::string& file, bool check, std::ostream& out);

}  // namespace app
