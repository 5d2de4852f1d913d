// The sound manifest (src/game/data/sound_clips.def) is the one list of clips: each of its
// clips is in assets/audio and nothing else is, scripts/make-sounds can read each line and
// has its recipe, and every clip the catalogue names is on it.
#include "game/data/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/catalogue.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::set<std::string> Manifest() {
  std::set<std::string> out;
  for (std::string_view c : game::clips::kAll) out.emplace(c);
  return out;
}

TEST(SoundManifest, EveryClipIsInTheAudioFolderAndNothingElseIs) {
  const std::set<std::string> clips = Manifest();
  EXPECT_EQ(clips.size(), std::size(game::clips::kAll)) << "a clip is listed twice";
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(std::string(RM_ASSET_DIR) + "/audio"))
    if (entry.path().extension() == ".ogg") files.insert(entry.path().stem().string());
  EXPECT_EQ(files, clips);
}

TEST(SoundManifest, TheSoundScriptReadsEveryLineAndHasItsRecipe) {
  const std::string script = Read(std::string(RM_SCRIPTS_DIR) + "/make-sounds");
  ASSERT_FALSE(script.empty());
  std::istringstream manifest(Read(std::string(RM_SCRIPTS_DIR) + "/../src/game/data/sound_clips.def"));
  // The form scripts/make-sounds matches; a line it cannot read stops it.
  const std::regex line(R"re(^SOUND_CLIP\(([A-Za-z0-9_]+), *"([^"]*)"\)$)re");
  std::set<std::string> listed;
  for (std::string l; std::getline(manifest, l);) {
    if (l.rfind("SOUND_CLIP", 0) != 0) continue;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(l, m, line)) << l;
    listed.insert(m[1]);
    const std::string recipe = m[2].str().substr(0, m[2].str().find(' '));
    ASSERT_FALSE(recipe.empty()) << l;
    EXPECT_NE(script.find("\n" + recipe + "() {"), std::string::npos) << "no recipe " << recipe << " for " << m[1];
  }
  EXPECT_EQ(listed, Manifest());
}

TEST(SoundManifest, EveryClipOfTheCatalogueIsListed) {
  const std::set<std::string> clips = Manifest();
  const game::Catalogue& c = game::Catalogue::Game();
  for (const game::WeaponData& w : c.weapons)
    for (const std::string& clip : {w.settings.shotClip, w.settings.reloadClip, w.settings.emptyClip})
      EXPECT_TRUE(clips.count(clip)) << w.name << ": " << clip;
  for (const game::MonsterKind& m : c.monsters) {
    std::vector<std::string> used{m.settings.hitClip};
    // A kind whose blows do no harm (a thrower) strikes silently; its throws have the sound.
    if (m.settings.attackDamage > 0) used.push_back(m.settings.attackClip);
    if (m.traits.throwRange > 0) used.push_back(m.traits.throwClip);
    if (m.traits.boss)
      for (const std::string& clip : {m.traits.bossTraits.tellClip, m.traits.bossTraits.slamClip, m.traits.bossTraits.callClip})
        used.push_back(clip);
    for (const std::string& clip : used) EXPECT_TRUE(clips.count(clip)) << m.name << ": " << clip;
  }
}

}  // namespace
