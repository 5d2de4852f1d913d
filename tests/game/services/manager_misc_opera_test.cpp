/*
 * Calls the link methods of ManagerMiscOpera and compares the address each hands to the platform's
 * opener. The bool argument picks the form of a store link: false gives the web page, true the
 * market: address for the store app. The privacy page has a single form.
 */
#include "game/services/manager_misc_opera.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/services/all_ads_id.h"
#include "support/test_platform.h"

namespace {

using game::AllAdsId;
using game::ManagerMiscOpera;

class ManagerMiscOperaTest : public testsupport::PlatformTest {};

TEST_F(ManagerMiscOperaTest, EachButtonOpensItsPage) {
  ManagerMiscOpera& links = ManagerMiscOpera::Instance();
  const std::string web = "https://play.example.com/store/apps/";
  struct Case {
    const char* what;
    std::function<void()> open;
    std::string address;
  };
  // Numbers 1 and 2 stand for other games. Any number tried outside them, here 0 and 7, falls back
  // to this game's own page.
  const Case cases[] = {
      {"details, web", [&] { links.OpenGameDetails(false); }, web + "details?id=com.corvinta.Ravelmoor"},
      {"details, app", [&] { links.OpenGameDetails(true); }, "market://details?id=com.corvinta.Ravelmoor"},
      {"developer, web", [&] { links.OpenGameDev(false); }, web + "dev?id=" + AllAdsId::DevId},
      {"developer, app", [&] { links.OpenGameDev(true); }, "market://dev?id=" + AllAdsId::DevId},
      {"other 1, web", [&] { links.OpenOtherGameDetails(false, 1); }, web + "details?id="},
      {"other 2, app", [&] { links.OpenOtherGameDetails(true, 2); }, "market://details?id="},
      {"other 7, app", [&] { links.OpenOtherGameDetails(true, 7); }, "market://details?id=com.corvinta.Ravelmoor"},
      {"other 0, web", [&] { links.OpenOtherGameDetails(false, 0); }, web + "details?id=com.corvinta.Ravelmoor"},
      {"privacy", [&] { links.OpenPrivacyPolicy(); }, AllAdsId::PrivacyPolicyUrl},
  };
  for (const Case& c : cases) {
    c.open();
    // Taking the list also empties it, so each case sees its own address alone. Comparing with a
    // list of one catches a page opened twice.
    EXPECT_EQ(platform_.Opener().TakeOpened(), std::vector<std::string>{c.address}) << c.what;
  }
}

TEST_F(ManagerMiscOperaTest, InstanceIsOneObject) { EXPECT_EQ(&ManagerMiscOpera::Instance(), &ManagerMiscOpera::Instance()); }

}  // namespace
