// Captions of the textured style over the built-in sheet: which frames
// have caption styles and how high they are, the geometry a caption gives
// windows, panels, trackers and progress bars with and without the window
// border, and the caption panel attached once, hidden, and detached with
// the buttons made for the control's caption button descriptors.
#include <gtest/gtest.h>

#include <cstdint>

#include "gui/ZCaptionButton.h"
#include "gui/controls/ZCaptionButtonSupport.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZValueControl.h"
#include "gui/standard/ZProgressBar.h"
#include "gui/styles/ZCaptionBar.h"
#include "gui/styles/ZTexturedStyle.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"

namespace textured_captions_test {

namespace {

class Descriptor final : public ZCaptionButton {
 public:
  void SetCaptionContent(ZControlContentRef) override {}
  uint32_t StateFlags() const override { return 0; }
  void SetStateFlags(uint32_t) override {}
};

}  // namespace

class ZTexturedCaptions : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
  }
  ZTexturedStyle style;
};

TEST_F(ZTexturedCaptions, FramesHaveThreeCaptionHeightsOtherTypesNone) {
  // The built-in sheet: small 18, normal 24, large 30, no top border.
  for (int32_t type : {2, 3, 4, 5, 6, 17, 23}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    EXPECT_EQ(style.GetCaptionHeight(type, 1, false), 18);
    EXPECT_EQ(style.GetCaptionHeight(type, 2, false), 24);
    EXPECT_EQ(style.GetCaptionHeight(type, 3, true), 30);
    EXPECT_EQ(style.FindCaptionStyle(type, 0), nullptr);
    EXPECT_EQ(style.FindCaptionStyle(type, 4), nullptr);
    EXPECT_EQ(style.GetCaptionHeight(type, 4, false), 0);
  }
  // The display uses the control's frame while the sheet has no display.
  EXPECT_EQ(style.FindCaptionStyle(5, 2), style.controlFrame.Caption(2));
  for (int32_t type : {0, 7, 8, 11, 14, 21, 24, 25, -1}) EXPECT_EQ(style.GetCaptionHeight(type, 2, false), 0) << type;

  // The top border counts unless asked without.
  auto node = testsupport::SheetNode("<normalcaption captionheight='28' topborder='8'/>");
  style.windowFrame.captions[1].Load(*node, style, 1);
  EXPECT_EQ(style.GetCaptionHeight(2, 2, false), 36);
  EXPECT_EQ(style.GetCaptionHeight(2, 2, true), 28);
}

TEST_F(ZTexturedCaptions, GeometryOfCaptionedAndUncaptionedControls) {
  // A 100 x 60 control with content of 60 x 48. Borders: window 4, panel,
  // tracker and progress bar 2, the window-border metric 3; the normal
  // caption is 24 high; trackers and progress bars have no caption style
  // (height 0), and a progress bar is at least its 50 x 50 track.
  struct Case {
    int32_t type;
    bool windowBorder;
    int32_t kind;
    ZRect client;
    ZSize caption;
    ZSize minimal;
  } cases[] = {
      {2, false, 0, {4, 4, 95, 55}, {0, 8}, {68, 56}},   {2, false, 2, {4, 24, 95, 55}, {0, 28}, {68, 76}},
      {2, true, 0, {3, 3, 96, 56}, {0, 8}, {66, 54}},    {2, true, 2, {3, 24, 96, 56}, {0, 28}, {66, 75}},
      {3, false, 0, {2, 2, 97, 57}, {0, 4}, {64, 52}},   {3, false, 2, {2, 24, 97, 57}, {0, 26}, {64, 74}},
      {3, true, 0, {3, 3, 96, 56}, {0, 4}, {66, 54}},    {3, true, 2, {3, 24, 96, 56}, {0, 26}, {66, 75}},
      {11, false, 0, {2, 2, 97, 57}, {0, 4}, {64, 52}},  {11, false, 2, {2, 0, 97, 57}, {0, 4}, {64, 50}},
      {11, true, 0, {3, 3, 96, 56}, {0, 4}, {66, 54}},   {11, true, 2, {3, 0, 96, 56}, {0, 4}, {66, 51}},
      {21, false, 0, {2, 2, 97, 57}, {0, 4}, {64, 52}},  {21, false, 2, {2, 0, 97, 57}, {0, 4}, {64, 50}},
      {21, true, 0, {3, 3, 96, 56}, {0, 4}, {66, 54}},   {21, true, 2, {3, 0, 96, 56}, {0, 4}, {66, 51}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << (c.windowBorder ? ", window border" : "") << ", kind "
                                    << c.kind);
    ZValueControl control;
    control.ControlType = c.type;
    control.CaptionKind = c.kind;
    if (c.windowBorder) control.StyleFlags |= ZControl::kWindowBorderFlag;
    control.SetBounds(0, 0, 100, 60);
    ZRect client, content;
    style.GetContentRect(&control, client, content);
    EXPECT_EQ(client, c.client);
    EXPECT_EQ(content, c.client);
    ZSize size;
    EXPECT_EQ(style.GetCaptionSize(size, &control), c.caption);
    EXPECT_EQ(style.GetMinimalSize(size, &control, ZSize{60, 48}, 0), c.minimal);
  }
  // A small progress bar is held at its track's size.
  ZProgressBar bar;
  ZSize size;
  EXPECT_EQ(style.GetMinimalSize(size, &bar, ZSize{10, 10}, 0), (ZSize{50, 50}));
}

TEST_F(ZTexturedCaptions, CaptionPanelIsAttachedOnceHiddenWithoutCaptionAndDetachedWithItsButtons) {
  ZControl window;
  window.ControlType = 2;
  window.CaptionKind = 2;
  window.SetBounds(0, 0, 200, 100);
  window.Colorize = ZColor(0x80112233u);
  window.CaptionButtonFlags = 0;  // the panel's own geometry: no standard buttons
  const auto panels = [&] {
    int32_t n = 0;
    for (const ZControl* child : window.Children()) n += child->Name() == ZString("CaptionPanel") ? 1 : 0;
    return n;
  };
  EXPECT_EQ(style.AttachCaptionPanel(&window), 1);
  EXPECT_EQ(style.AttachCaptionPanel(&window), 1);
  ASSERT_EQ(panels(), 1);
  auto* bar = dynamic_cast<ZCaptionBar*>(window.PlatformData.FindObject(ZCaptionBar::kTag));
  ASSERT_NE(bar, nullptr);
  ZCaptionPanel* panel = bar->Panel();
  ASSERT_EQ(panel, window.Children().front());
  // Inside the band's content borders: left 8, right 4, top and bottom 2
  // of the 24-row image.
  EXPECT_EQ(panel->RectInWindow(), (ZRect{8, 2, 195, 21}));
  EXPECT_TRUE(panel->Shown);
  EXPECT_TRUE(panel->ParentLook);
  EXPECT_EQ(panel->Colorize, window.Colorize);
  EXPECT_EQ(panel->Style(), style.FindCaptionStyle(2, 2));
  ASSERT_EQ(panel->Children().size(), 1u);
  EXPECT_EQ(panel->TextArea()->Name(), ZString("Dummy"));
  EXPECT_EQ(panel->TextArea()->RectInWindow(), panel->RectInWindow());
  // The caption is as wide as the panel needs.
  // (the panel measures itself when asked; a fixed minimal width stands
  // for what it needs here)
  panel->AutodetectMinimalWidth = false;
  panel->MinimalWidth = 77;
  ZSize size;
  EXPECT_EQ(style.GetCaptionSize(size, &window), (ZSize{77, 28}));

  // Losing the caption hides the panel; the next caption shows it again.
  window.CaptionKind = 0;
  EXPECT_EQ(style.AttachCaptionPanel(&window), 1);
  EXPECT_FALSE(panel->Shown);
  window.CaptionKind = 3;
  EXPECT_EQ(style.AttachCaptionPanel(&window), 1);
  EXPECT_TRUE(panel->Shown);
  EXPECT_EQ(panel->RectInWindow(), (ZRect{10, 2, 193, 27}));  // the large caption: 10 and 6 at the sides, 30 rows

  // Detaching deletes the buttons made for the descriptors, then the panel
  // and its record; the control's other children stay.
  Descriptor first, second;
  window.CaptionButtons = {&first, &second};
  for (Descriptor* d : {&first, &second})
    d->PlatformData.InsertObject(ZCaptionButtonControlHolder::kTag, new ZCaptionButtonControlHolder(new ZControl(panel)));
  ZControl other(&window);
  style.DetachCaptionPanel(&window);
  EXPECT_EQ(panels(), 0);
  EXPECT_EQ(window.Children().size(), 1u);
  EXPECT_LT(window.PlatformData.Find(ZCaptionBar::kTag), 0);
  EXPECT_LT(first.PlatformData.Find(ZCaptionButtonControlHolder::kTag), 0);
  EXPECT_LT(second.PlatformData.Find(ZCaptionButtonControlHolder::kTag), 0);
  EXPECT_EQ(style.GetCaptionSize(size, &window), (ZSize{0, 34}));  // no panel: width 0
  style.DetachCaptionPanel(&window);  // twice is harmless

  // A control whose type has no captions gets no panel.
  ZValueControl tracker;
  tracker.ControlType = 11;
  tracker.CaptionKind = 2;
  EXPECT_EQ(style.AttachCaptionPanel(&tracker), 1);
  EXPECT_TRUE(tracker.Children().empty());
  EXPECT_LT(tracker.PlatformData.Find(ZCaptionBar::kTag), 0);
}

TEST_F(ZTexturedCaptions, AWindowGoingAwayWithItsPanelDeletesItOnce) {
  // The window deletes the panel as its child; the record left in its data
  // slots must not delete it again (the sanitizer builds see to that).
  auto* window = new ZControl;
  window->ControlType = 3;
  window->CaptionKind = 1;
  window->SetBounds(0, 0, 120, 50);
  EXPECT_EQ(style.AttachCaptionPanel(window), 1);
  EXPECT_EQ(window->Children().size(), 1u);
  delete window;
}

}  // namespace textured_captions_test
