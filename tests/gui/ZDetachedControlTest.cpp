// A control torn off into a window of its own and put back: the third
// child of a grid is the third again, its types come back, and a second
// tear-off opens the window where it was left.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZDetachedControl.h"
#include "gui/controls/ZGridLayout.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace detached_control_test {

namespace {

TEST(DetachedControl, TheThirdChildOfAGridComesBackThirdAndReopensWhereItWas) {
  testsupport::RecordedWindowsScope windows;
  ZControl window(windows.Root(), ZString("Home"));
  window.CreateWindow(nullptr, ZString("home"), 1, {20, 20}, {400, 300}, false);
  auto* grid = new ZGridLayout(window, 2);
  ZControl* cells[4] = {};
  for (ZControl*& cell : cells) {
    cell = new ZControl(&window);
    cell->ControlType = 3;
    cell->CaptionKind = 2;
    grid->AddControl(*cell);
  }
  window.ShowWindow();
  ZControl& torn = *cells[2];

  ZDetachedControl record;
  record.Detach(torn, window, ZString("Torn off"));
  EXPECT_EQ(record.Control(), &torn);
  EXPECT_TRUE(torn.IsWindow());
  EXPECT_TRUE(torn.HasPlatformWindow());
  EXPECT_TRUE(torn.IsPlatformWindowVisible());
  EXPECT_EQ(torn.Caption, ZString("Torn off"));
  EXPECT_TRUE(torn.HelpRoot);
  EXPECT_EQ(grid->Children().size(), 3u) << "out of the grid";
  EXPECT_EQ(std::count(window.Children().begin(), window.Children().end(), &torn), 0);

  torn.WindowPosition = {300, 200};  // the user moved it
  record.Reattach();
  EXPECT_EQ(record.Control(), nullptr);
  EXPECT_FALSE(torn.HasPlatformWindow());
  EXPECT_EQ(torn.Parent(), &window);
  EXPECT_EQ(torn.Window(), &window);
  ASSERT_EQ(grid->Children().size(), 4u);
  EXPECT_EQ(grid->Children()[2], &torn) << "the third child again";
  EXPECT_EQ(torn.ControlType, 3);
  EXPECT_EQ(torn.CaptionKind, 2);
  EXPECT_TRUE(torn.Shown);

  // Torn off again: the window opens at the rectangle it had.
  windows.System().windowCalls.clear();
  record.Detach(torn, window, ZString(""));
  const auto& calls = windows.System().windowCalls;
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.rfind("rect 300,200 ", 0) == 0; }));
  EXPECT_EQ(torn.WindowPosition.x, 300);
  EXPECT_EQ(torn.WindowPosition.y, 200);
  record.Reattach();
  EXPECT_EQ(grid->Children()[2], &torn);
}

}  // namespace

}  // namespace detached_control_test
