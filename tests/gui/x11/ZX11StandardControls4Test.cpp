// A window of the standard controls built from one GUI description: a tab
// set, a splitter of two containers, a tracker, switchers, knobs, labels,
// edits, a scroll bar and a zoomer. It opens as a real window of the
// built-in style; a real click selects a tab, another sets the tracker, a
// real key steps the switcher and a real wheel notch moves the scroll bar.
// Its screenshot is compared with the reviewed golden; it saves its state
// into the temporary HOME, and a second window built from the description
// loads it and shows the same picture.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>
#include <string>

#include "core/ZEvent.h"
#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/standard/ZSplitter.h"
#include "gui/standard/ZSwitcher.h"
#include "gui/standard/ZTabSet.h"
#include "gui/standard/ZTracker.h"
#include "gui/standard/ZZoomScrollBar.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_standard_controls4_test {

namespace {

const char* const kDescription =
    "<window id='Controls' controltype='window'>"
    "<top><tabset id='tabs'><items><item text='Field'/><item text='Depth'/><item text='Height'/></items>"
    "</tabset></top>"
    "<bottom><zoomer id='zoom' vertical='0' minclientsizey='16'/></bottom>"
    "<right><scrollbar id='scroll' mmin='0' mmax='99' pagesize='20' increase='5'/></right>"
    "<splitter id='split' clientlayout='1' columns='2' rows='1'>"
    "<container id='left'><vertical layoutspace='4'>"
    "<label text='Width'/>"
    "<tracker id='width' minclientsizex='150'><value type='double' min='0' max='100' default='50' value='25'/>"
    "</tracker>"
    "<label text='Caption'/>"
    "<switcher id='caption' minclientsizex='120'><value type='captiontype'/></switcher>"
    "<switcher id='font' minclientsizex='120'><value type='stdfont'/></switcher>"
    "<edit id='name' text='Room one'/>"
    "<edit id='note' text='Stereo'/>"
    "</vertical></container>"
    "<container id='right'><horizontal layoutspace='6'>"
    "<knob id='depth' label='Depth' minclientsizex='60' minclientsizey='60'>"
    "<value type='double' min='0' max='1' default='0.5' value='0.3'/></knob>"
    "<knob id='height' label='Height' minclientsizex='60' minclientsizey='60'>"
    "<value type='double' min='0' max='1' default='0.5' value='0.8'/></knob>"
    "</horizontal></container>"
    "</splitter>"
    "</window>";

template <typename T>
T* Named(const ZControl& control, const char* name) {
  if (control.Name() == ZString(name)) return dynamic_cast<T*>(const_cast<ZControl*>(&control));
  for (const ZControl* child : control.Children())
    if (T* found = Named<T>(*child, name)) return found;
  return nullptr;
}

}  // namespace

class StandardControls4 : public testsupport::X11StyledGui {
 protected:
  void SetUp() override {
    X11StyledGui::SetUp();
    if (HasFatalFailure()) return;
    // The built-in style has no dial pictures of its own.
    testsupport::AddKnobStrip(style_, 40, true);
    ZGuiSettings::OpenGLMode = 0;
    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(client_, &event, &error, &major, &minor));
  }
  void TearDown() override {
    Close();
    ZGlobalPendingEvents().ExecuteAll();
    if (client_ != nullptr) {
      XTestFakeMotionEvent(client_, 0, 1270, 1010, CurrentTime);
      XSync(client_, False);
      XCloseDisplay(client_);
    }
    X11StyledGui::TearDown();
  }
  // The described window at (100, 100) of the screen, shown and active;
  // with loadState its saved state comes back first.
  void Open(bool loadState) {
    window_ = std::make_unique<ZControl>(scope_->Module().OwnerWindow(), ZString("Controls"));
    window_->SetStyle(&style_);
    window_->ReadDescription(*testsupport::SheetNode(kDescription));
    window_->SaveWindowPosition = false;
    window_->SaveWindowSize = false;
    window_->CreateWindow(nullptr, ZString("Controls"), 0, ZPoint{100, 100}, ZSize{440, 260}, false);
    window_->SetCaptionType(0);
    if (loadState) window_->LoadWindowStateFile();
    testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
    window_->ShowWindow();
    Drain();
    window_->ActivateWindow();
    Drain();
  }
  void Close() {
    if (window_ && window_->HasPlatformWindow()) system_->DestroyWindow(*window_);
    window_.reset();
  }
  // The server's events and every round of deferred events: a control's
  // change may reach its listeners forwarded, a round later.
  void Drain() { testsupport::DrainX11AndEvents(client_, *system_); }
  ZPoint OnScreen(const ZControl& control, int32_t x, int32_t y) {
    const ZPoint origin = control.Window()->WindowPosition;
    return ZPoint{origin.x + control.PositionInWindow.x + x, origin.y + control.PositionInWindow.y + y};
  }
  void Click(ZPoint at) {
    testsupport::MoveMouseX11(client_, *system_, at.x, at.y);
    XTestFakeButtonEvent(client_, 1, True, CurrentTime);
    Drain();
    XTestFakeButtonEvent(client_, 1, False, CurrentTime);
    Drain();
  }
  void Wheel(ZPoint at, unsigned button) {
    testsupport::MoveMouseX11(client_, *system_, at.x, at.y);
    XTestFakeButtonEvent(client_, button, True, CurrentTime);
    XTestFakeButtonEvent(client_, button, False, CurrentTime);
    Drain();
  }
  void Tap(KeySym sym) {
    XTestFakeKeyEvent(client_, XKeysymToKeycode(client_, sym), True, CurrentTime);
    Drain();
    XTestFakeKeyEvent(client_, XKeysymToKeycode(client_, sym), False, CurrentTime);
    Drain();
  }
  ZBitmap Shot() {
    // The mouse away, so no control shows its hover look.
    testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
    system_->InvalidateRect(*window_, ZRect{0, 0, window_->Width() - 1, window_->Height() - 1});
    Drain();
    ZBitmap shot;
    EXPECT_TRUE(system_->GetScreenshot(*window_, shot));
    return shot;
  }

  ZPoint Pointer() {
    ::Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(client_, DefaultRootWindow(client_), &root, &child, &x, &y, &wx, &wy, &mask);
    return ZPoint{x, y};
  }
  void Button(bool down) {
    XTestFakeButtonEvent(client_, 1, down ? True : False, CurrentTime);
    Drain();
  }
  void Key(KeySym sym, bool down) {
    XTestFakeKeyEvent(client_, XKeysymToKeycode(client_, sym), down ? True : False, CurrentTime);
    Drain();
  }

  Display* client_ = nullptr;
  std::unique_ptr<ZControl> window_;
};

TEST_F(StandardControls4, TheDescribedWindowWorksPaintsAndComesBackFromItsState) {
  Open(false);
  ZControl& window = *window_;
  auto* tabs = Named<ZTabSet>(window, "tabs");
  auto* split = Named<ZSplitter>(window, "split");
  auto* tracker = Named<ZTracker>(window, "width");
  auto* caption = Named<ZSwitcher>(window, "caption");
  auto* scroll = Named<ZScrollBar>(window, "scroll");
  auto* zoom = Named<ZZoomScrollBar>(window, "zoom");
  ASSERT_TRUE(tabs && split && tracker && caption && scroll && zoom);
  EXPECT_EQ(window.MainControl(), split);
  ASSERT_EQ(split->Columns(), 2);
  EXPECT_NE(split->Cell(0, 0), nullptr);
  EXPECT_NE(split->Cell(1, 0), nullptr);
  EXPECT_GT(split->Cell(1, 0)->PositionInWindow.x, split->Cell(0, 0)->PositionInWindow.x);
  ASSERT_NE(zoom->Bar(), nullptr);
  ASSERT_NE(caption->Value, nullptr);

  // A real click on the third tab selects it.
  const ZRect third = tabs->GetTabRect(2);
  Click(OnScreen(*tabs, (third.left + third.right) / 2, (third.top + third.bottom) / 2));
  EXPECT_EQ(tabs->Selected(), 2);
  // A real click in the tracker's track sets its value there.
  const double before = tracker->CurrentValue();
  Click(OnScreen(*tracker, tracker->Width() / 4, tracker->Height() / 2));
  EXPECT_NE(tracker->CurrentValue(), before);
  // A real Up on the focused switcher steps its value.
  caption->SetFocus();
  Drain();
  const double item = caption->CurrentValue();
  Tap(XK_Up);
  EXPECT_GT(caption->CurrentValue(), item);
  // A real wheel notch down moves the scroll bar by its increase.
  Wheel(OnScreen(*scroll, scroll->Width() / 2, scroll->Height() / 2), 5);
  EXPECT_EQ(scroll->Position, 5);
  zoom->ZoomIn(true, false);

  const ZBitmap first = Shot();
  testsupport::ExpectMatchesGolden(first, SOLMERION_GOLDEN_DIR, "standard-controls-4.png");
  const int32_t selected = tabs->Selected();
  const double value = tracker->CurrentValue();
  const double switched = caption->CurrentValue();
  const double visible = zoom->Visible();
  const double column = split->ColumnTrack(0).weight;
  ASSERT_EQ(window.SaveStateFile(), 0);
  Close();

  // The second run: the same description, the saved state.
  Open(true);
  tabs = Named<ZTabSet>(*window_, "tabs");
  tracker = Named<ZTracker>(*window_, "width");
  caption = Named<ZSwitcher>(*window_, "caption");
  scroll = Named<ZScrollBar>(*window_, "scroll");
  zoom = Named<ZZoomScrollBar>(*window_, "zoom");
  split = Named<ZSplitter>(*window_, "split");
  EXPECT_EQ(tabs->Selected(), selected);
  // The state keeps the value's text, to its digits.
  EXPECT_NEAR(tracker->CurrentValue(), value, 1e-8);
  EXPECT_DOUBLE_EQ(caption->CurrentValue(), switched);
  EXPECT_EQ(scroll->Position, 5);
  EXPECT_DOUBLE_EQ(zoom->Visible(), visible);
  EXPECT_DOUBLE_EQ(split->ColumnTrack(0).weight, column);
  testsupport::ExpectMatchesGolden(Shot(), SOLMERION_GOLDEN_DIR, "standard-controls-4.png");
}

TEST_F(StandardControls4, RealDragsStepTheTrackerFinelyMoveASeparatorAndPageTheScrollBar) {
  Open(false);
  auto* tracker = Named<ZTracker>(*window_, "width");
  auto* split = Named<ZSplitter>(*window_, "split");
  auto* scroll = Named<ZScrollBar>(*window_, "scroll");
  ASSERT_TRUE(tracker && split && scroll);

  // Ctrl and a press start a fine drag; each pixel upward is 4 steps and
  // the pointer is put back where the press was.
  // Two presses apart, so the second is no double click.
  const auto fineDrag = [&](int32_t x, int32_t pixels) {
    const ZPoint press = OnScreen(*tracker, x, tracker->Height() / 2);
    const double before = tracker->CurrentValue();
    testsupport::MoveMouseX11(client_, *system_, press.x, press.y);
    Key(XK_Control_L, true);
    Button(true);
    testsupport::MoveMouseX11(client_, *system_, press.x, press.y - pixels);
    EXPECT_EQ(Pointer().y, press.y) << "the pointer held in place";
    Button(false);
    Key(XK_Control_L, false);
    return tracker->CurrentValue() - before;
  };
  const double one = fineDrag(tracker->Width() / 4, 1);
  EXPECT_GT(one, 0.0);
  EXPECT_NEAR(fineDrag(tracker->Width() / 2, 3), 3 * one, 1e-9) << "12 steps against 4";

  // The separator between the splitter's columns, dragged 30 pixels right.
  const double first = split->ColumnTrack(0).weight;
  const double sum = first + split->ColumnTrack(1).weight;
  const int32_t band = static_cast<int32_t>(split->InnerRect.left + first) + split->ColumnGap() / 2;
  const ZPoint grab = OnScreen(*split, band, split->Height() / 2);
  EXPECT_EQ(split->GetCursorAt(ZPoint{band, split->Height() / 2}), 12);
  testsupport::MoveMouseX11(client_, *system_, grab.x, grab.y);
  Button(true);
  testsupport::MoveMouseX11(client_, *system_, grab.x + 30, grab.y);
  Button(false);
  // In whole pixels: the drag works on truncated widths and their sum.
  EXPECT_DOUBLE_EQ(split->ColumnTrack(0).weight, static_cast<int32_t>(first) + 30);
  EXPECT_DOUBLE_EQ(split->ColumnTrack(0).weight + split->ColumnTrack(1).weight, static_cast<int32_t>(sum));

  // A press in the track below the thumb pages once.
  Click(OnScreen(*scroll, scroll->Width() / 2, scroll->Height() - 30));
  EXPECT_EQ(scroll->Position, 20);
}

}  // namespace x11_standard_controls4_test
