#pragma once
// Records a window session as it is played (see docs/DRIVER.md, "Session recordings"): the
// seed, the clock and the save at the start, then for each frame the input the game saw, the
// frame's delta and clock reading, and what the game wrote to the store and the event log.
// Lines reach the file at the end of every frame, so a killed game loses only its last frame.
// The disk's last room is the save's: the recorder stops while kReserveBytes or
// kReservePercent % of the disk, whichever is less, is still free, and when the save finds the
// disk full all the same it cuts its file back to the start to give the room back. The file
// always ends on a whole line.
#include <cstdint>
#include <string>

#include "app/session_watch.h"
#include "engine/engine.h"

namespace app {

class Runtime;

// The room a recording leaves free on its disk, and how often it looks.
constexpr int64_t kReserveBytes = 64ll * 1024 * 1024;
constexpr int kReservePercent = 5;
constexpr int64_t kRoomCheckBytes = 16 * 1024;  // written between two looks at the disk
int64_t DiskReserve(int64_t diskBytes);

// Where window sessions go unless told otherwise, and how many are kept.
constexpr int kKeptSessions = 10;
constexpr int64_t kSessionsBytes = 50ll * 1024 * 1024;
std::string SessionsFolder(const std::string& dataDir);
// A new file name in the folder, named by the local start time (names sort oldest first).
std::string NewSessionPath(const std::string& folder, int64_t localTicks);
// Deletes the oldest sessions beyond the newest kKeptSessions and beyond kSessionsBytes in all,
// never `keep`. Returns the bytes the kept ones take, `keep` included.
int64_t PruneSessions(const std::string& folder, const std::string& keep);

class SessionRecorder : public engine::InputTap {
 public:
  // inFolder: the file is in the sessions folder, which is then kept to its limits.
  SessionRecorder(Runtime& rt, std::string path, bool inFolder);
  ~SessionRecorder() override;
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // False when the file could not be made; Error() says why.
  bool Ok() const { return fd_ >= 0; }
  // Lines still go to the file.
  bool Writing() const { return writing_; }
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }

  // Writes the start (call before Runtime::Start), and watches the game from here on.
  void Begin();
  // After Runtime::Start.
  void Started();
  // Around each Engine::Tick; the frame clock holds the frame's reading.
  void BeginFrame(float dt);
  void EndFrame();
  // Writes the end and closes the file.
  void Finish();

  void OnPressKey(engine::Key k) override;
  void OnHeld(engine::Key k, bool held) override;
  void OnPointer(engine::SceneObject& target, const engine::PointerEvent& e) override;
  void OnLook(glm::vec2 d) override;
  void OnMouseHeld(engine::MouseButton b, bool held) override;
  void OnPadHeld(engine::PadButton b, bool held) override;
  void OnMoveAxis(glm::vec2 axis) override;

 private:
  void Line(const std::string& text);
  void Flush();
  void Checkpoint(const char* word);
  // Whether `need` more bytes leave the reserve free; when not, stops with the notice.
  bool RoomFor(int64_t need);
  // Stops writing with the notice (kept in the file as a comment when note is set).
  void Stop(const std::string& why, bool note);
  // The save cannot write while the disk is short: the file goes back to its start.
  void GiveBackIfTheSaveNeedsIt();
  // Input the game itself makes inside a frame (a touch area turning the view) is what the
  // replayed frame makes again; only what came from outside it is recorded.
  bool Outside() const { return !inFrame_; }

  Runtime& rt_;
  std::string path_;
  bool inFolder_;
  int fd_ = -1;
  bool writing_ = false;
  bool sameDiskAsSave_ = false, gaveBack_ = false;
  std::string error_;
  std::string buffer_;
  int64_t written_ = 0, prunedAt_ = 0;
  int64_t room_ = 0;        // may be written before the next look at the disk
  int64_t startBytes_ = 0;  // the start, up to the first scene's load
  int64_t frames_ = 0;
  engine::Scene* scene_ = nullptr;
  bool inFrame_ = false;
  SessionWatch watch_;
};

}  // namespace app
