// A knob bound to the product's "In" in a real window, worked with real X
// input (XTest) against an X server of its own: the drag holds the
// pointer where the press was and gives the host the same gesture as the
// headless drag; the value typed into the entry window reaches the host.
// What the user sees after each is compared with its picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "gui/controls/ZControl.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZKnob.h"
#include "gui/standard/ZTextEditorWindow.h"
#include "gui/styles/ZCaptionBar.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "params/ZValuePart.h"
#include "system/ZTickService.h"
#include "tests/gui/binding/ZProductBinding.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZStyledEditor.h"
// Xlib last: its Status macro would rename the value parts' Status().
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZX11TestInput.h"

namespace knob_binding_x11_test {
namespace {

class KnobBindingX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Made());
    client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    system = dynamic_cast<ZX11WindowSystem*>(ZWindows::Instance()->WindowSystem());
    ASSERT_NE(system, nullptr);
    in = host.In();
    ASSERT_NE(in, nullptr);
    window = new ZControl(host.Module().OwnerWindow(), ZString("KnobWindow"));
    // A dial the user can read (the built-in sheet's knob shows texts
    // only).
    if (auto* style = dynamic_cast<ZTexturedStyle*>(window->GetStyle())) testsupport::AddKnobStrip(*style, 40);
    window->CreateWindow(nullptr, ZString("Knob"), 0, ZPoint{200, 200}, ZSize{160, 120}, false);
    knob = window->AddRotator(ZString("In"), ZString("In"), in, 0);
    // Room for the widest value texts, as a panel gives its knobs.
    knob->MinimalClientSize = ZSize{90, 0};
    window->PerformLayout();
    window->ShowWindow();
    Drain();
    window->ActivateWindow();
    Drain();
    // The window's origin on the screen: the pointer at the screen's
    // corner is that far from the client area's.
    MoveTo(0, 0);
    const ZPoint inWindow = system->GetCursorPos(*window);
    const ZRect r = knob->RectInWindow();
    middle = ZPoint{(r.left + r.right) / 2 - inWindow.x, (r.top + r.bottom) / 2 - inWindow.y};
    host.Handler().ClearCalls();
  }
  void TearDown() override {
    delete window;
    if (client != nullptr) {
      XTestFakeMotionEvent(client, 0, 1270, 1010, CurrentTime);
      XSync(client, False);
      XCloseDisplay(client);
    }
  }
  void Drain() { testsupport::DrainX11(client, *system); }
  void MoveTo(int x, int y) { testsupport::MoveMouseX11(client, *system, x, y); }
  void Button(bool down) {
    XTestFakeButtonEvent(client, 1, down ? True : False, CurrentTime);
    Drain();
  }
  void Key(KeySym sym, bool down) {
    XTestFakeKeyEvent(client, XKeysymToKeycode(client, sym), down ? True : False, CurrentTime);
    Drain();
  }
  void Tap(KeySym sym) {
    Key(sym, true);
    Key(sym, false);
  }
  ZPoint Pointer() {
    ::Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(client, DefaultRootWindow(client), &root, &child, &x, &y, &wx, &wy, &mask);
    return ZPoint{x, y};
  }
  ZBitmap Shot(ZControl& w) {
    ZBitmap shot;
    system->InvalidateRect(w, ZRect{0, 0, w.Width() - 1, w.Height() - 1});
    EXPECT_TRUE(system->GetScreenshot(w, shot));
    return shot;
  }
  ZValuePart& Value() { return *dynamic_cast<ZValuePart*>(in->GetValuePart()); }

  // The pictures show the start-up drawing (OpenGL where the server has
  // it). The switch is process-wide and a fixture before may have turned
  // it to software drawing, as a module made again in the process keeps
  // it: set for these cases, given back after them.
  struct StartUpDrawing {
    int32_t before = ZGuiSettings::OpenGLMode.exchange(2);
    ~StartUpDrawing() { ZGuiSettings::OpenGLMode = before; }
  } drawing;
  // The test is the host's user-interface thread.
  ZUserInterfaceGuard ui;
  testsupport::ProductBinding host{nullptr};
  Display* client = nullptr;
  ZX11WindowSystem* system = nullptr;
  ZParameter* in = nullptr;
  ZControl* window = nullptr;
  ZRotator* knob = nullptr;
  ZPoint middle;
};

TEST_F(KnobBindingX11, ADragOfAHundredPixelsHoldsThePointerAndIsOneGestureAtTheHost) {
  MoveTo(middle.x, middle.y);
  Button(true);
  // Each pixel up is moved back at once: the pointer stays where the
  // press was, and every move is one pixel again.
  for (int32_t k = 0; k < 100; ++k) {
    MoveTo(middle.x, middle.y - 1);
    ASSERT_EQ(Pointer().y, middle.y) << "move " << k;
  }
  Button(false);
  EXPECT_EQ(Pointer().x, middle.x);
  EXPECT_EQ(Pointer().y, middle.y);
  EXPECT_EQ(zplatform::ToUtf8(Value().GetText()), "+19.20 dB");
  EXPECT_NEAR(Value().GetNormalized(), 0.9, 1e-9);
  const std::vector<std::string> calls = host.CallsOf(testsupport::kInRow);
  EXPECT_TRUE(testsupport::ProductBinding::IsOneGesture(calls)) << ::testing::PrintToString(calls);
  EXPECT_NEAR(host.LastPerformed(testsupport::kInRow), 0.9, 1e-9);
  MoveTo(1270, 1010);
  testsupport::ExpectMatchesGolden(Shot(*window), SOLMERION_GOLDEN_DIR, "standard-x11-knob-after-drag.png", 2);
}

TEST_F(KnobBindingX11, SixTypedAndEnteredIsSixDecibelsAtTheHost) {
  MoveTo(middle.x, middle.y);
  Key(XK_Shift_L, true);
  Button(true);
  Button(false);
  Key(XK_Shift_L, false);
  auto* entry = dynamic_cast<ZTextEditorWindow*>(knob->EditorWindow());
  ASSERT_NE(entry, nullptr);
  entry->ActivateWindow();
  Drain();
  MoveTo(1270, 1010);
  // The old text away, then the user's "6".
  Tap(XK_End);
  for (int32_t i = 0; i < 10; ++i) Tap(XK_BackSpace);
  Tap(XK_6);
  EXPECT_EQ(zplatform::ToUtf8(entry->Text()), "6");
  // The picture with the caret shown, whatever the blink's phase.
  entry->Edit().BlinkTimer().Stop();
  if (!entry->Edit().CaretShown()) entry->Edit().OnBlinkTimer();
  Drain();
  testsupport::ExpectMatchesGolden(Shot(*entry), SOLMERION_GOLDEN_DIR, "standard-x11-entry-typed.png", 2);
  host.Handler().ClearCalls();
  Tap(XK_Return);
  host.ExpectInAtSixDecibels();
}

// The entry opens with its whole text selected: the first key typed
// replaces it.
TEST_F(KnobBindingX11, ThreeTypedOverTheSelectedTextAndEnteredIsThreeDecibels) {
  ASSERT_EQ(zplatform::ToUtf8(Value().GetText()), "0.00 dB");
  MoveTo(middle.x, middle.y);
  Key(XK_Shift_L, true);
  Button(true);
  Button(false);
  Key(XK_Shift_L, false);
  auto* entry = dynamic_cast<ZTextEditorWindow*>(knob->EditorWindow());
  ASSERT_NE(entry, nullptr);
  entry->ActivateWindow();
  Drain();
  MoveTo(1270, 1010);
  host.Handler().ClearCalls();
  Tap(XK_3);
  EXPECT_EQ(zplatform::ToUtf8(entry->Text()), "3");
  Tap(XK_Return);
  EXPECT_EQ(zplatform::ToUtf8(Value().GetText()), "+3.00 dB");
  const std::vector<std::string> calls = host.CallsOf(testsupport::kInRow);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "b");
  EXPECT_EQ(calls.back(), "p " + testsupport::ProductBinding::Fixed(Value().GetNormalized()));
}

// The entry window's caption is wider than its keys: the window is never
// narrower than its caption's buttons, at its minimal size too.
TEST_F(KnobBindingX11, TheEntryWindowHoldsItsCaptionButtonsAtItsMinimalSize) {
  MoveTo(middle.x, middle.y);
  Key(XK_Shift_L, true);
  Button(true);
  Button(false);
  Key(XK_Shift_L, false);
  auto* entry = dynamic_cast<ZTextEditorWindow*>(knob->EditorWindow());
  ASSERT_NE(entry, nullptr);
  Drain();
  const auto* bar = dynamic_cast<const ZCaptionBar*>(entry->PlatformData.FindObject(ZCaptionBar::kTag));
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->CloseButton(), nullptr);
  for (const bool minimal : {false, true}) {
    SCOPED_TRACE(minimal ? "at the minimal size" : "as opened");
    if (minimal) {
      entry->SetSize(entry->MinimalWidth, entry->MinimalHeight);
      Drain();
    }
    const ZRect window{0, 0, entry->Width() - 1, entry->Height() - 1};
    int32_t shown = 0;
    for (ZControl* button : {bar->CollapseButton(), bar->MinimizeButton(), bar->MaximizeButton(), bar->CloseButton()}) {
      if (button == nullptr || !button->Shown) continue;
      ++shown;
      const ZRect r = button->RectInWindow();
      EXPECT_GE(r.left, window.left);
      EXPECT_LE(r.right, window.right) << "a caption button past the window's right edge";
      EXPECT_GE(r.top, window.top);
      EXPECT_LE(r.bottom, window.bottom);
    }
    EXPECT_GE(shown, 1);
    // Close is always there; Maximise is left out, as the window grows only
    // sideways (a caption built before the layout found that out once
    // showed Maximise half cut and pushed Close past the edge).
    EXPECT_TRUE(bar->CloseButton()->Shown);
    EXPECT_TRUE(bar->MaximizeButton() == nullptr || !bar->MaximizeButton()->Shown);
    EXPECT_FALSE(entry->ResizableVertically);
  }
  Tap(XK_Escape);
}

}  // namespace
}  // namespace knob_binding_x11_test
