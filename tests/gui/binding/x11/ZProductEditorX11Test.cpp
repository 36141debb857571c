// The product's editor opened through the plug-in's hooks in a real X
// window (its own X server, software drawing), as a host opens it: what
// the user sees at 600 x 600 and at 900 x 900, a real drag on Width that
// the host sees as one gesture, the main menu opened by a real right
// click, a value typed in with its frequency panel, real drags on an XY
// pad and an order row of a second panel, and the global switches
// written to the temporary home.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "graphics/ZBitmap.h"
#include "core/ZException.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/windows/ZClipboard.h"
#include "gui/editor/templates/ZKnobTemplate.h"
#include "gui/editor/templates/ZOrderTemplate.h"
#include "gui/editor/templates/ZXYPadTemplate.h"
#include "gui/editor/ZPresetNameControl.h"
#include "gui/help/ZHelpWindow.h"
#include "gui/ZStdIconTable.h"
#include "gui/widgets/ZMenu.h"
#include "gui/standard/ZEntryPanels.h"
#include "gui/standard/ZTextEditorWindow.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZWindows.h"
#include "params/ZValuePart.h"
#include "params/multi/ZMultiParameter.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZAudioPlugin.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZTickService.h"
#include "tests/gui/binding/ZProductBinding.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZTextContrast.h"
#include "tests/support/ZX11Capture.h"
// Xlib last: its Status macro would rename the value parts' Status().
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZMovedWindowClock.h"
#include "tests/support/ZWaitFor.h"
#include "tests/support/ZX11TestInput.h"
#include "tests/support/ZX11UserInput.h"
#include "tests/support/ZX11WindowSettled.h"

namespace product_editor_x11_test {
namespace {

// Where the pointer rests while pictures are taken: off every window.
constexpr int kParkX = 1270;
constexpr int kParkY = 1010;
// Width, macro control 1: the host's first row.
constexpr int32_t kWidthRow = 0;
constexpr int32_t kBypassRow = 16;
// The VST3 bypass parameter the adapter tells the host about.
constexpr int32_t kHostBypassId = 32767;

// The screen's mapped top-level windows, bottom first. The server is
// held for the look: a window of ours that goes between the tree's query
// and its attributes' (a menu closing) would be an X error, and this
// connection has Xlib's handler, which ends the process.
std::vector<::Window> MappedWindows(Display* display) {
  std::vector<::Window> out;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  XGrabServer(display);
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(display, children[i], &a) != 0 && a.map_state == IsViewable && a.c_class == InputOutput)
        out.push_back(children[i]);
    }
  }
  XUngrabServer(display);
  XSync(display, False);
  if (children != nullptr) XFree(children);
  return out;
}

// The top-most mapped window that is not among those, or 0.
::Window NewWindow(Display* display, const std::vector<::Window>& before) {
  const std::vector<::Window> now = MappedWindows(display);
  for (auto w = now.rbegin(); w != now.rend(); ++w)
    if (std::find(before.begin(), before.end(), *w) == before.end()) return *w;
  return 0;
}

// What a second client saw of a window that real input opened: its size
// and picture, taken after its first paint with the pointer off it; then
// the keys given went to it.
struct SeenWindow {
  int width = 0;
  int height = 0;
  ZBitmap picture;
};

class ProductEditorX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Made());
    client = XOpenDisplay(nullptr);
    ASSERT_NE(client, nullptr);
    system = dynamic_cast<ZX11WindowSystem*>(ZWindows::Instance()->WindowSystem());
    ASSERT_NE(system, nullptr);
    clock.emplace(*system);
    ZGuiSettings::OpenGLMode = 0;
    MoveTo(kParkX, kParkY);
    ASSERT_TRUE(host.Product().CreateEditor());
    editor = dynamic_cast<ZPluginEditor*>(host.Product().EditorWindow.get());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(host.Product().SetEditorVisible(true));
    Drain();
    editor->ActivateWindow();
    Settle();
    ASSERT_EQ(host.NameOf(kWidthRow).rfind("Width", 0), 0u);
    ASSERT_EQ(host.NameOf(kBypassRow), "Bypass");
    host.Handler().ClearCalls();
  }
  void TearDown() override {
    clock.reset();
    if (client != nullptr) {
      XTestFakeMotionEvent(client, 0, kParkX, kParkY, CurrentTime);
      XSync(client, False);
    }
    // The size a user chose last is what the next editor opens at: back
    // to the first size for the next case.
    if (editor != nullptr) {
      editor->SetSize(600, 600);
      Drain();
      host.Product().SetEditorOpen(false);
    }
    host.Product().DestroyPluginWindow();
    if (client != nullptr) XCloseDisplay(client);
  }
  void Drain() { testsupport::DrainX11(client, *system); }
  // One GUI tick, run here: the tick service waits for the
  // user-interface lock this thread holds.
  void Tick() { ZWindows::Instance()->OnTimer(); }
  // A few GUI ticks: the deferred events, the repaints they ask for.
  void Settle() {
    for (int32_t i = 0; i < 4; ++i) {
      Drain();
      Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Drain();
  }
  void MoveTo(int x, int y) { testsupport::MoveMouseX11(client, *system, x, y); }
  void Button(int button, bool down) {
    XTestFakeButtonEvent(client, static_cast<unsigned>(button), down ? True : False, CurrentTime);
    Drain();
  }
  // A point of the editor's client area in screen pixels.
  ZPoint OnScreen(ZPoint inEditor) {
    MoveTo(0, 0);
    const ZPoint origin = system->GetCursorPos(*editor);
    return ZPoint{inEditor.x - origin.x, inEditor.y - origin.y};
  }
  ZBitmap Shot() {
    ZBitmap shot;
    system->InvalidateRect(*editor, ZRect{0, 0, editor->Width() - 1, editor->Height() - 1});
    Drain();
    EXPECT_TRUE(system->GetScreenshot(*editor, shot));
    return shot;
  }
  // The placed control at a layout position.
  ZControl* PlacedAt(int32_t left, int32_t top) {
    for (const ZPluginEditor::Placement& p : editor->Placements())
      if (p.rect.left == left && p.rect.top == top) return p.control;
    return nullptr;
  }
  ZMultiParameter& Macro(size_t number) {
    return dynamic_cast<ZMultiParameter&>(*host.Product().MultiParameterList[number - 1]);
  }
  // The product's panel replaced by a second GUI variant of the
  // descriptor holding these elements over the product's picture, as the
  // "gui" button switches to it.
  void SwitchToPanel(const std::string& controls) {
    ZDataDocument& descriptor = host.Product().Document();
    const std::string xml = "<GUI1 Background=\"plugin\">" + controls + "</GUI1>";
    ZDataNode panel;
    ZBlockStream stream;
    stream.Attach(reinterpret_cast<const uint8_t*>(xml.data()), static_cast<int64_t>(xml.size()));
    panel.LoadFromStream(stream);
    descriptor.SetAttribute(ZHashedName("GUICount"), ZVariant(int32_t{2}));
    ZDataNode* variant = descriptor.ProvideSubItem(ZString("GUI1"));
    variant->ClearSubItems();
    variant->SetAttribute(ZHashedName("Background"), ZVariant(ZString("plugin")));
    variant->CopySubItems(panel, variant);
    editor->SwitchToNextGUI();
    Settle();
  }
  // A real drag with the left button from a point of the editor by steps.
  void Drag(ZPoint from, int32_t dx, int32_t dy, int32_t steps) {
    const ZPoint start = OnScreen(from);
    MoveTo(start.x, start.y);
    Button(1, true);
    for (int32_t k = 1; k <= steps; ++k) MoveTo(start.x + dx * k / steps, start.y + dy * k / steps);
    Button(1, false);
    MoveTo(kParkX, kParkY);
    Settle();
  }
  static ZPoint Middle(const ZRect& r) { return ZPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  // The window that appears while `open` runs, as a second client sees
  // it; the keys then go to it.
  SeenWindow Watch(const std::function<void()>& open, const std::vector<KeySym>& keys) {
    SeenWindow seen;
    std::atomic<bool> done{false};
    const std::vector<::Window> before = MappedWindows(client);
    testsupport::X11SettledWatch settled(*system);
    std::thread watcher([&] {
      Display* eye = XOpenDisplay(nullptr);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      ::Window shown = 0;
      while (shown == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        shown = NewWindow(eye, before);
      }
      if (shown != 0) {
        XTestFakeMotionEvent(eye, 0, kParkX, kParkY, CurrentTime);
        XSync(eye, False);
        // Painted with the pointer gone, and the keys its own.
        settled.Look(shown);
        testsupport::WaitFor(
            [&] { return settled.Settled() && (keys.empty() || testsupport::KeyboardFocusIn(eye, shown)); });
        XWindowAttributes a{};
        XGetWindowAttributes(eye, shown, &a);
        seen.width = a.width;
        seen.height = a.height;
        seen.picture = testsupport::CaptureX11Window(eye, shown);
        for (const KeySym key : keys) {
          XTestFakeKeyEvent(eye, XKeysymToKeycode(eye, key), True, 30);
          XTestFakeKeyEvent(eye, XKeysymToKeycode(eye, key), False, 10);
        }
        XSync(eye, False);
      }
      XCloseDisplay(eye);
      done = true;
    });
    open();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done && std::chrono::steady_clock::now() < deadline) {
      Drain();
      Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    watcher.join();
    Settle();
    return seen;
  }
  // Shift and a real click on a value control: its typed entry, or null.
  ZControl* TypeInto(ZValueControl& control) {
    const ZPoint middle = OnScreen(Middle(control.RectInWindow()));
    MoveTo(middle.x, middle.y);
    XTestFakeKeyEvent(client, XKeysymToKeycode(client, XK_Shift_L), True, CurrentTime);
    Button(1, true);
    Button(1, false);
    XTestFakeKeyEvent(client, XKeysymToKeycode(client, XK_Shift_L), False, CurrentTime);
    Settle();
    return control.EditorWindow();
  }
  // The editor at a size entry of the main menu (0 50 %, 2 100 %, ...).
  void ZoomTo(int64_t entry) {
    editor->CarryOutMainMenu(entry);
    Settle();
  }
  void RightClickAt(ZPoint inEditor) {
    // After the time in which a pop-up's hiding swallows clicks.
    clock->PastClickSuppression();
    const ZPoint at = OnScreen(inEditor);
    MoveTo(at.x, at.y);
    Button(3, true);
    Button(3, false);
  }

  // The test is the host's user-interface thread.
  ZUserInterfaceGuard ui;
  testsupport::ProductBinding host{nullptr};
  Display* client = nullptr;
  ZX11WindowSystem* system = nullptr;
  // The window system's clock, moved on where a case needs its times past.
  std::optional<testsupport::MovedWindowClock> clock;
  ZPluginEditor* editor = nullptr;
};

TEST_F(ProductEditorX11, TheFinishedPanelAt600AndResizedTo900) {
  ASSERT_EQ(editor->Width(), 600);
  ASSERT_EQ(editor->Height(), 600);
  EXPECT_EQ(editor->Placements().size(), 28u);
  // The monitor holding the window: the whole 1280 x 1024 screen of the
  // test's server, inclusive.
  const ZRect work = ZControl::GetWorkArea(*editor);
  EXPECT_EQ(work.left, 0);
  EXPECT_EQ(work.top, 0);
  EXPECT_EQ(work.right, 1279);
  EXPECT_EQ(work.bottom, 1023);
  MoveTo(kParkX, kParkY);
  testsupport::ExpectMatchesGolden(Shot(), SOLMERION_GOLDEN_DIR, "editor-product-600.png", 2);

  // The host proposes 900 x 700: the editor keeps its square.
  int32_t w = 900, h = 700;
  editor->ConstrainSize(w, h);
  EXPECT_EQ(w, 900);
  EXPECT_EQ(h, 900);
  editor->SetSize(w, h);
  Settle();
  ASSERT_EQ(editor->Width(), 900);
  const ZRect knob = PlacedAt(223, 785)->RectInWindow();
  EXPECT_EQ(knob.left, 167);
  EXPECT_EQ(knob.top, 589);
  EXPECT_EQ(knob.right - knob.left + 1, 116);
  EXPECT_EQ(knob.bottom - knob.top + 1, 116);
  testsupport::ExpectMatchesGolden(Shot(), SOLMERION_GOLDEN_DIR, "editor-product-900.png", 2);
}

TEST_F(ProductEditorX11, ARealDragOnWidthIsOneGestureAtTheHostAndUndoBringsTheKnobBack) {
  ZControl* knob = PlacedAt(223, 785);
  ASSERT_NE(knob, nullptr);
  ZMultiParameter& width = Macro(1);
  const double before = width.GetValue();
  const ZBitmap still = Shot();
  const ZRect r = knob->RectInWindow();
  const ZPoint middle = OnScreen(ZPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  MoveTo(middle.x, middle.y);
  Button(1, true);
  for (int32_t k = 0; k < 100; ++k) MoveTo(middle.x, middle.y - 1);
  Button(1, false);
  MoveTo(kParkX, kParkY);
  Settle();
  EXPECT_GT(width.GetValue(), before + 0.2) << "100 pixels up turn Width well up";
  const std::vector<std::string> calls = host.CallsOf(kWidthRow);
  EXPECT_TRUE(testsupport::ProductBinding::IsOneGesture(calls)) << ::testing::PrintToString(calls);
  for (const auto& call : host.Handler().Calls())
    EXPECT_EQ(static_cast<int32_t>(call.id), kWidthRow) << "only Width's row is edited";
  EXPECT_NEAR(host.LastPerformed(kWidthRow), width.ValueParameter()->GetNormalized(), 1e-6);

  // Only inside the knob's and the cube's lines' rectangles.
  const ZRect inside[3] = {r, PlacedAt(399, 404)->RectInWindow(), PlacedAt(499, 463)->RectInWindow()};
  const ZBitmap moved = Shot();
  int32_t changed = 0, outside = 0;
  for (int32_t y = 0; y < moved.Height(); ++y)
    for (int32_t x = 0; x < moved.Width(); ++x)
      if (testsupport::ChannelDifference(moved.Pixel(x, y), still.Pixel(x, y)) > 2) {
        ++changed;
        bool in = false;
        for (const ZRect& box : inside) in = in || (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom);
        if (!in && outside++ == 0) ADD_FAILURE() << "changed outside Width's rectangles at " << x << ", " << y;
      }
  EXPECT_GT(changed, 100) << "the drag shows";
  EXPECT_EQ(outside, 0);

  ASSERT_TRUE(editor->RunAction(ZString("undo"), nullptr, 0));
  Settle();
  EXPECT_NEAR(width.GetValue(), before, 1e-9) << "undo brings the knob back";
  testsupport::ExpectMatchesGolden(Shot(), SOLMERION_GOLDEN_DIR, "editor-product-600.png", 2);
}

TEST_F(ProductEditorX11, AStoredSizeBeyondTheWorkAreaOpensCutToItAndSquare) {
  host.Product().SetEditorOpen(false);
  host.Product().DestroyPluginWindow();
  editor = nullptr;
  // Left at that size on a larger screen.
  host.Product().StoredEditorSize = {5000, 4000};
  ASSERT_TRUE(host.Product().CreateEditor());
  editor = dynamic_cast<ZPluginEditor*>(host.Product().EditorWindow.get());
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(host.Product().SetEditorVisible(true));
  Settle();
  const ZRect work = ZControl::GetWorkArea(*editor);
  ASSERT_FALSE(work.IsEmpty());
  EXPECT_LE(editor->Width(), work.Width());
  EXPECT_LE(editor->Height(), work.Height());
  EXPECT_EQ(editor->Width(), editor->Height()) << "kept square";
  EXPECT_EQ(editor->Width(), std::min(work.Width(), work.Height()));
}

TEST_F(ProductEditorX11, AMacroReadingAFrequencyIsTypedInWithTheFrequencyPanel) {
  // In (macro control 7) shows its first link's text: pointed at the
  // band limit over the whole audio range, it reads in hertz.
  ZMultiParameter& in = Macro(7);
  auto* knob = dynamic_cast<ZKnobTemplate*>(PlacedAt(123, 641));
  ASSERT_NE(knob, nullptr);
  const auto typedEntry = [&] { return dynamic_cast<ZTextEditorWindow*>(TypeInto(*knob)); };
  const auto frequencyPanel = [](ZTextEditorWindow& entry) {
    for (ZControl* child : entry.ClientArea().Children())
      if (dynamic_cast<ZNoteToFrequencyControl*>(child) != nullptr) return true;
    return false;
  };

  ZTextEditorWindow* entry = typedEntry();
  ASSERT_NE(entry, nullptr) << "Shift and a click type the value in";
  EXPECT_EQ(zplatform::ToUtf8(entry->Text()), "0.00 dB");
  EXPECT_FALSE(frequencyPanel(*entry)) << "a gain has no frequency panel";
  entry->CloseWindow();
  Settle();

  ZParameterLink& link = in.Link(0);
  link.ParameterName = Macro(6).Link(0).ParameterName;
  ASSERT_TRUE(link.ResolveTarget());
  link.Value.SetNormalized(0.0);
  link.MaxValue.SetNormalized(1.0);
  in.Value.SetNormalized(in.ParseNormalized(ZString("1.5 kHz")));
  ASSERT_EQ(zplatform::ToUtf8(in.ValueParameter()->GetValueText()), "1500 Hz");
  // Past the double-click time: the next click is a click of its own.
  clock->PastDoubleClick();
  entry = typedEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(zplatform::ToUtf8(entry->Text()), "1500 Hz");
  EXPECT_TRUE(frequencyPanel(*entry)) << "a frequency from 20 Hz on is offered its panel";
  MoveTo(kParkX, kParkY);
  entry->Edit().BlinkTimer().Stop();
  if (!entry->Edit().CaretShown()) entry->Edit().OnBlinkTimer();
  Drain();
  ZBitmap shot;
  system->InvalidateRect(*entry, ZRect{0, 0, entry->Width() - 1, entry->Height() - 1});
  Drain();
  ASSERT_TRUE(system->GetScreenshot(*entry, shot));
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "editor-typed-frequency.png", 2);
  entry->CloseWindow();
  Settle();
}

TEST_F(ProductEditorX11, ARealDragOnAnXYPadMovesBothMacroControlsAtTheHost) {
  SwitchToPanel(R"(<control target="1" target2="2" type="xypad" pos="200,200" size="600,600" image="A")"
                R"( colorbg="FF202830"/>)");
  ASSERT_EQ(editor->Placements().size(), 1u);
  auto* pad = dynamic_cast<ZXYPadTemplate*>(editor->Placements()[0].control);
  ASSERT_NE(pad, nullptr);
  ZMultiParameter& width = Macro(1);
  ZMultiParameter& depth = Macro(2);
  const double x0 = width.GetValue(), y0 = depth.GetValue();
  host.Handler().ClearCalls();
  Drag(Middle(pad->RectInWindow()), 60, -40, 20);
  EXPECT_GT(width.GetValue(), x0 + 0.05) << "right moves X, Width";
  EXPECT_NE(depth.GetValue(), y0) << "up moves Y, Depth";
  for (const int32_t row : {kWidthRow, kWidthRow + 1}) {
    const std::vector<std::string> calls = host.CallsOf(row);
    EXPECT_TRUE(testsupport::ProductBinding::IsOneGesture(calls)) << row << ": " << ::testing::PrintToString(calls);
  }
  EXPECT_NEAR(host.LastPerformed(kWidthRow), width.ValueParameter()->GetNormalized(), 1e-6);
  EXPECT_NEAR(host.LastPerformed(kWidthRow + 1), depth.ValueParameter()->GetNormalized(), 1e-6);
}

TEST_F(ProductEditorX11, ARealDragReordersAnOrderRowAndADoubleClickSwitchesAnItemsMacroControl) {
  // Link, Auto and Limiter (macro controls 9 to 11) as the row's items;
  // the order itself is kept by Width's macro control for this test.
  SwitchToPanel(R"(<control target="1" type="order" pos="200,500" size="600,80" items="Link;Auto;Limiter")"
                R"( enableparams="9;10;11" color="FFFFFFFF" font="Boxed" fontheight="24"/>)");
  ASSERT_EQ(editor->Placements().size(), 1u);
  auto* order = dynamic_cast<ZOrderTemplate*>(editor->Placements()[0].control);
  ASSERT_NE(order, nullptr);
  const ZRect r = order->RectInWindow();
  const int32_t cell = (r.right - r.left + 1) / 3;
  // The first cell dragged over the third.
  host.Handler().ClearCalls();
  Drag(ZPoint{r.left + cell / 2, (r.top + r.bottom) / 2}, 2 * cell, 0, 24);
  const ZOrderModel& model = *order->Model();
  EXPECT_EQ(model.order[0], 1);
  EXPECT_EQ(model.order[1], 2);
  EXPECT_EQ(model.order[2], 0) << "Link is last now";
  EXPECT_NEAR(Macro(1).ValueParameter()->GetNormalized(), model.code / ZOrderModel::kCodeScale, 1e-6)
      << "the macro control keeps the order";
  EXPECT_NEAR(host.LastPerformed(kWidthRow), Macro(1).ValueParameter()->GetNormalized(), 1e-6) << "and the host";
  EXPECT_NE(model.code, 0);
  host.Handler().ClearCalls();

  // Past the double-click time, then a double click on the first cell,
  // Auto now: its macro control switches on.
  clock->PastDoubleClick();
  const double before = Macro(10).GetValue();
  const ZPoint first = OnScreen(ZPoint{r.left + cell / 2, (r.top + r.bottom) / 2});
  MoveTo(first.x, first.y);
  for (int32_t i = 0; i < 2; ++i) {
    Button(1, true);
    Button(1, false);
  }
  MoveTo(kParkX, kParkY);
  Settle();
  EXPECT_NE(Macro(10).GetValue(), before) << "Auto switched";
  EXPECT_EQ(Macro(9).GetValue(), 0.0) << "Link untouched";
  EXPECT_EQ(model.order[2], 0) << "a double click leaves the order as it is: " << ::testing::PrintToString(host.CallsOf(kWidthRow));
}

TEST_F(ProductEditorX11, TheBypassButtonHidesTheMetersAndTellsTheHostAndTheHostsBypassIsFollowed) {
  CustomPlugin& product = host.Product();
  ASSERT_FALSE(product.Bypass.IsOn());
  ASSERT_EQ(editor->HiddenOnBypass().size(), 2u) << "the two meters";
  ZControl* button = PlacedAt(1027, 18);
  ASSERT_NE(button, nullptr);
  const ZRect r = button->RectInWindow();
  const ZPoint middle = OnScreen(ZPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  const auto click = [&] {
    MoveTo(middle.x, middle.y);
    Button(1, true);
    Button(1, false);
    MoveTo(kParkX, kParkY);
    Settle();
  };
  click();
  EXPECT_TRUE(product.Bypass.IsOn());
  for (ZControl* meter : editor->HiddenOnBypass()) EXPECT_FALSE(meter->Shown);
  EXPECT_EQ(dynamic_cast<ZKnobTemplate*>(button)->BitmapAlpha, ZPluginEditor::kBypassedAlpha);
  // The host's bypass edited to on (SendBypassAutomation).
  EXPECT_NEAR(host.LastPerformed(kHostBypassId), 1.0, 1e-9);
  testsupport::ExpectMatchesGolden(Shot(), SOLMERION_GOLDEN_DIR, "editor-product-bypassed-600.png", 2);
  click();
  EXPECT_FALSE(product.Bypass.IsOn());
  for (ZControl* meter : editor->HiddenOnBypass()) EXPECT_TRUE(meter->Shown);
  EXPECT_NEAR(host.LastPerformed(kHostBypassId), 0.0, 1e-9);
  testsupport::ExpectMatchesGolden(Shot(), SOLMERION_GOLDEN_DIR, "editor-product-600.png", 2);

  // The host's own bypass: the editor follows at the next tick.
  product.SetBypass(true);
  Settle();
  for (ZControl* meter : editor->HiddenOnBypass()) EXPECT_FALSE(meter->Shown);
  product.SetBypass(false);
  Settle();
  for (ZControl* meter : editor->HiddenOnBypass()) EXPECT_TRUE(meter->Shown);
}

TEST_F(ProductEditorX11, ADisabledMacroDrawsItsControlsAtTheDisabledAlphaAndAHiddenOneIsGone) {
  ZMultiParameter& width = Macro(1);
  ZControl* knob = PlacedAt(223, 785);
  ASSERT_NE(knob, nullptr);
  const ZBitmap enabled = Shot();
  width.Enabled.SetNormalized(0.0);
  Settle();
  EXPECT_FALSE(knob->IsEnabled());
  const ZBitmap disabled = Shot();
  testsupport::ExpectMatchesGolden(disabled, SOLMERION_GOLDEN_DIR, "editor-product-width-disabled-600.png", 2);
  int32_t changed = 0;
  const ZRect r = knob->RectInWindow();
  for (int32_t y = r.top; y <= r.bottom; ++y)
    for (int32_t x = r.left; x <= r.right; ++x)
      if (testsupport::ChannelDifference(enabled.Pixel(x, y), disabled.Pixel(x, y)) > 8) ++changed;
  EXPECT_GT(changed, 500) << "the knob is dimmed";
  // Its label (the name and the mode caption) and its mode box read
  // disabled too; the other knobs' stay lit.
  const auto changedIn = [&](const ZRect& r) {
    int32_t n = 0;
    for (int32_t y = r.top; y <= r.bottom; ++y)
      for (int32_t x = r.left; x <= r.right; ++x)
        if (testsupport::ChannelDifference(enabled.Pixel(x, y), disabled.Pixel(x, y)) > 24) ++n;
    return n;
  };
  ZControl* label = PlacedAt(222, 944);
  ZControl* modeBox = PlacedAt(244, 1017);
  ASSERT_NE(label, nullptr);
  ASSERT_NE(modeBox, nullptr);
  EXPECT_GT(changedIn(label->RectInWindow()), 100) << "WIDTH and W MODE fade";
  EXPECT_GT(changedIn(modeBox->RectInWindow()), 50) << "the mode box's text fades";
  EXPECT_FALSE(modeBox->IsEnabled());
  // Faded, they stay legible: each text against the panel or the box
  // under it keeps the contrast a disabled text needs (3:1). The label's
  // picture holds the name in its upper half and the mode's caption in its
  // lower one.
  {
    const ZRect l = label->RectInWindow(), m = modeBox->RectInWindow();
    const int32_t middle = (l.top + l.bottom) / 2;
    const struct {
      const char* text;
      ZRect rect;
    } texts[] = {{"WIDTH", ZRect{l.left, l.top, l.right, middle}},
                 {"W MODE", ZRect{l.left, middle + 1, l.right, l.bottom}},
                 {"the mode box's Normal", ZRect{m.left + 4, m.top + 4, m.right - 4, m.bottom - 4}}};
    for (const auto& t : texts) {
      const testsupport::TextColours colours = testsupport::MeasureTextColours(disabled, t.rect, 0, 0);
      EXPECT_GE(colours.Ratio(), 3.0) << t.text << ": " << std::hex << colours.text << " on " << colours.face;
      EXPECT_LT(colours.Ratio(), testsupport::MeasureTextColours(enabled, t.rect, 0, 0).Ratio() * 0.7)
          << t.text << " still reads as disabled";
    }
  }
  for (const ZPoint other : {ZPoint{522, 1024}, ZPoint{820, 944}, ZPoint{542, 1093}, ZPoint{842, 1017}}) {
    ZControl* lit = PlacedAt(other.x, other.y);
    ASSERT_NE(lit, nullptr);
    EXPECT_TRUE(lit->IsEnabled());
    EXPECT_EQ(changedIn(lit->RectInWindow()), 0) << other.x << "," << other.y;
  }
  // The mode's own changes leave its box disabled while Width is.
  ZMultiParameter& mode = Macro(4);
  mode.Value.SetNormalized(1.0);
  mode.UpdateControlStates();
  Settle();
  EXPECT_FALSE(modeBox->IsEnabled());
  mode.Value.SetNormalized(0.0);
  Settle();
  width.Enabled.SetNormalized(1.0);
  Settle();
  EXPECT_TRUE(knob->IsEnabled());
  EXPECT_TRUE(label->IsEnabled());
  EXPECT_TRUE(modeBox->IsEnabled());
  // The mode disabled on its own disables its box alone, Width enabled.
  mode.Enabled.SetNormalized(0.0);
  Settle();
  EXPECT_FALSE(modeBox->IsEnabled());
  EXPECT_TRUE(label->IsEnabled());
  mode.Enabled.SetNormalized(1.0);
  Settle();
  EXPECT_TRUE(modeBox->IsEnabled());
  width.Visible.SetNormalized(0.0);
  Settle();
  EXPECT_FALSE(knob->Shown);
  width.Visible.SetNormalized(1.0);
  Settle();
  EXPECT_TRUE(knob->Shown);
  testsupport::ExpectMatchesGolden(Shot(), SOLMERION_GOLDEN_DIR, "editor-product-600.png", 2);
}

// The share of a rectangle's pixels that differ between two pictures.
double ChangedShare(const ZBitmap& a, const ZBitmap& b, const ZRect& r) {
  int32_t changed = 0;
  for (int32_t y = r.top; y <= r.bottom; ++y)
    for (int32_t x = r.left; x <= r.right; ++x)
      if (testsupport::ChannelDifference(a.Pixel(x, y), b.Pixel(x, y)) > 8) ++changed;
  return static_cast<double>(changed) / ((r.right - r.left + 1) * (r.bottom - r.top + 1));
}

// Whichever slot is active, its button shows it: A and B each look
// different between "A active" and "B active", and a click on B moves
// the look with the slot.
TEST_F(ProductEditorX11, TheActiveSlotsButtonIsDrawnOn) {
  CustomPlugin& product = host.Product();
  ASSERT_EQ(product.Document().ActiveSlot, 0);
  ZControl* a = PlacedAt(596, 18);
  ZControl* b = PlacedAt(804, 18);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const ZBitmap aActive = Shot();
  const ZRect br = b->RectInWindow();
  const ZPoint middle = OnScreen(Middle(br));
  MoveTo(middle.x, middle.y);
  Button(1, true);
  Button(1, false);
  MoveTo(kParkX, kParkY);
  Settle();
  ASSERT_EQ(product.Document().ActiveSlot, 1);
  const ZBitmap bActive = Shot();
  EXPECT_GE(ChangedShare(aActive, bActive, a->RectInWindow()), 0.10);
  EXPECT_GE(ChangedShare(aActive, bActive, br), 0.10);
  // The two looks are each other's: B active draws B as A was drawn.
  const ZRect ar = a->RectInWindow();
  int32_t alike = 0, lit = 0;
  for (int32_t y = 0; y <= ar.bottom - ar.top; ++y)
    for (int32_t x = 0; x <= ar.right - ar.left; ++x) {
      const uint32_t on = aActive.Pixel(ar.left + x, ar.top + y);
      if (testsupport::ChannelDifference(on, bActive.Pixel(ar.left + x, ar.top + y)) <= 8) continue;
      ++lit;
      // Blue over red marks the lit face, whatever its letter.
      const int32_t blue = static_cast<int32_t>(on & 0xFF), red = static_cast<int32_t>(on >> 16 & 0xFF);
      const uint32_t other = bActive.Pixel(br.left + x, br.top + y);
      const int32_t blue2 = static_cast<int32_t>(other & 0xFF), red2 = static_cast<int32_t>(other >> 16 & 0xFF);
      if ((blue - red > 20) == (blue2 - red2 > 20)) ++alike;
    }
  EXPECT_GT(alike * 10, lit * 8);
  product.ToggleABSlot();
  Settle();
  EXPECT_LT(ChangedShare(aActive, Shot(), ar), 0.01) << "back to A: A's look again";
}

// A disabled knob keeps a knob's shape: a dimmed cap where the body was,
// lighter than the dark well around it, not an empty hole.
TEST_F(ProductEditorX11, ADisabledKnobShowsADimmedCap) {
  ZControl* knob = PlacedAt(223, 785);
  ASSERT_NE(knob, nullptr);
  const ZBitmap enabled = Shot();
  Macro(1).Enabled.SetNormalized(0.0);
  Settle();
  const ZBitmap disabled = Shot();
  Macro(1).Enabled.SetNormalized(1.0);
  Settle();
  const ZRect r = knob->RectInWindow();
  const ZPoint c = Middle(r);
  const int32_t side = r.right - r.left + 1;
  const auto grey = [](uint32_t p) { return static_cast<int32_t>((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3; };
  // The cap a fifth of the side from the centre; the well between the
  // body and its track ring.
  const int32_t cap = grey(disabled.Pixel(c.x - side / 5, c.y));
  const int32_t well = grey(disabled.Pixel(c.x - side * 35 / 100, c.y));
  EXPECT_GT(cap, well + 25) << "a cap, not the bare background";
  EXPECT_GT(ChangedShare(enabled, disabled, r), 0.2) << "the knob is dimmed";
  EXPECT_LT(cap, grey(enabled.Pixel(c.x - side / 5, c.y))) << "darker than the live knob";
}

// The menu is modal: a second client watches the screen for it, takes
// its picture and chooses "150%" with the keys, as a user would.
TEST_F(ProductEditorX11, ARightClickOpensTheMainMenuAndItsSizeEntryResizesTheEditor) {
  // From the first entry down to the eleventh, "150%", and Enter.
  std::vector<KeySym> keys(10, XK_Down);
  keys.push_back(XK_Return);
  const SeenWindow menu = Watch([&] { RightClickAt(ZPoint{560, 300}); }, keys);
  ASSERT_GT(menu.picture.Width(), 0) << "the menu opened";
  testsupport::ExpectMatchesGolden(menu.picture, SOLMERION_GOLDEN_DIR, "editor-main-menu.png", 2);
  EXPECT_EQ(editor->Width(), 900);
  EXPECT_EQ(editor->Height(), 900);
}

// F1 over the panel's background opens the Help box; it lists each of the
// panel's texts once, where a macro's knob, label and value display each
// carry that macro's help.
TEST_F(ProductEditorX11, FOneOverThePanelOpensTheHelpListingEachTextOnce) {
  const std::string part = "<p><s/><left>";
  const std::string hint = "<p/><p><i><cgreen>";
  const std::string markup = zplatform::ToUtf8(GetHelpMarkup(editor));
  std::map<std::string, int32_t> listed;
  for (size_t at = markup.find(part); at != std::string::npos;) {
    const size_t from = at + part.size();
    size_t next = markup.find(part, from);
    const size_t end = std::min(next, markup.find(hint, from));
    ++listed[markup.substr(from, end - from)];
    at = next;
  }
  ASSERT_GE(listed.size(), 3u) << markup;
  for (const auto& [text, count] : listed) EXPECT_EQ(count, 1) << text.substr(0, 60);
  for (const char* macro : {"Width", "Depth", "Height"})
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                            [&](const auto& entry) { return entry.first.find(std::string("<name>") + macro) == 0; }),
              1)
        << macro;

  const SeenWindow help = Watch(
      [&] {
        const ZPoint at = OnScreen(ZPoint{560, 300});
        MoveTo(at.x, at.y);
        XTestFakeKeyEvent(client, XKeysymToKeycode(client, XK_F1), True, CurrentTime);
        XTestFakeKeyEvent(client, XKeysymToKeycode(client, XK_F1), False, CurrentTime);
        Drain();
      },
      {XK_Escape});
  EXPECT_GT(help.height, 0) << "the Help box opened";
}

// Two instances, each with its editor on the one X server: what the first
// copies, the second pastes, through the X clipboard.
TEST_F(ProductEditorX11, SettingsCopiedInOneEditorPasteIntoAnother) {
  // The second instance's folders go inside the first one's.
  std::filesystem::create_directories(std::getenv("TMPDIR"));
  testsupport::ProductBinding second{nullptr};
  ASSERT_TRUE(second.Made());
  CustomPlugin& other = second.Product();
  ASSERT_TRUE(other.CreateEditor());
  auto* otherEditor = dynamic_cast<ZPluginEditor*>(other.EditorWindow.get());
  ASSERT_NE(otherEditor, nullptr);
  ASSERT_TRUE(other.SetEditorVisible(true));
  Drain();
  const double values[3] = {0.8125, 0.25, 0.625};
  for (size_t k = 0; k < 3; ++k) Macro(k + 1).ValueParameter()->SetNormalized(values[k]);
  editor->CarryOutMainMenu(220);  // "Copy settings"
  Drain();
  otherEditor->CarryOutMainMenu(221);  // "Paste settings"
  Settle();
  const auto macro = [&](size_t k) -> ZMultiParameter& {
    return dynamic_cast<ZMultiParameter&>(*other.MultiParameterList[k - 1]);
  };
  for (size_t k = 1; k <= host.Product().MultiParameterList.size(); ++k)
    EXPECT_NEAR(macro(k).GetValue(), Macro(k).GetValue(), 1e-9) << "macro " << k;
  EXPECT_NEAR(macro(1).GetValue(), 0.8125, 1e-6);

  // A text that is no settings: an error (which the menu shows), nothing
  // changed.
  CopyTextToClipboard(ZString("just some words"));
  Drain();
  EXPECT_THROW(otherEditor->CarryOutMainMenu(221), ZException);
  EXPECT_NEAR(macro(1).GetValue(), 0.8125, 1e-6);
  other.SetEditorOpen(false);
  other.DestroyPluginWindow();
}

// A preset loaded while the editor is open changes this instance only:
// a second instance, its Width its own, opens its editor with that Width
// (its knob showing it), also after the first editor has closed.
TEST_F(ProductEditorX11, APresetLoadedWithTheEditorOpenLeavesAnotherInstancesWidthItsOwn) {
  std::filesystem::create_directories(std::getenv("TMPDIR"));
  CustomPlugin& product = host.Product();
  const double widthDefault = Macro(1).ValueParameter()->GetNormalized();
  Macro(1).ValueParameter()->SetNormalized(0.875);
  product.SavePreset(ZString(), ZString("Wide"), ZString());
  // The preset files are the program's: the next cases list the folder.
  struct RemovedAfter {
    std::string path;
    ~RemovedAfter() { std::filesystem::remove(path); }
  } removed{zplatform::ToUtf8(product.GetPresetFilePath(ZString(), ZString("Wide"), ZString()))};
  Macro(1).ValueParameter()->SetNormalized(0.125);
  Drain();
  product.LoadPreset(ZString());
  Settle();
  ASSERT_NEAR(Macro(1).ValueParameter()->GetNormalized(), 0.875, 1e-6) << "the preset loaded";

  for (const bool firstClosed : {false, true}) {
    SCOPED_TRACE(firstClosed ? "the first editor closed first" : "both editors open");
    if (firstClosed) {
      product.SetEditorOpen(false);
      product.DestroyPluginWindow();
      Drain();
    }
    testsupport::ProductBinding second{nullptr};
    ASSERT_TRUE(second.Made());
    CustomPlugin& other = second.Product();
    auto& otherWidth = dynamic_cast<ZMultiParameter&>(*other.MultiParameterList[0]);
    EXPECT_NEAR(otherWidth.ValueParameter()->GetNormalized(), widthDefault, 1e-6) << "a new instance starts at the default";
    otherWidth.ValueParameter()->SetNormalized(0.25);
    ASSERT_TRUE(other.CreateEditor());
    ASSERT_TRUE(other.SetEditorVisible(true));
    Settle();
    EXPECT_NEAR(otherWidth.ValueParameter()->GetNormalized(), 0.25, 1e-6);
    auto* otherEditor = dynamic_cast<ZPluginEditor*>(other.EditorWindow.get());
    ASSERT_NE(otherEditor, nullptr);
    // Width's knob, at its layout place, shows the instance's own value.
    ZValueControl* knob = nullptr;
    for (const ZPluginEditor::Placement& p : otherEditor->Placements())
      if (p.rect.left == 223 && p.rect.top == 785) knob = dynamic_cast<ZValueControl*>(p.control);
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(knob->Value, nullptr);
    EXPECT_NEAR(knob->Value->GetNormalized(), 0.25, 1e-6);
    other.SetEditorOpen(false);
    other.DestroyPluginWindow();
    Drain();
  }
  // The fixture's teardown closes the editor it opened; here it is gone.
  if (editor != nullptr && product.EditorWindow == nullptr) editor = nullptr;
}

TEST_F(ProductEditorX11, TheGlobalSwitchesAreWrittenToGPUxmlInTheTemporaryHome) {
  // The per-user data folder the module took from the temporary home.
  const std::string path = zplatform::ToUtf8(ZGuiSettings::FilePath());
  ASSERT_NE(path.find("/solmerion-test-"), std::string::npos) << path;
  const auto read = [&] {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  ZGuiSettings::OpenGLMode = 1;
  ZAudioPlugin::SleepOnSilenceEnabled = true;
  editor->CarryOutMainMenu(300);
  EXPECT_EQ(ZGuiSettings::OpenGLMode.load(), 0);
  EXPECT_NE(read().find("Enable=\"0\""), std::string::npos) << read();
  editor->CarryOutMainMenu(301);
  EXPECT_FALSE(ZAudioPlugin::SleepOnSilenceEnabled.load());
  EXPECT_NE(read().find("PluginDisableOnSilence=\"0\""), std::string::npos) << read();
  editor->CarryOutMainMenu(300);
  EXPECT_EQ(ZGuiSettings::OpenGLMode.load(), 2);
  EXPECT_NE(read().find("Enable=\"2\""), std::string::npos) << read();
  // Software drawing and the sleep switch back in the file too: a GUI
  // started later in this program reads it.
  editor->CarryOutMainMenu(300);
  editor->CarryOutMainMenu(301);
  EXPECT_EQ(ZGuiSettings::OpenGLMode.load(), 0);
  EXPECT_TRUE(ZAudioPlugin::SleepOnSilenceEnabled.load());
  EXPECT_EQ(read().find("PluginDisableOnSilence"), std::string::npos) << "the default is not written";
}

// The height of the tallest run of rows holding text (dark pixels) in a
// band of columns: a line's ascent and descent, the separators' single
// rows left out.
int32_t TallestTextLine(const ZBitmap& picture, int32_t left, int32_t right) {
  const auto dark = [](uint32_t argb) {
    const uint32_t r = (argb >> 16) & 0xFFu, g = (argb >> 8) & 0xFFu, b = argb & 0xFFu;
    return (r * 299 + g * 587 + b * 114) / 1000 < 140;
  };
  int32_t tallest = 0, run = 0;
  for (int32_t y = 0; y < picture.Height(); ++y) {
    bool ink = false;
    for (int32_t x = std::max(0, left); x <= std::min(right, picture.Width() - 1) && !ink; ++x)
      ink = dark(picture.Pixel(x, y));
    run = ink ? run + 1 : 0;
    tallest = std::max(tallest, run);
  }
  return tallest;
}

// The rows of the separators' rules (dark across the middle three fifths),
// inside the window's outline.
std::vector<int32_t> RuleRows(const ZBitmap& picture) {
  std::vector<int32_t> rows;
  const int32_t left = picture.Width() / 5, right = picture.Width() * 4 / 5;
  for (int32_t y = 2; y < picture.Height() - 2; ++y) {
    int32_t dark = 0;
    for (int32_t x = left; x < right; ++x) {
      const uint32_t p = picture.Pixel(x, y);
      dark += ((p >> 16 & 0xFFu) * 299 + (p >> 8 & 0xFFu) * 587 + (p & 0xFFu) * 114) / 1000 < 140 ? 1 : 0;
    }
    if (dark * 10 >= (right - left) * 9) rows.push_back(y);
  }
  return rows;
}

// The contrast (1 to 21) of the darkest pixel of a rectangle with the
// commonest colour there, its ground.
double DarkestContrast(const ZBitmap& picture, const ZRect& r) {
  const auto luminance = [](uint32_t argb) {
    const auto channel = [](uint32_t c) {
      const double v = c / 255.0;
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(argb >> 16 & 0xFFu) + 0.7152 * channel(argb >> 8 & 0xFFu) + 0.0722 * channel(argb & 0xFFu);
  };
  std::map<uint32_t, int32_t> counts;
  double darkest = 1.0;
  for (int32_t y = r.top; y <= r.bottom; ++y)
    for (int32_t x = r.left; x <= r.right; ++x) {
      ++counts[picture.Pixel(x, y)];
      darkest = std::min(darkest, luminance(picture.Pixel(x, y)));
    }
  const auto ground = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
  return (luminance(ground->first) + 0.05) / (darkest + 0.05);
}

// The menus the editor made, each entry as "caption|icon", while they
// show as the GUI's own menus.
std::vector<std::string> madeEntries;

class RecordedMenu final : public ZMenu {
 public:
  using ZMenu::ZMenu;
  void AddItem(const ZString& caption, const ZString& toolTip, int32_t icon, int64_t id) override {
    madeEntries.push_back(zplatform::ToUtf8(caption) + "|" + ZStdIconTable::Name(icon));
    ZMenu::AddItem(caption, toolTip, icon, id);
  }
};

// What the editor's windows measure at a zoom.
struct AtZoom {
  double zoom = 1.0;
  SeenWindow menu;
  int32_t menuText = 0;
  int32_t rulesSpan = 0;  // from the first rule to the last
  SeenWindow modeList;
  int32_t modeText = 0;
  ZSize presets;
  double presetsScale = 0.0;
  ZSize entry;
  double entryScale = 0.0;
};

// The main menu by a right click on the background, the Mode box's list
// by a left click on it, the presets window by a click on the preset
// field and the value entry by Shift and a click on the Width knob, each
// at every size entry of the menu: each is drawn at the editor's zoom.
TEST_F(ProductEditorX11, TheMenusAndWindowsTheEditorOpensTakeItsZoom) {
  ZPopupMenu::InstallMaker([](ZControl& owner) -> std::unique_ptr<ZPopupMenu> {
    return std::make_unique<RecordedMenu>(owner, ZString("Menu"));
  });
  struct RestoreMaker {
    ~RestoreMaker() { ZMenu::InstallAsMaker(); }
  } restoreMaker;
  ZControl* field = nullptr;
  for (const ZPluginEditor::Placement& p : editor->Placements())
    if (dynamic_cast<ZPresetNameControl*>(p.control) != nullptr) field = p.control;
  ASSERT_NE(field, nullptr);
  auto* width = dynamic_cast<ZKnobTemplate*>(PlacedAt(223, 785));
  ASSERT_NE(width, nullptr);
  ZStyles* plain = editor->GetStyle();
  ASSERT_NE(plain, nullptr);
  const char* const sizes[5] = {"50%", "75%", "100%", "150%", "200%"};
  // The windows' kept places and sizes: none left for the later cases.
  const auto forgetWindows = [&] {
    for (const char* kept : {"Window_PresetFolders.winstate", "Window_ValueByText.winstate"})
      std::filesystem::remove(zplatform::ToUtf8(host.Module().GetDataPath_File_User(ZString(kept))));
  };
  struct Forget {
    std::function<void()> forget;
    ~Forget() { forget(); }
  } forgetAfter{forgetWindows};

  std::vector<AtZoom> seen;
  for (const auto& [entry, zoom] : std::vector<std::pair<int64_t, double>>{{2, 1.0}, {0, 0.5}, {3, 1.5}, {4, 2.0}}) {
    SCOPED_TRACE(sizes[entry]);
    ZoomTo(entry);
    ASSERT_DOUBLE_EQ(editor->Zoom(), zoom);
    AtZoom at;
    at.zoom = zoom;

    madeEntries.clear();
    at.menu = Watch([&] { RightClickAt(ZPoint{editor->Width() - 20, editor->Height() / 2}); }, {XK_Escape});
    ASSERT_GT(at.menu.height, 0) << "the main menu opened";
    at.menuText = TallestTextLine(at.menu.picture, at.menu.width / 4, at.menu.width - 4);
    const std::vector<int32_t> rules = RuleRows(at.menu.picture);
    ASSERT_EQ(rules.size(), 3u) << "the three separators";
    at.rulesSpan = rules.back() - rules.front();
    // "WWW", disabled, the row after the second rule (nine rows below the
    // first), legible.
    const int32_t row = (rules[1] - rules[0]) / 9;
    EXPECT_GE(DarkestContrast(at.menu.picture, ZRect{at.menu.width / 4, rules[1] + row / 2, at.menu.width - 4,
                                                     rules[1] + row * 3 / 2}),
              3.0)
        << "the disabled WWW";
    // Every size keeps its zoom icon, the current one too.
    for (int32_t i = 0; i < 5; ++i) {
      const auto shown = std::find_if(madeEntries.begin(), madeEntries.end(), [&](const std::string& e) {
        return e.rfind(std::string(sizes[i]) + "|", 0) == 0;
      });
      ASSERT_NE(shown, madeEntries.end()) << sizes[i];
      EXPECT_NE(*shown, std::string(sizes[i]) + "|checkboxon") << *shown;
    }

    // The Mode box (macro control 4) at its layout rectangle.
    const ZRect mode = PlacedAt(244, 1017)->RectInWindow();
    at.modeList = Watch([&] {
      clock->PastClickSuppression();
      const ZPoint middle = OnScreen(Middle(mode));
      MoveTo(middle.x, middle.y);
      Button(1, true);
      Button(1, false);
    }, {XK_Escape});
    ASSERT_GT(at.modeList.height, 0) << "the Mode list opened";
    at.modeText = TallestTextLine(at.modeList.picture, 4, at.modeList.width - 4);

    // Each window opens as at its first time, at its natural size: a size
    // kept from the last opening is the user's.
    forgetWindows();
    host.Product().TogglePresetFolderWindow(field, ZString());
    Settle();
    auto* presets = dynamic_cast<ZControl*>(host.Product().PresetFolderWindow());
    ASSERT_NE(presets, nullptr);
    at.presets = presets->CurrentSize();
    at.presetsScale = presets->GetStyle()->GetScale();
    host.Product().TogglePresetFolderWindow(field, ZString());
    Settle();

    // Past the double-click time: the click is a click of its own.
    clock->PastDoubleClick();
    ZControl* typed = TypeInto(*width);
    ASSERT_NE(typed, nullptr) << "Shift and a click type the value in";
    at.entry = typed->CurrentSize();
    at.entryScale = typed->GetStyle()->GetScale();
    typed->CloseWindow();
    Settle();
    MoveTo(kParkX, kParkY);
    seen.push_back(std::move(at));
  }

  const AtZoom& base = seen.front();
  for (const AtZoom& at : seen) {
    SCOPED_TRACE(at.zoom);
    // Within so many pixels of the 100 % figure times the zoom.
    const auto near = [&](int32_t measured, int32_t atOne, double within) {
      return std::abs(measured - atOne * at.zoom) <= within;
    };
    const auto part = [&](int32_t atOne, double share) { return std::max(1.0, atOne * at.zoom * share); };
    // The main menu's rows and text within a pixel; its frame and Close
    // button follow the style's own steps at that scale.
    EXPECT_PRED3(near, at.menuText, base.menuText, 1.0) << "the menu's text";
    EXPECT_PRED3(near, at.rulesSpan, base.rulesSpan, 1.0) << "the menu's rows";
    EXPECT_PRED3(near, at.menu.height, base.menu.height, part(base.menu.height, 0.03)) << "the menu";
    // A list and the windows hold texts, whose widths and heights step
    // with the fonts' pixel sizes.
    EXPECT_PRED3(near, at.modeText, base.modeText, part(base.modeText, 0.1)) << "the Mode list's text";
    EXPECT_PRED3(near, at.modeList.height, base.modeList.height, part(base.modeList.height, 0.1)) << "the list";
    EXPECT_DOUBLE_EQ(at.presetsScale, plain->GetScale() * at.zoom) << "the presets window's sizes and fonts";
    EXPECT_PRED3(near, at.presets.cx, base.presets.cx, part(base.presets.cx, 0.2)) << "the presets window";
    EXPECT_PRED3(near, at.presets.cy, base.presets.cy, part(base.presets.cy, 0.2)) << "the presets window";
    EXPECT_DOUBLE_EQ(at.entryScale, plain->GetScale() * at.zoom) << "the value entry's sizes and fonts";
    EXPECT_PRED3(near, at.entry.cx, base.entry.cx, part(base.entry.cx, 0.2)) << "the value entry";
    EXPECT_PRED3(near, at.entry.cy, base.entry.cy, part(base.entry.cy, 0.2)) << "the value entry";
  }
  EXPECT_LT(seen[1].menu.height, 300) << "at 50 % the menu fits inside the 300-pixel editor";
}

}  // namespace
}  // namespace product_editor_x11_test
