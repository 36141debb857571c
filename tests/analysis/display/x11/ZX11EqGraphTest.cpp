// The equalizer's graph in a real window under the X server, driven with
// XTest: the picture of a three-band design, a real drag of band 0 from
// 1 kHz to the column of 2 kHz that the processing thread then hears, and
// a Shift press at the plot's middle that listens there until the release.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analysis/ZSideChainFilter.h"
#include "analysis/display/ZSideChainEqDisplay.h"
#include "core/ZLock.h"
#include "core/ZValueText.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/windows/ZGuiSettings.h"
#include "gui/windows/ZX11WindowSystem.h"
#include "system/ZPlatformText.h"
#include "../ZEqDisplayTestSupport.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZRecordingDrawer.h"
#include "tests/support/ZSignal.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZX11StyledGuiFixture.h"
#include "tests/support/ZX11TestInput.h"

// Xlib last: its Status macro would rename the value parts' Status().
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace x11_eq_graph_test {

class EqGraphWindow : public testsupport::X11StyledGui {
 protected:
  void SetUp() override {
    X11StyledGui::SetUp();
    if (HasFatalFailure()) return;
    ZGuiSettings::OpenGLMode = 0;
    filter_.equalizer.Lock = &lock_;
    filter_.equalizerEnabled = true;
    filter_.SetSampleRate(48000.0);
    ZEqBandList& bands = filter_.equalizer.Bands;
    for (int32_t i = 0; i < bands.Count(); ++i) bands[i].Enabled = false;
    const struct {
      ZEqBandType type;
      double hz, db;
    } design[] = {{ZEqBandType::Peak, 1000.0, 6.0}, {ZEqBandType::LowShelf, 100.0, -4.0}, {ZEqBandType::HighPass, 40.0, 0.0}};
    for (int32_t i = 0; i < 3; ++i) {
      bands[i].Enabled = true;
      bands[i].Type = static_cast<int32_t>(design[i].type);
      bands[i].X = std::log10(design[i].hz);
      bands[i].Y = design[i].db;
    }
    filter_.equalizer.SnapBands();
    filter_.equalizer.NeedsUpdate.store(true);

    client_ = XOpenDisplay(nullptr);
    ASSERT_NE(client_, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(client_, &event, &error, &major, &minor));
    window_ = std::make_unique<ZControl>(scope_->Module().OwnerWindow(), ZString("Equalizer"));
    window_->SetStyle(&style_);
    // A bare graph editor as the window's free child, read from its element
    // as the window would (the "grapheditor" element makes an envelope
    // editor, whose envelope would draw over the equalizer).
    window_->ReadDescription(*testsupport::SheetNode("<window id='Equalizer' controltype='window'/>"));
    (new ZGraphEditor(window_.get(), ZString("IDNotDefined")))
        ->ReadDescription(*testsupport::SheetNode("<grapheditor id='editor' minclientsizex='600' minclientsizey='300'/>"));
    window_->SaveWindowPosition = false;
    window_->SaveWindowSize = false;
    window_->CreateWindow(nullptr, ZString("Equalizer"), 0, ZPoint{60, 60}, ZSize{640, 340}, false);
    window_->SetCaptionType(0);
    for (ZControl* child : window_->Children())
      if (auto* editor = dynamic_cast<ZGraphEditor*>(child)) editor_ = editor;
    ASSERT_NE(editor_, nullptr);
    display_ = std::make_unique<ZSideChainEqDisplay>(filter_.equalizer);
    display_->AddTo(*editor_);
    testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
    window_->ShowWindow();
    Drain();
    window_->ActivateWindow();
    Drain();
  }
  void TearDown() override {
    display_.reset();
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
  void Drain() {
    testsupport::DrainX11(client_, *system_);
    ZGlobalPendingEvents().ExecuteAll();
    testsupport::DrainX11(client_, *system_);
  }
  ZPoint OnScreen(double localX, double localY) const {
    const ZPoint origin = window_->WindowPosition;
    return {origin.x + editor_->PositionInWindow.x + static_cast<int32_t>(localX),
            origin.y + editor_->PositionInWindow.y + static_cast<int32_t>(localY)};
  }

  ZCriticalSection lock_;
  ZSideChainFilter filter_;
  Display* client_ = nullptr;
  std::unique_ptr<ZControl> window_;
  ZGraphEditor* editor_ = nullptr;
  std::unique_ptr<ZSideChainEqDisplay> display_;
};

TEST_F(EqGraphWindow, ThePictureARealDragAndListening) {
  ASSERT_FALSE(editor_->plot.IsEmpty());
  ZBitmap shot;
  system_->InvalidateRect(*window_, ZRect{0, 0, window_->Width() - 1, window_->Height() - 1});
  Drain();
  ASSERT_TRUE(system_->GetScreenshot(*window_, shot));
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "eqgraph-window.png");

  // A real drag of band 0's point from 1 kHz to the column of 2 kHz.
  ZEqBand& band = filter_.equalizer.Bands[0];
  const ZGraphMapping& m = display_->Points.mapping;
  const ZPoint from = OnScreen(m.MapX(band.X), m.MapY(band.Y));
  const ZPoint to = OnScreen(std::lround(m.MapX(std::log10(2000.0))), m.MapY(band.Y));
  testsupport::MoveMouseX11(client_, *system_, from.x, from.y);
  XTestFakeButtonEvent(client_, 1, True, CurrentTime);
  Drain();
  testsupport::MoveMouseX11(client_, *system_, (from.x + to.x) / 2, from.y);
  testsupport::MoveMouseX11(client_, *system_, to.x, to.y);
  XTestFakeButtonEvent(client_, 1, False, CurrentTime);
  Drain();
  EXPECT_NEAR(band.X, std::log10(2000.0), m.xUnitsPerPixel) << "within one pixel's worth";
  EXPECT_NEAR(band.Y, 6.0, 1e-9);

  // The processing thread hears it: a 2 kHz sine's detector input changes
  // by the curve's response at 2 kHz.
  {
    ZLockGuard hold(&lock_);
    band.CopyToCurrent();
  }
  filter_.equalizer.NeedsUpdate.store(true);
  const double measured = eqdisplaytest::DetectorChangeDb(filter_, 2000.0);
  display_->LeftCurve.Refresh();
  EXPECT_NEAR(measured, display_->LeftCurve.ResponseDb(std::log10(2000.0)), 0.1);

  // Shift and a press at the plot's middle listen there, the information
  // text naming the frequency and its note; the release ends it.
  const ZRect plot = editor_->plot;
  const int32_t middle = (plot.left + plot.right) / 2;
  const ZPoint at = OnScreen(middle, plot.top + 20);
  const KeyCode shift = XKeysymToKeycode(client_, XK_Shift_L);
  testsupport::MoveMouseX11(client_, *system_, at.x, at.y);
  XTestFakeKeyEvent(client_, shift, True, CurrentTime);
  Drain();
  XTestFakeButtonEvent(client_, 1, True, CurrentTime);
  Drain();
  ASSERT_TRUE(filter_.equalizer.ListenBandPass);
  const double hz = filter_.equalizer.ListenFrequency;
  EXPECT_NEAR(hz, 632.46, 632.46 * 7.0 / (plot.right - plot.left)) << "the middle, within a pixel";
  EXPECT_NEAR(hz, 20.0 * std::pow(1000.0, (middle - plot.left) / double(plot.right - plot.left)), 1e-9);
  ZRecordingDrawer drawer;
  display_->Listen.Paint(*editor_, drawer);
  EXPECT_EQ(zplatform::ToUtf8(editor_->InfoText),
            zplatform::ToUtf8(FormatFrequency(hz)) + "\n" + zplatform::ToUtf8(FormatNoteName(hz)));
  XTestFakeButtonEvent(client_, 1, False, CurrentTime);
  Drain();
  XTestFakeKeyEvent(client_, shift, False, CurrentTime);
  Drain();
  EXPECT_FALSE(filter_.equalizer.ListenBandPass);
  // The next design is the bands again, not the band-pass probe.
  EXPECT_GE(filter_.equalizer.SectionCount, 2);
}

}  // namespace x11_eq_graph_test
