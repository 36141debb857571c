// The style interface: its scale rounding, what the interface itself
// answers, how the drawer's queries reach the style's operations and how a
// control finds its style.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/ZException.h"
#include "core/ZKeywordLists.h"
#include "core/ZString.h"
#include "gui/controls/ZControl.h"
#include "gui/styles/ZStyles.h"

namespace styles_test {

namespace {

// A style that implements only what the interface leaves pure, recording
// the slot a query reached.
class SlotStyle final : public ZStyles {
 public:
  using ZStyles::AdjustColor;
  using ZStyles::GetColor;

  // The value -1 marks a slot that has not been asked for; the tests ask only for numbers from 0
  // up, so a query that never arrived cannot pass as one that did.
  int32_t maskAsked = -1;
  int32_t bitmapAsked = -1;
  int32_t colorAsked = -1;
  uint8_t stateSeen = 0;
  // Kept only to compare identities; the style neither owns nor reads the control.
  const ZControl* controlSeen = nullptr;

  ZStyleInfo& GetInfo(ZStyleInfo& info) override { return info; }
  void LoadResources(ZStream&) override {}
  void SetResources(ZResourceLibrary*) override {}
  void SaveResources(ZStream&) override {}
  // Only the number matters, so no mask is made. A query that ends here gets null, and the tests
  // do not use what it returns.
  ZAlphaMask* GetStandardMask(int32_t index) override {
    maskAsked = index;
    return nullptr;
  }
  ZBitmap* GetMessageBitmap(int32_t index) override {
    bitmapAsked = index;
    return nullptr;
  }
  ZFont* GetFont(int32_t, const ZControl*, uint8_t) override { return nullptr; }
  ZCursorImage* GetCursor(int32_t) override { return nullptr; }
  // The number asked for comes back as the low byte of an opaque colour: 4 gives 0xFF000004. A
  // caller's result thus shows which number arrived, and that it was this operation that answered.
  ZColor& GetColor(ZColor& out, int32_t colorNumber, const ZControl* control, uint8_t stateFlags) override {
    colorAsked = colorNumber;
    controlSeen = control;
    stateSeen = stateFlags;
    out = ZColor(0xFF000000u | static_cast<uint32_t>(colorNumber));
    return out;
  }
  int32_t GetMetric(int32_t) override { return 0; }
  void AdjustRectForCaption(const ZControl*, ZRect&) override {}
  // Both border operations return the size unchanged, as if the style had no borders.
  int32_t AddBorders(const ZControl*, bool, int32_t size) override { return size; }
  int32_t RemoveBorders(const ZControl*, bool, int32_t size) override { return size; }
  void GetContentRect(const ZControl*, ZRect&, ZRect&) override {}
  bool IsInCaption(const ZControl*, ZPoint) override { return false; }
  ZSize& GetOverhang(ZSize& out, const ZControl*) override { return out; }
  ZSize& GetCaptionSize(ZSize& out, const ZControl*) override { return out; }
  void PrepareCollapse(ZControl*) override {}
  ZControl* GetCaptionButtonControl(ZCaptionButton*) override { return nullptr; }
  ZSize& GetMinimalSize(ZSize& out, const ZControl*, ZSize, int32_t) override { return out; }
  int32_t AttachCaptionPanel(ZControl*) override { return 1; }
  bool PreviewEvent(ZControl*, ZControlEvent&) override { return false; }
  bool PaintElement(ZControl*, ZDrawer&) override { return false; }
  void DetachCaptionPanel(ZControl*) override {}
  double GetTrackerPosition(ZControl*, int32_t) override { return 0.0; }
  ZRect GetTrackerButtonRect(ZControl*) override { return {}; }
  ZRect GetVTrackerButtonRect(ZControl*) override { return {}; }
  int32_t HandleScrollBarMouse(ZControl*, ZControlEvent&, int32_t) override { return 0; }
  int32_t HitTestScrollBar(ZControl*, ZPoint) override { return 0; }
  void PaintControlCheckBox(ZControl*, ZDrawer&, int32_t, ZRect) override {}
  uint8_t PaintListItemBackground(ZControl*, ZDrawer&, ZRect, uint32_t, bool) override { return 0; }
  void PaintTreeButton(ZControl*, ZDrawer&, ZRect, int32_t, int32_t, bool) override {}
  void PaintTreeLine(ZControl*, ZDrawer&, int32_t, int32_t, int32_t, int32_t) override {}
  uint8_t PaintTab(ZControl*, ZDrawer&, ZRect, bool) override { return 0; }
  uint8_t PaintMenuBarItem(ZControl*, ZDrawer&, ZRect, bool, bool) override { return 0; }
  void PaintSplitter(ZControl*, ZDrawer&, ZRect, int32_t, bool) override {}
};

}  // namespace

TEST(ZStyles, ScaleRoundsHalvesToEvenAndKeepsNearOne) {
  struct Case {
    int32_t value;
    double scale;
    int32_t scaled;
  };
  // Halves go to the even neighbour, also below zero: 10.5 becomes 10, 13.5 becomes 14 and -10.5
  // becomes -10. Converting a double beyond the int32 range is undefined in C++, so the product
  // has to be limited first: 2000000000 x 1.5 is 3000000000, above the largest int32 of
  // 2147483647. NaN fails every ordered comparison and needs an answer of its own, 0.
  const Case cases[] = {
    {7, 1.005, 7},   {7, 0.9901, 7},  {7, 1.011, 7},  // within 0.01 of 1: unchanged; 7.077 rounds to 7
    {7, 1.5, 10},    {9, 1.5, 14},    {5, 1.5, 8},    // 10.5 -> 10, 13.5 -> 14, 7.5 -> 8
    {13, 1.4, 18},   {13, 1.3, 17},   {2, 1.25, 2},   // 18.2, 16.9, 2.5 -> 2
    {-7, 1.5, -10},  {3, 0.5, 2},     {0, 3.0, 0},
    {100, 2.0, 200}, {6, 1.75, 10},   {7, 1.02, 7},  // 10.5 -> 10, 7.14 -> 7
    // A sheet's length times a large screen scale saturates at the int32 range.
    {2000000000, 1.5, INT32_MAX}, {-2000000000, 1.5, INT32_MIN}, {INT32_MAX, 8.0, INT32_MAX},
    {1, 1e300, INT32_MAX}, {1, std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ZScaleStyleLength(c.value, c.scale), c.scaled) << c.value << " x " << c.scale;
}

TEST(ZStyles, InterfaceAnswersWhereTheStyleImplementsNothing) {
  // SlotStyle overrides none of the operations called in this test, so the answers come from the
  // interface itself: a scale of 1, lengths unchanged and no decoration.
  SlotStyle style;
  EXPECT_EQ(style.ScaleX(7), 7);
  EXPECT_EQ(style.ScaleY(-3), -3);
  EXPECT_EQ(style.GetScale(), 1.0);
  EXPECT_EQ(style.GetStyleForWindow(nullptr), &style);
  EXPECT_EQ(style.GetTextShadowAlpha(nullptr), 255);
  EXPECT_EQ(style.GetDefaultLayoutBorders(nullptr), ZSize{});
  // The colour starts with a visible value, as the label sizes below start with 5 and 6, so that a
  // zero afterwards proves that the call wrote to its argument.
  ZColor overlay(0x12345678u);
  EXPECT_EQ(style.GetOverlayColor(overlay).Word(), 0u);
  int32_t w = 5, h = 6;
  style.MeasureKnobLabels(nullptr, w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  style.SetStyleFolder(ZString("/somewhere/styles"));
  ZString path;
  EXPECT_TRUE(style.GetStylePath(path) == "/somewhere/styles");

  try {
    style.Clone();
    // Reached only if Clone returns. The failure is recorded, not thrown, so the handler below
    // cannot hide it.
    ADD_FAILURE() << "Clone raised nothing";
  } catch (const ZException& e) {
    EXPECT_TRUE(e.Message() == "Service \"Clone style\" is not implemented.");
    EXPECT_EQ(e.Code(), 1);
  }
}

// The drawer passes its control and state along; each query must reach the
// operation of the same meaning, with its arguments unchanged.
TEST(ZStyles, DrawerQueriesReachTheStyleOperations) {
  SlotStyle style;
  // The calls go through the query interface, as a drawer makes them, so they test the forwarding
  // and not the overloads of SlotStyle.
  ZStyleQueries& queries = style;
  ZControl control;
  control.SetFont(6);

  // The mask and bitmap numbers differ and are recorded apart, so a query sent to the wrong one of
  // the two operations would show.
  queries.GetIcon(93, &control, 0x05);
  EXPECT_EQ(style.maskAsked, 93);
  queries.GetBitmap(3, &control, 0x01);
  EXPECT_EQ(style.bitmapAsked, 3);
  EXPECT_EQ(queries.GetColor(4, &control, 0x0D).Word(), 0xFF000004u);
  EXPECT_EQ(style.colorAsked, 4);
  EXPECT_EQ(style.controlSeen, &control);
  EXPECT_EQ(style.stateSeen, 0x0D);
  // SlotStyle adds no colour correction, so the interface hands the colour back with its alpha of
  // 0x80 intact.
  EXPECT_EQ(queries.AdjustColor(ZColor(0x80112233u), &control, 0x01).Word(), 0x80112233u);
  // The font number comes from the control, where SetFont put it; the style is not asked for a
  // font.
  EXPECT_EQ(queries.FontIndexOf(&control), 6);
  EXPECT_EQ(queries.HaloStrength(&control), 255);
}

// A window's own style serves its whole tree; a control of its parent's
// look is coloured in its parent's state.
TEST(ZStyles, ControlsFindTheirWindowsStyle) {
  SlotStyle style;
  ZControl window;
  ZControl* panel = new ZControl(&window);
  ZControl* button = new ZControl(panel);
  // Without a style anywhere up the tree the lookup ends in null, and a colour query has to cope
  // with that by giving a transparent 0.
  EXPECT_EQ(button->GetStyle(), nullptr);
  EXPECT_EQ(button->GetStyleColor(1).Word(), 0u);

  // Set on the window alone: both descendants find it through their parents, although the panel
  // and the button were created before it was set.
  window.SetStyle(&style);
  EXPECT_EQ(panel->GetStyle(), &style);
  EXPECT_EQ(button->GetStyle(), &style);

  // The two states differ, so the state seen by the style tells whose it was.
  panel->State = 0x0B;
  button->State = 0x01;
  EXPECT_EQ(button->GetStyleColor(1).Word(), 0xFF000001u);
  EXPECT_EQ(style.stateSeen, 0x01);
  // Only the state is taken from the parent. The control passed to the style is still the button,
  // so whatever the style reads from the control is the button's own.
  button->ParentLook = true;
  button->GetStyleColor(2);
  EXPECT_EQ(style.stateSeen, 0x0B);
  EXPECT_EQ(style.controlSeen, button);

  // This switch is static and applies to every control, so it is set back to true below; otherwise
  // tests that run later would lose their tint.
  ZControl::ColorizeEnabled = false;
  button->Colorize = ZColor(0xC0102030u);
  // While the switch is off, only the alpha is cleared in the answer. The stored colour is
  // untouched, as the full value after switching back shows.
  EXPECT_EQ(button->GetColorize().Word(), 0x00102030u);
  ZControl::ColorizeEnabled = true;
  EXPECT_EQ(button->GetColorize().Word(), 0xC0102030u);
}

// Style sheets name drawing modes through the core list, drawers number
// them by ZDrawMode: the two must agree word for word.
TEST(ZStyles, DrawModeWordsAreTheDrawersModes) {
  const ZKeywordTable& modes = ZKeywords::DrawMode();
  // An ASSERT, because the loop indexes both lists by this count and would run past the end of a
  // shorter one.
  ASSERT_EQ(modes.Count(), kDrawModeCount);
  for (int32_t i = 0; i < kDrawModeCount; ++i) {
    EXPECT_STREQ(modes.Word(i), kDrawModeNames[i]);
    // Looking the word up again checks the other direction. It would fail if a word occurred
    // twice, as the second one could not find its own number.
    EXPECT_EQ(modes.Find(ZString(kDrawModeNames[i])), i);
  }
}

}  // namespace styles_test
