// The engine's signal: listeners in order, connections that end the listening when they go,
// listeners that connect and disconnect while the signal is sent, and either side going first.
#include "engine/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Connection;
using engine::Signal;

TEST(Signal, ListenersHearEverySendInTheOrderTheyCame) {
  Signal<int, const std::string&> s;
  std::vector<std::string> heard;
  s.Add([&](int n, const std::string& w) { heard.push_back("a" + std::to_string(n) + w); });
  Connection c = s.Connect([&](int n, const std::string& w) { heard.push_back("b" + std::to_string(n) + w); });
  s.Invoke(1, "x");
  s.Invoke(2, "y");
  EXPECT_EQ(heard, (std::vector<std::string>{"a1x", "b1x", "a2y", "b2y"}));
  EXPECT_EQ(s.Count(), 2u);
  EXPECT_TRUE(c.Connected());
}

TEST(Signal, AConnectionEndsTheListeningWhenItGoesOrIsMovedOrDisconnected) {
  Signal<> s;
  int a = 0, b = 0, c = 0;
  std::optional<Connection> scoped(s.Connect([&] { ++a; }));
  Connection moved = s.Connect([&] { ++b; });
  Connection kept = s.Connect([&] { ++c; });
  s.Invoke();
  scoped.reset();                  // its owner went
  Connection into = std::move(moved);  // the listening goes with the move, once
  EXPECT_FALSE(moved.Connected());
  s.Invoke();
  kept.Disconnect();
  kept.Disconnect();  // twice is harmless
  into = Connection();  // replaced: the old one ends
  s.Invoke();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(s.Count(), 0u);
}

TEST(Signal, ListenersMayDisconnectThemselvesAndOthersWhileItIsSent) {
  Signal<> s;
  std::vector<std::string> heard;
  Connection first, second, third;
  first = s.Connect([&] {
    heard.push_back("first");
    first.Disconnect();  // itself, inside its own call
  });
  second = s.Connect([&] {
    heard.push_back("second");
    third.Disconnect();  // one still to come
  });
  third = s.Connect([&] { heard.push_back("third"); });
  s.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
  heard.clear();
  s.Invoke();
  EXPECT_EQ(heard, std::vector<std::string>{"second"});
  EXPECT_EQ(s.Count(), 1u);
}

TEST(Signal, OneConnectedWhileItIsSentHearsTheNextSend) {
  Signal<int> s;
  std::vector<int> late;
  std::vector<Connection> made;
  s.Add([&](int n) {
    if (n == 1) made.push_back(s.Connect([&](int m) { late.push_back(m); }));
  });
  s.Invoke(1);
  EXPECT_TRUE(late.empty());
  s.Invoke(2);
  EXPECT_EQ(late, std::vector<int>{2});
}

TEST(Signal, EitherSideMayGoFirst) {
  Connection outlived;
  {
    Signal<> s;
    outlived = s.Connect([] {});
    EXPECT_TRUE(outlived.Connected());
  }
  EXPECT_FALSE(outlived.Connected());  // the signal went: the connection is only empty
  outlived.Disconnect();

  // The signal's owner destroyed by one of its listeners, in the middle of a send.
  auto owner = std::make_unique<Signal<>>();
  int after = 0;
  Connection c = owner->Connect([&] { owner.reset(); });
  Connection d = owner->Connect([&] { ++after; });
  owner->Invoke();
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(after, 0) << "a signal that is gone calls nobody more";
  EXPECT_FALSE(d.Connected());
}

TEST(Signal, ClearStopsEveryListener) {
  Signal<> s;
  int n = 0;
  s.Add([&] { ++n; });
  Connection c = s.Connect([&] { ++n; });
  s.Clear();
  s.Invoke();
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(c.Connected());
  s.Add([&] { ++n; });  // and it can be listened to again
  s.Invoke();
  EXPECT_EQ(n, 1);
}

}  // namespace
