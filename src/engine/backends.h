#pragma once
// Interfaces the engine talks to; the platform layer supplies the implementations.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class SceneObject;
struct AudioPlacement;

// Persistent typed key-value store for the player's preferences.
class PrefsStore {
 public:
  enum class Kind { Int, Float, Text };
  using Value = std::variant<int32_t, float, std::string>;
  struct Entry {
    std::string key;
    Kind kind;
    Value value;
  };

  virtual ~PrefsStore() = default;
  // A key stored as another kind reads as the default.
  virtual int32_t GetInt(const std::string& key, int32_t def) = 0;
  virtual float GetFloat(const std::string& key, float def) = 0;
  virtual std::string GetString(const std::string& key, const std::string& def) = 0;
  // Each write is durable when the call returns.
  virtual void SetInt(const std::string& key, int32_t v) = 0;
  virtual void SetFloat(const std::string& key, float v) = 0;
  virtual void SetString(const std::string& key, const std::string& v) = 0;
  virtual bool HasKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  virtual std::optional<Entry> Find(const std::string& key) = 0;
  // Every stored entry, ordered by key.
  virtual std::vector<Entry> All() = 0;
};

const char* KindName(PrefsStore::Kind k);

// The device's local wall clock. Ticks are 100 ns steps since 0001-01-01 00:00 local time.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual int64_t NowLocalTicks() = 0;
  // Milliseconds since 1970-01-01 00:00 UTC, with fraction.
  virtual double NowUnixMillisUtc() = 0;
  // Called once a frame with the real frame time; a simulated clock moves on by it.
  virtual void OnFrame(double /*seconds*/) {}
};

// Analytics: an enabled flag, four configuration switches and custom events.
using EventValue = std::variant<std::string, int32_t>;
using EventParams = std::vector<std::pair<std::string, EventValue>>;
struct AnalyticsEvent {
  std::string name;
  EventParams params;
};

class AnalyticsService {
 public:
  enum class Result { Ok, NotInitialized, Disabled };
  virtual ~AnalyticsService() = default;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool on) = 0;
  virtual void SetLimitUserTracking(bool on) = 0;
  virtual void SetDeviceStatsEnabled(bool on) = 0;
  virtual void SetInitializeOnStartup(bool on) = 0;
  virtual Result SendEvent(const std::string& name, const EventParams& params) = 0;
  // Events accepted since the previous call (for the driver and tests).
  virtual std::vector<AnalyticsEvent> TakeRecent() = 0;
};

// Ad network: placements with readiness, content and a three-valued show result.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
enum class BannerPosition { TopCenter, TopLeft, TopRight, BottomCenter, BottomLeft, BottomRight, Center };

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual void InitializeContent(const std::string& gameId, bool testMode) = 0;
  virtual void InitializeBanner(const std::string& gameId, bool testMode) = 0;
  virtual void SetBannerPosition(BannerPosition pos) = 0;
  virtual bool IsReady(const std::string& placement) = 0;
  // Whether the placement's content is a showable ad.
  virtual bool HasShowableContent(const std::string& placement) = 0;
  // Shows the ad; onFinish is called in a later frame, on the main thread.
  virtual void Show(const std::string& placement, std::function<void(ShowResult)> onFinish) = 0;
  virtual void ShowBanner(const std::string& placement, std::function<void()> onShown,
                          std::function<void()> onHidden) = 0;
  virtual void HideBanner() = 0;
  // Driven by the engine once a frame with the real frame time.
  virtual void Update(double seconds) = 0;
};

// Hands an address to the system (browser, store app).
class AddressOpener {
 public:
  virtual ~AddressOpener() = default;
  virtual void Open(const std::string& address) = 0;
};

// Who asked for a one-shot, for back ends that keep a record of what was played: the name of
// the source's object, and whether it is heard from there (a spatial source with a listener).
struct SoundOrigin {
  std::string_view object;
  bool placed = false;
};

// Plays audio for the engine's audio sources. Source ids are stable for a source's life.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Play(int source, const std::string& clip, bool loop, float volume, bool mute) = 0;
  virtual void Stop(int source) = 0;
  virtual void SetMute(int source, bool mute) = 0;
  virtual void SetVolume(int source, float volume) = 0;
  virtual void PlayOneShot(int source, const std::string& clip, float volume, bool mute,
                           const SoundOrigin& from) = 0;
  // Where the source's sounds from now on are heard (spatial sources); centred until told.
  virtual void Place(int, const AudioPlacement&) {}
};

// Draws the scene as a camera object sees it (looking along its local +z) into a picture of
// its own, away from the screen, and writes pictures as PNG files. Only where there is a
// renderer; headless runs have none.
class CameraCapture {
 public:
  virtual ~CameraCapture() = default;
  // clear: the colour (0..1, alpha kept) the picture starts from; none: the view's own sky.
  // rgba gets w*h pixels, four bytes each, top row first.
  virtual bool Render(const SceneObject* camera, int w, int h, const std::optional<glm::vec4>& clear,
                      std::vector<uint8_t>& rgba, std::string* error) = 0;
  // Creates or replaces the file; the folder must already exist.
  virtual bool SavePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba,
                       std::string* error) = 0;
};

struct Platform {
  PrefsStore* prefs = nullptr;
  WallClock* clock = nullptr;
  AnalyticsService* analytics = nullptr;
  AdNetwork* ads = nullptr;
  AddressOpener* opener = nullptr;
  AudioBackend* audio = nullptr;
  CameraCapture* capture = nullptr;  // null without a renderer
  std::string dataPath;
};

}  // namespace engine
