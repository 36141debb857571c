// The combo edit on the X server: its button opens the drop-down menu of
// the predefined texts as a pop-up window while the GUI's loop runs; real
// keys (XTest) choose an entry whose text lands in the edit once the menu
// is hidden, and Escape leaves the text.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"
#include "gui/standard/ZComboEdit.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZX11ClientGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_combo_edit_test {

class X11ComboEdit : public testsupport::X11ClientGui {
 protected:
  void SetUp() override {
    X11ClientGui::SetUp();
    if (HasFatalFailure()) return;
    owner_ = MakeOwner(ZSize{240, 60});
    combo_ = new ZComboEdit(owner_.get(), ZString("Combo"), ZString("pick"));
    combo_->SetItems({ZString("Low"), ZString("Mid"), ZString("High")});
    ShowOwner(*owner_, ZPoint{100, 100}, true);
    testsupport::MoveMouseX11(client_, *system_, 300, 300);
  }
  void TearDown() override {
    owner_.reset();
    X11ClientGui::TearDown();
  }
  void Keys(std::initializer_list<KeySym> keys) {
    for (const KeySym key : keys) {
      const KeyCode code = XKeysymToKeycode(client_, key);
      XTestFakeKeyEvent(client_, code, True, 60);
      XTestFakeKeyEvent(client_, code, False, 20);
    }
    XFlush(client_);
  }
  std::string Text() const { return zplatform::ToUtf8(combo_->Text()); }

  std::unique_ptr<ZControl> owner_;
  ZComboEdit* combo_ = nullptr;
};

TEST_F(X11ComboEdit, DownAndEnterInTheMenuPutMidInAndEscapeLeavesIt) {
  ZDropDownMenu& menu = combo_->ItemMenu();
  combo_->OnMenuButton(nullptr);
  ASSERT_TRUE(RunUntil([&] { return menu.IsPlatformWindowVisible(); }));
  Keys({XK_Down, XK_Return});
  // The focus going back to the edit after the choice cancels nothing.
  ASSERT_TRUE(RunUntil([&] { return Text() == "Mid"; })) << Text() << ", result " << menu.ResultId;
  EXPECT_FALSE(menu.IsPlatformWindowVisible());

  combo_->OnMenuButton(nullptr);
  ASSERT_TRUE(RunUntil([&] { return menu.IsPlatformWindowVisible(); }));
  Keys({XK_Down, XK_Escape});
  ASSERT_TRUE(RunUntil([&] { return !menu.IsPlatformWindowVisible(); }));
  EXPECT_EQ(menu.ResultId, -1);
  EXPECT_EQ(Text(), "Mid");
}

}  // namespace x11_combo_edit_test
