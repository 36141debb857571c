// Which window system the GUI singleton uses and owns: one handed to
// InitGUI (no display needed), kept across calls, deleted with the
// singleton, and one handed in while another is in use deleted at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZRecordingWindowSystem.h"

namespace window_system_hand_over_test {

namespace {

TEST(WindowSystemHandOver, AHandedInWindowSystemIsInitialisedOnceAndOwnedByTheSingleton) {
  bool firstGone = false;
  bool secondGone = false;
  {
    testsupport::GuiModuleScope scope;
    auto* first = new testsupport::RecordingWindowSystem(&firstGone);
    scope.Module().InitGUI(first);
    EXPECT_EQ(scope.Gui().WindowSystem(), first);
    EXPECT_EQ(first->Gui, &scope.Gui());
    EXPECT_NE(scope.Module().OwnerWindow(), nullptr);
    EXPECT_DOUBLE_EQ(first->PrimaryScale, 1.0);

    scope.Module().InitGUI();
    scope.Module().InitGUI(new testsupport::RecordingWindowSystem(&secondGone));
    EXPECT_TRUE(secondGone) << "one in use already: the one handed in is not kept";
    EXPECT_EQ(scope.Gui().WindowSystem(), first);
    EXPECT_EQ(first->calls, std::vector<std::string>{"Init"});
    EXPECT_FALSE(firstGone);
  }
  EXPECT_TRUE(firstGone) << "deleted with the singleton";
}

}  // namespace

}  // namespace window_system_hand_over_test
