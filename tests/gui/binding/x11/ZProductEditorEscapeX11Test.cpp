// Escape in the product's editor embedded in a VST3 host's window: over the
// editor itself the key is the host's (answered "not handled") and the
// editor stays mapped and painted; in a window the editor opened (the
// typed value entry) it closes that window only.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/ZBitmap.h"
#include "gui/controls/ZValueControl.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/windows/ZGuiSettings.h"
#include "hosts/vst3/Vst3PlugView.h"
#include "system/ZTickService.h"
#include "tests/gui/binding/ZProductBinding.h"
#include "tests/gui/binding/x11/ZVst3TestFrame.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZX11Capture.h"
// Xlib last: its Status macro would rename the value parts' Status().
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace product_editor_escape_x11_test {
namespace {

using namespace vst3;

// The VST2 and VST3 virtual key of Escape.
constexpr int16 kEscapeVirtualKey = 6;

class ProductEditorEscapeX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Made());
    ZGuiSettings::OpenGLMode = 0;
    client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    hostWindow = XCreateSimpleWindow(client, DefaultRootWindow(client), kLeft, kTop, 600, 600, 0, 0, 0x101010);
    XMapWindow(client, hostWindow);
    XSync(client, False);
    frame = new testsupport::HostFrame(true);
    view = host.Adapter().createView("editor");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(frame), kResultTrue);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(hostWindow)), kPlatformTypeX11EmbedWindowID),
              kResultTrue);
    Pump();
  }
  void TearDown() override {
    if (view != nullptr) {
      view->removed();
      view->setFrame(nullptr);
      view->release();
    }
    frame->release();
    XTestFakeMotionEvent(client, 0, 1270, 1010, CurrentTime);
    XDestroyWindow(client, hostWindow);
    XCloseDisplay(client);
  }
  void Pump() {
    for (int i = 0; i < 6; ++i) {
      XSync(client, False);
      frame->RunOnce();
    }
  }
  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(client, 0, kLeft + x, kTop + y, CurrentTime);
    Pump();
  }
  void Key(KeySym sym, bool down) {
    XTestFakeKeyEvent(client, XKeysymToKeycode(client, sym), down ? True : False, CurrentTime);
    Pump();
  }
  void Tap(KeySym sym) {
    Key(sym, true);
    Key(sym, false);
  }
  void Click() {
    XTestFakeButtonEvent(client, 1, True, CurrentTime);
    Pump();
    XTestFakeButtonEvent(client, 1, False, CurrentTime);
    Pump();
  }
  // Our window under the host's is there and viewable.
  bool EditorMapped() {
    const std::vector<::Window> children = testsupport::X11Children(client, hostWindow);
    if (children.size() != 1) return false;
    XWindowAttributes a{};
    return XGetWindowAttributes(client, children[0], &a) != 0 && a.map_state == IsViewable;
  }
  ZBitmap HostPicture() { return testsupport::CaptureX11Window(client, hostWindow); }
  ZPluginEditor* Editor() { return dynamic_cast<ZPluginEditor*>(host.Product().EditorWindow.get()); }

  static constexpr int kLeft = 40;
  static constexpr int kTop = 40;
  testsupport::ProductBinding host{nullptr};
  Display* client = nullptr;
  ::Window hostWindow = 0;
  testsupport::HostFrame* frame = nullptr;
  IPlugView* view = nullptr;
};

int64_t PixelsOff(const ZBitmap& a, const ZBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int64_t off = 0;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) ++off;
  return off;
}

TEST_F(ProductEditorEscapeX11, EscapeOverTheEditorLeavesItMappedAndPaintedAndIsNotHandled) {
  // Over the panel's background, no control under the pointer.
  MoveTo(560, 300);
  const ZBitmap before = HostPicture();
  ASSERT_TRUE(EditorMapped());
  Tap(XK_Escape);
  EXPECT_TRUE(EditorMapped()) << "Escape from the X server";
  EXPECT_EQ(PixelsOff(before, HostPicture()), 0);

  // The host's keys: Escape is handed back, down and up.
  EXPECT_EQ(view->onKeyDown(0, kEscapeVirtualKey, 0), kResultFalse);
  EXPECT_EQ(view->onKeyUp(0, kEscapeVirtualKey, 0), kResultFalse);
  Pump();
  EXPECT_TRUE(EditorMapped()) << "Escape from the host";
  EXPECT_EQ(PixelsOff(before, HostPicture()), 0);
  // The editor still answers: a click on the background draws as before.
  Click();
  EXPECT_EQ(PixelsOff(before, HostPicture()), 0);
}

TEST_F(ProductEditorEscapeX11, EscapeInTheTypedValueEntryClosesTheEntryOnly) {
  // The centre of In's knob: where the host's parameter finder answers In
  // above its units box.
  IParameterFinder* finder = nullptr;
  ASSERT_EQ(view->queryInterface(IParameterFinder::iid, reinterpret_cast<void**>(&finder)), kResultOk);
  int64_t sx = 0, sy = 0, n = 0;
  for (int32 y = 300; y < 374; y += 2)
    for (int32 x = 20; x < 160; x += 2) {
      ParamID id = 0;
      if (finder->findParameter(x, y, id) == kResultTrue && id == static_cast<ParamID>(testsupport::kInRow))
        sx += x, sy += y, ++n;
    }
  finder->release();
  ASSERT_GT(n, 0) << "In's knob on the panel";
  const int x = static_cast<int>(sx / n), y = static_cast<int>(sy / n);
  ZValueControl* knob = nullptr;
  {
    ZUserInterfaceGuard ui;
    for (ZControl* c = Editor()->FindDeepestControlAt(ZPoint{x, y}); c != nullptr && knob == nullptr; c = c->Parent())
      knob = dynamic_cast<ZValueControl*>(c);
  }
  ASSERT_NE(knob, nullptr);
  MoveTo(x, y);
  const ZBitmap before = HostPicture();
  Key(XK_Shift_L, true);
  Click();
  Key(XK_Shift_L, false);
  ZControl* entry = nullptr;
  {
    ZUserInterfaceGuard ui;
    entry = knob->EditorWindow();
    ASSERT_NE(entry, nullptr) << "Shift and a click open the typed entry";
    EXPECT_TRUE(entry->Shown);
    entry->ActivateWindow();
  }
  Pump();
  Tap(XK_Escape);
  {
    ZUserInterfaceGuard ui;
    entry = knob->EditorWindow();
    EXPECT_TRUE(entry == nullptr || !entry->Shown) << "Escape closes the entry";
  }
  EXPECT_TRUE(EditorMapped()) << "and leaves the editor";
  MoveTo(560, 300);
  MoveTo(x, y);
  EXPECT_EQ(PixelsOff(before, HostPicture()), 0) << "the panel as before";
  EXPECT_NEAR(host.In()->GetNormalized(), 0.5, 1e-12) << "the value unchanged";
}

}  // namespace
}  // namespace product_editor_escape_x11_test
