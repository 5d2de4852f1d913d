#pragma once
// One run of the game: the platform back ends, the engine and the registered scenes.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/engine.h"

namespace platform {
class DataFolderLock;
class SqlitePrefsStore;
class AnalyticsSink;
class AdSimulator;
class SimulatedClock;
class SystemClock;
class FrameClock;
class RecordingAudio;
class RecordingOpener;
class SystemOpener;
}  // namespace platform

namespace app {

class JournaledPrefsStore;
class WatchedPrefsStore;

struct RuntimeOptions {
  std::string dataDir;         // empty: the user's data folder
  uint64_t seed = 0;           // 0: random seed
  std::string firstScene = "Menu";
  bool simulatedClock = true;  // headless: the driver's clock
  // Instead: one clock reading a frame, set by the loop (window sessions and their replays).
  bool frameClock = false;
  int64_t clockStart = 0;      // the frame clock's first reading; 0: now
  int64_t utcOffsetTicks = 0;  // UTC minus local time, for the frame clock
  // Makes the audio back end that plays for real (the window's); null or failing: the
  // recording back end. On failure it says why.
  std::function<std::unique_ptr<engine::AudioBackend>(std::function<void(const std::string&)> logError,
                                                      std::string* why)>
      makeAudio;
  bool systemOpener = false;   // hand addresses to the desktop instead of recording them
  bool echoLog = false;        // mirror the engine log to stderr
  engine::CameraCapture* capture = nullptr;  // the renderer's camera captures; none headless
  std::string writeJournal;    // non-empty: every store write is journalled to this file
  bool watchStore = false;     // put a WatchedPrefsStore in front of the store (recording, replay)
  // Window sessions record themselves into <data dir>/sessions/ unless noRecord; recordFile
  // chooses the file instead. replayFile plays a recording back (checking it with check).
  std::string recordFile;
  bool noRecord = false;
  std::string replayFile;
  bool check = false;
  // Where built navigation meshes are kept between runs; empty: rebuilt by every run.
  std::string cacheDir;
  // The window's frames a second; 0: vsync where the display offers it, else its refresh rate.
  int fps = 0;
  // A script run drawn in a shown window, every frame at 60 a second, to watch a bot play.
  bool watchScript = false;
};

// The user's data folder: $XDG_DATA_HOME/ravelmoor, else ~/.local/share/ravelmoor.
std::string DefaultDataDir();
// The user's cache folder: $XDG_CACHE_HOME/ravelmoor, else ~/.cache/ravelmoor; empty when
// neither is known.
std::string DefaultCacheDir();

// Another copy of the game owns the data folder; what() is the one sentence to show.
struct DataFolderInUse : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The exit status of a copy that finds its data folder in use.
constexpr int kDataFolderInUse = 4;

class Runtime {
 public:
  // Takes the data folder first; throws DataFolderInUse when another copy has it.
  explicit Runtime(RuntimeOptions options);
  ~Runtime();

  engine::Engine& Engine() { return *engine_; }
  platform::SqlitePrefsStore& Prefs() { return *prefs_; }
  platform::AnalyticsSink& Analytics() { return *analytics_; }
  platform::AdSimulator& Ads() { return *ads_; }
  platform::SimulatedClock* SimClock() { return simClock_.get(); }
  platform::FrameClock* FrameClock() { return frameClock_.get(); }
  WatchedPrefsStore* StoreWatch() { return watched_.get(); }
  uint64_t Seed() const { return seed_; }
  // The recording back ends the driver reads; null where the game plays sound or opens
  // addresses for real.
  platform::RecordingAudio* RecordedAudio() { return recordedAudio_.get(); }
  platform::RecordingOpener* RecordedAddresses() { return recordingOpener_.get(); }
  const RuntimeOptions& Options() const { return options_; }
  const std::string& DataDir() const { return dataDir_; }
  // Why the write journal could not be opened; empty when it is open or not asked for.
  const std::string& JournalError() const { return journalError_; }

  // "Progress is not being saved: <why>" while the save store cannot write; empty while it can.
  std::string StorageNotice();

  // Builds and starts the first scene.
  void Start();
  static constexpr float kHeadlessDelta = 1.f / 60.f;

 private:
  RuntimeOptions options_;
  std::string dataDir_;
  std::unique_ptr<platform::DataFolderLock> lock_;  // first in, last out: held while the store is open
  std::unique_ptr<platform::SqlitePrefsStore> prefs_;
  std::unique_ptr<JournaledPrefsStore> journal_;
  std::string journalError_;
  std::unique_ptr<platform::AnalyticsSink> analytics_;
  std::unique_ptr<platform::AdSimulator> ads_;
  std::unique_ptr<platform::SimulatedClock> simClock_;
  std::unique_ptr<platform::SystemClock> sysClock_;
  std::unique_ptr<platform::FrameClock> frameClock_;
  std::unique_ptr<WatchedPrefsStore> watched_;
  uint64_t seed_ = 0;
  std::unique_ptr<platform::RecordingAudio> recordedAudio_;
  std::unique_ptr<engine::AudioBackend> realAudio_;
  std::unique_ptr<platform::RecordingOpener> recordingOpener_;
  std::unique_ptr<platform::SystemOpener> systemOpener_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace app
