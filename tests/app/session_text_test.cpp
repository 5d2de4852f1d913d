// The words of a session recording read back to exactly what was written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "app/session_recorder.h"
#include "app/session_text.h"
#include "engine/engine.h"
#include "support/driver_run.h"

namespace {

// The raw bits of a float. Comparing with == would take 0 and -0 as equal and miss a lost sign.
uint32_t Bits(float f) {
  uint32_t b = 0;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

TEST(SessionText, FloatsReadBackToTheSameBits) {
  // The last two are neighbouring floats around 1/60. Six significant digits would write both as
  // 0.0166667, so the text has to use as many digits as it takes to tell them apart.
  const float cases[] = {0.f, -0.f, 1.f / 60, 0.1f, 1e-40f /* denormal */, 3.4028235e38f, -123.456f,
                         std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         0.016666668f, 0.016666666f};
  for (float f : cases) {
    const std::string t = app::FloatText(f);
    SCOPED_TRACE(t);
    auto back = app::ParseFloatText(t);
    ASSERT_TRUE(back);
    EXPECT_EQ(Bits(*back), Bits(f));
  }
  EXPECT_EQ(app::FloatText(0.5f), "0.5");  // short where it can be
  // The whole text must be a number: an empty one, trailing letters or even a trailing space are
  // refused.
  for (const char* bad : {"", "1x", "one", "1 "}) EXPECT_FALSE(app::ParseFloatText(bad)) << bad;
}

TEST(SessionText, TextsOfAnyBytesAreOneWordAndReadBack) {
  // Texts that could be confused with the format itself: spaces, quotes, nothing at all, the x:
  // prefix, a leading #, and bytes that are not UTF-8. The length 8 keeps the zero byte inside its
  // string.
  const std::string cases[] = {"Cash", "two words", "quote\"inside", "", "x:looks-like-hex", "#hash",
                               std::string("nul\0byte", 8), "\xff\xfe not utf-8", "caf\xc3\xa9"};
  for (const std::string& s : cases) {
    const std::string w = app::TextWord(s);
    SCOPED_TRACE(w);
    // One word on a line among others.
    const auto words = app::SplitRecordLine("stored text " + w + " tail");
    // stored, text, the word and tail: a space inside the text must not split it into more.
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[2], w);
    auto back = app::ParseTextWord(w);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
  }
  EXPECT_EQ(app::TextWord("Cash"), "Cash");
  // An open quote, an odd number of hex digits, and letters that are not hex digits.
  for (const char* bad : {"\"open", "x:abc", "x:zz"}) EXPECT_FALSE(app::ParseTextWord(bad)) << bad;
}

TEST(SessionText, PathsFindTheSameObjectEvenWhenNamesRepeat) {
  engine::Engine e{engine::Platform{}};
  // Two roots share the name Panel and both have a child Button, so names alone cannot tell the
  // second pair from the first.
  e.RegisterScene("S", [](engine::Scene& s) {
    auto& a = s.CreateRoot("Panel");
    a.CreateChild("Button");
    auto& b = s.CreateRoot("Panel");
    b.CreateChild("Button");
    b.CreateChild("With space");
  });
  e.StartScene("S");
  const auto& roots = e.ActiveScene()->Roots();
  engine::SceneObject* objects[] = {roots[0].get(), roots[0]->Children()[0].get(), roots[1].get(),
                                    roots[1]->Children()[0].get(), roots[1]->Children()[1].get()};
  for (engine::SceneObject* o : objects) {
    // Each path must lead back to the very same object, compared by address.
    const std::string path = app::ObjectPath(e, *o);
    SCOPED_TRACE(path);
    EXPECT_EQ(app::FindByPath(e, path), o);
  }
  EXPECT_EQ(app::ObjectPath(e, *objects[1]), "Panel/Button");  // names where they lead back
  // Panel/Button would find the first panel's button, so the second is given by position: root 1,
  // child 0.
  EXPECT_EQ(app::ObjectPath(e, *objects[3]), "@s/1/0");
  // In turn: a root that is not there, an index that is not a number, an unknown prefix, and a
  // child of a button that has none.
  for (const char* bad : {"@s/9", "@s/x", "@q/0", "@s/1/0/0"}) EXPECT_EQ(app::FindByPath(e, bad), nullptr) << bad;
}

TEST(SessionFolder, KeepsTheNewestTenAndAtMostFiftyMegabytes) {
  namespace fs = std::filesystem;
  testsupport::TempDir dir;
  // Makes a session file for the given day of January. Resizing sets its length without the test
  // having to write megabytes.
  auto make = [&](int i, int64_t bytes) {
    char name[64];
    std::snprintf(name, sizeof name, "/session-2026-01-%02d_10-00-00-1.txt", i);
    const std::string path = dir.Path() + name;
    std::ofstream(path) << "x";
    fs::resize_file(path, static_cast<uintmax_t>(bytes));
    return path;
  };
  std::vector<std::string> paths;
  for (int i = 1; i <= 12; ++i) paths.push_back(make(i, 1000));
  std::ofstream(dir.Path() + "/notes.txt") << "not a session";
  app::PruneSessions(dir.Path(), paths.back());
  // Twelve small files are far below the size limit, so only the count matters: the days 1 and 2
  // go, the ten newest stay.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(fs::exists(paths[i]), i >= 2) << paths[i];
  EXPECT_TRUE(fs::exists(dir.Path() + "/notes.txt"));

  // Two big ones over the limit: the older goes, and the current one stays even alone too big.
  const std::string big = make(20, 30ll << 20), current = make(21, 60ll << 20);
  app::PruneSessions(dir.Path(), current);
  EXPECT_TRUE(fs::exists(current));
  EXPECT_FALSE(fs::exists(big));
  // The current file is 60 MB by itself, over the limit, so even the small files kept before have
  // to go.
  EXPECT_FALSE(fs::exists(paths[11]));
}

}  // namespace
