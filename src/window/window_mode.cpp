// The game in a window, and driver scripts drawn off screen, over the platform's screen.
//
// Window controls: the engine's keys (C, Escape, Space, R, W A S D, Q, E, G, H, 1-9, Tab, Enter)
// go down on press and stay held until release. The mouse works the widgets with the same
// pointer events the driver sends. While a level is played (scene "Map") and no panel but the
// HUD is up, the pointer is taken for mouse look and the buttons fire (left) and zoom (right);
// Escape pauses the level (the pause screen has the pointer) and resumes it, a pause or result
// screen hands the pointer back by itself, and after the window lost focus a click on the view
// takes it again without firing (see window::WindowInput). A shown ad covers the screen with
// its countdown and a SKIP button, and Space saves a capture where the scene has a capture tool.
// Fingers and game controllers work too (see WindowInput and PadInput). The window takes the
// stored screen settings (shape, vsync, frame cap, the frame rate in the corner) when it opens
// and at each "settings changed" (window/screen_settings.h); --fps N wins over cap and vsync.
// Each session records itself (app::SessionRecorder) unless told not to; --replay shows a
// recording instead of taking input, at its own pace.
#include "app/commands.h"
#include "window/window_mode.h"
#include "app/window_loader.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/driver.h"
#include "app/session_recorder.h"
#include "app/session_replay.h"
#include "game/data/settings.h"
#include "window/frame_log.h"
#include "window/frame_pacer.h"
#include "window/screen_settings.h"
#include "window/world_view.h"
#include "platform/ad_simulator.h"
#include "platform/clocks.h"
#include "platform/install_paths.h"
#include "window/render_ad_overlay.h"
#include "window/render_capture.h"
#include "window/render_input.h"
#include "window/render_window.h"
#include "window/sdl_audio_backend.h"

namespace window {
using namespace app;
namespace {

constexpr float kMaxFrameSeconds = 0.1f;  // a stall must not throw the game a huge step
constexpr const char* kLevelScene = "Map";
constexpr double kWindowAdSeconds = 5;

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class WindowLoop {
 public:
  WindowLoop(window::GameScreen& screen, Runtime& rt, window::AdOverlay& ad, bool verbose,
             Clock::time_point started, int fixedFps)
      : screen_(screen), rt_(rt), e_(rt.Engine()), verbose_(verbose), started_(started), fixedFps_(fixedFps) {
    input_.SetAdOverlay(&ad);
    // The screen settings as the save has them at the first frame (a replay's save is in by
    // then), and again each time they change.
    settingsChanged_ = true;
    settings_ = game::ListenToSettings([this] { settingsChanged_ = true; });
    screen_.SetCornerSource([this] { return showFrameRate_ ? frameRateText_ : std::string(); });
    std::string why;
    if (!input_.OpenPads(rt.DataDir(), &why)) std::cerr << "ravelmoor: no game controllers: " << why << "\n";
    else if (!why.empty()) std::cerr << "ravelmoor: " << why << "\n";
  }
  // Records each frame (Begin and Started are the caller's).
  void SetRecorder(SessionRecorder* r) { recorder_ = r; }
  // Plays a recording instead of the player's input; the window only shows it.
  void SetReplay(SessionReplay* r) { replay_ = r; }

  int Run() {
    Clock::time_point last = Clock::now();
    FrameLog log(verbose_);
    bool first = true;
    while (!quit_) {
      const Clock::time_point frameStart = Clock::now();
      SDL_Event ev;
      if (replay_) {
        while (SDL_PollEvent(&ev))
          if (ev.type == SDL_QUIT) quit_ = true;
        if (quit_) break;
        // The recorded pace: each frame waits out its delta.
        const double wait = replay_->NextDelta() * 1000.0 - Millis(Clock::now() - last);
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait));
        last = Clock::now();
        // A session that ended with quitting still has its end to check.
        if (!replay_->Step()) break;
      } else {
        while (SDL_PollEvent(&ev)) Handle(ev);
        if (quit_) break;
        const Clock::time_point now = Clock::now();
        const float dt = std::clamp(static_cast<float>(std::chrono::duration<double>(now - last).count()), 0.f,
                                    kMaxFrameSeconds);
        last = now;
        input_.Refresh(e_, dt);
        if (auto* clock = rt_.FrameClock()) clock->Set(platform::SystemClock().NowLocalTicks());
        if (recorder_) recorder_->BeginFrame(dt);
        e_.Tick(dt);
        if (recorder_) recorder_->EndFrame();
        if (e_.QuitRequested()) break;
        UpdateLook();
      }
      if (settingsChanged_) FollowScreenSettings();

      const bool minimized = SDL_GetWindowFlags(screen_.Window()) & SDL_WINDOW_MINIMIZED;
      if (minimized) {
        SDL_Delay(15);  // nothing to show; do not spin
        continue;
      }
      // A screen that shows nothing new is not drawn again (menus at rest cost next to nothing).
      // A scene that came in this frame keeps the last picture up until its first frame has set
      // it up: drawn now, a level showed empty counters and no weapon for as long as its first
      // real picture took to draw (most of a second with a cold model cache).
      const bool swapped = !e_.SceneNotYetRun() && screen_.DrawIfChanged(e_, input_.Highlights());
      if (swapped) screen_.Present();

      const Clock::time_point done = Clock::now();
      if (first && verbose_) std::cerr << "window: first frame " << Millis(done - started_) << " ms after start\n";
      first = false;
      log.Add(done, swapped, Millis(done - frameStart));
      // The corner's frame rate: twice a second, over the frames since.
      ++rateFrames_;
      rateBusy_ += Millis(done - frameStart);
      if (done - rateFrom_ >= std::chrono::milliseconds(500)) {
        frameRateText_ = FrameRateText(rateFrames_ * 1000.0 / Millis(done - rateFrom_), rateBusy_ / rateFrames_,
                                       screen_.LastDrawCounts());
        rateFrom_ = done;
        rateFrames_ = 0;
        rateBusy_ = 0;
      }
      // A replay keeps the recorded pace above.
      if (!replay_) std::this_thread::sleep_until(pacer_.NextStart(frameStart, Clock::now(), swapped));
    }
    if (input_.LookTaken()) SDL_SetRelativeMouseMode(SDL_FALSE);
    return 0;
  }

 private:
  // Applies the stored screen settings when they differ from those applied last.
  void FollowScreenSettings() {
    settingsChanged_ = false;
    const game::DisplaySettings saved = game::SavedDisplay();
    if (applied_ && saved == *applied_) return;
    applied_ = saved;
    const ScreenPlan plan = PlanScreen(saved, screen_.RefreshRate(), fixedFps_);
    std::string why;
    pacer_ = ApplyScreen(screen_, plan, &why);
    showFrameRate_ = plan.showFrameRate;
    screen_.Invalidate();
    if (!why.empty()) std::cerr << "ravelmoor: " << why << "\n";
    if (verbose_)
      std::cerr << "window: " << (pacer_.Vsync() ? "vsync" : "no vsync") << ", paced at "
                << (pacer_.Unlimited() ? std::string("no cap") :
                                         std::to_string(1.0 / std::chrono::duration<double>(pacer_.Period()).count()))
                << " frames a second (display says " << screen_.RefreshRate() << ")\n";
  }

  void Handle(const SDL_Event& ev) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(screen_.Window(), &ww, &wh);
    const glm::ivec2 fb = screen_.FrameSize();
    // Mouse positions are in window units; the frame may have more pixels (high-density screens).
    const glm::vec2 toPixels(static_cast<float>(fb.x) / std::max(ww, 1), static_cast<float>(fb.y) / std::max(wh, 1));
    input_.Handle(e_, ev, screen_.View(), toPixels);
    if (input_.QuitRequested()) quit_ = true;
    // What the window showed may be gone (uncovered, resized, shown again).
    if (ev.type == SDL_WINDOWEVENT) screen_.Invalidate();
  }

  void UpdateLook() {
    const bool want = input_.WantLook(e_);
    if (want == input_.LookTaken()) return;
    // Without relative mouse support the pointer stays free.
    if (SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) != 0 && want) return;
    input_.SetLookTaken(e_, want);
    if (!want) {
      int w = 0, h = 0;
      SDL_GetWindowSize(screen_.Window(), &w, &h);
      SDL_WarpMouseInWindow(screen_.Window(), w / 2, h / 2);  // back where the panel is
    }
  }

  window::GameScreen& screen_;
  Runtime& rt_;
  engine::Engine& e_;
  SessionRecorder* recorder_ = nullptr;
  SessionReplay* replay_ = nullptr;
  bool verbose_;
  Clock::time_point started_;
  window::WindowInput input_{kLevelScene};
  int fixedFps_;
  FramePacer pacer_{60, false};
  std::optional<game::DisplaySettings> applied_;
  bool settingsChanged_ = false;
  engine::Connection settings_;
  bool showFrameRate_ = false;
  std::string frameRateText_;
  Clock::time_point rateFrom_ = Clock::now();
  int rateFrames_ = 0;
  double rateBusy_ = 0;
  bool quit_ = false;
};

// Opens the screen, or says in one line why not. A fixed frame rate turns vsync off. A window
// opens at the stored size and with the stored vsync; its loop gives it the rest.
bool OpenScreen(window::GameScreen& screen, bool offscreen, int fps = 0) {
  window::ScreenOptions o = GameScreenOptions(offscreen);
  o.vsync = fps <= 0;
  if (!offscreen) {
    const game::DisplaySettings saved = game::SavedDisplay();
    o.vsync = o.vsync && saved.vsync;
    if (saved.mode == game::WindowMode::Windowed && saved.size.width > 0 && saved.size.height > 0) {
      o.width = saved.size.width;
      o.height = saved.size.height;
    }
  }
  std::string err;
  if (!screen.Open(o, &err)) {
    std::cerr << "ravelmoor: " << err << "\n";
    return false;
  }
  if (!screen.Note().empty()) std::cerr << "ravelmoor: " << screen.Note() << "\n";
  return true;
}

// What every drawn run lays over the game: the simulated ad and the unsaved-progress notice.
void ShowOverTheGame(window::GameScreen& screen, Runtime& rt, window::AdOverlay& ad) {
  screen.SetAdOverlay(&ad);
  screen.SetNoticeSource([&rt] { return rt.StorageNotice(); });
}

bool HasFirstScene(Runtime& rt) {
  if (rt.Engine().HasScene(rt.Options().firstScene)) return true;
  std::cerr << "ravelmoor: no scene named " << rt.Options().firstScene << "\n";
  return false;
}

// The runtime, or null when another copy has the data folder; that is said on stderr and, for
// a player who started the game from a menu and would never see stderr, in a message box.
std::unique_ptr<Runtime> MakeRuntime(const RuntimeOptions& opts, bool tellInABox) {
  try {
    return std::make_unique<Runtime>(opts);
  } catch (const DataFolderInUse& busy) {
    std::cerr << "ravelmoor: " << busy.what() << "\n";
    if (tellInABox) {
      std::string sentence = busy.what();
      if (!sentence.empty()) sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Ravelmoor", (sentence + ".").c_str(), nullptr);
    }
    return nullptr;
  }
}

}  // namespace

window::ScreenOptions GameScreenOptions(bool offscreen) {
  window::ScreenOptions o;
  o.offscreen = offscreen;
  std::string why;
  const std::filesystem::path assets = platform::FindAssetFolder(platform::ExecutableFolder(), &why);
  if (assets.empty())
    std::cerr << "ravelmoor: " << why << "; the world is drawn without models\n";
  else
    o.modelFolder = (assets / "models").string();
  o.scenePictures = ArenaPictures();
  // The user's cache folder: the first start draws the pictures, later ones read them back.
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
    o.pictureCache = std::string(cache) + "/ravelmoor/pictures";
  else if (const char* home = std::getenv("HOME"); home && *home)
    o.pictureCache = std::string(home) + "/.cache/ravelmoor/pictures";
  return o;
}

int RunWindow(RuntimeOptions opts) {
  const Clock::time_point started = Clock::now();
  SessionReplay replay;
  std::unique_ptr<ReplayFolder> replayFolder;
  if (!opts.replayFile.empty()) {
    std::string why;
    // A set-up failure is the replay's one answer, as headless.
    if (!LoadReplay(opts.replayFile, replay, &why)) {
      std::cout << JsonLine(Json{{"error", why}}) << std::endl;
      return 2;
    }
    replayFolder = std::make_unique<ReplayFolder>(opts.dataDir);
    if (!replayFolder->Error().empty()) {
      std::cout << JsonLine(Json{{"error", replayFolder->Error()}}) << std::endl;
      return 2;
    }
    opts.dataDir = replayFolder->Path();
    opts = replay.Options(opts);
  } else {
    opts.simulatedClock = false;
    opts.frameClock = true;
    opts.utcOffsetTicks = platform::LocalUtcOffsetTicks();
    opts.watchStore = !opts.noRecord;
  }
  window::GameScreen screen;
  window::ScreenCapture capture(screen);
  opts.makeAudio = [](std::function<void(const std::string&)> logError, std::string* why)
      -> std::unique_ptr<engine::AudioBackend> {
    const std::filesystem::path assets = platform::FindAssetFolder(platform::ExecutableFolder(), why);
    if (assets.empty()) return nullptr;
    auto audio = std::make_unique<window::SdlAudioBackend>((assets / "audio").string(), std::move(logError));
    if (!audio->Open(why)) return nullptr;
    return audio;
  };
  opts.systemOpener = opts.replayFile.empty();
  opts.capture = &capture;
  // The data folder is taken before any window shows.
  std::unique_ptr<Runtime> rt = MakeRuntime(opts, true);
  if (!rt) return kDataFolderInUse;
  if (!OpenScreen(screen, false, opts.fps)) return kNoScreen;
  // The settings list the display's own sizes; a replay offers the list its session had.
  if (opts.replayFile.empty()) {
    std::vector<game::Resolution> modes;
    for (const glm::ivec2 m : screen.DisplayModes()) modes.push_back({m.x, m.y});
    game::StoreDisplayModes(modes);
  }
  ScreenViews views;
  views.Connect(screen);
  if (!HasFirstScene(*rt)) return 2;
  window::AdOverlay ad(rt->Ads());
  ShowOverTheGame(screen, *rt, ad);
  WindowLoop loop(screen, *rt, ad, opts.echoLog, started, opts.fps);
  if (!opts.replayFile.empty()) {
    replay.Start(*rt, opts.check);
    loop.SetReplay(&replay);
    loop.Run();
    int status = 0;
    std::cout << JsonLine(ReplayReport(replay, *rt, opts.replayFile, opts.check, &status)) << std::endl;
    return status;
  }
  // Long enough to be seen and skipped; headless runs keep the simulator's short default.
  rt->Ads().SetDuration(kWindowAdSeconds);
  std::unique_ptr<SessionRecorder> recorder;
  if (!opts.noRecord) {
    const bool inFolder = opts.recordFile.empty();
    const std::string path = inFolder ? NewSessionPath(SessionsFolder(rt->DataDir()), rt->Engine().Clock().NowLocalTicks())
                                      : opts.recordFile;
    recorder = std::make_unique<SessionRecorder>(*rt, path, inFolder);
    if (!recorder->Ok()) {
      std::cerr << "ravelmoor: cannot record the session: " << recorder->Error() << "\n";
      if (!inFolder) return 2;
      recorder.reset();
    }
  }
  if (recorder) recorder->Begin();
  rt->Start();
  if (recorder) {
    recorder->Started();
    loop.SetRecorder(recorder.get());
  }
  const int status = loop.Run();
  if (recorder) recorder->Finish();
  return status;
}

// A watched script run: each frame drawn and shown, no faster than 60 a second. The window's
// events are read and dropped (the script is the only input) so the window stays answering.
// With --verbose it logs its frames: the busy part of each is the engine's step and the script
// ("step"), the drawing ("draw") and the copy to the window ("show").
std::function<void()> WatchedFrame(window::GameScreen& screen, Runtime& rt) {
  using Clock = window::FramePacer::Clock;
  auto log = std::make_shared<FrameLog>(rt.Options().echoLog, std::vector<std::string>{"step", "draw", "show"});
  return [&screen, &rt, log, pacer = window::FramePacer(60, false), start = Clock::now()]() mutable {
    const Clock::time_point t0 = Clock::now();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    screen.Draw(rt.Engine());
    const Clock::time_point t1 = Clock::now();
    screen.Present();
    const Clock::time_point t2 = Clock::now();
    log->Add(t2, true, Millis(t2 - start), {Millis(t0 - start), Millis(t1 - t0), Millis(t2 - t1)});
    const Clock::time_point next = pacer.NextStart(start, t2, true);
    std::this_thread::sleep_until(next);
    start = std::max(next, Clock::now());
  };
}

int RunScriptRendered(RuntimeOptions opts, std::istream& script, std::ostream& out) {
  const bool watch = opts.watchScript;
  if (!watch) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  RegisterRenderCommands();
  window::GameScreen screen;
  window::ScreenCapture capture(screen);
  opts.capture = &capture;
  std::unique_ptr<Runtime> rt = MakeRuntime(opts, false);
  if (!rt) return kDataFolderInUse;
  if (!OpenScreen(screen, !watch, watch ? 60 : 0)) return kNoScreen;
  ScreenViews views;
  views.Connect(screen);
  if (!HasFirstScene(*rt)) return 2;
  window::AdOverlay ad(rt->Ads());
  ShowOverTheGame(screen, *rt, ad);
  // The frame rate's corner as a window shows it while the setting is on; here the frames the
  // script ran since the last drawn one, at the pace it ran them, and that frame's draws.
  struct Pace {
    long long frame;
    Clock::time_point at;
  } pace{rt->Engine().Time().frame, Clock::now()};
  screen.SetCornerSource([&screen, &rt, &pace] {
    const Pace now{rt->Engine().Time().frame, Clock::now()};
    const long long frames = std::max(now.frame - pace.frame, 1LL);
    const double ms = std::max(Millis(now.at - pace.at), 1e-3);
    pace = now;
    if (!game::SavedDisplay().showFrameRate) return std::string();
    return FrameRateText(static_cast<double>(frames) * 1000.0 / ms, ms / static_cast<double>(frames),
                         screen.LastDrawCounts());
  });
  rt->Start();
  window::GameScreen::SetForShots(&screen);
  Driver driver(*rt, out);
  if (watch) driver.SetAfterFrame(WatchedFrame(screen, *rt));
  const int status = driver.Run(script);
  window::GameScreen::SetForShots(nullptr);
  return status;
}

}  // namespace window
