// The signal generator's harmonics generator window in a real window that
// the textured style paints, against an X server of its own: the picture
// of a generator analysing a 220 Hz sine, and the analysis position line
// dragged with real pointer input.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/graphedit/ZOscillatorHarmonicGenerator.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/windows/ZGuiSettings.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZAudioTools.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZX11ClientGuiFixture.h"
// Xlib last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "gui/windows/ZX11WindowSystem.h"
#include "tests/support/ZX11TestInput.h"

namespace x11_harmonic_generator_test {
namespace {

constexpr const char* kFramed[] = {"Generator", "PostProcessor", "SampleAnalyzer", "Sample", "SamplePeriod"};

class Counter : public ZEventReceiver {
 public:
  void On(ZSignalGeneratorPayload*) { ++count; }
  int count = 0;
};

class X11HarmonicGenerator : public testsupport::X11ClientGui {
 protected:
  void TearDown() override {
    if (window_ != nullptr) {
      for (const char* panel : kFramed) style_.DetachCaptionPanel(window_->Find(panel));
      style_.DetachCaptionPanel(window_.get());
    }
    window_.reset();
    X11ClientGui::TearDown();
  }
  // A frame's tick, the server's events and every round of deferred events
  // (a control's change reaches the generator's listeners forwarded).
  void Tick() {
    scope_->Gui().OnTimer();
    DrainWithEvents();
  }
  // The window over a generator that analysed a 220 Hz sine, shown.
  void Open() {
    const std::string file = folder_.Path("sine.wav");
    ASSERT_EQ(testsupport::RunAudioTool({"sox", "-D", "-n", "-r", "48000", "-b", "16", file, "synth", "0.5", "sine", "220"},
                                        "sox"),
              "");
    window_ = std::make_unique<ZOscillatorHarmonicGenerator>(generator_, scope_->Module().OwnerWindow());
    ASSERT_TRUE(window_->LoadFile(zplatform::FromUtf8(file)));
    ZControl& w = *window_;
    w.SetStyle(&style_);
    w.AutoSaveState = false;
    w.CentreOnScreen = false;
    style_.AttachCaptionPanel(&w);
    for (const char* panel : kFramed) style_.AttachCaptionPanel(window_->Find(panel));
    testsupport::AddKnobStrip(style_, 40);
    w.PerformLayout();
    w.ShowWindow();
    Tick();
    Tick();
  }

  testsupport::TempFolder folder_;
  ZSignalGenerator generator_;
  std::unique_ptr<ZOscillatorHarmonicGenerator> window_;
};

TEST_F(X11HarmonicGenerator, TheWindowAsTheUserSeesIt) {
  Open();
  ZControl& w = *window_;
  testsupport::MoveMouseX11(client_, *system_, 1270, 1010);
  ZBitmap shot;
  system_->InvalidateRect(w, ZRect{0, 0, w.Width() - 1, w.Height() - 1});
  Tick();
  ASSERT_TRUE(system_->GetScreenshot(w, shot));
  testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, "siggen-harmonics-generator.png", 2);
}

// A press on the sample view and a drag to three quarters of its plot:
// the position follows, the sample is analysed again and the table
// renders.
TEST_F(X11HarmonicGenerator, DraggingThePositionLineReanalyses) {
  Open();
  Counter rendered;
  generator_.Event(ZSignalGenerator::kTableRenderedEvent).AddListener(&rendered, &Counter::On);
  ZGraphEditor& view = *window_->SampleView();
  const ZRect at = system_->GetWindowRect(*view.Window());
  const ZRect& plot = view.plot;
  ASSERT_GT(plot.right - plot.left, 100);
  const int x = at.left + view.PositionInWindow.x + plot.left;
  const int y = at.top + view.PositionInWindow.y + (plot.top + plot.bottom) / 2;
  const int width = plot.right - plot.left;
  testsupport::MoveMouseX11(client_, *system_, x + width / 4, y);
  XTestFakeButtonEvent(client_, 1, True, CurrentTime);
  testsupport::DrainX11(client_, *system_);
  testsupport::MoveMouseX11(client_, *system_, x + width / 2, y);
  testsupport::MoveMouseX11(client_, *system_, x + 3 * width / 4, y);
  XTestFakeButtonEvent(client_, 1, False, CurrentTime);
  Tick();
  EXPECT_NEAR(generator_.SamplePosition, 0.75, 0.02);
  EXPECT_GE(rendered.count, 1) << "re-analysed and rendered";
  EXPECT_EQ(zplatform::ToUtf8(generator_.AnalysisMessage).rfind("Sample was analyzed successfully.", 0), 0u);
}

}  // namespace
}  // namespace x11_harmonic_generator_test
