// The product's editor embedded in a VST3 host's window, worked with real X
// input: Escape over the editor itself is the host's (answered "not
// handled") and the editor stays mapped and painted, in a window the editor
// opened (the typed value entry) it closes that window only; a click on a
// mode box opens the list of its modes, and a click on one is one edit at
// the host.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "graphics/ZBitmap.h"
#include "gui/controls/ZValueControl.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/editor/templates/ZMenuTemplate.h"
#include "gui/widgets/ZMenu.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "gui/windows/ZGuiSettings.h"
#include "hosts/vst3/Vst3PlugView.h"
#include "system/ZTickService.h"
#include "tests/gui/binding/ZProductBinding.h"
#include "tests/gui/binding/x11/ZVst3TestFrame.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZMovedWindowClock.h"
#include "tests/support/ZX11Capture.h"
// Xlib last: its Status macro would rename the value parts' Status().
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace product_editor_input_x11_test {
namespace {

using namespace vst3;

// The VST2 and VST3 virtual key of Escape.
constexpr int16 kEscapeVirtualKey = 6;

class ProductEditorInputX11 : public ::testing::Test {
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
  // The host's loop turning until the condition holds (the deferred
  // choice runs at a GUI tick); false after 5 s.
  template <class Condition>
  bool PumpUntil(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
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

TEST_F(ProductEditorInputX11, EscapeOverTheEditorLeavesItMappedAndPaintedAndIsNotHandled) {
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

TEST_F(ProductEditorInputX11, EscapeInTheTypedValueEntryClosesTheEntryOnly) {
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

struct ModeBox {
  int32_t row;  // the macro's host row
  std::vector<std::string> modes;
  int32_t chosen;
  const char* golden;  // the open list's picture, or null
};

// The three mode boxes under the panel's knobs, as the product names
// their modes.
const ModeBox kModeBoxes[] = {
    {3, {"Normal", "Inverted", "Alternate", "Alt. Inv."}, 2, "editor-product-wmode-list.png"},
    {4, {"Tight", "Normal", "Deep"}, 2, nullptr},
    {5, {"Normal", "Ext. Lo", "Ext. Hi", "Ext. Lo+Hi"}, 1, nullptr},
};

TEST_F(ProductEditorInputX11, AClickOnAModeBoxListsItsModesAndAClickOnOneIsOneEditAtTheHost) {
  auto* system = dynamic_cast<ZX11WindowSystem*>(ZWindows::Instance()->WindowSystem());
  ASSERT_NE(system, nullptr);
  testsupport::MovedWindowClock clock(*system);
  for (const ModeBox& box : kModeBoxes) {
    SCOPED_TRACE(box.modes[0] + " ... row " + std::to_string(box.row));
    ZParameterBase* parameter = host.Product().HostParameterAt(box.row);
    ASSERT_NE(parameter, nullptr);
    ZMenuTemplate* control = nullptr;
    ZPoint centre;
    {
      ZUserInterfaceGuard ui;
      for (const ZPluginEditor::Placement& p : Editor()->Placements()) {
        auto* menu = dynamic_cast<ZMenuTemplate*>(p.control);
        if (menu != nullptr && menu->FindBoundParameter() == parameter) control = menu;
      }
      ASSERT_NE(control, nullptr) << "the panel's box";
      const ZRect r = control->RectInWindow();
      centre = ZPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      const int32_t n = static_cast<int32_t>(box.modes.size());
      ASSERT_EQ(control->MenuItemCount(), n);
      for (int32_t i = 0; i < n; ++i) EXPECT_EQ(zplatform::ToUtf8(control->MenuItemContent(i).GetText()), box.modes[i]);
    }
    host.Handler().ClearCalls();
    MoveTo(centre.x, centre.y);
    Click();
    EXPECT_TRUE(PumpUntil([&] {
      ZUserInterfaceGuard ui;
      return control->ListMenu() != nullptr;
    }));
    ZMenu* list = nullptr;
    ZPoint row;
    {
      ZUserInterfaceGuard ui;
      list = dynamic_cast<ZMenu*>(control->ListMenu());
      ASSERT_NE(list, nullptr) << "the click opens the list";
      ASSERT_TRUE(list->IsPlatformWindowVisible());
      ASSERT_EQ(list->Count(), static_cast<int32_t>(box.modes.size()));
      const ZRect window = system->GetWindowRect(*list);
      row = ZPoint{window.left + (list->ClientRect.left + list->ClientRect.right) / 2,
                   window.top + list->ClientRect.top + box.chosen * list->ItemHeight + list->ItemHeight / 2};
    }
    // The pointer away from the rows, so no row shows the hover.
    XTestFakeMotionEvent(client, 0, 1270, 1010, CurrentTime);
    Pump();
    if (box.golden != nullptr) {
      ZBitmap shot;
      {
        ZUserInterfaceGuard ui;
        shot = testsupport::CaptureX11Window(client, static_cast<::Window>(system->GetNativeWindow(*list)));
      }
      testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, box.golden, 2);
    }
    XTestFakeMotionEvent(client, 0, row.x, row.y, CurrentTime);
    Pump();
    Click();
    const double expected = static_cast<double>(box.chosen) / static_cast<double>(box.modes.size() - 1);
    EXPECT_TRUE(PumpUntil([&] { return std::fabs(parameter->GetNormalized() - expected) < 1e-9; }))
        << parameter->GetNormalized();
    {
      ZUserInterfaceGuard ui;
      EXPECT_FALSE(list->IsPlatformWindowVisible()) << "the choice closes the list";
      EXPECT_EQ(zplatform::ToUtf8(control->ShownText()), box.modes[static_cast<size_t>(box.chosen)]);
    }
    const std::vector<std::string> calls = host.CallsOf(box.row);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "p " + testsupport::ProductBinding::Fixed(expected), "e"}));
    // Edits of the box's macro alone (a restart for a latency the tick found
    // may come at any run-loop call).
    for (const auto& call : host.Handler().Calls())
      if (call.kind != 'r') {
        EXPECT_EQ(call.id, static_cast<vst3::ParamID>(box.row)) << "only the box's macro";
      }
    // A press right after a pop-up closed is taken for the closing click
    // and dropped: the next box's click comes past that moment, as a
    // user's does, on the window system's clock.
    clock.PastClickSuppression();
  }
}

TEST_F(ProductEditorInputX11, EscapeInAnOpenModeListClosesTheListOnlyAndChangesNothing) {
  ZParameterBase* wMode = host.Product().HostParameterAt(3);
  ASSERT_NE(wMode, nullptr);
  const double before = wMode->GetNormalized();
  ZMenuTemplate* box = nullptr;
  ZPoint centre;
  {
    ZUserInterfaceGuard ui;
    for (const ZPluginEditor::Placement& p : Editor()->Placements()) {
      auto* menu = dynamic_cast<ZMenuTemplate*>(p.control);
      if (menu != nullptr && menu->FindBoundParameter() == wMode) box = menu;
    }
    ASSERT_NE(box, nullptr);
    const ZRect r = box->RectInWindow();
    centre = ZPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  host.Handler().ClearCalls();
  MoveTo(centre.x, centre.y);
  Click();
  ZControl* list = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    ZUserInterfaceGuard ui;
    list = dynamic_cast<ZControl*>(box->ListMenu());
    return list != nullptr && list->IsPlatformWindowVisible();
  }));
  Tap(XK_Escape);
  EXPECT_TRUE(PumpUntil([&] {
    ZUserInterfaceGuard ui;
    return !list->IsPlatformWindowVisible();
  })) << "Escape closes the list";
  EXPECT_TRUE(EditorMapped()) << "and leaves the editor";
  EXPECT_EQ(wMode->GetNormalized(), before);
  // The press's gesture ends with the list: nothing performed.
  EXPECT_TRUE(PumpUntil([&] { return !host.CallsOf(3).empty() && host.CallsOf(3).back() == "e"; }));
  EXPECT_EQ(host.CallsOf(3), (std::vector<std::string>{"b", "e"}));
}

}  // namespace
}  // namespace product_editor_input_x11_test
