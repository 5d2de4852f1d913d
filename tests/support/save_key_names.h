#pragma once
// The names a declared save key takes with sample parts filled in, for tests that walk every
// key (game::save::kAll), and the kind of store value each rule is kept as.
#include <string>
#include <vector>

#include "engine/backends.h"
#include "game/data/save_keys.h"

namespace testsupport {

struct KeySamples {
  std::vector<int> scenes;
  std::vector<int> levels;
  std::vector<std::string> weapons;
  std::vector<std::string> achievements{"FirstKill", ""};
  std::vector<std::string> actions = {"Fire", "Weapon9"};
};

// One name for each combination of samples of the key's parts; a plain key has one name.
std::vector<std::string> KeyNames(const game::save::Decl& key, const KeySamples& samples);

// What the store holds for a key of this rule: booleans as ints, time stamps as text.
engine::PrefsStore::Kind StoredKind(const game::save::Rule& rule);

}  // namespace testsupport
