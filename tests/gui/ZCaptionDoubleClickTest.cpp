// A double click on a caption through the caption panel the textured style
// attached: the panel takes it and the style acts on the panel's window by
// what the window can do (fold, maximise or restore, or restore and lay
// out again), Ctrl turning the maximise toggle into the plain restore.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/styles/ZCaptionBar.h"
#include "gui/styles/ZTexturedStyle.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"

namespace caption_double_click_test {

namespace {

// A window whose maximised state and modifier keys the test sets, and
// which records what it was asked to do.
class Window final : public ZControl {
 public:
  using ZControl::ZControl;
  bool CanMaximize(bool) const override { return canMaximize; }
  bool IsMaximized() override { return maximized; }
  void Maximize() override {
    calls.push_back("Maximize");
    maximized = true;
  }
  void Restore() override {
    calls.push_back("Restore");
    maximized = false;
  }
  uint8_t GetKeyModifiers() const override { return modifiers; }
  void ApplyStyle() override { calls.push_back("ApplyStyle"); }
  void UpdateLayout() override { calls.push_back("UpdateLayout"); }

  bool canMaximize = true;
  bool maximized = false;
  uint8_t modifiers = 0;
  std::vector<std::string> calls;
};

}  // namespace

class ZCaptionDoubleClick : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
  }
  // The window's caption panel after attaching it.
  ZCaptionPanel* Attach(ZControl& window) {
    window.ControlType = window.IsWindow() ? 2 : 3;
    window.CaptionKind = 2;
    window.SetBounds(0, 0, 160, 80);
    style.AttachCaptionPanel(&window);
    auto* bar = dynamic_cast<ZCaptionBar*>(window.PlatformData.FindObject(ZCaptionBar::kTag));
    return bar != nullptr ? bar->Panel() : nullptr;
  }
  static int32_t DoubleClick(ZCaptionPanel& panel) {
    ZControlEvent event;
    event.control = &panel;
    event.type = ZControlEvent::kLeftDoubleClick;
    event.x = 20;
    event.y = 8;
    return ZControl::SendEvent(panel, event, false);
  }
  ZTexturedStyle style;
};

TEST_F(ZCaptionDoubleClick, TopLevelWindowsMaximiseRestoreOrLayOutAgainByWhatTheyCanDo) {
  struct Case {
    const char* what;
    bool maximizable;
    bool canMaximize;
    bool maximized;
    uint8_t modifiers;
    std::vector<std::string> calls;
    bool maximizedAfter;
  } cases[] = {
      {"maximisable", true, true, false, 0, {"Maximize"}, true},
      {"maximised", true, true, true, 0, {"Restore"}, false},
      {"maximised, Ctrl held", true, true, true, ZControlEvent::kControlKey, {"Restore", "ApplyStyle", "UpdateLayout"},
       false},
      {"maximisable, Ctrl held", true, true, false, ZControlEvent::kControlKey, {"ApplyStyle", "UpdateLayout"}, false},
      {"without the maximizable flag", false, true, false, 0, {"ApplyStyle", "UpdateLayout"}, false},
      {"that cannot be maximised", true, false, false, 0, {"ApplyStyle", "UpdateLayout"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window window;
    window.CaptionButtonFlags = c.maximizable ? ZControl::kMaximizeButton : 0;
    window.canMaximize = c.canMaximize;
    window.maximized = c.maximized;
    window.modifiers = c.modifiers;
    ZCaptionPanel* panel = Attach(window);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(DoubleClick(*panel), 1);
    EXPECT_EQ(window.calls, c.calls);
    EXPECT_EQ(window.maximized, c.maximizedAfter);
    EXPECT_FALSE(window.Collapsed);
  }
}

TEST_F(ZCaptionDoubleClick, CollapsableCaptionsFoldAndUnfoldOtherEventsPassOn) {
  // A collapsable window folds even though it could also be maximised.
  Window window;
  window.CaptionButtonFlags = ZControl::kMaximizeButton;
  window.Collapsable = true;
  // A laid-out window renews its layout when it folds.
  window.LayoutActive = true;
  ZCaptionPanel* panel = Attach(window);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(DoubleClick(*panel), 1);
  EXPECT_TRUE(window.Collapsed);
  EXPECT_EQ(window.calls, (std::vector<std::string>{"UpdateLayout"}));
  EXPECT_EQ(DoubleClick(*panel), 1);
  EXPECT_FALSE(window.Collapsed);
  EXPECT_FALSE(window.maximized);

  // A single click is not the panel's.
  ZControlEvent down;
  down.control = panel;
  down.type = ZControlEvent::kLeftDown;
  EXPECT_EQ(ZControl::SendEvent(*panel, down, false), 0);

  // An embedded panel with a caption: folds when collapsable, else
  // nothing happens to it or its window.
  Window top;
  Window embedded(&top);
  ZCaptionPanel* inner = Attach(embedded);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(DoubleClick(*inner), 1);
  EXPECT_TRUE(embedded.calls.empty());
  EXPECT_TRUE(top.calls.empty());
  EXPECT_FALSE(embedded.Collapsed);
  embedded.Collapsable = true;
  EXPECT_EQ(DoubleClick(*inner), 1);
  EXPECT_TRUE(embedded.Collapsed);

  // Attached again, the panel still calls the style once per click.
  style.AttachCaptionPanel(&window);
  window.calls.clear();
  EXPECT_EQ(DoubleClick(*panel), 1);
  EXPECT_EQ(window.calls, (std::vector<std::string>{"UpdateLayout"}));
}

}  // namespace caption_double_click_test
