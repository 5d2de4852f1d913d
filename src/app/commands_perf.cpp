// Driver queries for performance and soak runs: the process's resident memory, the wall time
// since the program started (so a script can time its own stretch without the shell's process
// start), and counts of everything a long session could pile up.
#include <chrono>
#include <fstream>
#include <string>

#include "app/commands.h"
#include "app/driver.h"
#include "app/runtime.h"
#include "game/data/event_processor.h"
#include "game/level/game_panel_manager.h"
#include "game/level/mini_map.h"
#include "kit/navmesh.h"
#include "platform/address_openers.h"
#include "platform/analytics_sink.h"
#include "platform/recording_audio.h"

namespace app {
namespace {

// Taken while the program's statics are set up, before main: the closest the program can get to
// its own start without asking the system.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

// A "Vm...:   1234 kB" line of /proc/self/status, in kB; -1 where there is no such file (not Linux).
long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = field + ":";
  while (std::getline(status, line))
    if (line.compare(0, prefix.size(), prefix) == 0) return std::stol(line.substr(prefix.size()));
  return -1;
}

// rss -> {"rss_kb": resident now, "peak_kb": the most resident so far}
void RssQuery(CommandContext& c) {
  ExpectArgs(c, 0, 0, "rss");
  const long rss = StatusKb("VmRSS");
  if (rss < 0) throw DriverError("rss: no /proc/self/status on this system");
  c.answer(Json{{"rss_kb", rss}, {"peak_kb", StatusKb("VmHWM")}});
}

// wall -> {"wall_ms": milliseconds since the program started}
void WallQuery(CommandContext& c) {
  ExpectArgs(c, 0, 0, "wall");
  const std::chrono::duration<double, std::milli> since = std::chrono::steady_clock::now() - kProgramStart;
  c.answer(Json{{"wall_ms", since.count()}});
}

// stats -> live engine things and every list that a long session could grow; see DRIVER.md.
void StatsQuery(CommandContext& c) {
  ExpectArgs(c, 0, 0, "stats");
  engine::Engine& e = c.engine;
  long long inScenes = 0, persistent = 0;
  e.WalkAll([&](engine::SceneObject&) { ++inScenes; });
  e.Persistent().Walk([&](engine::SceneObject&) { ++persistent; });
  // The mini-map's live markers, as the level query counts them, and the length of its list
  // (dead ones included); null without a mini-map.
  Json markers = nullptr, markerList = nullptr;
  if (const game::GamePanelManager* root = game::GamePanelManager::Instance.get())
    if (root->Object().GetScene() == e.ActiveScene())
      if (const game::MiniMapPanel* map = root->MiniMapPanel.get()) {
        int n = 0;
        for (const auto& m : map->EnemyMiniList) n += m.alive() ? 1 : 0;
        markers = n;
        markerList = map->EnemyMiniList.size();
      }
  const platform::RecordingAudio* audio = c.rt.RecordedAudio();
  const platform::RecordingOpener* opener = c.rt.RecordedAddresses();
  c.answer(Json{{"objects", engine::SceneObject::Live()},
                {"in_scenes", inScenes},
                {"persistent", persistent},
                {"components", engine::Component::Live()},
                {"routines", engine::Routine::LiveFrames()},
                {"routines_running", e.GetRoutines().Count()},
                {"tweens", engine::Tween::Live()},
                {"tweens_running", e.GetTweens().Count()},
                {"ref_tokens", engine::Life::Live()},
                {"markers", markers},
                {"marker_list", markerList},
                {"dispatch_queue", game::EventProcessor::Queued()},
                {"log_lines", e.GetLog().All().size()},
                {"held_sounds", audio ? Json(audio->HeldOneShots()) : Json(nullptr)},
                {"held_links", opener ? Json(opener->Held()) : Json(nullptr)},
                {"held_events", c.rt.Analytics().Held()},
                {"audio_calls", audio ? Json(audio->Calls().size()) : Json(nullptr)},
                {"nav_builds", kit::NavMesh::KeptBuilds()},
                {"prefs_keys", e.Prefs().All().size()}});
}

}  // namespace

void RegisterPerfCommands() {
  Commands()["rss"] = RssQuery;
  Commands()["wall"] = WallQuery;
  Commands()["stats"] = StatsQuery;
}

}  // namespace app
