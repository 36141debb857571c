// Pop-up menus as real override-redirect windows on the X server, driven
// by real keys (XTest) while their modal loop runs: Down and Enter choose
// the second entry (the run ends with 1 and ResultId is the entry's);
// Right twice and Escape in the third level end the top run with 2 and
// hide the chain.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <initializer_list>
#include <memory>

#include "gui/controls/ZControl.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/widgets/ZMenu.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_menu_test {

class X11Menu : public testsupport::X11StyledGui {
 protected:
  void SetUp() override {
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    X11StyledGui::SetUp();
    ZGuiSettings::OpenGLMode = 0;
    owner_ = std::make_unique<ZControl>(scope_->Module().OwnerWindow(), ZString("Owner"));
    owner_->SetStyle(&style_);
    owner_->AutoSaveState = false;
    owner_->CentreOnScreen = false;
    owner_->MinimalClientSize = ZSize{200, 120};
    owner_->PerformLayout();
    owner_->CreateWindow(nullptr, ZString("Owner"), 0, ZPoint{100, 100}, ZSize{0, 0}, false);
    owner_->ShowNonModal();
    Drain();
    owner_->ActivateWindow();
    Drain();
    testsupport::MoveMouseX11(client_, *system_, 300, 300);
  }
  void TearDown() override {
    menus_.clear();
    owner_.reset();
    X11StyledGui::TearDown();
    if (client_ != nullptr) {
      XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
      XSync(client_, False);
      XCloseDisplay(client_);
    }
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
  void Drain() { testsupport::DrainX11(client_, *system_); }

  Display* client_ = nullptr;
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

}  // namespace x11_menu_test
