// Pop-up menus as real override-redirect windows on the X server, driven
// by real keys and pointer events (XTest) while their modal loop runs:
// Down and Enter choose the second entry; Right twice and Escape in the
// third level end the top run with 2 and hide the chain; hovering and
// clicking choose; a disabled entry stays open and never maps its
// sub-menu; a sub-menu opens beside its row and moves back inside the
// screen; a press outside every window, a press into another window of
// the process and the "Close" button cancel with 2 and give the pointer
// back; the menu's picture, and one of described entries.
//
// The golden helper before Xlib, whose None macro would rename the test
// framework's type.
#include "tests/support/ZX11PlacedWindow.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

#include "gui/controls/ZControl.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/standard/ZButton.h"
#include "gui/widgets/ZMenu.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZX11ClientGuiFixture.h"
#include "tests/support/ZWaitFor.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_menu_test {

class X11Menu : public testsupport::X11ClientGui {
 protected:
  void SetUp() override {
    X11ClientGui::SetUp();
    if (HasFatalFailure()) return;
    owner_ = MakeOwner(ZSize{200, 120});
    ShowOwner(*owner_, ZPoint{100, 100}, true);
    testsupport::MoveMouseX11(client_, *system_, 300, 300);
  }
  void TearDown() override {
    menus_.clear();
    owner_.reset();
    X11ClientGui::TearDown();
  }
  ZMenu& Menu(std::initializer_list<const char*> captions, int64_t firstId) {
    menus_.push_back(std::make_unique<ZMenu>(*owner_, ZString("menu")));
    ZMenu& menu = *menus_.back();
    menu.SetStyle(&style_);
    int64_t id = firstId;
    for (const char* c : captions) menu.AddItem(ZString::FromCString(c), ZString(), -1, id++);
    return menu;
  }
  // Key presses delayed on the server, so they arrive while the loop runs.
  void Keys(std::initializer_list<KeySym> keys) {
    for (const KeySym key : keys) {
      const KeyCode code = XKeysymToKeycode(client_, key);
      XTestFakeKeyEvent(client_, code, True, 150);
      XTestFakeKeyEvent(client_, code, False, 20);
    }
    XFlush(client_);
  }

  // Where the menu shows when the mouse is at `at`: shown once without a
  // loop and hidden again (a run places it the same way).
  struct Placed {
    ZRect window;
    ZRect client;
    int32_t itemHeight = 0;
    ZPoint Row(int32_t row) const {
      return ZPoint{window.left + (client.left + client.right) / 2,
                    window.top + client.top + row * itemHeight + itemHeight / 2};
    }
  };
  Placed Place(ZMenu& menu, ZPoint at) {
    testsupport::MoveMouseX11(client_, *system_, at.x, at.y);
    menu.ShowNonModal();
    Drain();
    Placed placed{system_->GetWindowRect(menu), menu.ClientRect, menu.ItemHeight};
    menu.OnCloseWindow();
    Drain();
    testsupport::MoveMouseX11(client_, *system_, at.x, at.y);
    return placed;
  }
  // Pointer events the server holds back, so they arrive while a loop runs.
  void MoveLater(ZPoint to, unsigned long delayMs) {
    XTestFakeMotionEvent(client_, -1, to.x, to.y, delayMs);
    XFlush(client_);
  }
  void ClickLater(ZPoint at, unsigned long delayMs) {
    MoveLater(at, delayMs);
    XTestFakeButtonEvent(client_, 1, True, 60);
    XTestFakeButtonEvent(client_, 1, False, 20);
    XFlush(client_);
  }
  // The server reports every map of the menu's window to this client.
  void WatchMaps(ZMenu& menu) {
    XSelectInput(client_, static_cast<Window>(system_->GetNativeWindow(menu)), StructureNotifyMask);
    XSync(client_, False);
  }
  bool WasMapped(ZMenu& menu) {
    XSync(client_, False);
    XEvent event;
    bool mapped = false;
    while (XCheckTypedWindowEvent(client_, static_cast<Window>(system_->GetNativeWindow(menu)), MapNotify, &event))
      mapped = true;
    return mapped;
  }
  // Waits on this client's connection (up to 5 s) for an event of `type`
  // on `window`; false when none came.
  bool AwaitEvent(Window window, int type) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      while (XPending(client_) > 0) {
        XEvent event;
        XNextEvent(client_, &event);
        if (event.type == type && event.xany.window == window) return true;
      }
      pollfd fd{ConnectionNumber(client_), POLLIN, 0};
      poll(&fd, 1, 20);
    }
    return false;
  }
  // A modal run of the menu driven from another thread, which has this
  // client's connection to itself until the run ends: `drive` starts once
  // the menu is mapped, grabbed and focused. XTest's delays count from the
  // server's last noted time, which may be long past: a delayed motion can
  // land before the run places its menu at the pointer, so that the menu
  // maps under a pointer that no longer moves and never sees a motion.
  int32_t RunDriven(ZMenu& menu, const std::function<void()>& drive) {
    const auto window = static_cast<Window>(system_->GetNativeWindow(menu));
    XSelectInput(client_, window, StructureNotifyMask | FocusChangeMask);
    // A focus event of an earlier run still queued (a keyboard grab's end
    // reports the focus too) must not start this run's driver early.
    XSync(client_, True);
    std::thread driver([&] {
      if (AwaitEvent(window, FocusIn)) drive();
      // Whatever happened, the run ends: a press outside every window.
      XTestFakeMotionEvent(client_, 0, 1100, 900, CurrentTime);
      XTestFakeButtonEvent(client_, 1, True, CurrentTime);
      XTestFakeButtonEvent(client_, 1, False, CurrentTime);
      XSync(client_, False);
    });
    const int32_t result = menu.ShowModal();
    driver.join();
    XSelectInput(client_, window, NoEventMask);
    return result;
  }
  // A press and, a moment later, its release (the two in one server
  // instant lost the press in a run).
  void Press(KeySym key) {
    const KeyCode code = XKeysymToKeycode(client_, key);
    XTestFakeKeyEvent(client_, code, True, CurrentTime);
    XSync(client_, False);
    usleep(20000);
    XTestFakeKeyEvent(client_, code, False, CurrentTime);
    XSync(client_, False);
  }
  // No client holds a pointer grab: another client can take one.
  bool PointerFree() {
    const int status = XGrabPointer(client_, DefaultRootWindow(client_), False, ButtonPressMask, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime);
    XUngrabPointer(client_, CurrentTime);
    XSync(client_, False);
    return status == GrabSuccess;
  }

  std::unique_ptr<ZControl> owner_;
  std::vector<std::unique_ptr<ZMenu>> menus_;
};

TEST_F(X11Menu, EnterChoosesAndEscapeInAThirdLevelEndsTheTopRunWithTwo) {
  ZMenu& root = Menu({"Files", "Edit"}, 1);
  ZMenu& first = Menu({"Recent", "Open"}, 10);
  ZMenu& second = Menu({"Song", "Mix"}, 40);
  root.ItemAt(0)->SubMenu = &first;
  first.ItemAt(0)->SubMenu = &second;

  Keys({XK_Down, XK_Return});
  EXPECT_EQ(root.ShowModal(), 1);
  EXPECT_EQ(root.ResultId, 2);
  EXPECT_EQ(root.ChosenItem, root.ItemAt(1));
  Drain();

  Keys({XK_Right, XK_Right, XK_Escape});
  EXPECT_EQ(root.ShowModal(), 2);
  EXPECT_EQ(root.ResultId, -1);
  EXPECT_FALSE(first.IsPlatformWindowVisible());
  EXPECT_FALSE(second.IsPlatformWindowVisible());
  Drain();
}

TEST_F(X11Menu, ClickingChoosesTheEntryUnderThePointer) {
  ZMenu& menu = Menu({"Cut", "Copy", "Paste"}, 20);
  const Placed placed = Place(menu, ZPoint{300, 300});
  EXPECT_EQ(placed.window.left, 300);
  EXPECT_EQ(placed.window.top, 300);
  // A press and its release on the third row.
  ClickLater(placed.Row(2), 250);
  EXPECT_EQ(menu.ShowModal(), 1);
  EXPECT_EQ(menu.ResultId, 22);
  EXPECT_EQ(menu.ChosenItem, menu.ItemAt(2));
  Drain();
  EXPECT_TRUE(PointerFree()) << "the menu gives the pointer back";
}

TEST_F(X11Menu, HoverInAModalRunMakesTheEntryCurrentAndOpensItsSubMenu) {
  ZMenu& menu = Menu({"Cut", "Copy", "Paste"}, 20);
  const Placed placed = Place(menu, ZPoint{300, 300});
  // The pointer onto the third row, then Enter: it chooses the hovered row.
  EXPECT_EQ(RunDriven(menu,
                      [&] {
                        XTestFakeMotionEvent(client_, 0, placed.Row(2).x, placed.Row(2).y, CurrentTime);
                        Press(XK_Return);
                      }),
            1);
  EXPECT_EQ(menu.ResultId, 22);
  Drain();

  // Hovering a row with a sub-menu opens it while the run goes on.
  ZMenu& sub = Menu({"Deep"}, 10);
  menu.ItemAt(1)->SubMenu = &sub;
  testsupport::MoveMouseX11(client_, *system_, 300, 300);
  const auto subWindow = static_cast<Window>(system_->GetNativeWindow(sub));
  ASSERT_NE(subWindow, 0u);
  bool opened = false;
  EXPECT_EQ(RunDriven(menu,
                      [&] {
                        XSelectInput(client_, subWindow, StructureNotifyMask);
                        XTestFakeMotionEvent(client_, 0, placed.Row(1).x, placed.Row(1).y, CurrentTime);
                        XSync(client_, False);
                        opened = AwaitEvent(subWindow, MapNotify);
                      }),
            2);
  EXPECT_TRUE(opened);
  XSelectInput(client_, subWindow, NoEventMask);
  Drain();
  EXPECT_TRUE(PointerFree());
}

TEST_F(X11Menu, ADisabledEntryKeepsTheMenuOpenAndNeverMapsItsSubMenu) {
  ZMenu& menu = Menu({"Locked", "Off"}, 1);
  ZMenu& sub = Menu({"Inside"}, 10);
  menu.ItemAt(0)->SubMenu = &sub;
  menu.ItemAt(0)->Header.Enabled = false;
  menu.ItemAt(1)->Header.Enabled = false;
  const Placed placed = Place(menu, ZPoint{300, 300});
  WatchMaps(sub);
  // Hover, click, Right and Enter on the disabled entry, then Escape.
  ClickLater(placed.Row(0), 250);
  for (const KeySym key : {XK_Right, XK_Return, XK_Escape}) {
    const KeyCode code = XKeysymToKeycode(client_, key);
    XTestFakeKeyEvent(client_, code, True, 150);
    XTestFakeKeyEvent(client_, code, False, 20);
  }
  XFlush(client_);
  EXPECT_EQ(menu.ShowModal(), 2) << "only Escape ended it";
  Drain();
  EXPECT_FALSE(WasMapped(sub));
}

TEST_F(X11Menu, ASubMenuOpensBesideItsRowAndMovesBackInsideTheScreen) {
  ZMenu& menu = Menu({"One", "Two", "Three", "Four"}, 1);
  ZMenu& sub = Menu({"Deep", "Deeper"}, 10);
  menu.ItemAt(2)->SubMenu = &sub;
  for (const int32_t x : {300, 1250}) {
    menu.Current = 0;
    const Placed placed = Place(menu, ZPoint{x, 300});
    // Shown without a loop: the pointer's hover makes the third row current
    // and its sub-menu opens on the next tick.
    menu.ShowNonModal();
    Drain();
    testsupport::MoveMouseX11(client_, *system_, placed.Row(2).x, placed.Row(2).y);
    testsupport::WaitFor([&] {
      Drain();
      return sub.IsPlatformWindowVisible();
    });
    EXPECT_EQ(menu.Current, 2) << x;
    ASSERT_TRUE(sub.IsPlatformWindowVisible()) << x;
    const ZRect opened = system_->GetWindowRect(sub);
    EXPECT_EQ(opened.top, placed.window.top + placed.client.top + 2 * placed.itemHeight) << x;
    if (x == 300) {
      EXPECT_EQ(opened.left, placed.window.right + 1);
    } else {
      EXPECT_EQ(placed.window.right, 1279) << "the menu itself moved inside";
      EXPECT_EQ(opened.right, 1279) << "moved back inside the screen";
    }
    // Left in the sub-menu closes only it.
    const KeyCode left = XKeysymToKeycode(client_, XK_Left);
    sub.ActivateWindow();
    Drain();
    XTestFakeKeyEvent(client_, left, True, CurrentTime);
    XTestFakeKeyEvent(client_, left, False, CurrentTime);
    Drain();
    EXPECT_FALSE(sub.IsPlatformWindowVisible());
    EXPECT_TRUE(menu.IsPlatformWindowVisible());
    menu.Cancel();
    Drain();
    EXPECT_FALSE(menu.IsPlatformWindowVisible());
  }
}

TEST_F(X11Menu, APressOutsideAnotherWindowAndTheCloseButtonCancel) {
  ZMenu& menu = Menu({"Cut", "Copy"}, 1);
  const Placed placed = Place(menu, ZPoint{400, 400});
  // Outside every window of the process: the grab brings it to the menu.
  ClickLater(ZPoint{1100, 900}, 250);
  EXPECT_EQ(menu.ShowModal(), 2);
  EXPECT_EQ(menu.ResultId, -1);
  Drain();
  EXPECT_TRUE(PointerFree());

  // Into the owner window, which the run blocks: it is activated instead.
  const ZRect owner = system_->GetWindowRect(*owner_);
  ClickLater(ZPoint{owner.left + 20, owner.top + 20}, 250);
  EXPECT_EQ(menu.ShowModal(), 2);
  Drain();
  EXPECT_TRUE(PointerFree());

  ASSERT_NE(menu.CloseButton, nullptr);
  const ZControl& close = *menu.CloseButton;
  ClickLater(ZPoint{placed.window.left + close.PositionInWindow.x + close.Width() / 2,
                    placed.window.top + close.PositionInWindow.y + close.Height() / 2},
             250);
  EXPECT_EQ(menu.ShowModal(), 2);
  EXPECT_FALSE(menu.IsPlatformWindowVisible());
  Drain();
  EXPECT_TRUE(PointerFree());
}

// The focus a menu took goes back to the host's window that had it, as
// the menu ends in any way (left to X it reverts to the root, and a window
// manager gives it to a window of its choice): the editor in the host's
// window, with the host's keys, as in a host that keeps the keyboard.
TEST_F(X11Menu, AMenuThatEndsGivesTheKeyboardFocusBackToTheHostsWindow) {
  const Window host = XCreateSimpleWindow(client_, DefaultRootWindow(client_), 150, 250, 400, 300, 0, 0, 0);
  XMapWindow(client_, host);
  XSync(client_, False);
  const bool keys = ZGuiSettings::PluginKeyboardInput.exchange(false);
  std::unique_ptr<ZControl> editor = MakeOwner(ZSize{200, 120});
  editor->PerformLayout();
  editor->CreateWindow(nullptr, ZString("Editor"), 0, ZPoint{0, 0}, ZSize{0, 0}, true);
  editor->SetHostParent(host);
  editor->ShowNonModal();
  Drain();
  {
    ZMenu menu(*editor, ZString("menu"));
    ZMenu sub(*editor, ZString("sub-menu"));
    for (ZMenu* m : {&menu, &sub}) {
      m->SetStyle(&style_);
      m->AddItem(ZString("Files"), ZString(), -1, 1);
      m->AddItem(ZString("Edit"), ZString(), -1, 2);
    }
    menu.ItemAt(0)->SubMenu = &sub;

    struct Case {
      const char* ending;
      std::function<void()> drive;
      int32_t result;
    };
    const Case cases[] = {
        {"Escape", [&] { Keys({XK_Escape}); }, 2},
        {"a choice", [&] { Keys({XK_Down, XK_Return}); }, 1},
        {"Escape in its sub-menu", [&] { Keys({XK_Right, XK_Escape}); }, 2},
        {"a press outside every window", [&] { ClickLater(ZPoint{1100, 900}, 250); }, 2},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.ending);
      testsupport::MoveMouseX11(client_, *system_, 300, 300);
      XSetInputFocus(client_, host, RevertToParent, CurrentTime);
      XSync(client_, False);
      c.drive();
      EXPECT_EQ(menu.ShowModal(), c.result);
      Drain();
      EXPECT_FALSE(sub.IsPlatformWindowVisible());
      Window focus = 0;
      int revert = 0;
      XSync(system_->Display(), False);
      XGetInputFocus(client_, &focus, &revert);
      EXPECT_EQ(focus, host);
    }
  }
  editor.reset();
  Drain();
  XDestroyWindow(client_, host);
  XSync(client_, False);
  ZGuiSettings::PluginKeyboardInput = keys;
}

TEST_F(X11Menu, AMenuWithChecksASeparatorAnArrowAndADisabledEntry) {
  ZMenu& menu = Menu({"Undo", "Redo"}, 1);
  menu.AddSeparator();
  menu.AddItem(ZString("Recent files"), ZString(), -1, 3);
  menu.AddItem(ZString("Save"), ZString(), -1, 4);
  ZMenu& sub = Menu({"Song"}, 10);
  menu.ItemAt(3)->SubMenu = &sub;
  menu.ItemAt(0)->Header.Check = 1;
  menu.ItemAt(4)->Header.Enabled = false;
  menu.SetItemChecks(true);
  testsupport::MoveMouseX11(client_, *system_, 300, 300);
  menu.ShowNonModal();
  Drain();
  // The pointer away from the menu; the second entry current.
  testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
  menu.Current = 1;
  menu.Invalidate();
  Drain();
  ZBitmap shot;
  system_->InvalidateRect(menu, ZRect{0, 0, menu.Width() - 1, menu.Height() - 1});
  ASSERT_TRUE(system_->GetScreenshot(menu, shot));
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "widgets-menu-x11.png", 2);
  menu.OnCloseWindow();
  Drain();
}

TEST_F(X11Menu, AMenuOfDescribedEntriesShowsTitlesOverTheirDescriptions) {
  ZMenu& menu = Menu({}, 1);
  menu.AddDescribedItem(ZString("Reset"), ZString("Back to the default value"), 93, 1);
  menu.AddDescribedItem(ZString("Learn"), ZString("Follow the next <b>MIDI</b> controller"), 92, 2);
  menu.AddDescribedItem(ZString("A < B & C"), ZString("Shown as written"), -1, 3);
  testsupport::MoveMouseX11(client_, *system_, 300, 300);
  menu.ShowNonModal();
  Drain();
  testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
  menu.Current = 0;
  menu.Invalidate();
  Drain();
  ZBitmap shot;
  system_->InvalidateRect(menu, ZRect{0, 0, menu.Width() - 1, menu.Height() - 1});
  ASSERT_TRUE(system_->GetScreenshot(menu, shot));
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "menu-described.png", 2);
  menu.OnCloseWindow();
  Drain();
}

}  // namespace x11_menu_test
