// A window of controls on a real X server remembers where the user left
// it: shown, moved, closed (the state file written from the server's
// geometry), and a new window of the same name reads it back.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>

#include "gui/controls/ZControl.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFile.h"
#include "system/ZTickService.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZNodeKeys.h"

namespace x11_window_state_test {

namespace {

class WindowStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scope_.Module().InitGUI();
    system_ = dynamic_cast<ZX11WindowSystem*>(scope_.Gui().WindowSystem());
    ASSERT_NE(system_, nullptr);
  }
  // What the server did so far reaches the window system's loop.
  void Drain() {
    XSync(system_->Display(), False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      system_->ProcessPendingMessages();
    } while (XPending(system_->Display()) > 0 && std::chrono::steady_clock::now() < deadline);
  }
  ZControl* Root() { return scope_.Module().OwnerWindow(); }

  // The test is the host's user-interface thread.
  ZUserInterfaceGuard ui_;
  testsupport::GuiModuleScope scope_;
  ZX11WindowSystem* system_ = nullptr;
};

TEST_F(WindowStateTest, ShownMovedClosedAndReadBack) {
  ZString path;
  {
    ZControl window(Root(), ZString("Remembered"));
    // Resizable both ways: its first layout keeps the size it was made with.
    window.AutodetectResizableDirections = false;
    window.CreateWindow(nullptr, ZString("Remembered"), 1, {120, 100}, {240, 160}, false);
    window.ShowWindow();
    Drain();
    ASSERT_TRUE(window.IsPlatformWindowVisible());
    window.MoveWindowTo({300, 200});
    Drain();
    EXPECT_EQ(window.WindowPosition.x, 300);
    EXPECT_EQ(window.WindowPosition.y, 200);
    window.CloseWindow();
    Drain();
    EXPECT_FALSE(window.IsPlatformWindowVisible());
    EXPECT_NE(system_->GetNativeWindow(window), 0u) << "closed, not destroyed";
    path = window.GetStateFilePath();
  }
  ASSERT_TRUE(ZFile::FileExists(path));
  ZDataNode saved;
  saved.LoadFromFile(path);
  EXPECT_EQ(testsupport::Narrow(saved.GetAttributeText(ZHashedName("WindowPos"), ZString(""))), "300,200");
  EXPECT_EQ(testsupport::Narrow(saved.GetAttributeText(ZHashedName("WindowSize"), ZString(""))), "240,160");

  ZControl again(Root(), ZString("Remembered"));
  again.AutodetectResizableDirections = false;
  again.CreateWindow(nullptr, ZString("Remembered"), 1, {10, 10}, {100, 80}, false);
  again.LoadWindowStateFile();
  EXPECT_EQ(again.WindowPosition.x, 300);
  EXPECT_EQ(again.WindowPosition.y, 200);
  EXPECT_EQ(again.Width(), 240);
  EXPECT_EQ(again.Height(), 160);
  EXPECT_TRUE(again.WindowPositionRestored);
}

}  // namespace

}  // namespace x11_window_state_test
