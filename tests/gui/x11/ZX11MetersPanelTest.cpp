// A dynamics module's meters as its editor shows them, in a real window of
// the textured style: the gain-reduction trace of a real 1 kHz tone fed
// through the module on the time graph, and the readout's panel with its
// two channel displays and "Content" button below. Then a real Ctrl+click
// on the button resets only this meter's peaks, a plain click every one.
#include <gtest/gtest.h>

// Before Xlib, whose Status macro would rename the values' Status().
#include "modules/limiter/ZDynamicsPlugin.h"
#include "tests/modules/ZModuleTestSupport.h"

#include "tests/support/ZX11StyledWindowFixture.h"

#include <X11/keysym.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZOverlayLayout.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZPanel.h"
#include "gui/standard/ZStatic.h"
#include "gui/widgets/ZGraphAxis.h"
#include "gui/widgets/ZMeters.h"
#include "gui/widgets/ZTextWindow.h"
#include "gui/widgets/ZTimeGraphSourcePanel.h"
#include "modules/limiter/ZDynamicsGainSource.h"
#include "params/ZChannelLevelMeter.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZTextContrast.h"

namespace x11_meters_panel_test {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 480;

class MetersPanel : public testsupport::X11StyledWindow {
 protected:
  void SetUp() override {
    X11StyledWindow::SetUp();
    if (HasFatalFailure()) return;
    module_ = moduletest::MakeWith<ZDynamicsPlugin>(kRate, 2, [](ZDynamicsPlugin& m) { m.ModuleMeterOption = true; });
    ASSERT_TRUE(module_->MeterDisplay());
  }
  void TearDown() override {
    if (module_ != nullptr) module_->Meters = nullptr;
    meters_.reset();
    X11StyledWindow::TearDown();
  }

  // The window: the time graph above, the meters' view below; switched,
  // the view is the normal one of a switch panel that holds a disabled and
  // a mode view beside it, one text each.
  void Build(uint8_t panelFlags = ZMeters::kPanelContentButton, int32_t viewHeight = 90, bool switched = false) {
    MakeWindow("Meters");
    auto* stack = new ZStackLayout(*window_, ZStackLayout::kVertical);
    editor_ = new ZGraphEditor(window_.get(), ZString("TimeGraph"));
    editor_->MinimalClientSize = ZSize{400, 160};
    // The axes a dynamics editor gives its history: the two seconds shown,
    // and the gain in decibels on the curve's linear gain scale.
    timeAxis_.SetTimeRange(0.0, 2.0, 0.5);
    editor_->XAxis = &timeAxis_;
    editor_->LeftAxis = &gainAxis_;
    stack->AddControl(*editor_);
    ZControl* holder = window_.get();
    ZOverlayLayout* overlay = nullptr;
    if (switched) {
      switch_ = new ZPanel(window_.get(), ZString("Switch"), false);
      switch_->LayoutRatioY = 0;
      overlay = new ZOverlayLayout(*switch_);
      stack->AddControl(*switch_);
      holder = switch_;
      const auto textView = [&](const char* name, const char* text) {
        auto* view = new ZPanel(switch_, ZString(name), false);
        auto* label = new ZStatic(view, ZString("Text"), ZControlContentRef::FromString(ZString(text), 0));
        (new ZStackLayout(*view, ZStackLayout::kHorizontal))->AddControl(*label);
        overlay->AddControl(*view);
        return view;
      };
      disabledView_ = textView("Disabled", "The meters are off");
      modeView_ = textView("Mode", "Values instead of traces");
    }
    auto* view = new ZPanel(holder, ZString("Normal"), false);
    view->MinimalClientSize = ZSize{400, viewHeight};
    view->LayoutRatioY = 0;
    new ZStackLayout(*view, ZStackLayout::kHorizontal);
    if (overlay != nullptr) {
      overlay->AddControl(*view);
    } else {
      stack->AddControl(*view);
    }
    normalView_ = view;

    meters_ = std::make_unique<ZMeters>();
    meters_->SetPanelFlags(panelFlags);
    // The reduction as a fraction of full gain on the left.
    meters_->SetScales(1, 0);
    meters_->SetNormalView(view);
    if (switched) meters_->SetSwitchPanel(switch_, disabledView_, modeView_);
    meters_->SetTimeGraphEditor(editor_);
    source_ = new ZDynamicsGainSource();
    readout_ = new ZTimeGraphSource(ZString("Gain reduction"));
    readout_->SetMeter(source_);
    curve_ = new ZLevelCurve(ZString("Gain reduction"));
    curve_->SetMeter(source_);
    meters_->AddMeter(source_);
    meters_->AddReadout(readout_);
    meters_->AddCurve(curve_);
    // A second meter the plain click resets as well.
    other_ = new ZDecibelLevelMeter();
    meters_->AddMeter(other_);
    meters_->SetLockOwner(module_.get());
    // Scrolling: the oldest value at the left.
    meters_->SetStatic(false);
    meters_->SetGuiBuilt(true);
    meters_->SetChannels(2, kRate);
    meters_->ApplySettings();
    curve_->AttachToView(*editor_);

    module_->Meters = meters_.get();
    module_->GainSource = source_;
    module_->HistorySource = readout_;
    module_->GraphItem = curve_;
    module_->MetersShown = true;
    moduletest::Jump(module_->Threshold1, 0.3);
    module_->Setup();
    window_->PerformLayout();
  }
  // Two seconds: silence, a loud tone, then a quieter one, each block
  // through the module (the history writes one value per 240 samples).
  void FeedTone() {
    curve_->Refresh(editor_->plot.right - editor_->plot.left + 1);
    moduletest::Buffers in(*module_, 1, kBlock), out(*module_, 1, kBlock);
    std::vector<float> block(kBlock);
    const int32_t blocks = static_cast<int32_t>(2.0 * kRate) / kBlock;
    for (int32_t b = 0; b < blocks; ++b) {
      const double t = b * kBlock / kRate;
      const double amplitude = t < 0.6 ? 0.0 : t < 1.4 ? 1.0 : 0.45;
      for (int32_t i = 0; i < kBlock; ++i)
        block[static_cast<size_t>(i)] =
            static_cast<float>(amplitude * std::sin(2.0 * M_PI * 1000.0 * (b * kBlock + i) / kRate));
      in.Set(0, block);
      in.Set(1, block);
      moduletest::Run(*module_, in, out);
    }
    curve_->Refresh(editor_->plot.right - editor_->plot.left + 1);
    meters_->UpdateDisplay();
  }
  void Click(ZControl& control, bool ctrl) {
    const ZPoint at = Middle(control);
    testsupport::MoveMouseX11(client_, *system_, at.x, at.y);
    const KeyCode control_l = XKeysymToKeycode(client_, XK_Control_L);
    if (ctrl) XTestFakeKeyEvent(client_, control_l, True, CurrentTime);
    Drain();
    XTestFakeButtonEvent(client_, 1, True, CurrentTime);
    XTestFakeButtonEvent(client_, 1, False, CurrentTime);
    Drain();
    if (ctrl) XTestFakeKeyEvent(client_, control_l, False, CurrentTime);
    Drain();
  }

  ZBitmap Shot() {
    Drain();
    ZBitmap shot;
    system_->InvalidateRect(*window_, ZRect{0, 0, window_->Width() - 1, window_->Height() - 1});
    Drain();
    EXPECT_TRUE(system_->GetScreenshot(*window_, shot));
    return shot;
  }

  ZGraphAxis timeAxis_{0.0, 1.0, 1, ZString()};
  ZAmplitudeAxis gainAxis_{0};
  std::unique_ptr<ZDynamicsPlugin> module_;
  std::unique_ptr<ZMeters> meters_;
  ZGraphEditor* editor_ = nullptr;
  ZControl* switch_ = nullptr;
  ZControl* disabledView_ = nullptr;
  ZControl* normalView_ = nullptr;
  ZControl* modeView_ = nullptr;
  ZDynamicsGainSource* source_ = nullptr;
  ZTimeGraphSource* readout_ = nullptr;
  ZLevelCurve* curve_ = nullptr;
  ZDecibelLevelMeter* other_ = nullptr;
};

TEST_F(MetersPanel, TheGainReductionOfAToneShowsAsTraceAndChannelBars) {
  Build();
  ShowWindow(ZPoint{100, 100});
  FeedTone();
  auto* panel = dynamic_cast<ZTimeGraphSourcePanel*>(readout_->Companion());
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->ContentButton(), nullptr);
  ASSERT_EQ(panel->ChannelDisplays().size(), 8u);
  EXPECT_TRUE(panel->ChannelDisplays()[1]->Shown);
  EXPECT_FALSE(panel->ChannelDisplays()[2]->Shown);
  // The tone reduced the gain: the held peak of the reduction is below 1.
  EXPECT_LT(source_->ChannelHold(0), 0.9);
  Drain();
  ZBitmap shot;
  system_->InvalidateRect(*window_, ZRect{0, 0, window_->Width() - 1, window_->Height() - 1});
  ASSERT_TRUE(system_->GetScreenshot(*window_, shot));
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "widgets-dynamics-meters.png");

  // Ctrl+click: only this meter's peaks; a plain click: every meter's.
  const float loud[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const float* channels[2] = {loud, loud};
  other_->Feed(channels, 4, 2);
  const double otherPeak = other_->ChannelHold(0);
  Click(*panel->ContentButton(), true);
  EXPECT_EQ(source_->ChannelHold(0), ZDynamicsGainSource::kNoReduction);
  EXPECT_EQ(other_->ChannelHold(0), otherPeak);
  Click(*panel->ContentButton(), false);
  EXPECT_LT(other_->ChannelHold(0), otherPeak);
}

// With a button on each channel display, a real click on a display's
// "text" button resets the peaks as the "Content" button does, and the
// buttons show each channel's maximum.
TEST_F(MetersPanel, AChannelDisplaysTextButtonPassesARealClickOn) {
  Build(ZMeters::kPanelContentButton | ZMeters::kPanelChannelButtons);
  ShowWindow(ZPoint{100, 100});
  FeedTone();
  auto* panel = dynamic_cast<ZTimeGraphSourcePanel*>(readout_->Companion());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->ContentButton(), nullptr) << "two channels with their own buttons";
  ZButton* text = panel->ChannelDisplays()[0]->TextButton();
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(text->GetContent(0, 0, nullptr).GetText().IsEmpty()) << "the channel's maximum";
  ASSERT_LT(source_->ChannelHold(0), 0.9);
  const float loud[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const float* channels[2] = {loud, loud};
  other_->Feed(channels, 4, 2);
  const double otherPeak = other_->ChannelHold(0);
  Click(*text, false);
  EXPECT_EQ(source_->ChannelHold(0), ZDynamicsGainSource::kNoReduction);
  EXPECT_LT(other_->ChannelHold(0), otherPeak) << "every meter's peaks";
}

// The readout's channel bands as its display paints them: the level bar
// and the peak marker above the colour boundary in the second colour,
// below it in the first. Compared with the same display painted with the
// boundary above everything (all first colour) and at 0 (all second).
TEST_F(MetersPanel, ABarAndAPeakAboveTheBoundaryDrawInTheSecondColour) {
  Build(ZMeters::kPanelContentButton, 300);
  ShowWindow(ZPoint{100, 100});
  auto* panel = dynamic_cast<ZTimeGraphSourcePanel*>(readout_->Companion());
  ASSERT_NE(panel, nullptr);
  ZTextWindow& display = *panel->ChannelDisplays()[0];
  ASSERT_FALSE(display.IsHorizontal());
  const auto shotWith = [&](double boundary) {
    readout_->ColourBoundary = boundary;
    panel->SetChannelValues(0, 0.95, 0.97);
    ZBitmap shot;
    system_->InvalidateRect(*window_, ZRect{0, 0, window_->Width() - 1, window_->Height() - 1});
    Drain();
    EXPECT_TRUE(system_->GetScreenshot(*window_, shot));
    return shot;
  };
  const ZBitmap split = shotWith(8.0 / 9.0);
  const ZBitmap first = shotWith(1.5);
  const ZBitmap second = shotWith(0.0);
  const ZRect r = display.RectInWindow();
  const ZRect c = display.ClientRect;
  const int32_t bottom = r.top + c.bottom, height = c.bottom - c.top;
  ASSERT_GT(height, 150);
  // The pixels of the rows between two positions of the scale that equal
  // the other picture's, and all of them.
  const auto same = [&](const ZBitmap& other, double from, double to) {
    int32_t equal = 0, all = 0;
    for (int32_t y = bottom - static_cast<int32_t>(to * height); y <= bottom - static_cast<int32_t>(from * height); ++y)
      for (int32_t x = r.left + c.left; x <= r.left + c.right; ++x, ++all)
        equal += testsupport::ChannelDifference(split.Pixel(x, y), other.Pixel(x, y)) <= 2 ? 1 : 0;
    return std::pair{equal, all};
  };
  const auto [belowFirst, below] = same(first, 0.05, 0.85);
  EXPECT_EQ(belowFirst, below) << "below the boundary: the first colour";
  EXPECT_LT(same(second, 0.05, 0.85).first, below / 2) << "the colours differ";
  const auto [aboveSecond, above] = same(second, 0.9, 0.94);
  EXPECT_EQ(aboveSecond, above) << "the bar above the boundary: the second colour";
  EXPECT_LT(same(first, 0.9, 0.94).first, above);
  const auto [markerSecond, marker] = same(second, 0.955, 0.99);
  EXPECT_EQ(markerSecond, marker) << "the peak marker: the second colour";
  EXPECT_LT(same(first, 0.955, 0.99).first, marker) << "a marker is drawn there";
}

// The switch panel below the time graph shows the view of the meters'
// state and nothing of the others: off, the disabled view's text; in value
// mode, the mode view's; else the readout's panel. The text a view shows
// reads (4.5:1), also while the meters are off. The guides stand at the
// four labelled levels between the ends in each picture.
TEST_F(MetersPanel, TheSwitchPanelShowsTheViewOfEachState) {
  Build(ZMeters::kPanelContentButton, 60, true);
  for (int32_t i = 0; i < ZMeters::kGuides; ++i) meters_->SetGuide(i, 0.2 * (i + 1));
  ShowWindow(ZPoint{100, 100});
  FeedTone();
  struct Case {
    bool enabled, mode;
    ZControl* view;
    const char* golden;
  };
  const Case cases[] = {
      {true, false, normalView_, "widgets-meters-normal-view.png"},
      {true, true, modeView_, "widgets-meters-mode-view.png"},
      {false, true, disabledView_, "widgets-meters-disabled-view.png"},
  };
  for (const Case& c : cases) {
    meters_->SetEnabled(c.enabled);
    meters_->SetMode(c.mode);
    meters_->UpdateControls();
    for (ZControl* view : {disabledView_, normalView_, modeView_}) EXPECT_EQ(view->Shown, view == c.view) << c.golden;
    EXPECT_EQ(normalView_->IsEnabled(), c.enabled);
    const ZBitmap shot = Shot();
    if (c.view != normalView_) {
      ASSERT_EQ(c.view->Children().size(), 1u);
      ZControl* text = c.view->Children()[0];
      const double ratio = testsupport::MeasureTextColours(shot, text->RectInWindow(), 1, 1).Ratio();
      EXPECT_GE(ratio, 4.5) << c.golden;
    }
    testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, c.golden);
  }
}

// Guides at the labelled levels sit on their labels: each guide's row is
// the centre of its label's text, and the labels between the ends (80 %
// to 20 %) stand at even steps. The end labels keep inside the plot, the
// first above its bottom edge and the last below its top edge.
TEST_F(MetersPanel, GuidesAtLabelledLevelsSitOnTheirLabelsWhichStepEvenly) {
  Build();
  ShowWindow(ZPoint{100, 100});
  for (int32_t i = 0; i < ZMeters::kGuides; ++i) meters_->SetGuide(i, 0.2 * (i + 1));
  const ZBitmap shot = Shot();
  const ZRect at = editor_->RectInWindow();
  const ZRect& plot = editor_->plot;
  // The rows of the left labels' text, in runs from the top: one a label.
  const int32_t x0 = at.left + editor_->ClientRect.left, x1 = at.left + plot.left - 4;
  const uint32_t ground = shot.Pixel(x0 + 1, at.top + (plot.top + plot.bottom) / 2 + 3);
  std::vector<std::pair<int32_t, int32_t>> runs;
  for (int32_t y = at.top + editor_->ClientRect.top; y <= at.top + plot.bottom + 8; ++y) {
    bool ink = false;
    for (int32_t x = x0; x <= x1 && !ink; ++x) ink = testsupport::ChannelDifference(shot.Pixel(x, y), ground) > 64;
    if (!ink) continue;
    if (!runs.empty() && runs.back().second >= y - 1)
      runs.back().second = y;
    else
      runs.emplace_back(y, y);
  }
  ASSERT_EQ(runs.size(), 6u) << "100 % to 0 %";
  const auto centre = [&](size_t i) { return (runs[i].first + runs[i].second) / 2.0; };
  for (int32_t i = 0; i < ZMeters::kGuides; ++i) {
    // Guide i at 20 (i + 1) %: the label run 4 - i from the top.
    const double row = at.top + meters_->GuideGraph(i).LinePixel();
    EXPECT_NEAR(row, centre(static_cast<size_t>(4 - i)), 1.0) << "the guide at " << 20 * (i + 1) << " %";
  }
  const double step = (centre(4) - centre(1)) / 3.0;
  for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(centre(i + 1) - centre(i), step, 1.0) << "between labels " << i;
}

// Each guide is a line across the plot at its stored level: against the
// picture with every guide at the top, the rows of the four levels changed
// over the plot's width and the rows between them did not.
TEST_F(MetersPanel, TheGuidesAreDrawnAtTheirStoredLevels) {
  Build();
  ShowWindow(ZPoint{100, 100});
  const ZBitmap before = Shot();
  const double levels[ZMeters::kGuides] = {0.15, 0.4, 0.62, 0.85};
  for (int32_t i = 0; i < ZMeters::kGuides; ++i) meters_->SetGuide(i, levels[i]);
  const ZBitmap after = Shot();
  const ZRect at = editor_->RectInWindow();
  const ZRect& plot = editor_->plot;
  const auto changedIn = [&](int32_t row) {
    int32_t changed = 0;
    for (int32_t x = plot.left + 1; x < plot.right; ++x)
      changed += testsupport::ChannelDifference(before.Pixel(at.left + x, at.top + row),
                                                after.Pixel(at.left + x, at.top + row)) > 8
                     ? 1
                     : 0;
    return changed;
  };
  const int32_t width = plot.right - plot.left - 1;
  for (int32_t i = 0; i < ZMeters::kGuides; ++i) {
    const auto row = static_cast<int32_t>(std::lround(meters_->GuideGraph(i).LinePixel()));
    EXPECT_NEAR(row, plot.bottom - levels[i] * (plot.bottom - plot.top), 1.0) << i;
    EXPECT_GE(changedIn(row), width * 9 / 10) << "guide " << i << " at row " << row;
    EXPECT_EQ(changedIn(row + 4), 0) << "beside guide " << i;
  }
  EXPECT_EQ(changedIn((plot.top + plot.bottom) / 2 + 2), 0) << "between the guides";
}

// A static time graph marks its write column: against the same picture
// without the position graph, only the columns of the bar ending at the
// cursor's column changed, over the plot's height.
TEST_F(MetersPanel, AStaticGraphMarksItsWriteColumnWithTheFadingBar) {
  Build();
  meters_->SetStatic(true);
  ShowWindow(ZPoint{100, 100});
  FeedTone();
  ZMetersPositionGraph& position = meters_->PositionGraph();
  ASSERT_TRUE(position.IsVisible()) << "static: shown";
  const int32_t column = position.Column;
  ASSERT_EQ(column, meters_->Cursor());
  const ZRect& plot = editor_->plot;
  ASSERT_GT(column, 10);
  ASSERT_LT(plot.left + column, plot.right);
  const ZBitmap with = Shot();
  position.SetVisible(false);
  const ZBitmap without = Shot();
  const ZRect at = editor_->RectInWindow();
  int32_t changedInside = 0, changedOutside = 0;
  for (int32_t x = plot.left; x <= plot.right; ++x) {
    const bool inBar = x > plot.left + column - 12 && x <= plot.left + column;
    for (int32_t y = plot.top; y <= plot.bottom; ++y) {
      const bool changed =
          testsupport::ChannelDifference(with.Pixel(at.left + x, at.top + y), without.Pixel(at.left + x, at.top + y)) > 2;
      (inBar ? changedInside : changedOutside) += changed ? 1 : 0;
    }
  }
  EXPECT_GT(changedInside, plot.bottom - plot.top) << "a bar over the plot's height";
  EXPECT_EQ(changedOutside, 0) << "nothing beside it";
  // Scrolling, the write column is the right edge: no mark.
  meters_->SetStatic(false);
  meters_->UpdateDisplay();
  EXPECT_FALSE(position.IsVisible());
}

}  // namespace x11_meters_panel_test
