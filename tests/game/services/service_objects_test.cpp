/*
 * Checks that the service objects placed in a scene outlive it. A scene is built with a Probe
 * object on either side of the services, then started and loaded again; the instances found after
 * the first frame must stay the ones in use, while the copies made by later loads disappear. The
 * second test starts the same scene and checks that the sound and ad managers hold the parts they
 * drive.
 */
#include "scenes/services_objects.h"

#include <gtest/gtest.h>

#include "game/data/event_processor.h"
#include "game/services/manager_ads.h"
#include "game/services/manager_sound.h"
#include "support/test_platform.h"

namespace {

// Notes that the object it sits on came up.
struct Probe : engine::Component {
  // Points at a counter in the fixture, which must outlive the scene; it goes up once for each
  // probe created.
  int* created;
  explicit Probe(int* c) : created(c) {}
  void Created() override { ++*created; }
};

class ServiceObjectsTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    engine().RegisterScene("Level", [this](engine::Scene& s) {
      s.CreateRoot("Before").AddComponent<Probe>(&before_);
      scenes::AddServiceObjects(s);
      s.CreateRoot("After").AddComponent<Probe>(&after_);
    });
  }
  int before_ = 0, after_ = 0;
};

TEST_F(ServiceObjectsTest, FirstSceneCopiesServeTheRunAndLaterCopiesRemoveThemselves) {
  engine().StartScene("Level");
  platform_.Frames(1);
  ASSERT_TRUE(game::ManagerSound::Instance.alive());
  ASSERT_TRUE(game::ManagerAds::Instance.alive());
  ASSERT_TRUE(game::EventProcessor::Instance().alive());
  game::ManagerSound* sound = game::ManagerSound::Instance.get();
  game::ManagerAds* ads = game::ManagerAds::Instance.get();
  game::EventProcessor* dispatcher = game::EventProcessor::Instance().get();
  // Being in the persistent scene is what lets the three live through the loads below.
  EXPECT_EQ(sound->Object().GetScene(), &engine().Persistent());
  EXPECT_EQ(ads->Object().GetScene(), &engine().Persistent());
  EXPECT_EQ(dispatcher->Object().GetScene(), &engine().Persistent());
  // Moving the services out of the scene must not keep its other objects from coming up.
  EXPECT_EQ(before_, 1);
  EXPECT_EQ(after_, 1);

  for (int load = 0; load < 2; ++load) {
    engine().LoadScene("Level");
    platform_.Frames(2);
    EXPECT_TRUE(game::ManagerSound::Instance.Is(sound));
    EXPECT_TRUE(game::ManagerAds::Instance.Is(ads));
    EXPECT_TRUE(game::EventProcessor::Instance().Is(dispatcher));
    // The scene's own copies are gone; the first ones are still there.
    EXPECT_EQ(engine().ActiveScene()->Find("ManagerSound"), nullptr);
    EXPECT_EQ(engine().ActiveScene()->Find("ManagerAds"), nullptr);
    EXPECT_EQ(engine().ActiveScene()->Find("EventProcessor"), nullptr);
    EXPECT_FALSE(sound->IsDestroyed());
    EXPECT_FALSE(ads->IsDestroyed());
    EXPECT_FALSE(dispatcher->IsDestroyed());
  }
  // One from the start and one from each of the two loads, 1 + 2 = 3: removing the spare copies
  // did not stop the probe that comes after them.
  EXPECT_EQ(after_, 3);
}

TEST_F(ServiceObjectsTest, FacadesAreWiredToTheirParts) {
  engine().StartScene("Level");
  platform_.Frames(1);
  game::ManagerSound& sound = *game::ManagerSound::Instance;
  ASSERT_TRUE(sound.BeiJingBoFangQi.alive());
  ASSERT_TRUE(sound.YinXiaoBoFangQi.alive());
  // Music and effects need separate players, since one loops and the other must not.
  EXPECT_NE(sound.BeiJingBoFangQi.get(), sound.YinXiaoBoFangQi.get());
  EXPECT_TRUE(sound.BeiJingBoFangQi->loop);
  EXPECT_FALSE(sound.YinXiaoBoFangQi->loop);
  EXPECT_EQ(sound.LianShaList.size(), 6u);
  EXPECT_TRUE(game::ManagerAds::Instance->ManagerKestraAds.alive());
  EXPECT_TRUE(platform_.Ads().ContentInit().has_value());
}

}  // namespace
