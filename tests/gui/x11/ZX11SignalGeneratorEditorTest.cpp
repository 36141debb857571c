// The signal generator editor in a real window that the textured style
// paints, against an X server of its own: the normal and the harmonics
// panel as the user sees them, and real pointer and key input on the
// preview, the harmonics Random button and the magnitudes graph.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/graphedit/ZOscillatorCustomShape.h"
#include "gui/graphedit/ZSignalGeneratorEditor.h"
#include "gui/graphedit/ZSignalGeneratorViewer.h"
#include "gui/standard/ZPanel.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/widgets/ZMenu.h"
#include "gui/windows/ZGuiSettings.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZX11ClientGuiFixture.h"
// Xlib last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZMovedWindowClock.h"
#include "tests/support/ZWaitFor.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_signal_generator_editor_test {
namespace {

class Counter : public ZEventReceiver {
 public:
  void On(ZSignalGeneratorPayload*) { ++count; }
  int count = 0;
};

class X11SignalGeneratorEditor : public testsupport::X11ClientGui {
 protected:
  void TearDown() override {
    window_.reset();
    X11ClientGui::TearDown();
  }
  // A frame's tick, the server's events and every round of deferred events
  // (a control's change reaches the generator's listeners forwarded).
  void Tick() {
    scope_->Gui().OnTimer();
    DrainWithEvents();
  }
  // The editor filling a window at (200, 150), shown.
  void Open(int32_t mode) {
    generator_.Mode = mode;
    generator_.SaveAsHostState();
    generator_.RenderTable();
    // A window of the module, as a plug-in's editor is: its pop-ups (the
    // shape menu) are the module's.
    window_ = std::make_unique<ZControl>(scope_->Module().OwnerWindow(), ZString("SignalGenerator"));
    window_->ControlType = 2;
    window_->SetStyle(&style_);
    window_->AutoSaveState = false;
    window_->CentreOnScreen = false;
    editor_ = new ZSignalGeneratorEditor(window_.get(), ZString("Editor"), &generator_);
    editor_->MinimalClientSize = ZSize{620, 330};
    (new ZStackLayout(*window_, ZStackLayout::kVertical))->AddControl(*editor_);
    testsupport::AddKnobStrip(style_, 40);
    window_->PerformLayout();
    window_->CreateWindow(nullptr, ZString("Signal generator"), 0, ZPoint{200, 150}, ZSize{0, 0}, false);
    window_->ShowNonModal();
    Tick();
    window_->ActivateWindow();
    Tick();
    const ZRect at = system_->GetWindowRect(*window_);
    origin_ = ZPoint{at.left, at.top};
  }
  // A point of a control, in screen coordinates.
  ZPoint At(const ZControl& control, int32_t x, int32_t y) const {
    const ZRect r = control.RectInWindow();
    return ZPoint{origin_.x + r.left + x, origin_.y + r.top + y};
  }
  void Shot(const char* golden) {
    testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
    ZBitmap shot;
    system_->InvalidateRect(*window_, ZRect{0, 0, window_->Width() - 1, window_->Height() - 1});
    Tick();
    ASSERT_TRUE(system_->GetScreenshot(*window_, shot));
    testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, golden, 2);
  }

  ZSignalGenerator generator_;
  std::unique_ptr<ZControl> window_;
  ZSignalGeneratorEditor* editor_ = nullptr;
  ZPoint origin_;
};

TEST_F(X11SignalGeneratorEditor, TheNormalPanelAsTheUserSeesIt) {
  generator_.Settings.Shape = 5.5;
  generator_.Settings.EnvelopeDepth = 0.25;
  Open(0);
  Shot("siggen-editor-normal.png");
}

TEST_F(X11SignalGeneratorEditor, TheHarmonicsPanelAsTheUserSeesIt) {
  generator_.Count = 16;
  for (int32_t i = 0; i < 16; ++i) {
    generator_.EditedHarmonics.Magnitudes[i] = 1.0f / static_cast<float>(i + 1);
    generator_.EditedHarmonics.Phases[i] = static_cast<float>(i % 4) * 0.25f;
  }
  Open(1);
  Shot("siggen-editor-harmonics.png");
}

// A phase at 0.99 dragged one preview width to the right stops at 1; a
// double click sets 0.
TEST_F(X11SignalGeneratorEditor, ThePreviewsPhaseFollowsARealDrag) {
  generator_.Settings.Phase = 0.99;
  Open(0);
  ZSignalGeneratorViewer& preview = *editor_->Preview();
  ASSERT_GT(preview.Width(), 100);
  const ZPoint start = At(preview, 20, preview.Height() / 2);
  testsupport::MoveMouseX11(client_, *system_, start.x, start.y);
  XTestFakeButtonEvent(client_, 1, True, CurrentTime);
  testsupport::DrainX11(client_, *system_);
  for (int32_t step = 1; step <= 4; ++step)
    testsupport::MoveMouseX11(client_, *system_, start.x + step * preview.Width() / 4, start.y);
  XTestFakeButtonEvent(client_, 1, False, CurrentTime);
  Tick();
  EXPECT_EQ(generator_.Settings.Phase, 1.0);
  EXPECT_EQ(generator_.RenderSettings.Phase, 1.0) << "committed: no owner";
  testsupport::MoveMouseX11(client_, *system_, start.x, start.y);
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(client_, 1, True, CurrentTime);
    XTestFakeButtonEvent(client_, 1, False, CurrentTime);
  }
  Tick();
  EXPECT_EQ(generator_.Settings.Phase, 0.0);
}

// Random with Ctrl held moves the harmonics generator by 0.1 at most; a
// plain click draws everything anew (a new seed).
TEST_F(X11SignalGeneratorEditor, CtrlOnRandomModifiesSlightly) {
  Open(1);
  ZControl* random = editor_->Find("Random");
  ASSERT_NE(random, nullptr);
  const ZPoint at = At(*random, random->Width() / 2, random->Height() / 2);
  ZHarmonicsRecord& r = generator_.EditedHarmonics;
  const double slope = r.Slope, fullness = r.Fullness, sharpen = r.Sharpen;
  const int64_t seed = generator_.Seed;
  testsupport::MoveMouseX11(client_, *system_, at.x, at.y);
  const KeyCode ctrl = XKeysymToKeycode(client_, XK_Control_L);
  XTestFakeKeyEvent(client_, ctrl, True, CurrentTime);
  testsupport::DrainX11(client_, *system_);
  XTestFakeButtonEvent(client_, 1, True, CurrentTime);
  XTestFakeButtonEvent(client_, 1, False, CurrentTime);
  testsupport::DrainX11(client_, *system_);
  XTestFakeKeyEvent(client_, ctrl, False, CurrentTime);
  Tick();
  EXPECT_EQ(generator_.Seed, seed) << "a slight change keeps the seed";
  EXPECT_LE(std::fabs(r.Slope - slope), 0.1 + 1e-12);
  EXPECT_LE(std::fabs(r.Fullness - fullness), 0.1 + 1e-12);
  EXPECT_LE(std::fabs(r.Sharpen - sharpen), 0.1 + 1e-12);
  EXPECT_TRUE(r.Slope != slope || r.Fullness != fullness || r.Sharpen != sharpen) << "something moved";
  XTestFakeButtonEvent(client_, 1, True, CurrentTime);
  XTestFakeButtonEvent(client_, 1, False, CurrentTime);
  Tick();
  EXPECT_NE(generator_.Seed, seed);
}

// A drag across the first ten bars of the magnitudes graph at a quarter
// of its height sets each of them to about 0.75 and renders the table.
TEST_F(X11SignalGeneratorEditor, DraggingAcrossTenBarsSetsTheirLevels) {
  generator_.Count = 16;
  Open(1);
  Counter rendered;
  generator_.Event(ZSignalGenerator::kTableRenderedEvent).AddListener(&rendered, &Counter::On);
  ZGraphEditor& view = *editor_->MagnitudesEditor();
  const ZRect& plot = view.plot;
  const int32_t width = plot.right - plot.left;
  ASSERT_GT(width, 160);
  const int32_t y = plot.top + (plot.bottom - plot.top) / 4;
  auto bar = [&](int32_t i) { return At(view, plot.left + (2 * i + 1) * width / 32, y); };
  ZPoint p = bar(0);
  testsupport::MoveMouseX11(client_, *system_, p.x, p.y);
  XTestFakeButtonEvent(client_, 1, True, CurrentTime);
  testsupport::DrainX11(client_, *system_);
  for (int32_t i = 1; i < 10; ++i) {
    p = bar(i);
    testsupport::MoveMouseX11(client_, *system_, p.x, p.y);
  }
  XTestFakeButtonEvent(client_, 1, False, CurrentTime);
  Tick();
  for (int32_t i = 0; i < 10; ++i) EXPECT_NEAR(generator_.EditedHarmonics.Magnitudes[i], 0.75, 0.03) << i;
  EXPECT_NEAR(generator_.CurrentHarmonics.Magnitudes[9], 0.75, 0.03) << "committed";
  EXPECT_EQ(generator_.EditedHarmonics.Magnitudes[12], 0.0f) << "bars after the drag untouched";
  EXPECT_GE(rendered.count, 10) << "each bar's edit rendered";
}

// A right click on the preview opens the shape menu (16 entries in four
// columns); a click on "Saw" makes the shape 13 from 12.4 and the editor
// renders it.
TEST_F(X11SignalGeneratorEditor, ARightClickOnThePreviewOpensTheShapeMenu) {
  testsupport::MovedWindowClock clock(*system_);
  generator_.Settings.Shape = 12.4;
  Open(0);
  ZSignalGeneratorViewer& preview = *editor_->Preview();
  const ZPoint at = At(preview, preview.Width() / 2, preview.Height() / 2);
  testsupport::MoveMouseX11(client_, *system_, at.x, at.y);
  XTestFakeButtonEvent(client_, 3, True, CurrentTime);
  XTestFakeButtonEvent(client_, 3, False, CurrentTime);
  Tick();  // the click is delivered at the tick: the menu opens
  Tick();  // and is mapped
  ZMenu* menu = editor_->ShapeMenu().Menu();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->IsPlatformWindowVisible());
  EXPECT_EQ(menu->ZMenuListBox::ColumnCount, 4);
  EXPECT_EQ(menu->Count(), 16);
  EXPECT_EQ(generator_.Settings.Shape, 12.4) << "opening changes nothing";
  // The window system swallows presses for 100 ms after a pop-up appears
  // or hides; a user is never that quick: its clock is moved past them.
  clock.PastClickSuppression();
  const ZRect window = system_->GetWindowRect(*menu);
  const ZRect saw = menu->GetItemRect(13);
  testsupport::MoveMouseX11(client_, *system_, window.left + (saw.left + saw.right) / 2,
                            window.top + (saw.top + saw.bottom) / 2);
  XTestFakeButtonEvent(client_, 1, True, 60);
  XTestFakeButtonEvent(client_, 1, False, 20);
  EXPECT_TRUE(testsupport::WaitFor([&] {
    Tick();
    return !menu->IsPlatformWindowVisible();
  })) << "the click left the menu open";
  Tick();
  EXPECT_EQ(generator_.Settings.Shape, 13.0);
  EXPECT_EQ(generator_.RenderSettings.Shape, 13.0) << "committed and rendered by the editor";
}

// The Custom row's Edit button opens the custom shape window; a point
// drawn there by a real double click renders the table once per change.
TEST_F(X11SignalGeneratorEditor, APointDrawnInTheCustomShapeWindowRendersOncePerChange) {
  generator_.Settings.EnvelopeDepth = 1.0;
  Open(0);
  ZControl* edit = editor_->Find("Custom")->Children().back();
  ASSERT_EQ(zplatform::ToUtf8(edit->Name()), "edit");
  ZPoint at = At(*edit, edit->Width() / 2, edit->Height() / 2);
  testsupport::MoveMouseX11(client_, *system_, at.x, at.y);
  XTestFakeButtonEvent(client_, 1, True, CurrentTime);
  XTestFakeButtonEvent(client_, 1, False, CurrentTime);
  Tick();
  Tick();
  ZOscillatorCustomShape* window = editor_->CustomShapeWindow();
  ASSERT_NE(window, nullptr);
  window->SetStyle(&style_);
  window->PerformLayout();
  Tick();
  Counter rendered;
  generator_.Event(ZSignalGenerator::kTableRenderedEvent).AddListener(&rendered, &Counter::On);
  struct Edits : ZEventReceiver {
    void On(ZControlNotice*) { ++count; }
    int count = 0;
  } edits;
  window->Changed.AddListener(&edits, &Edits::On);
  const int32_t points = generator_.Envelope.Count();
  const uint32_t sequence = generator_.TableSequence();
  ZGraphEditor& view = *window->View();
  const ZRect windowAt = system_->GetWindowRect(*window);
  const ZRect area = view.RectInWindow();
  const ZRect& plot = view.plot;
  ASSERT_GT(plot.right - plot.left, 50);
  at = ZPoint{windowAt.left + area.left + plot.left + (plot.right - plot.left) * 5 / 8,
              windowAt.top + area.top + plot.top + (plot.bottom - plot.top) / 5};
  testsupport::MoveMouseX11(client_, *system_, at.x, at.y);
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(client_, 1, True, CurrentTime);
    XTestFakeButtonEvent(client_, 1, False, CurrentTime);
  }
  Tick();
  Tick();
  EXPECT_EQ(generator_.Envelope.Count(), points + 1) << "a point drawn";
  EXPECT_GE(edits.count, 1);
  EXPECT_EQ(rendered.count, edits.count) << "one render per change";
  EXPECT_NE(generator_.TableSequence(), sequence);
  // Dragging the drawn point down makes further changes, each rendered once.
  const int32_t drawnEdits = edits.count;
  const uint32_t drawn = generator_.TableSequence();
  XTestFakeButtonEvent(client_, 1, True, CurrentTime);
  for (int32_t dy : {8, 16, 24}) {
    testsupport::MoveMouseX11(client_, *system_, at.x, at.y + dy);
    Tick();
  }
  XTestFakeButtonEvent(client_, 1, False, CurrentTime);
  Tick();
  Tick();
  EXPECT_EQ(generator_.Envelope.Count(), points + 1) << "moved, not another point";
  EXPECT_GT(edits.count, drawnEdits);
  EXPECT_EQ(rendered.count, edits.count) << "one render per change";
  EXPECT_NE(generator_.TableSequence(), drawn);
  // Its button closes and deletes it; the envelope keeps the point. The
  // window opened over the editor, which owns it: moved off the button
  // first, as a user would.
  window->MoveWindowTo(ZPoint{900, 700});
  Tick();
  at = At(*edit, edit->Width() / 2, edit->Height() / 2);
  testsupport::MoveMouseX11(client_, *system_, at.x, at.y);
  XTestFakeButtonEvent(client_, 1, True, CurrentTime);
  XTestFakeButtonEvent(client_, 1, False, CurrentTime);
  Tick();
  EXPECT_EQ(editor_->CustomShapeWindow(), nullptr);
  EXPECT_EQ(generator_.Envelope.Count(), points + 1);
}

// The editor in harmonics mode (both bar graphs painted) opened in a window
// of its own on the server and deleted a hundred times: no protocol error,
// no listener left on the generator (the sanitizer build checks memory and
// leaks).
TEST_F(X11SignalGeneratorEditor, AHundredHarmonicsEditorsOnTheServerLeaveNothingBehind) {
  const int32_t errors = ZX11WindowSystem::ProtocolErrorCount();
  for (int32_t i = 0; i < 100; ++i) {
    Open(1);
    ASSERT_TRUE(editor_->HarmonicsPanel()->Shown) << i;
    window_.reset();
    editor_ = nullptr;
  }
  Tick();
  EXPECT_EQ(ZX11WindowSystem::ProtocolErrorCount(), errors);
  for (int32_t i = 0; i < ZSignalGenerator::kEventCount; ++i)
    EXPECT_EQ(generator_.Event(static_cast<ZSignalGenerator::EventId>(i)).ListenerCount(), 0) << i;
  EXPECT_EQ(generator_.Envelope.DeferredEvent.ListenerCount(), 0);
}

}  // namespace
}  // namespace x11_signal_generator_editor_test
