// Edit fields in a real window of the textured style, driven through XTest
// as a user drives them: typing into the focused edit and selecting with
// Shift+Left, copying with Ctrl+C in one edit and pasting with Ctrl+V in
// another through the X clipboard, and the "Key" button's keyboard pop-up
// typing a "Q". The window after typing and the open pop-up are compared
// with their reviewed goldens, with the caret's blink stopped and shown.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>
#include <string>

#include "core/ZEvent.h"
#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZOnScreenKeyboard.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_edit_input_test {

std::string Utf8(const ZString& text) { return zplatform::ToUtf8(text); }

class EditInput : public testsupport::X11StyledGui {
 protected:
  void SetUp() override {
    X11StyledGui::SetUp();
    if (HasFatalFailure()) return;
    ZGuiSettings::OpenGLMode = 0;
    ZGuiSettings::PluginKeyboardInput = true;
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(client_, &event, &error, &major, &minor));
    Build();
  }
  void TearDown() override {
    if (edit_ != nullptr && edit_->KeyboardWindow() != nullptr && edit_->KeyboardWindow()->HasPlatformWindow())
      system_->DestroyWindow(*edit_->KeyboardWindow());
    if (window_ && window_->HasPlatformWindow()) system_->DestroyWindow(*window_);
    window_.reset();
    ZGlobalPendingEvents().ExecuteAll();
    if (client_ != nullptr) {
      XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
      XSync(client_, False);
      XCloseDisplay(client_);
    }
    X11StyledGui::TearDown();
  }

  // Two edits one above the other, the first with its "Key" button, in a
  // window at (100, 100) of the screen.
  void Build() {
    window_ = std::make_unique<ZControl>(scope_->Module().OwnerWindow(), ZString("Edits"));
    window_->SetStyle(&style_);
    auto* stack = new ZStackLayout(*window_, ZStackLayout::kVertical);
    edit_ = new ZEdit(window_.get(), ZString("First"), ZString(), true);
    other_ = new ZEdit(window_.get(), ZString("Second"), ZString(), false);
    stack->AddControl(*edit_);
    stack->AddControl(*other_);
    window_->CreateWindow(nullptr, ZString("Edits"), 0, ZPoint{100, 100}, ZSize{220, 64}, false);
    // No caption bar: the edits alone.
    window_->SetCaptionType(0);
    // The mouse away from the window: no control shows a hover look.
    testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
    window_->ShowWindow();
    Drain();
    window_->ActivateWindow();
    edit_->SetFocus();
    Drain();
  }
  // The server's events and every round of deferred events: a control's
  // change may reach its listeners forwarded, a round later.
  void Drain() { testsupport::DrainX11AndEvents(client_, *system_); }
  void Key(KeySym sym, bool down) {
    XTestFakeKeyEvent(client_, XKeysymToKeycode(client_, sym), down ? True : False, CurrentTime);
    Drain();
  }
  void Tap(KeySym sym, KeySym held = NoSymbol) {
    if (held != NoSymbol) Key(held, true);
    Key(sym, true);
    Key(sym, false);
    if (held != NoSymbol) Key(held, false);
  }
  // A left click in the middle of a control of a window on the screen.
  void ClickOn(const ZControl& control) {
    const ZPoint origin = control.Window()->WindowPosition;
    const int x = origin.x + control.PositionInWindow.x + control.Width() / 2;
    const int y = origin.y + control.PositionInWindow.y + control.Height() / 2;
    testsupport::MoveMouseX11(client_, *system_, x, y);
    XTestFakeButtonEvent(client_, 1, True, CurrentTime);
    Drain();
    XTestFakeButtonEvent(client_, 1, False, CurrentTime);
    Drain();
  }
  // The blink stopped with the caret shown, so the picture stays.
  static void HoldCaret(ZEdit& edit) {
    edit.BlinkTimer().Stop();
    if (!edit.CaretShown()) edit.OnBlinkTimer();
  }
  ZBitmap Shot(ZControl& window) {
    ZBitmap shot;
    EXPECT_TRUE(system_->GetScreenshot(window, shot));
    return shot;
  }

  Display* client_ = nullptr;
  std::unique_ptr<ZControl> window_;
  ZEdit* edit_ = nullptr;
  ZEdit* other_ = nullptr;
};

TEST_F(EditInput, RealKeysTypeSelectCopyAndPaste) {
  ASSERT_TRUE(edit_->IsFocused());
  Tap(XK_h, XK_Shift_L);
  for (KeySym sym : {XK_e, XK_l, XK_l, XK_o}) Tap(sym);
  EXPECT_EQ(Utf8(edit_->Text()), "Hello");
  Tap(XK_Left);
  for (int i = 0; i < 3; ++i) Tap(XK_Left, XK_Shift_L);
  int32_t first = 0, last = 0;
  edit_->GetSelectionRange(first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 3);
  HoldCaret(*edit_);
  testsupport::ExpectMatchesGolden(Shot(*window_), SOLMERION_GOLDEN_DIR, "standard-edit-typed.png");

  Tap(XK_c, XK_Control_L);
  other_->SetFocus();
  Drain();
  Tap(XK_v, XK_Control_L);
  EXPECT_EQ(Utf8(other_->Text()), "ell");
  EXPECT_EQ(Utf8(edit_->Text()), "Hello");
}

TEST_F(EditInput, TheKeyButtonsPopUpTypesWhereTheUserClicks) {
  ASSERT_NE(edit_->KeyboardButton(), nullptr);
  ClickOn(*edit_->KeyboardButton());
  ZOnScreenKeyboard* popup = edit_->KeyboardWindow();
  ASSERT_NE(popup, nullptr) << "a click on Key opens the keyboard";
  ASSERT_TRUE(popup->HasPlatformWindow());
  EXPECT_TRUE(system_->IsWindowVisible(*popup));
  ZEdit* inner = edit_->KeyboardEdit();
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(popup->FindKey('Q'), nullptr);
  ClickOn(*popup->FindKey('Q'));
  EXPECT_EQ(Utf8(inner->Text()), "Q");
  inner->SetFocus();
  Drain();
  HoldCaret(*inner);
  testsupport::ExpectMatchesGolden(Shot(*popup), SOLMERION_GOLDEN_DIR, "standard-keyboard-popup.png");

  // Its "Close" button hides it; the text comes back to the edit.
  ZControl* close = nullptr;
  for (ZControl* child : popup->Children())
    if (child->Name() == "Close") close = child;
  ASSERT_NE(close, nullptr);
  ClickOn(*close);
  Drain();
  EXPECT_FALSE(system_->IsWindowVisible(*popup));
  EXPECT_EQ(Utf8(edit_->Text()), "Q");
}

}  // namespace x11_edit_input_test
