// The signal generator's shape choice menu as a real pop-up window on the
// X server, opened without a modal loop and driven by real pointer events
// (XTest): its picture (sixteen shapes, four columns); a press outside
// every window closes it and leaves the generator as it was; a click on
// "Saw" sets the shape to exactly 13 from 12.4 and renders it, and a
// second opening reuses the menu.
//
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZSignalTypeMenu.h"
#include "gui/widgets/ZMenu.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "tests/support/ZGoldenImage.h"
// Xlib (in the fixture) last: its None macro would rename the generator's
// and the test framework's names.
#include "tests/support/ZX11DialogOwnerFixture.h"

#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZMovedWindowClock.h"
#include "tests/support/ZWaitFor.h"

namespace x11_signal_type_menu_test {

class Renderer : public ZEventReceiver {
 public:
  // What the editor does without an owner: commit and render.
  void OnChosen(ZSignalTypeChoice* choice) {
    chosen.push_back(choice->Shape);
    generator->SaveAsHostState();
    generator->RenderTable();
  }
  ZSignalGenerator* generator = nullptr;
  std::vector<int32_t> chosen;
};

class X11SignalTypeMenu : public testsupport::X11DialogOwner {
 protected:
  void SetUp() override {
    X11DialogOwner::SetUp();
    if (HasFatalFailure()) return;
    clock_.emplace(*system_);
    // The owner window stands for the editor the menu opens for.
    menu_ = std::make_unique<ZSignalTypeMenu>(*owner_);
    generator_.Settings.Shape = 12.4;
    generator_.SaveAsHostState();
    generator_.RenderTable();
    renderer_.generator = &generator_;
    menu_->Chosen.AddListener(&renderer_, &Renderer::OnChosen);
  }
  void TearDown() override {
    menu_.reset();
    clock_.reset();
    X11DialogOwner::TearDown();
  }
  // The menu opened at the pointer, mapped and painted.
  ZMenu& OpenAt(int x, int y) {
    // The window system swallows presses for 100 ms after a pop-up hides
    // (the press that closed it must not reach the window below): a user
    // is never that quick, the test moves the system's clock past them.
    clock_->PastClickSuppression();
    testsupport::MoveMouseX11(client_, *system_, x, y);
    menu_->Open(generator_);
    Drain();
    return *menu_->Menu();
  }
  // The screen point in the middle of an entry.
  ZPoint EntryCentre(ZMenu& menu, int32_t index) {
    const ZRect window = system_->GetWindowRect(menu);
    const ZRect item = menu.GetItemRect(index);
    return ZPoint{window.left + (item.left + item.right) / 2, window.top + (item.top + item.bottom) / 2};
  }
  // A press and its release at a point, then the loop with the deferred
  // notices until the menu is hidden (or 3 s passed).
  void Click(ZMenu& menu, ZPoint at) {
    testsupport::MoveMouseX11(client_, *system_, at.x, at.y);
    XTestFakeButtonEvent(client_, 1, True, 60);
    XTestFakeButtonEvent(client_, 1, False, 20);
    XFlush(client_);
    testsupport::WaitFor([&] {
      Drain();
      ZGlobalPendingEvents().ExecuteAll();
      return !menu.IsPlatformWindowVisible();
    });
    // The menu's closed notice comes with the tick after the hiding.
    ZGlobalPendingEvents().ExecuteAll();
  }

  ZSignalGenerator generator_;
  Renderer renderer_;
  std::unique_ptr<ZSignalTypeMenu> menu_;
  std::optional<testsupport::MovedWindowClock> clock_;
};

TEST_F(X11SignalTypeMenu, TheMenuShowsSixteenShapesInFourColumns) {
  ZMenu& menu = OpenAt(300, 200);
  ASSERT_TRUE(menu.IsPlatformWindowVisible());
  EXPECT_EQ(menu.ZMenuListBox::ColumnCount, 4);
  // Four rows of four: entry 13 ("Saw") in the second column of the last.
  const ZRect first = menu.GetItemRect(0);
  const ZRect saw = menu.GetItemRect(13);
  EXPECT_EQ(saw.left, first.left + menu.ColumnWidth);
  EXPECT_EQ(saw.top, first.top + 3 * menu.ItemHeight);
  // The pointer away from the menu, the sine current.
  testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
  menu.Current = 5;
  menu.Invalidate();
  Drain();
  ZBitmap shot;
  system_->InvalidateRect(menu, ZRect{0, 0, menu.Width() - 1, menu.Height() - 1});
  ASSERT_TRUE(system_->GetScreenshot(menu, shot));
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "siggen-shape-menu.png", 2);
  menu.OnCloseWindow();
  Drain();
  ZGlobalPendingEvents().ExecuteAll();
}

TEST_F(X11SignalTypeMenu, APressOutsideLeavesTheShapeAndAClickOnSawSetsThirteen) {
  const uint32_t sequence = generator_.TableSequence();
  ZMenu& menu = OpenAt(300, 200);
  // Outside every window of the process: the menu's grab takes it.
  Click(menu, ZPoint{1100, 900});
  EXPECT_FALSE(menu.IsPlatformWindowVisible());
  EXPECT_EQ(generator_.Settings.Shape, 12.4);
  EXPECT_EQ(generator_.TableSequence(), sequence);
  EXPECT_TRUE(renderer_.chosen.empty());

  ZMenu& again = OpenAt(300, 200);
  EXPECT_EQ(&again, &menu) << "one menu between openings";
  EXPECT_EQ(menu_->IconsDrawn(), 16);
  Click(again, EntryCentre(again, 13));
  EXPECT_FALSE(again.IsPlatformWindowVisible());
  EXPECT_EQ(generator_.Settings.Shape, 13.0);
  EXPECT_EQ(generator_.RenderSettings.Shape, 13.0);
  EXPECT_NE(generator_.TableSequence(), sequence) << "rendered";
  ASSERT_EQ(renderer_.chosen.size(), 1u);
  EXPECT_EQ(renderer_.chosen[0], 13);
}

}  // namespace x11_signal_type_menu_test
