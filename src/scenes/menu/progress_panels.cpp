// The hub's achievements and records.
#include <string>

#include "game/menu/achievements_panel.h"
#include "game/menu/records_panel.h"
#include "scenes/menu/menu_panels.h"
#include "scenes/menu/menu_widgets.h"

namespace scenes::menu {
namespace {

// Eight cards make a page. They are built once, and the size of the panel's Cards follows from
// this product.
constexpr int kCardColumns = 2, kCardRows = 4;
// Must stay below the spacing in BuildCard, 500 across and 110 down; at this size the gaps are 20
// and 14.
constexpr glm::vec2 kCardSize{480, 96};
constexpr glm::vec4 kBarBack{0.05f, 0.06f, 0.09f, 0.9f};
constexpr glm::vec4 kBarFill{0.3f, 0.75f, 0.4f, 1.f};

// One table column of the records: its centre and width.
struct Column {
  float x, width;
};
// The position here is also the cell's index within a row of RecordsPanel::Rows, so reordering the
// columns changes which cell is which. The last column ends at 370 + 115 = 485, inside the table's
// half width of 500.
constexpr Column kColumns[] = {{-420, 110}, {-280, 170}, {-90, 220}, {80, 140}, {200, 110}, {370, 230}};
constexpr float kHeaderY = 150, kRowStep = 34;

// The page buttons and the page count, placed as on the level list.
void PageControls(engine::SceneObject& o, game::PagedPanel& panel) {
  // Works on the PagedPanel base, so the achievements and the records share it. The panel keeps
  // the buttons' scene objects, not the buttons, which is enough to show or hide them; the page
  // label is kept as a label so its text can change.
  panel.PrePage = &TextButton(o, "PrePage", {-560, -45}, {90, 140}, "<", kButtonFill, [&panel] { panel.OnPrePageClick(); },
                              48.f)
                       .Object();
  panel.NextPage = &TextButton(o, "NextPage", {560, -45}, {90, 140}, ">", kButtonFill, [&panel] { panel.OnNextPageClick(); },
                               48.f)
                        .Object();
  panel.txtPage = &Label(o, "txtPage", {0, -300}, {300, 36}, "1 / 1", 24.f, kSoft);
}

// Places the card by its index, row by row, and fills the given record with pointers to its parts.
// Index 5 gives column 1 and row 2, so x = 250 and y = 120 - 220 = -100. The texts and the icon
// start empty.
void BuildCard(engine::SceneObject& parent, int index, game::AchievementCard& card) {
  const int col = index % kCardColumns, row = index / kCardColumns;
  auto& o = Rect(parent, "AchievementItem-" + std::to_string(index),
                 {-250.f + 500.f * static_cast<float>(col), 120.f - 110.f * static_cast<float>(row)}, kCardSize, kCardFill);
  card.Root = &o;
  card.Icon = &Picture(o, "Icon", {-192, 0}, {76, 76}, "");
  card.txtTitle = &Label(o, "txtTitle", {50, 26}, {380, 30}, "", 24.f, kGold, engine::TextLabel::Align::Left);
  card.txtText = &Label(o, "txtText", {50, -2}, {380, 22}, "", 17.f, kSoft, engine::TextLabel::Align::Left);
  auto& back = Rect(o, "ProgressBack", {-40, -28}, {200, 14}, kBarBack);
  // Built at the full 200 width of its background. The card keeps the UIRect, which carries size
  // and colour, instead of the scene object.
  card.Bar = Rect(back, "ProgressBar", {0, 0}, {200, 14}, kBarFill).GetComponent<engine::UIRect>();
  card.txtProgress = &Label(o, "txtProgress", {150, -28}, {160, 24}, "", 16.f, glm::vec4(1.f),
                            engine::TextLabel::Align::Right);
  card.Earned = &Picture(o, "Earned", {212, 26}, {30, 30}, "check", {0.4f, 0.9f, 0.5f, 1.f}).Object();
  card.Earned->SetActive(false);
}

}  // namespace

// The panel's fixed set of cards is made here and reached through Cards, so turning a page can
// refill them without creating objects.
game::AchievementsPanel& BuildAchievementsPanel(engine::SceneObject& canvas) {
  auto& o = FullPanel(canvas, "AchievementsPanel", "ACHIEVEMENTS");
  auto& panel = o.AddComponent<game::AchievementsPanel>();
  BackButton(o);
  panel.txtSummary = &Label(o, "txtSummary", {0, 185}, {600, 30}, "", 24.f, kSoft);
  auto& cards = Rect(o, "AchievementItems", {0, 0}, {1000, 460});
  // Sized before the loop, because BuildCard writes into an existing element and does not append
  // one.
  panel.Cards.resize(kCardColumns * kCardRows);
  for (int i = 0; i < kCardColumns * kCardRows; ++i) BuildCard(cards, i, panel.Cards[static_cast<size_t>(i)]);
  PageControls(o, panel);
  o.SetActive(false);
  return panel;
}

// The table is a grid of separate labels, kept row by row in Rows for the panel to write into.
// They all start empty, the header included.
game::RecordsPanel& BuildRecordsPanel(engine::SceneObject& canvas) {
  auto& o = FullPanel(canvas, "RecordsPanel", "RECORDS");
  auto& panel = o.AddComponent<game::RecordsPanel>();
  BackButton(o);
  panel.txtHeading = &Label(o, "txtHeading", {0, 192}, {600, 36}, "", 28.f, kSoft);
  auto& table = Rect(o, "RecordTable", {0, -20}, {1000, 400}, kCardFill);
  // The bound is inclusive because row 0 is the header: a page of N levels needs N + 1 rows. The
  // constant is the records panel's own, not the level list's in menu_data.h.
  for (int r = 0; r <= game::RecordsPanel::kLevelsPerPage; ++r) {
    std::vector<engine::TextLabel*> cells;
    // kHeaderY is meant on the panel, while cells are placed relative to the table, whose centre
    // lies at -20; adding 20 makes up for that. The header gets 150 + 20 = 170, the first level
    // 170 - 34 = 136.
    const float y = kHeaderY - kRowStep * static_cast<float>(r) + 20.f;  // in the table, 20 below the centre
    for (size_t c = 0; c < std::size(kColumns); ++c)
      cells.push_back(&Label(table, "Cell-" + std::to_string(r) + "-" + std::to_string(c), {kColumns[c].x, y},
                             {kColumns[c].width, 30}, "", r == 0 ? 20.f : 22.f, r == 0 ? kGold : glm::vec4(1.f)));
    panel.Rows.push_back(std::move(cells));
  }
  panel.txtRule = &Label(o, "txtRule", {0, -250}, {1000, 30}, "", 18.f, kSoft);
  PageControls(o, panel);
  o.SetActive(false);
  return panel;
}

}  // namespace scenes::menu
