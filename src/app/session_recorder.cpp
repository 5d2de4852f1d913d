/*
 * Writes a played session to a text file from which it can be replayed: the starting state, then
 * input, frames and digests in the order they happened. The calls go Begin, Started, a BeginFrame
 * and EndFrame pair for each frame, then Finish. Lines gather in buffer_ and reach the disk in
 * Flush, normally once a frame, while written_ counts the bytes known to be in the file. A full
 * disk, a write error or a size limit clears writing_, after which new lines are dropped and the
 * game plays on.
 */
#include "app/session_recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/driver.h"
#include "app/runtime.h"
#include "app/session_text.h"
#include "engine/datetime.h"
#include "platform/ad_simulator.h"
#include "platform/clocks.h"
#include "platform/private_folder.h"
#include "platform/sqlite_prefs_store.h"

namespace app {

namespace fs = std::filesystem;

std::string SessionsFolder(const std::string& dataDir) { return dataDir + "/sessions"; }

// The time runs from year to second, so sorting by name sorts by local time, which PruneSessions
// relies on. 13:04:09 becomes 13-04-09, and the process id keeps apart two copies started in the
// same second.
std::string NewSessionPath(const std::string& folder, int64_t localTicks) {
  std::string t = engine::FormatDateTime(localTicks).substr(0, 19);  // YYYY-MM-DD HH:MM:SS
  std::replace(t.begin(), t.end(), ' ', '_');
  std::replace(t.begin(), t.end(), ':', '-');
  return folder + "/session-" + t + "-" + std::to_string(getpid()) + ".txt";
}

// Deletes the oldest recordings until both the count and the byte limit hold, and returns the
// bytes left. `keep` counts towards both but is not deleted, so the result can still be over the
// limit. A folder that cannot be opened gives 0.
int64_t PruneSessions(const std::string& folder, const std::string& keep) {
  std::error_code ec;
  std::vector<std::pair<std::string, int64_t>> files;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // Other files in the folder are neither counted nor deleted.
    if (name.rfind("session-", 0) != 0 || entry.path().extension() != ".txt") continue;
    std::error_code sizeEc;
    const auto size = entry.file_size(sizeEc);
    files.emplace_back(entry.path().string(), sizeEc ? 0 : static_cast<int64_t>(size));
  }
  std::sort(files.begin(), files.end());  // oldest first
  int64_t total = 0;
  for (auto& f : files) total += f.second;
  size_t count = files.size();
  for (auto& [path, size] : files) {
    if (count <= static_cast<size_t>(kKeptSessions) && total <= kSessionsBytes) break;
    if (path == keep) continue;
    // A file that could not be removed stays in the count, so the loop goes on to the next oldest.
    if (fs::remove(path, ec)) {
      --count;
      total -= size;
    }
  }
  return total;
}

namespace {

// The switch has no default, so a compiler can warn when an event type is added without a word
// here.
const char* PointerWord(engine::PointerEventType t) {
  switch (t) {
    case engine::PointerEventType::Down: return "down";
    case engine::PointerEventType::Up: return "up";
    case engine::PointerEventType::Click: return "click";
    case engine::PointerEventType::BeginDrag: return "begin-drag";
    case engine::PointerEventType::Drag: return "drag";
    case engine::PointerEventType::EndDrag: return "end-drag";
  }
  return "?";
}

}  // namespace

// The smaller of a fixed size and a share of the disk, so a small disk is not reserved whole.
// Dividing before multiplying keeps the product from overflowing.
int64_t DiskReserve(int64_t diskBytes) { return std::min(kReserveBytes, diskBytes / 100 * kReservePercent); }

// A failed open leaves the reason in error_ and returns before writing_ is set. An existing file
// at the path is emptied, and a newly created one is readable by its owner only.
SessionRecorder::SessionRecorder(Runtime& rt, std::string path, bool inFolder)
    : rt_(rt), path_(std::move(path)), inFolder_(inFolder) {
  if (inFolder_) platform::CreatePrivateFolders(fs::path(path_).parent_path().string(), nullptr);
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    error_ = path_ + ": " + std::strerror(errno);
    return;
  }
  writing_ = true;
  struct stat mine {}, save {};
  // If either stat fails this is false, and the recording is then not cut back for the save.
  sameDiskAsSave_ = ::fstat(fd_, &mine) == 0 && ::stat(rt_.DataDir().c_str(), &save) == 0 && mine.st_dev == save.st_dev;
}

// The input tap and the ad watcher hold `this`, so they are removed here, and the Runtime must
// still exist at that point.
SessionRecorder::~SessionRecorder() {
  watch_.Detach();
  rt_.Engine().GetInput().SetTap(nullptr);
  rt_.Ads().SetSkipWatcher(nullptr);
  if (fd_ >= 0) ::close(fd_);
}

void SessionRecorder::Line(const std::string& text) {
  if (!writing_) return;
  buffer_ += text;
  buffer_ += '\n';
}

namespace {

// Rounds down: 1,572,864 bytes, one and a half times 1024 * 1024, reads "1 MB".
std::string SizeText(int64_t bytes) {
  return bytes >= 1024 * 1024 ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes >> 10) + " KB";
}

bool CutTo(int fd, int64_t size) { return ::ftruncate(fd, size) == 0; }

constexpr int64_t kNoteBytes = 256;  // the stop's note line, at most

// Free bytes above the reserve on the file's disk, and its block size; false when the disk does
// not say.
bool DiskRoom(int fd, int64_t& above, int64_t& reserve, int64_t& block) {
  struct statvfs v {};
  if (::fstatvfs(fd, &v) != 0) return false;
  block = static_cast<int64_t>(v.f_frsize);
  reserve = DiskReserve(static_cast<int64_t>(v.f_blocks) * block);
  // Uses f_bavail, the blocks open to ordinary users. The result is negative once the disk is
  // already into the reserve.
  above = static_cast<int64_t>(v.f_bavail) * block - reserve;
  return true;
}

}  // namespace

// room_ is an allowance from the last look at the disk, and Flush takes what it writes off it, so
// the disk is not asked on every frame. On false, Stop has already run and the buffer is gone.
bool SessionRecorder::RoomFor(int64_t need) {
  if (need <= room_) return true;
  int64_t above = 0, reserve = 0, block = 0;
  if (!DiskRoom(fd_, above, reserve, block)) {
    room_ = std::max(need, kRoomCheckBytes);  // a disk that keeps no count: as before
    return true;
  }
  // Bytes take whole blocks: one more than they fill when the file's last block is part used,
  // and one for the note.
  const int64_t usable = above - 2 * block - kNoteBytes;
  if (need > usable) {
    // The note only where it fits above the reserve: a disk short from the start gets nothing.
    Stop(": " + path_ + ": the disk's last " + SizeText(reserve) + " are kept for the save",
         above >= block + kNoteBytes);
    return false;
  }
  // `need` is at most `usable` here, so the allowance cannot exceed what the disk has. The cap at
  // kRoomCheckBytes brings a fresh look before other programs' writes can go unnoticed for long.
  room_ = std::max(need, std::min(usable, kRoomCheckBytes));
  return true;
}

void SessionRecorder::Flush() {
  if (!writing_ || buffer_.empty()) return;
  const int64_t size = static_cast<int64_t>(buffer_.size());
  if (!RoomFor(size)) return;
  const char* p = buffer_.data();
  size_t left = buffer_.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so it is reported as a full disk.
      const int err = n < 0 ? errno : ENOSPC;
      // Back to the last whole line: what did land of this frame is taken off again.
      CutTo(fd_, written_);
      // No note here: ftruncate leaves the file offset where it was, so more text would land after
      // a gap of zero bytes.
      Stop(": " + path_ + ": " + std::strerror(err), false);
      return;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  written_ += size;
  room_ -= size;
  buffer_.clear();
  // The folder keeps to its limits while a long session grows; past them alone it stops.
  if (inFolder_ && written_ - prunedAt_ >= 1024 * 1024) {
    prunedAt_ = written_;
    PruneSessions(fs::path(path_).parent_path().string(), path_);
  }
  const int64_t limit = inFolder_ ? kSessionsBytes : kMaxRecordingBytes;
  // Tested after the write, so the file can pass the limit by the last flush and the note.
  if (written_ >= limit) Stop(" at " + SizeText(limit) + ": " + path_, true);
}

// Only the first call has an effect, so the log gets one reason. `why` brings its own separator,
// as in ": path" or " at 5 MB: path".
void SessionRecorder::Stop(const std::string& why, bool note) {
  if (!writing_) return;
  writing_ = false;
  buffer_.clear();
  // One short line more, which the room kept for it holds: a reader of the file sees why it ends.
  if (note) {
    // 19 bytes of prefix, at most 224 of reason and the line break make 244, within kNoteBytes.
    const std::string line = "# recording stopped" + why.substr(0, kNoteBytes - 32) + "\n";
    if (::write(fd_, line.data(), line.size()) == static_cast<ssize_t>(line.size()))
      written_ += static_cast<int64_t>(line.size());
    else
      CutTo(fd_, written_);
  }
  rt_.Engine().GetLog().Warning("session recording stopped" + why);
}

// Cuts the recording back to startBytes_ when the save on the same disk has stopped writing and
// the disk is into its reserve, or will not say. It does not test writing_, so a recording that
// has already stopped gives its space back too. gaveBack_ is set before the cut, so a failed cut
// is not tried again.
void SessionRecorder::GiveBackIfTheSaveNeedsIt() {
  if (gaveBack_ || !sameDiskAsSave_ || fd_ < 0 || written_ <= startBytes_) return;
  platform::SqlitePrefsStore& save = rt_.Prefs();
  if (!save.Persistent() || save.Saving()) return;
  int64_t above = 0, reserve = 0, block = 0;
  if (DiskRoom(fd_, above, reserve, block) && above >= 0) return;  // the save's trouble is not room
  writing_ = false;
  buffer_.clear();
  gaveBack_ = true;
  if (!CutTo(fd_, startBytes_)) return;
  written_ = startBytes_;
  rt_.Engine().GetLog().Warning("session recording stopped: " + path_ + ": cut back to its start to give the save room");
}

// What the save holds at this moment is written as the starting state; later changes are not in
// it. The hooks are attached after the "start" line, so nothing they report can land among the
// settings above it. Nothing is on disk until Started flushes.
void SessionRecorder::Begin() {
  if (inFolder_) PruneSessions(fs::path(path_).parent_path().string(), path_);
  const platform::FrameClock* clock = rt_.FrameClock();
  Line("# A played session of Ravelmoor: replay it with  ravelmoor --headless --replay FILE --check");
  Line("session 1");
  Line("seed " + std::to_string(rt_.Seed()));
  Line("clock " + engine::FormatDateTime(rt_.Engine().Clock().NowLocalTicks()));
  // Ticks are 10,000,000 to the second, and the offset is UTC minus local time: two hours ahead of
  // UTC is written as -7200.
  Line("utc-offset " + std::to_string(clock ? clock->UtcOffsetTicks() / 10'000'000 : 0));
  Line("scene " + TextWord(rt_.Options().firstScene));
  Line("ads-duration " + FloatText(static_cast<float>(rt_.Ads().Duration())));
  for (const auto& entry : rt_.Prefs().All()) Line("prefs " + EntryWords(entry.key, entry.value));
  Line("start");
  watch_.Attach(rt_, [this](const std::string& line) { Line(line); });
  rt_.Engine().GetInput().SetTap(this);
  rt_.Ads().SetSkipWatcher([this] { Line("ad skip"); });
}

void SessionRecorder::Checkpoint(const char* word) {
  engine::Scene* s = rt_.Engine().ActiveScene();
  Line(std::string(word) + " " + TextWord(s ? s->Name() : "") + " " + watch_.DigestWords());
}

void SessionRecorder::Started() {
  scene_ = rt_.Engine().ActiveScene();
  Checkpoint("loaded");
  Flush();
  // Marks the end of the settings and the first checkpoint, the part that GiveBackIfTheSaveNeedsIt
  // leaves in the file.
  startBytes_ = written_;
}

void SessionRecorder::BeginFrame(float dt) {
  inFrame_ = true;
  Line("frame " + FloatText(dt) + " " + engine::FormatDateTime(rt_.Engine().Clock().NowLocalTicks()));
}

void SessionRecorder::EndFrame() {
  inFrame_ = false;
  ++frames_;
  // A new scene object, also for a reload of the same scene.
  if (rt_.Engine().ActiveScene() != scene_) {
    scene_ = rt_.Engine().ActiveScene();
    Checkpoint("loaded");
  }
  Flush();
  GiveBackIfTheSaveNeedsIt();
}

// A recording that stopped early gets no "end" line. Setting fd_ to -1 keeps the destructor from
// closing the descriptor a second time.
void SessionRecorder::Finish() {
  if (writing_) {
    Json level = LevelRecord(rt_.Engine());
    Line("end frames " + std::to_string(frames_) + " " + watch_.DigestWords() + " level " +
         (level.is_null() ? std::string("none") : JsonLine(level)));
    Flush();
  }
  writing_ = false;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// This and the other input handlers drop what arrives while Outside() is false. The rest goes into
// the same buffer as the frame lines, which keeps the order of arrival.
void SessionRecorder::OnPressKey(engine::Key k) {
  if (Outside()) Line(std::string("press ") + engine::KeyName(k));
}

void SessionRecorder::OnHeld(engine::Key k, bool held) {
  if (Outside()) Line(std::string("hold ") + engine::KeyName(k) + (held ? " on" : " off"));
}

void SessionRecorder::OnPointer(engine::SceneObject& target, const engine::PointerEvent& e) {
  if (!Outside()) return;
  // The target is written as its scene path, since an object's address means nothing in the
  // process that replays it.
  Line(std::string("pointer ") + PointerWord(e.type) + " " + FloatText(e.position.x) + " " + FloatText(e.position.y) +
       " " + FloatText(e.delta.x) + " " + FloatText(e.delta.y) + " " + ObjectPath(rt_.Engine(), target));
}

void SessionRecorder::OnLook(glm::vec2 d) {
  if (Outside()) Line("look " + FloatText(d.x) + " " + FloatText(d.y));
}

void SessionRecorder::OnMouseHeld(engine::MouseButton b, bool held) {
  if (Outside())
    Line(std::string("button ") + (b == engine::MouseButton::Left ? "left" : "right") + (held ? " on" : " off"));
}

void SessionRecorder::OnPadHeld(engine::PadButton b, bool held) {
  if (Outside()) Line(std::string("pad ") + engine::PadButtonName(b) + (held ? " on" : " off"));
}

void SessionRecorder::OnMoveAxis(glm::vec2 axis) {
  if (Outside()) Line("move " + FloatText(axis.x) + " " + FloatText(axis.y));
}

}  // namespace app
