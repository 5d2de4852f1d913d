// The settings' tabs and pages, laid out on the reference canvas in the panel's own space.
#include "scenes/settings_panel.h"

#include <string>

#include "game/data/settings.h"
#include "game/menu/set_panel.h"
#include "kit/actions.h"
#include "scenes/widgets.h"

namespace scenes {
namespace {

using Page = game::SetPanel::Page;

// The centres sit at x = -315 and 315. With 570 wide columns the left one covers -600 to -30 and
// the right one 30 to 600, which leaves 40 units to each edge of the 1280 wide canvas and 60
// between the columns.
constexpr float kColumn = 315;  // the two columns' centres, either side
constexpr float kColumnWidth = 570;
constexpr float kHintSize = 17;
constexpr glm::vec2 kSwitchSize{90, 36};

// The slider gets its range here but no value, so the panel has to set one from the settings. The
// limits must be in the same unit as the value the panel reads back, for example 0 to 100 for the
// volumes but 0 to 1 for the sensitivity.
engine::Slider& SliderAt(engine::SceneObject& page, const std::string& name, glm::vec2 pos, float width, float min,
                         float max) {
  auto& s = Rect(page, name, pos, {width, 22}, kCardFill).AddComponent<engine::Slider>();
  s.minValue = min;
  s.maxValue = max;
  return s;
}

engine::Switch& SwitchAt(engine::SceneObject& page, const std::string& name, glm::vec2 pos) {
  return Rect(page, name, pos, kSwitchSize, kCardFill).AddComponent<engine::Switch>();
}

// pos is the centre of the box although the text is left-aligned, so the text starts at pos.x -
// width / 2. Captions line up only if that sum agrees, not their pos.x.
engine::TextLabel& Caption(engine::SceneObject& page, const std::string& name, glm::vec2 pos, float width,
                           std::string_view text) {
  return Label(page, name, pos, {width, 36}, text, 22.f, kGold, engine::TextLabel::Align::Left);
}

engine::TextLabel& Hint(engine::SceneObject& page, const std::string& name, glm::vec2 pos, std::string_view text,
                        float width = kColumnWidth) {
  return Label(page, name, pos, {width, 24}, text, kHintSize, kSoft);
}

// A switch on the right of its caption.
engine::Switch& SwitchRow(engine::SceneObject& page, const std::string& name, float x, float y, std::string_view text) {
  // x is the column's centre. The caption covers x - 285 to x + 145 and the switch x + 195 to x +
  // 285, so the row fills the 570 wide column exactly and a longer caption has 50 units before it
  // meets the switch.
  Caption(page, name + "Caption", {x - 70, y}, 430, text);
  return SwitchAt(page, name, {x + 240, y});
}

// "< VALUE >": a choice stepped through by its arrows; the value is returned.
engine::TextLabel& Stepper(engine::SceneObject& page, const std::string& name, glm::vec2 at, float width,
                           game::SetPanel& panel, void (game::SetPanel::*step)(int)) {
  // The click handlers outlive this call, so they hold the panel's address and the member pointer
  // by value. The panel must therefore live as long as its buttons.
  game::SetPanel* p = &panel;
  const float arrow = 44;
  // Each arrow stands 6 units clear of the value box, so the whole stepper is width + 100 wide.
  // With width 260 at x = 250 the value covers 120 to 380, this arrow 70 to 114 and the other 386
  // to 430.
  TextButton(page, name + "Prev", {at.x - width / 2 - arrow / 2 - 6, at.y}, {arrow, 36}, "<", kButtonFill,
             [p, step] { (p->*step)(-1); });
  TextButton(page, name + "Next", {at.x + width / 2 + arrow / 2 + 6, at.y}, {arrow, 36}, ">", kButtonFill,
             [p, step] { (p->*step)(1); });
  // The text starts empty because the value belongs to the panel, which writes it through the
  // returned label.
  return Label(page, "txt" + name, at, {width, 36}, "", 22.f);
}

// The page is as large as the canvas and centred on the panel, so positions on a page read as
// positions in the panel. The order of the calls fixes each page's index in Pages.
engine::SceneObject& PageObject(engine::SceneObject& panel, game::SetPanel& s, const std::string& name) {
  auto& page = Rect(panel, name, {0, 0}, kCanvas);
  s.Pages.push_back(&page);
  return page;
}

void GamePage(engine::SceneObject& page, game::SetPanel& s) {
  // The view, on the left.
  const float l = -kColumn;
  // Each slider group is a value text, its slider 30 lower and a hint 26 below that; the groups
  // repeat every 94 units. The text is left empty because it carries the current value.
  s.txtSens = &Label(page, "txtSens", {l, 118}, {kColumnWidth, 32}, "", 24.f);
  s.SenSlider = &SliderAt(page, "SenSlider", {l, 88}, kColumnWidth, kSensitivityRange.min, kSensitivityRange.max);
  Hint(page, "SensHint", {l, 62}, "How far the view turns for a move of the mouse or stick.");
  s.txtSmooth = &Label(page, "txtSmooth", {l, 24}, {kColumnWidth, 32}, "", 24.f);
  s.SmoothSlider = &SliderAt(page, "SmoothSlider", {l, -6}, kColumnWidth, kSmoothRange.min, kSmoothRange.max);
  Hint(page, "SmoothHint", {l, -32}, "How softly the view catches up with a turn: 0 turns at once.");
  s.txtFov = &Label(page, "txtFov", {l, -70}, {kColumnWidth, 32}, "", 24.f);
  // The limits come from the game's own constants, so the slider's ends follow when the permitted
  // field of view changes.
  s.FovSlider = &SliderAt(page, "FovSlider", {l, -100}, kColumnWidth, game::kMinFieldOfView, game::kMaxFieldOfView);
  Hint(page, "FovHint", {l, -126}, "Degrees of the world the view takes in from side to side.");
  s.InvertY = &SwitchRow(page, "InvertY", l, -172, "INVERT LOOK UP AND DOWN");
  s.FollowControl = &SwitchRow(page, "FollowControl", l, -222, "FOLLOW CONTROL");
  Hint(page, "FollowHint", {l, -256}, "The move pad jumps to where the thumb first lands.");

  // The sound and play, on the right: each volume with the switch that turns it off.
  const float r = kColumn;
  // Moved 60 left of the column's centre and cut to 450, the text and slider cover 30 to 480. That
  // leaves room for the switch at 510 to 600, level with the slider.
  s.txtMusicVolume = &Label(page, "txtMusicVolume", {r - 60, 118}, {450, 32}, "", 24.f);
  s.MusicVolume = &SliderAt(page, "MusicVolume", {r - 60, 88}, 450, 0, 100);
  s.Music = &SwitchAt(page, "Music", {r + 240, 88});
  s.txtEffectsVolume = &Label(page, "txtEffectsVolume", {r - 60, 40}, {450, 32}, "", 24.f);
  s.EffectsVolume = &SliderAt(page, "EffectsVolume", {r - 60, 10}, 450, 0, 100);
  s.Audio = &SwitchAt(page, "Audio", {r + 240, 10});
  Hint(page, "SoundHint", {r, -26}, "The switch beside each volume turns it off and on.");
  s.SwitchWhenEmpty = &SwitchRow(page, "SwitchWhenEmpty", r, -70, "SWITCH WEAPON WHEN EMPTY");
  s.ZoomToggles = &SwitchRow(page, "ZoomToggles", r, -120, "RIGHT BUTTON TOGGLES ZOOM");
  // Not a SwitchRow, as the stepper needs more room than a switch: the caption is cut to 310 and
  // ends at x = 340, and the left arrow begins at 370.
  Caption(page, "TouchControlsCaption", {r - 130, -170}, 310, "TOUCH CONTROLS");
  s.txtTouchControls = &Stepper(page, "TouchControls", {r + 155, -170}, 100, s, &game::SetPanel::OnTouchControlsStep);
  Hint(page, "TouchHint", {r, -204}, "AUTO shows them while you play by touch.");
}

void VideoPage(engine::SceneObject& page, game::SetPanel& s) {
  // One wide column instead of two: captions start at x = -450, and steppers and switches share
  // the centre 250. Rows are 60 apart.
  const float caption = -250, value = 250, width = 260;
  Caption(page, "WindowModeCaption", {caption, 110}, 400, "WINDOW MODE");
  s.txtWindowMode = &Stepper(page, "WindowMode", {value, 110}, width, s, &game::SetPanel::OnWindowModeStep);
  Caption(page, "ResolutionCaption", {caption, 50}, 400, "RESOLUTION");
  s.txtResolution = &Stepper(page, "Resolution", {value, 50}, width, s, &game::SetPanel::OnResolutionStep);
  Caption(page, "FrameCapCaption", {caption, -10}, 400, "FRAME RATE CAP");
  s.txtFrameCap = &Stepper(page, "FrameCap", {value, -10}, width, s, &game::SetPanel::OnFrameCapStep);
  Caption(page, "VsyncCaption", {caption, -70}, 400, "VSYNC");
  s.Vsync = &SwitchAt(page, "Vsync", {value, -70});
  Caption(page, "ShowFrameRateCaption", {caption, -130}, 400, "SHOW FRAME RATE");
  s.ShowFrameRate = &SwitchAt(page, "ShowFrameRate", {value, -130});
  Hint(page, "VideoHint", {0, -190}, "The window takes each change at once. The frame rate shows in its top left corner.",
       900);
  Hint(page, "ResolutionHint", {0, -220}, "Sizes are the display's own; borderless always fills the display.", 900);
}

void ControlsPage(engine::SceneObject& page, game::SetPanel& s) {
  // Two halves of ten rows hold 20 actions. A twenty-first would land at x = 768, off the canvas,
  // so more actions need more rows or a smaller step. The tenth row is at y = -268, just above the
  // reset button, so there is no space for another at this step.
  constexpr int kRows = 10;
  constexpr float kTop = 92, kStep = 40, kFont = 18;
  // Columns of a half: the action, its keys and mouse buttons, its pad buttons.
  constexpr float kName = -500, kKeys = -300, kPad = -117, kHalf = 634;
  // Both halves use the same column offsets, the second moved by 634, so its names start at x = 34
  // and its pad column ends at 597. The side goes into the header names to keep them distinct.
  for (int half = 0; half < 2; ++half) {
    const float dx = kHalf * static_cast<float>(half);
    const std::string side = half == 0 ? "Left" : "Right";
    Label(page, "ActionHeader" + side, {kName + dx, 125}, {200, 28}, "ACTION", kFont, kSoft, engine::TextLabel::Align::Left);
    Label(page, "KeysHeader" + side, {kKeys + dx, 125}, {190, 28}, "KEY OR MOUSE", kFont, kSoft);
    Label(page, "PadHeader" + side, {kPad + dx, 125}, {160, 28}, "PAD", kFont, kSoft);
  }
  game::SetPanel* p = &s;
  for (int i = 0; i < kit::kActionCount; ++i) {
    const auto a = static_cast<kit::Action>(i);
    // The integer division must happen before the cast, since it picks the half while the
    // remainder picks the row. Action 13 gives half 1 and row 3: dx = 634 and y = 92 - 120 = -28.
    const float dx = kHalf * static_cast<float>(i / kRows);
    const float y = kTop - kStep * static_cast<float>(i % kRows);
    const std::string name = kit::ActionName(a);
    Label(page, "BindingName-" + name, {kName + dx, y}, {200, 36}, game::ActionText(a), kFont, kGold,
          engine::TextLabel::Align::Left);
    // The action is captured by value, so each button reports its own row. The caption is empty
    // until the panel fills in the binding.
    auto& b = TextButton(page, "Binding-" + name, {kKeys + dx, y}, {190, 36}, "", kCardFill,
                         [p, a] { p->OnBindingClick(a); }, kFont);
    auto& pad = Label(page, "BindingPad-" + name, {kPad + dx, y}, {160, 36}, "", kFont, kSoft);
    // TextButton puts its caption on the button's own object, which is why the label can be
    // fetched from there. Keeping both lets the panel rewrite a binding's text without searching
    // by name.
    s.Bindings.push_back({a, &b, b.Object().GetComponent<engine::TextLabel>(), &pad});
  }
  TextButton(page, "ResetControls", {-450, -312}, {300, 44}, "RESET TO DEFAULTS", kBackFill,
             [p] { p->OnResetControlsClick(); }, 20.f);
  s.txtControlsNote = &Label(page, "txtControlsNote", {170, -312}, {860, 36}, "", kFont, kSoft);
}

}  // namespace

game::SetPanel& BuildSettingsContent(engine::SceneObject& panel) {
  // The component comes first because the tabs, steppers and pages all store its address or fill
  // in its fields.
  auto& s = panel.AddComponent<game::SetPanel>();
  struct Tab {
    const char* name;
    const char* caption;
    Page page;
  };
  // This order must match the order in which the pages are built below, so that one index means
  // the same page in Tabs, TabMarks and Pages.
  constexpr Tab kTabs[] = {{"TabGame", "GAME", Page::Game}, {"TabVideo", "VIDEO", Page::Video},
                           {"TabControls", "CONTROLS", Page::Controls}};
  float x = -230;
  game::SetPanel* p = &s;
  for (const Tab& t : kTabs) {
    // Copied out of the table so the handler holds the value itself; a reference to the local
    // table would dangle once this function returns.
    const Page page = t.page;
    s.Tabs.push_back(&TextButton(panel, t.name, {x, 170}, {200, 46}, t.caption, kButtonFill,
                                 [p, page] { p->ShowPage(page); }, 22.f));
    // The tab's lower edge is at y = 147 and this bar covers 141 to 145, a thin underline just
    // beneath it. It is a separate object, so it can be shown or hidden without touching the tab.
    s.TabMarks.push_back(&Rect(panel, std::string(t.name) + "Mark", {x, 143}, {200, 4}, kGold));
    x += 230;
  }
  GamePage(PageObject(panel, s, "PageGame"), s);
  VideoPage(PageObject(panel, s, "PageVideo"), s);
  ControlsPage(PageObject(panel, s, "PageControls"), s);
  return s;
}

}  // namespace scenes
