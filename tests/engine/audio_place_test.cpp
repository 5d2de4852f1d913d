// Spatial sources heard from the listener: pan by side, fade by distance, scaled by the blend.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"

namespace {

struct PlacingOut : engine::AudioBackend {
  std::vector<std::string> calls;
  engine::AudioPlacement last;
  void Play(int, const std::string& clip, bool, float, bool) override { calls.push_back("play " + clip); }
  void Stop(int) override {}
  void SetMute(int, bool) override {}
  void SetVolume(int, float) override {}
  std::vector<std::pair<std::string, bool>> origins;  // each one-shot's object and whether placed
  void PlayOneShot(int, const std::string& clip, float, bool, const engine::SoundOrigin& from) override {
    calls.push_back("shot " + clip);
    origins.emplace_back(from.object, from.placed);
  }
  void Place(int, const engine::AudioPlacement& p) override {
    calls.push_back("place");
    last = p;
  }
};

struct PlaceCase {
  const char* name;
  float listenerYaw;  // degrees; 0 looks along +Z, 90 along +X
  glm::vec3 source;   // the listener stands at the origin
  float blend;
  float pan, gain;
};

class AudioPlaceTest : public ::testing::TestWithParam<PlaceCase> {
 protected:
  AudioPlaceTest() : e(Platform()) {}
  engine::Platform Platform() {
    engine::Platform p;
    p.audio = &out;
    return p;
  }
  PlacingOut out;
  engine::Engine e;
};

TEST_P(AudioPlaceTest, OneShotIsHeardFromWhereTheSourceIs) {
  const PlaceCase& c = GetParam();
  engine::AudioSource* src = nullptr;
  e.RegisterScene("s", [&](engine::Scene& s) {
    engine::SceneObject& ears = s.CreateRoot("Ears");
    ears.local.euler = {0, c.listenerYaw, 0};
    ears.AddComponent<engine::AudioListener>();
    engine::SceneObject& o = s.CreateRoot("Speaker");
    o.local.position = c.source;
    src = &o.AddComponent<engine::AudioSource>();
    src->spatialBlend = c.blend;
  });
  e.StartScene("s");
  src->PlayOneShot("bang");
  EXPECT_EQ(out.origins, (std::vector<std::pair<std::string, bool>>{{"Speaker", c.blend > 0}}));
  const bool centred = c.pan == 0 && c.gain == 1;
  // The back end hears where first, and only when it is not the centre it assumes.
  const std::vector<std::string> expected =
      centred ? std::vector<std::string>{"shot bang"} : std::vector<std::string>{"place", "shot bang"};
  EXPECT_EQ(out.calls, expected);
  if (!centred) {
    EXPECT_NEAR(out.last.pan, c.pan, 1e-4);
    EXPECT_NEAR(out.last.gain, c.gain, 1e-4);
  }
}

// The default minimum distance is 3: full gain within it, then 3 / distance.
INSTANTIATE_TEST_SUITE_P(
    Engine, AudioPlaceTest,
    ::testing::Values(PlaceCase{"RightClose", 0, {3, 0, 0}, 1, 1, 1}, PlaceCase{"LeftFar", 0, {-6, 0, 0}, 1, -1, 0.5f},
                      PlaceCase{"Ahead", 0, {0, 0, 12}, 1, 0, 0.25f},
                      PlaceCase{"Behind", 0, {0, 0, -1}, 1, 0, 1},
                      PlaceCase{"TurnedRight", 90, {0, 0, -6}, 1, 1, 0.5f},
                      PlaceCase{"TurnedAhead", 90, {6, 0, 0}, 1, 0, 0.5f},
                      PlaceCase{"Overhead", 0, {0, 6, 0}, 1, 0, 0.5f},
                      PlaceCase{"DiagonalRight", 0, {4, 0, 4}, 1, 0.70710677f, 0.53033006f},
                      PlaceCase{"HalfBlend", 0, {6, 0, 0}, 0.5f, 0.5f, 0.75f},
                      PlaceCase{"NotSpatial", 0, {30, 0, 0}, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioPlace, WithoutAListenerEverySourceIsCentred) {
  PlacingOut out;
  engine::Platform p;
  p.audio = &out;
  engine::Engine e(p);
  engine::AudioSource* src = nullptr;
  engine::SceneObject* ears = nullptr;
  e.RegisterScene("s", [&](engine::Scene& s) {
    ears = &s.CreateRoot("Ears");
    ears->AddComponent<engine::AudioListener>();
    engine::SceneObject& o = s.CreateRoot("Speaker");
    o.local.position = {9, 0, 0};
    src = &o.AddComponent<engine::AudioSource>();
  });
  e.StartScene("s");
  src->PlayOneShot("a");
  ears->SetActive(false);  // the listener goes with its object
  src->PlayOneShot("b");
  EXPECT_EQ(out.origins, (std::vector<std::pair<std::string, bool>>{{"Speaker", true}, {"Speaker", false}}));
  EXPECT_EQ(out.last, engine::AudioPlacement{});
  // Back to the centre is news to the back end; staying there is not.
  src->PlayOneShot("c");
  EXPECT_EQ(out.calls, (std::vector<std::string>{"place", "shot a", "place", "shot b", "shot c"}));
}

}  // namespace
