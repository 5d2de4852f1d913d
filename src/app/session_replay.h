#pragma once
// Plays a session recording back frame for frame: the same deltas, clock readings and input,
// and (checking) the same store writes, event lines and digests, up to the first difference.
// The recording is read as it plays, a line at a time: its size costs no memory.
#include <cstdint>
#include <deque>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/runtime.h"
#include "app/session_watch.h"
#include "engine/untrusted_file.h"

namespace app {

class RecordingFileBuf;

class SessionReplay {
 public:
  static constexpr float kMaxFrameDelta = 1.f;          // seconds
  static constexpr int64_t kMaxUtcOffset = 86'400;      // seconds: a day either way
  static constexpr double kMaxAdsDuration = 3'600;      // seconds
  static constexpr float kMaxInput = 1e6f;              // a look or pointer number, either way
  struct Difference {
    int64_t frame = 0;  // the frame after which it showed (0: while the first scene started)
    int line = 0;       // the recording's line
    std::string recorded, replayed;
  };

  SessionReplay();
  ~SessionReplay();
  SessionReplay(const SessionReplay&) = delete;
  SessionReplay& operator=(const SessionReplay&) = delete;

  // Reads the recording's start, keeping the rest to read as it plays; false with Error() for
  // a file that is not one. A last line without its line break is the part of a line a game
  // stopped while writing: it is not played.
  bool Load(std::unique_ptr<std::istream> in);
  bool Load(engine::UntrustedFile file);
  const std::string& Error() const { return error_; }

  // The runtime a replay needs: the recorded seed, clock and first scene, over `base`.
  RuntimeOptions Options(RuntimeOptions base) const;
  // Puts the recorded save in the (empty) store, starts the first scene and checks the start.
  void Start(Runtime& rt, bool check);

  // Runs the next frame with its input; false at the end, or at the first difference when
  // checking. A bad line ends the replay with Error().
  bool Step();
  // The delta of the next frame, for pacing a replay in a window (0 when it is not near).
  float NextDelta();

  int64_t Frames() const { return frames_; }
  bool Ended() const { return ended_; }  // the recording's end line was reached
  const std::optional<Difference>& Differs() const { return difference_; }
  std::string DigestWords() { return watch_.DigestWords(); }

 private:
  void Fail(const std::string& why);
  void Differ(const std::string& recorded, const std::string& replayed);
  bool ApplyInput(const std::vector<std::string>& w);
  void Expect(const std::string& line);
  void CheckLeftovers();
  void CheckDigests(const std::vector<std::string>& w, size_t from, const std::string& line);
  bool LoadStart();
  bool StartLine(const std::vector<std::string>& w, const std::string& raw, bool& version, bool& started);

  struct Line {
    std::string text;
    int no = 0;
    std::string error;  // the line could not be read
  };
  // The next line to play, from the lines read ahead or the file; false at the end (or at a
  // cut-off last line). A line that cannot be read comes with its error.
  bool NextLine(Line& out);
  bool ReadLine(Line& out);

  std::unique_ptr<RecordingFileBuf> file_;
  std::unique_ptr<std::istream> in_;
  int read_ = 0;           // lines read from the file
  std::deque<Line> ahead_;  // read for NextDelta, not yet played
  size_t aheadBytes_ = 0;
  int lineNo_ = 0;         // of the line being played, counted from 1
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
  bool ended_ = false;
  std::optional<Difference> difference_;
};

// The data folder of a replay: the one given, which must hold no save (a replay never touches a
// player's own), or a temporary one in $TMPDIR (else /tmp) removed at the end. A temporary one
// holds the file kOwnerFile naming its process, so that the next replay removes the folders of
// replays that were killed.
class ReplayFolder {
 public:
  static constexpr const char* kPrefix = "ravelmoor-replay-";
  static constexpr const char* kOwnerFile = "replay-owner";
  explicit ReplayFolder(std::string given);
  ~ReplayFolder();
  ReplayFolder(const ReplayFolder&) = delete;
  ReplayFolder& operator=(const ReplayFolder&) = delete;
  const std::string& Path() const { return path_; }
  const std::string& Error() const { return error_; }

 private:
  void MakeTemporary();
  std::string path_, error_;
  bool temporary_ = false;
};

// Removes the replay folders in tmp whose replay is gone: a folder of this user's (not a link)
// named kPrefix..., holding an owner file whose process is dead, and whose data folder lock is
// free. Links inside are removed, never followed. Returns how many went.
int RemoveStaleReplayFolders(const std::string& tmp);

// Opens (a regular file of at most kMaxRecordingBytes) and loads a recording; on failure sets why.
bool LoadReplay(const std::string& file, SessionReplay& replay, std::string* why);
// The replay's findings as one JSON line's object.
Json ReplayReport(SessionReplay& replay, Runtime& rt, const std::string& file, bool check, int* status);

// The headless replay: prints its findings as one JSON line; 0 when it played (and, checking,
// matched) to the end, 1 for a difference, 2 for a bad recording or options.
int RunReplayHeadless(RuntimeOptions base, const std::string& file, bool check, std::ostream& out);

}  // namespace app
