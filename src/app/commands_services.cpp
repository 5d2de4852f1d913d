// Driver commands for the services: what analytics, audio and the link opener received, and
// switches for the simulated ad network and the analytics service.
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/commands.h"
#include "app/driver.h"
#include "app/runtime.h"
#include "game/services/manager_sound.h"
#include "platform/ad_simulator.h"
#include "platform/address_openers.h"
#include "platform/recording_audio.h"

namespace app {
namespace {

// An integer stays a JSON number; everything else is read as a string, and std::get throws if the
// value holds some other type, which ends the run as an internal error.
Json ParamValue(const engine::EventValue& v) {
  if (const auto* i = std::get_if<int32_t>(&v)) return Json(*i);
  return Json(std::get<std::string>(v));
}

// events: the analytics events accepted since the previous `events`.
void Events(CommandContext& c) {
  ExpectArgs(c, 0, 0, "events");
  // Made an array up front so that no events answers [] and not null; the params object below does
  // the same for an event without parameters.
  Json list = Json::array();
  for (const auto& e : c.engine.Analytics().TakeRecent()) {
    Json params = Json::object();
    for (const auto& [key, value] : e.params) params[key] = ParamValue(value);
    list.push_back(Json{{"name", e.name}, {"params", params}});
  }
  c.answer(Json{{"events", list}});
}

// sounds: the music player's state and the one-shots asked for since the previous `sounds`.
void Sounds(CommandContext& c) {
  ExpectArgs(c, 0, 0, "sounds");
  // Stays null when there is no sound manager or it has no player, so a script can tell that from
  // a player that is merely stopped.
  Json music = nullptr;
  if (auto* sound = game::ManagerSound::Instance.get())
    if (auto* player = sound->BeiJingBoFangQi.get())
      music = Json{{"clip", player->clip}, {"playing", player->IsPlaying()}, {"mute", player->Mute()},
                   {"loop", player->loop}, {"volume", player->Volume()}};
  Json effects = Json::array();
  // Where sound plays for real nothing keeps the one-shots.
  std::vector<platform::RecordingAudio::OneShot> shots;
  if (platform::RecordingAudio* audio = c.rt.RecordedAudio()) shots = audio->TakeOneShots();
  for (const auto& shot : shots) {
    Json one{{"clip", shot.clip}, {"muted", shot.muted}, {"volume", shot.volume}};
    // Only a placed shot carries from, pan and gain; a reader of the answer has to test for the
    // keys.
    if (shot.placed) {
      one["from"] = shot.from;
      one["pan"] = shot.placement.pan;
      one["gain"] = shot.placement.gain;
    }
    effects.push_back(std::move(one));
  }
  c.answer(Json{{"music", music}, {"effects", effects}});
}

// links: the addresses opened since the previous `links`.
void Links(CommandContext& c) {
  ExpectArgs(c, 0, 0, "links");
  Json list = Json::array();
  // Without a recording opener the answer is an empty list, the same as when nothing was opened.
  if (platform::RecordingOpener* opener = c.rt.RecordedAddresses())
    for (auto& a : opener->TakeOpened()) list.push_back(std::move(a));
  c.answer(Json{{"links", list}});
}

// Matches the exact, lower-case words. Any other word throws, so a misspelt "on" ends the script
// with the usage text and is not taken as off.
bool OnOff(const std::string& word, const char* on, const char* off, const char* usage) {
  if (word == on) return true;
  if (word == off) return false;
  throw DriverError(std::string("usage: ") + usage);
}

// ads                                      -> {"ads": {"showing": placement or null}}
// ads interstitial|rewarded|banner ready|unready
// ads content showable|none
// ads outcome finished|skipped|failed
// ads duration SECONDS
void Ads(CommandContext& c) {
  constexpr const char* kUsage =
      "ads [interstitial|rewarded|banner ready|unready] [content showable|none] "
      "[outcome finished|skipped|failed] [duration SECONDS]";
  platform::AdSimulator& sim = c.rt.Ads();
  // Bare `ads` only reads the state and is the one form that answers; the switches below print
  // nothing when they succeed.
  if (c.args.empty()) {
    auto showing = sim.Current();
    c.answer(Json{{"ads", Json{{"showing", showing ? Json(showing->placement) : Json(nullptr)}}}});
    return;
  }
  // One switch a line, though the usage shows the groups side by side: `ads content none outcome
  // failed` has four arguments and is refused.
  ExpectArgs(c, 2, 2, kUsage);
  const std::string& what = c.args[0];
  const std::string& value = c.args[1];
  if (what == "interstitial" || what == "rewarded" || what == "banner") {
    // The script's words differ from the placement names: `ads rewarded unready` ends as
    // SetReady("rewardedVideo", false).
    const char* placement = what == "interstitial" ? "video" : what == "rewarded" ? "rewardedVideo" : "banner";
    sim.SetReady(placement, OnOff(value, "ready", "unready", "ads interstitial|rewarded|banner ready|unready"));
  } else if (what == "content") {
    sim.SetContentShowable(OnOff(value, "showable", "none", "ads content showable|none"));
  } else if (what == "outcome") {
    if (value == "finished")
      sim.SetOutcome(engine::ShowResult::Finished);
    else if (value == "skipped")
      sim.SetOutcome(engine::ShowResult::Skipped);
    else if (value == "failed")
      sim.SetOutcome(engine::ShowResult::Failed);
    else
      throw DriverError("usage: ads outcome finished|skipped|failed");
  } else if (what == "duration") {
    // ParseNumber has already refused trailing text and values that are not finite, so only the
    // sign is left to check: "1.5" and "0" pass, "2s" throws there, "-1" throws here.
    const double seconds = ParseNumber(value);
    if (seconds < 0) throw DriverError("ads duration: seconds must not be negative: " + value);
    sim.SetDuration(seconds);
  } else {
    throw DriverError(std::string("usage: ") + kUsage);
  }
}

// analytics on|off
void Analytics(CommandContext& c) {
  ExpectArgs(c, 1, 1, "analytics on|off");
  c.engine.Analytics().SetEnabled(OnOff(c.args[0], "on", "off", "analytics on|off"));
}

}  // namespace

// EnsureCommands calls this once, after the core commands. Each entry is assigned, so a word
// already registered would be replaced without notice.
void RegisterServiceCommands() {
  Commands()["events"] = Events;
  Commands()["sounds"] = Sounds;
  Commands()["links"] = Links;
  Commands()["ads"] = Ads;
  Commands()["analytics"] = Analytics;
}

}  // namespace app
