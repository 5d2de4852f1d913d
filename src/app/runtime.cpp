/*
 * Assembles one run of the game: it claims the data folder, opens the save and the other back
 * ends, then builds the engine on top of them and registers the scenes. The engine receives plain
 * pointers in engine::Platform while Runtime keeps the ownership, so the back ends have to outlive
 * it. Construction stops short of starting a scene, which leaves callers room to check for
 * problems before they call Start.
 */
#include "app/runtime.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>

#include "app/session_watch.h"
#include "app/write_journal.h"
#include "game/data/settings.h"
#include "game/services/manager_analytics.h"
#include "kit/navmesh.h"
#include "platform/ad_simulator.h"
#include "platform/address_openers.h"
#include "platform/analytics_sink.h"
#include "platform/clocks.h"
#include "platform/data_folder_lock.h"
#include "platform/private_folder.h"
#include "platform/recording_audio.h"
#include "platform/sqlite_prefs_store.h"
#include "scenes/scenes.h"

namespace app {

// A variable that is set but empty counts as unset. With neither set, the folder is relative to
// the working directory.
std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/ravelmoor";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/ravelmoor";
  return "ravelmoor-data";
}

// Has no relative fallback, unlike the data folder: an empty result makes the constructor skip
// KeepOnDisk.
std::string DefaultCacheDir() {
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::string(x) + "/ravelmoor";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.cache/ravelmoor";
  return {};
}

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
  dataDir_ = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
  // The save and the analytics log are the player's own: nobody else on the machine reads them.
  // Without the folder's lock the save is only read: this session's progress stays in memory.
  std::string unlocked;
  // Only a folder in use by another copy is fatal. Any other reason for having no lock is left in
  // `unlocked` and handed to the store below.
  if (platform::CreatePrivateFolders(dataDir_, &unlocked)) {
    lock_ = std::make_unique<platform::DataFolderLock>(dataDir_);
    if (lock_->GetState() == platform::DataFolderLock::State::InUse) throw DataFolderInUse(lock_->Problem());
    unlocked = lock_->Problem();
  }

  // Back ends start before the engine; their early errors are kept and passed on to its log.
  auto early = std::make_shared<std::vector<std::string>>();
  // The callback holds its own share of `early`, so the list stays valid for back ends that keep
  // the callback after this constructor returns.
  auto logError = [this, early](const std::string& text) {
    if (engine_)
      engine_->GetLog().Error(text);
    else
      early->push_back(text);
  };

  prefs_ = std::make_unique<platform::SqlitePrefsStore>(dataDir_ + "/prefs.sqlite3", logError,
                                                        platform::StoreSyncOptions{}, unlocked);
  analytics_ = std::make_unique<platform::AnalyticsSink>(dataDir_ + "/analytics.ndjson", logError);
  ads_ = std::make_unique<platform::AdSimulator>();

  engine::Platform p;
  p.prefs = prefs_.get();
  if (!options_.writeJournal.empty()) {
    // If the journal fails to open, p.prefs stays on the plain store and the run can go on
    // unjournalled.
    journal_ = std::make_unique<JournaledPrefsStore>(*prefs_, options_.writeJournal, logError);
    if (journal_->Ok()) {
      p.prefs = journal_.get();
    } else {
      journalError_ = options_.writeJournal + ": " + journal_->Error();
      early->push_back("cannot open the write journal " + journalError_);
    }
  }
  // Wraps whatever p.prefs is by now, so with both options on a write passes the watcher, then the
  // journal, then the SQLite store.
  if (options_.watchStore) {
    watched_ = std::make_unique<WatchedPrefsStore>(*p.prefs);
    p.prefs = watched_.get();
  }
  p.analytics = analytics_.get();
  p.ads = ads_.get();
  p.dataPath = dataDir_;
  p.capture = options_.capture;
  // Tested first because simulatedClock is true by default; a window session that sets only
  // frameClock would otherwise get the simulated one.
  if (options_.frameClock) {
    const int64_t start = options_.clockStart ? options_.clockStart : platform::SystemClock().NowLocalTicks();
    frameClock_ = std::make_unique<platform::FrameClock>(start, options_.utcOffsetTicks);
    p.clock = frameClock_.get();
  } else if (options_.simulatedClock) {
    simClock_ = std::make_unique<platform::SimulatedClock>();
    p.clock = simClock_.get();
  } else {
    sysClock_ = std::make_unique<platform::SystemClock>();
    p.clock = sysClock_.get();
  }
  if (options_.makeAudio) {
    std::string err;
    realAudio_ = options_.makeAudio(logError, &err);
    if (realAudio_)
      p.audio = realAudio_.get();
    else
      early->push_back("audio unavailable: " + err);
  }
  // Covers both no audio maker and one that failed, so the engine is given a back end either way.
  if (!p.audio) {
    recordedAudio_ = std::make_unique<platform::RecordingAudio>();
    p.audio = recordedAudio_.get();
  }
  if (options_.systemOpener) {
    systemOpener_ = std::make_unique<platform::SystemOpener>(logError);
    p.opener = systemOpener_.get();
  } else {
    recordingOpener_ = std::make_unique<platform::RecordingOpener>();
    p.opener = recordingOpener_.get();
  }

  engine::EngineOptions eo;
  // A random seed is a whole number of 32 bits, like the ones players pass with --seed.
  seed_ = options_.seed ? options_.seed : std::random_device{}();
  // Zero means "pick one" in the options, so a drawn 0 becomes 1. Passing Seed() back in then
  // gives the same seed again.
  if (seed_ == 0) seed_ = 1;
  eo.seed = seed_;
  engine_ = std::make_unique<engine::Engine>(p, eo);
  game::ManagerAnalytics::InitializeAnalytics(engine_->Analytics());
  if (options_.echoLog)
    engine_->GetLog().echo = [](const engine::LogLine& l) {
      std::cerr << engine::LogLevelName(l.level) << ": " << l.text << "\n";
    };
  // Comes after the echo is set up, so with echoLog these early errors reach stderr too.
  for (auto& e : *early) engine_->GetLog().Error(e);
  // Before the scenes: registering them starts the level's mesh, which may then come from disk.
  if (!options_.cacheDir.empty()) kit::NavMesh::KeepOnDisk(options_.cacheDir);
  scenes::RegisterScenes(*engine_);
}

// The engine goes while the back ends it points to still exist. The members then follow in reverse
// order of declaration, which closes the store before the folder's lock is released.
Runtime::~Runtime() { engine_.reset(); }

std::string Runtime::StorageNotice() {
  if (prefs_->Saving()) return {};
  return "Progress is not being saved: " + prefs_->NotSavingReason();
}

void Runtime::Start() {
  // The player's controls come from the save, before anything reads them.
  game::LoadSavedControls();
  engine_->StartScene(options_.firstScene);
}

}  // namespace app
