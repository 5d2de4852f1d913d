/*
 * Splits save key templates into plain text and brace parts, and rebuilds them as full key names.
 * Both Decl methods run the same Walk: Parts turns each mark into its enum value, and Name puts
 * the caller's texts in place of the marks, left to right.
 */
#include "game/data/save_keys.h"

#include <stdexcept>

namespace game::save {
namespace {

Part PartOfMark(std::string_view mark) {
  for (auto [part, text] : {std::pair{Part::Scene, Scene::kMark}, std::pair{Part::Level, Level::kMark},
                            std::pair{Part::Weapon, Weapon::kMark}, std::pair{Part::Achievement, Achievement::kMark},
                            std::pair{Part::Action, Action::kMark}})
    if (mark == text) return part;
  throw std::logic_error("save key part " + std::string(mark) +
                         " is not one of {scene}, {level}, {weapon}, {achievement}, {action}");
}

// Calls `text` for each run of plain text and `part` for each part of the template, in order.
template <class OnText, class OnPart>
void Walk(std::string_view name, OnText text, OnPart part) {
  // Relies on each '{' having its '}', which Key's constructor checks at compile time.
  // "Weapon-{weapon}-Lock" gives text "Weapon-", part "{weapon}", text "-Lock".
  size_t from = 0;
  for (size_t open = name.find('{'); open != std::string_view::npos; open = name.find('{', from)) {
    const size_t close = name.find('}', open);
    text(name.substr(from, open - from));
    part(name.substr(open, close - open + 1));
    from = close + 1;
  }
  text(name.substr(from));
}

}  // namespace

std::vector<Part> Decl::Parts() const {
  std::vector<Part> parts;
  Walk(name, [](std::string_view) {}, [&](std::string_view mark) { parts.push_back(PartOfMark(mark)); });
  return parts;
}

// Texts match parts by position only, so {"2", "5"} turns "SelectScene-{scene}-StarCount-{level}"
// into "SelectScene-2-StarCount-5". Too few or too many texts throw.
std::string Decl::Name(std::span<const std::string> parts) const {
  std::string out;
  size_t next = 0;
  Walk(
      name, [&](std::string_view text) { out += text; },
      [&](std::string_view mark) {
        if (next == parts.size())
          throw std::invalid_argument("save key " + std::string(name) + ": no text for " + std::string(mark));
        out += parts[next++];
      });
  if (next != parts.size())
    throw std::invalid_argument("save key " + std::string(name) + ": " + std::to_string(parts.size()) +
                                " texts for " + std::to_string(next) + " parts");
  return out;
}

}  // namespace game::save
