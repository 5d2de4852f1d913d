// The game in a window, and driver scripts drawn off screen, over the platform's screen.
//
// Window controls: the engine's keys (C, Escape, Space, R, W A S D, Q, E, G, H, 1-9, Tab, Enter)
// go down on press and stay held until release. The mouse works the widgets with the same
// pointer events the driver sends. While a level is played (scene "Map") and no panel but the
// HUD is up, the pointer is taken for mouse look and the buttons fire (left) and zoom (right);
// Escape hands the pointer back, a click on the view takes it again, and a pause or result
// screen hands it back by itself (see platform::WindowInput).
#include "app/window_mode.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "app/driver.h"
#include "kit/enemy.h"
#include "kit/kit_world.h"
#include "kit/player.h"
#include "kit/weapons.h"
#include "platform/render_input.h"
#include "platform/render_window.h"

namespace app {
namespace {

// Exit status when there is no display or no usable OpenGL, so scripts can fall back.
constexpr int kNoScreen = 3;
constexpr float kMaxFrameSeconds = 0.1f;  // a stall must not throw the game a huge step
constexpr double kMinFrameMillis = 4;      // at most 250 frames a second
constexpr const char* kLevelScene = "Map";

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// ---- the level in 3D: the kit's arena, monsters and the weapon in hand as lit boxes ----

uint32_t NameHash(std::string_view s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// The number at the end of a variant's name ("Head2" -> 2).
int VariantIndex(const std::string& name) {
  size_t i = name.size();
  while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
  return i < name.size() ? std::stoi(name.substr(i)) : 0;
}

glm::mat4 Place(const glm::mat4& frame, glm::vec3 centre, glm::vec3 size) {
  return glm::scale(glm::translate(frame, centre), size);
}

platform::WorldBox Box(const glm::mat4& frame, glm::vec3 centre, glm::vec3 size, glm::vec3 colour) {
  platform::WorldBox b;
  b.transform = Place(frame, centre, size);
  b.colour = glm::vec4(colour, 1.f);
  return b;
}

glm::vec3 ArenaColour(const kit::ArenaBox& b) {
  if (b.kind == kit::BoxKind::kFloor) return b.name == "Ground" ? glm::vec3(0.36f, 0.4f, 0.32f) : glm::vec3(0.5f, 0.46f, 0.38f);
  if (b.name.find("Wall") != std::string::npos) return {0.5f, 0.48f, 0.45f};
  static const glm::vec3 kObstacles[] = {
      {0.55f, 0.42f, 0.28f}, {0.3f, 0.45f, 0.55f}, {0.56f, 0.55f, 0.5f}, {0.6f, 0.54f, 0.38f}, {0.42f, 0.5f, 0.36f}};
  return kObstacles[NameHash(b.name) % std::size(kObstacles)];
}

class LevelView {
 public:
  // False without a main camera: nothing 3D to show.
  bool Describe(engine::Engine& e, platform::WorldFrame& f) {
    engine::SceneObject* cam = e.FindWithTag("MainCamera");
    if (!cam || cam->IsDestroyed() || !cam->ActiveInHierarchy()) return false;
    // Hit flashes and falls are only animated when every frame is drawn (the window); shots
    // taken now and then show the state as it is.
    const long long frame = e.Time().frame;
    const bool continuous = frame == lastFrame_ + 1 || frame == lastFrame_;
    lastFrame_ = frame;
    now_ = e.Time().time;

    f.camera = cam->WorldMatrix();
    const kit::PlayerController* player = kit::FindPlayer(e);
    const kit::WeaponSet* weapons = kit::FindWeaponSet(e);
    const bool zoomed = player && player->zoomed;
    const bool scoped = zoomed && weapons && weapons->CurrentUsesZoom();
    f.fovDegrees = scoped ? 20.f : zoomed ? 40.f : 60.f;

    if (const kit::NavWorld* world = kit::FindNavWorld(e))
      for (const kit::ArenaBox& b : world->arena.Boxes()) {
        platform::WorldBox box = Box(glm::mat4(1.f), (b.min + b.max) / 2.f, b.max - b.min, ArenaColour(b));
        box.checkered = b.kind == kit::BoxKind::kFloor;
        f.boxes.push_back(box);
      }

    std::map<uint64_t, Seen> kept;
    for (kit::EnemyHealth* h : kit::FindEnemies(e)) {
      if (!h->Object().ActiveInHierarchy()) continue;
      auto it = seen_.find(h->Serial());
      Seen s = it != seen_.end() ? it->second : Seen{h->hitPoints};
      if (continuous && h->hitPoints < s.hitPoints) s.flashUntil = now_ + kFlashSeconds;
      s.hitPoints = h->hitPoints;
      if (h->Dead() && s.deadSince < 0) s.deadSince = continuous ? now_ : now_ - kFallSeconds;
      kept[h->Serial()] = s;
      AddMonster(*h, s, f);
    }
    seen_ = std::move(kept);

    if (weapons && !scoped && !(player && player->Dead())) AddWeaponInHand(*weapons, *cam, f);
    return true;
  }

 private:
  static constexpr double kFlashSeconds = 0.12;
  static constexpr double kFallSeconds = 0.45;

  struct Seen {
    float hitPoints = 0;
    double flashUntil = -1;
    double deadSince = -1;
  };

  void AddMonster(const kit::EnemyHealth& h, const Seen& s, platform::WorldFrame& f) const {
    const engine::SceneObject& o = h.Object();
    const engine::SceneObject* model = o.Child("Model");
    if (!model || !model->ActiveSelf()) return;
    glm::mat4 frame = o.WorldMatrix();
    if (h.Dead()) {
      // Falls over backwards from the feet, whichever death the kit gave it.
      const float fall = static_cast<float>(std::clamp((now_ - s.deadSince) / kFallSeconds, 0.0, 1.0));
      frame = glm::translate(frame, model->local.position + glm::vec3(0, 0.18f * fall, 0)) *
              engine::RotationFromEuler({-90.f * fall, model->local.euler.y, 0.f});
    } else {
      frame *= model->LocalMatrix();
    }
    const float flash = s.flashUntil > now_ ? 0.85f : 0.f;
    const float shade = h.Dead() ? 0.55f : 1.f;
    static const glm::vec3 kHeads[] = {{0.55f, 0.72f, 0.38f}, {0.78f, 0.6f, 0.46f}, {0.62f, 0.52f, 0.76f}};
    static const glm::vec3 kBodies[] = {{0.46f, 0.3f, 0.24f}, {0.3f, 0.36f, 0.52f}, {0.42f, 0.44f, 0.3f}};
    static const glm::vec3 kLegs[] = {{0.26f, 0.26f, 0.32f}, {0.36f, 0.3f, 0.2f}};
    for (const auto& part : model->Children()) {
      if (!part->ActiveSelf()) continue;
      const glm::mat4 at = frame * part->LocalMatrix();
      const int i = VariantIndex(part->name);
      const size_t start = f.boxes.size();
      if (part->name.rfind("Head", 0) == 0) {
        f.boxes.push_back(Box(at, {0, 0, 0}, glm::vec3(0.34f), kHeads[i % 3] * shade));
        for (float x : {-0.08f, 0.08f}) f.boxes.push_back(Box(at, {x, 0.04f, 0.17f}, {0.07f, 0.05f, 0.02f}, {0.9f, 0.8f, 0.2f}));
      } else if (part->name.rfind("Body", 0) == 0) {
        f.boxes.push_back(Box(at, {0, 0, 0}, {0.56f, 0.66f, 0.32f}, kBodies[i % 3] * shade));
        for (float x : {-0.36f, 0.36f}) f.boxes.push_back(Box(at, {x, -0.02f, 0.06f}, {0.14f, 0.6f, 0.14f}, kBodies[i % 3] * 0.85f * shade));
      } else if (part->name.rfind("Leg", 0) == 0) {
        for (float x : {-0.13f, 0.13f}) f.boxes.push_back(Box(at, {x, 0, 0}, {0.2f, 0.9f, 0.22f}, kLegs[i % 2] * shade));
      }
      for (size_t b = start; b < f.boxes.size(); ++b) f.boxes[b].flash = flash;
    }
  }

  static void AddWeaponInHand(const kit::WeaponSet& set, const engine::SceneObject& cam, platform::WorldFrame& f) {
    const kit::Weapon* w = set.Current();
    if (!w || !w->Object().ActiveInHierarchy()) return;
    // Where the weapon hangs, relative to the camera (recoil and bob come with it).
    glm::mat4 at = glm::inverse(cam.WorldMatrix()) * w->Object().WorldMatrix();
    at = glm::translate(at, {0.17f, set.Switching() ? -0.4f : -0.17f, 0.55f});
    at = glm::scale(at, glm::vec3(0.8f));
    if (set.Reloading()) at = glm::rotate(glm::translate(at, {0, -0.05f, 0}), glm::radians(25.f), {0, 0, 1});
    static const glm::vec3 kFinish[] = {{0.3f, 0.31f, 0.33f}, {0.36f, 0.38f, 0.26f}, {0.5f, 0.42f, 0.3f}, {0.18f, 0.18f, 0.2f}};
    const glm::vec3 body = kFinish[NameHash(w->Object().name) % std::size(kFinish)];
    const glm::vec3 metal{0.14f, 0.14f, 0.16f};
    f.held.push_back(Box(at, {0, 0, 0}, {0.07f, 0.09f, 0.36f}, body));
    f.held.push_back(Box(at, {0, 0.015f, 0.32f}, {0.03f, 0.03f, 0.3f}, metal));
    f.held.push_back(Box(at, {0, -0.1f, -0.1f}, {0.05f, 0.14f, 0.07f}, metal));
    if (w->scoped)
      f.held.push_back(Box(at, {0, 0.075f, 0}, {0.045f, 0.045f, 0.18f}, metal));
    else
      f.held.push_back(Box(at, {0, -0.09f, 0.08f}, {0.045f, 0.12f, 0.06f}, metal));
  }

  std::map<uint64_t, Seen> seen_;
  long long lastFrame_ = -2;
  double now_ = 0;
};

class WindowLoop {
 public:
  WindowLoop(platform::GameScreen& screen, engine::Engine& e, bool verbose, Clock::time_point started)
      : screen_(screen), e_(e), verbose_(verbose), started_(started) {}

  int Run() {
    Clock::time_point last = Clock::now();
    Clock::time_point statsFrom = last;
    int statFrames = 0;
    double busy = 0, worst = 0;
    bool first = true;
    while (!quit_) {
      const Clock::time_point frameStart = Clock::now();
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) Handle(ev);
      if (quit_) break;
      input_.Refresh(e_);

      const Clock::time_point now = Clock::now();
      const float dt = std::clamp(static_cast<float>(std::chrono::duration<double>(now - last).count()), 0.f,
                                  kMaxFrameSeconds);
      last = now;
      e_.Tick(dt);
      if (e_.QuitRequested()) break;
      UpdateLook();

      const bool minimized = SDL_GetWindowFlags(screen_.Window()) & SDL_WINDOW_MINIMIZED;
      if (minimized) {
        SDL_Delay(15);  // nothing to show; do not spin
        continue;
      }
      screen_.Draw(e_, input_.Highlights());
      screen_.Present();

      const Clock::time_point done = Clock::now();
      if (first && verbose_) std::cerr << "window: first frame " << Millis(done - started_) << " ms after start\n";
      first = false;
      ++statFrames;
      busy += Millis(done - frameStart);
      worst = std::max(worst, Millis(done - frameStart));
      if (verbose_ && done - statsFrom >= std::chrono::seconds(5)) {
        std::cerr << "window: " << statFrames * 1000.0 / Millis(done - statsFrom) << " frames a second, "
                  << busy / statFrames << " ms busy a frame, worst " << worst << " ms\n";
        statsFrom = done;
        statFrames = 0;
        busy = worst = 0;
      }
      // Vsync paces the loop on a display; where it is missing or only claimed, do not spin.
      const double spent = Millis(Clock::now() - frameStart);
      if (spent < kMinFrameMillis) SDL_Delay(static_cast<Uint32>(kMinFrameMillis - spent));
    }
    if (input_.LookTaken()) SDL_SetRelativeMouseMode(SDL_FALSE);
    return 0;
  }

 private:
  void Handle(const SDL_Event& ev) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(screen_.Window(), &ww, &wh);
    const glm::ivec2 fb = screen_.FrameSize();
    // Mouse positions are in window units; the frame may have more pixels (high-density screens).
    const glm::vec2 toPixels(static_cast<float>(fb.x) / std::max(ww, 1), static_cast<float>(fb.y) / std::max(wh, 1));
    input_.Handle(e_, ev, screen_.View(), toPixels);
    if (input_.QuitRequested()) quit_ = true;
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

  platform::GameScreen& screen_;
  engine::Engine& e_;
  bool verbose_;
  Clock::time_point started_;
  platform::WindowInput input_{kLevelScene};
  bool quit_ = false;
};

// Opens the screen, or says in one line why not.
bool OpenScreen(platform::GameScreen& screen, bool offscreen) {
  platform::ScreenOptions o;
  o.offscreen = offscreen;
  std::string err;
  if (!screen.Open(o, &err)) {
    std::cerr << "ravelmoor: " << err << "\n";
    return false;
  }
  if (!screen.Note().empty()) std::cerr << "ravelmoor: " << screen.Note() << "\n";
  return true;
}

bool HasFirstScene(Runtime& rt) {
  if (rt.Engine().HasScene(rt.Options().firstScene)) return true;
  std::cerr << "ravelmoor: no scene named " << rt.Options().firstScene << "\n";
  return false;
}

}  // namespace

int RunWindow(RuntimeOptions opts) {
  const Clock::time_point started = Clock::now();
  platform::GameScreen screen;
  if (!OpenScreen(screen, false)) return kNoScreen;
  LevelView level;
  screen.SetWorldSource([&level](engine::Engine& e, platform::WorldFrame& f) { return level.Describe(e, f); });
  opts.simulatedClock = false;
  opts.realAudio = true;
  opts.systemOpener = true;
  Runtime rt(opts);
  if (!HasFirstScene(rt)) return 2;
  rt.Start();
  WindowLoop loop(screen, rt.Engine(), opts.echoLog, started);
  return loop.Run();
}

int RunScriptRendered(RuntimeOptions opts, std::istream& script, std::ostream& out) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  platform::GameScreen screen;
  if (!OpenScreen(screen, true)) return kNoScreen;
  LevelView level;
  screen.SetWorldSource([&level](engine::Engine& e, platform::WorldFrame& f) { return level.Describe(e, f); });
  Runtime rt(opts);
  if (!HasFirstScene(rt)) return 2;
  rt.Start();
  platform::GameScreen::SetForShots(&screen);
  Driver driver(rt, out);
  const int status = driver.Run(script);
  platform::GameScreen::SetForShots(nullptr);
  return status;
}

}  // namespace app
