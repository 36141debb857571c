// The signal generator's advanced settings window in a real window that
// the textured style paints, against an X server of its own: the picture
// the user sees of a generator with a highlight position, a skew and a
// third harmonic.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZOscillatorAdvancedSettings.h"
#include "gui/graphedit/ZOscillatorCustomShape.h"
#include "gui/graphedit/ZOscillatorHarmonicGenerator.h"
#include "gui/graphedit/ZStepSequencerWindow.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/windows/ZGuiSettings.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZStyledEditor.h"
#include "tests/support/ZX11StyledGuiFixture.h"
// Xlib last.
#include <X11/Xlib.h>

#include "gui/windows/ZX11WindowSystem.h"

namespace x11_advanced_settings_test {
namespace {

constexpr const char* kFramed[] = {"Settings", "CustomSample", "Shape", "Harmonics", "PostProcessing",
                                   "Transformations", "Transform", "AmplitudeTransform"};

class X11AdvancedSettings : public testsupport::X11StyledGui {
 protected:
  void SetUp() override {
    X11StyledGui::SetUp();
    ZGuiSettings::OpenGLMode = 0;
  }
  void TearDown() override {
    if (window_ != nullptr) {
      for (const char* panel : kFramed) style_.DetachCaptionPanel(window_->Find(panel));
      style_.DetachCaptionPanel(window_.get());
    }
    window_.reset();
    X11StyledGui::TearDown();
  }
  void Tick() {
    scope_->Gui().OnTimer();
    XSync(system_->Display(), False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      system_->ProcessPendingMessages();
    } while (XPending(system_->Display()) > 0 && std::chrono::steady_clock::now() < deadline);
    ZGlobalPendingEvents().ExecuteAll();
  }

  ZSignalGenerator generator_;
  std::unique_ptr<ZOscillatorAdvancedSettings> window_;

  // A window of the generator shown with its caption bar (and what
  // `prepare` adds before the layout); its screenshot against the golden.
  void ShootWindow(ZControl& w, const char* golden, const std::function<void()>& prepare = {}) {
    w.SetStyle(&style_);
    w.AutoSaveState = false;
    w.CentreOnScreen = false;
    style_.AttachCaptionPanel(&w);
    if (prepare) prepare();
    w.PerformLayout();
    w.ShowWindow();
    Tick();
    ZBitmap shot;
    system_->InvalidateRect(w, ZRect{0, 0, w.Width() - 1, w.Height() - 1});
    Tick();
    ASSERT_TRUE(system_->GetScreenshot(w, shot));
    testsupport::ExpectMatchesGolden(shot, SOLMERION_GOLDEN_DIR, golden, 2);
  }

  // The advanced settings window opened and shown (its caption panels
  // are detached with it at the end of the test).
  void Shoot(const char* golden) {
    window_ = std::make_unique<ZOscillatorAdvancedSettings>(generator_, scope_->Module().OwnerWindow());
    ShootWindow(*window_, golden, [this] {
      // The framed panels' captions (the framework's styling step does not
      // attach them yet) and a dial the user can read (the built-in
      // sheet's knob shows texts only).
      for (const char* panel : kFramed) style_.AttachCaptionPanel(window_->Find(panel));
      testsupport::AddKnobStrip(style_, 40);
    });
  }
};

TEST_F(X11AdvancedSettings, TheWindowAsTheUserSeesIt) {
  generator_.HighlightPosition = 0.0;
  generator_.Settings.Skew = 0.25;
  generator_.Settings.Harmonic[1] = 0.5;
  Shoot("siggen-advanced-settings.png");
}

TEST_F(X11AdvancedSettings, ASwitchedOnTransformationOpensTheEnvelopeEditors) {
  generator_.TransformEnable = true;
  Shoot("siggen-advanced-settings-transformations.png");
}

// The custom shape editor beside it: the generator's shape envelope over
// four bars.
TEST_F(X11AdvancedSettings, TheCustomShapeWindowShowsTheEnvelopeOverFourBars) {
  auto window = std::make_unique<ZOscillatorCustomShape>(*scope_->Module().OwnerWindow(), generator_);
  ShootWindow(*window, "siggen-custom-shape.png");
  style_.DetachCaptionPanel(window.get());
}

// The step sequencer window as the generator editor opens it: eight steps
// of rising values, each with another of the generator's step shapes.
TEST_F(X11AdvancedSettings, TheStepSequencerWindowShowsTheGeneratorsSteps) {
  generator_.StepItemCount = 8;
  for (int32_t i = 0; i < 8; ++i) {
    generator_.Settings.Steps[i] = -0.75 + 0.2 * i;
    generator_.Types[i] = i * 4;
  }
  auto window = CreateStepSequencerWindow(generator_, *scope_->Module().OwnerWindow());
  // Dials the user can read (the built-in sheet's knob shows texts only).
  ShootWindow(*window, "siggen-step-sequencer.png", [this] { testsupport::AddKnobStrip(style_, 40); });
  style_.DetachCaptionPanel(window.get());
}

// Each of the generator's three windows opened on the server, shown and
// closed 50 times: no protocol error (the AddressSanitizer build checks the
// memory and leaks).
TEST_F(X11AdvancedSettings, FiftyOpeningsOfEachWindowRaiseNoProtocolError) {
  const int32_t errors = ZX11WindowSystem::ProtocolErrorCount();
  ZControl* root = scope_->Module().OwnerWindow();
  const auto cycle = [&](ZControl& w) {
    w.SetStyle(&style_);
    w.AutoSaveState = false;
    w.PerformLayout();
    w.ShowWindow();
    Tick();
    w.OnCloseWindow();
  };
  for (int32_t i = 0; i < 50; ++i) {
    ZOscillatorAdvancedSettings advanced(generator_, root);
    cycle(advanced);
    ZOscillatorHarmonicGenerator harmonics(generator_, root);
    cycle(harmonics);
    auto steps = CreateStepSequencerWindow(generator_, *root);
    cycle(*steps);
  }
  Tick();
  EXPECT_EQ(ZX11WindowSystem::ProtocolErrorCount(), errors);
}

}  // namespace
}  // namespace x11_advanced_settings_test
