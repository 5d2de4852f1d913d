/*
 * Turns a declared save key into concrete names and tells which kind of store value its rule is
 * kept as. Names come from a cross product: each part of the key multiplies the lists built so far
 * by that part's samples. The finished lists then go to the key's own Name, in part order.
 */
#include "support/save_key_names.h"

namespace testsupport {

std::vector<std::string> KeyNames(const game::save::Decl& key, const KeySamples& samples) {
  using game::save::Part;
  // Starts with one empty list, not none; otherwise the loops below would never produce anything.
  std::vector<std::vector<std::string>> filled{{}};
  for (Part part : key.Parts()) {
    std::vector<std::string> texts;
    switch (part) {
      case Part::Scene:
        for (int s : samples.scenes) texts.push_back(std::to_string(s));
        break;
      case Part::Level:
        for (int l : samples.levels) texts.push_back(std::to_string(l));
        break;
      case Part::Weapon:
        texts = samples.weapons;
        break;
      case Part::Achievement:
        texts = samples.achievements;
        break;
      case Part::Action:
        texts = samples.actions;
        break;
    }
    std::vector<std::vector<std::string>> longer;
    // Scenes 1 and 2 followed by weapons A and B give 1A, 1B, 2A, 2B; a part without samples
    // leaves no names.
    for (const auto& parts : filled)
      for (const auto& t : texts) {
        longer.push_back(parts);
        longer.back().push_back(t);
      }
    filled = std::move(longer);
  }
  std::vector<std::string> names;
  for (const auto& parts : filled) names.push_back(key.Name(parts));
  return names;
}

engine::PrefsStore::Kind StoredKind(const game::save::Rule& rule) {
  using Kind = engine::PrefsStore::Kind;
  struct {
    Kind operator()(const game::save::Int&) const { return Kind::Int; }
    Kind operator()(const game::save::Bool&) const { return Kind::Int; }
    Kind operator()(const game::save::Float&) const { return Kind::Float; }
    Kind operator()(const game::save::Text&) const { return Kind::Text; }
    Kind operator()(const game::save::Ticks&) const { return Kind::Text; }
  } kind;
  return std::visit(kind, rule);
}

}  // namespace testsupport
