/*
 * Checks spending and granting cash against two witnesses: the balance DataManager holds and the
 * sequence of balances a listener is told. The fixture starts listening before each test and logs
 * into told, so a test can prove silence as well as a message. Setting the balance directly tells
 * nobody, which lets tests arrange it freely.
 */
#include "game/data/cash.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "game/data/data_manager.h"
#include "support/test_platform.h"

namespace {

using game::DataManager;

class CashTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    listening_ = game::ListenToCash([this](int cash) { told.push_back(cash); });
  }
  std::vector<int> told;  // every "cash changed", in order

 private:
  engine::Connection listening_;
};

TEST_F(CashTest, SpendingTakesThePriceOnlyWhenThePlayerHasIt) {
  struct Case {
    int cash, price;
    bool spent;
    int after;
  };
  // A price of 0 counts as spent and is told even though the balance stays; -5 is refused, so a
  // negative price cannot add cash.
  const Case cases[] = {
      {100, 100, true, 0},  {100, 40, true, 60}, {100, 101, false, 100},
      {0, 0, true, 0},      {100, -5, false, 100},
      {0, std::numeric_limits<int>::max(), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cash << " - " << c.price);
    DataManager::Instance().SetCash(c.cash);
    told.clear();
    EXPECT_EQ(game::TrySpendCash(c.price), c.spent);
    EXPECT_EQ(DataManager::Instance().Cash(), c.after);
    EXPECT_EQ(told, c.spent ? std::vector<int>{c.after} : std::vector<int>{}) << "a refusal tells nobody";
  }
}

TEST_F(CashTest, GrantsSaturateAndTellTheNewBalance) {
  DataManager::Instance().SetCash(std::numeric_limits<int>::max() - 10);
  game::AddCash(500);
  EXPECT_EQ(DataManager::Instance().Cash(), std::numeric_limits<int>::max());
  game::AddCash(-300);  // not a way to take cash
  EXPECT_EQ(DataManager::Instance().Cash(), std::numeric_limits<int>::max());
  EXPECT_EQ(told, std::vector<int>{std::numeric_limits<int>::max()});
}

TEST_F(CashTest, ListeningEndsWithItsConnection) {
  std::vector<int> other;
  {
    engine::Connection listening = game::ListenToCash([&](int cash) { other.push_back(cash); });
    DataManager::Instance().SetCash(10);
    game::AddCash(5);
  }
  // The inner connection ended with its block, so only the fixture's hears 20; the earlier 15 is
  // 10 + 5.
  game::AddCash(5);
  EXPECT_EQ(other, std::vector<int>{15});
  EXPECT_EQ(told, (std::vector<int>{15, 20}));
}

}  // namespace
