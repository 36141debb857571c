// The signal generator's advanced settings window over a real generator,
// headless: the controls it builds from the generator's state, the values
// it clamps, the custom sample it loads (a WAV sox writes, an empty one, a
// FIFO), and what each kind of edit renders.
#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "gui/ZCaptionButton.h"
#include "gui/ZMessageBox.h"
#include "gui/controls/ZCheckBox.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "audiofile/ZSampleBuffer.h"
#include "gui/graphedit/ZOscillatorAdvancedSettings.h"
#include "gui/envelope/ZEnvelopeEditor.h"
#include "gui/standard/ZKnob.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "params/ZNumericValue.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZAudioTools.h"
#include "tests/support/ZPlantedFiles.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace advanced_settings_test {
namespace {

class Counter : public ZEventReceiver {
 public:
  void On(ZSignalGeneratorPayload* p) {
    ++count;
    last = p != nullptr ? p->Data : -1;
  }
  int count = 0;
  intptr_t last = -1;
};

class AdvancedSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    generator.Event(ZSignalGenerator::kTableRenderedEvent).AddListener(&rendered, &Counter::On);
    // The window's messages as the user would read them.
    ZMessageBox::Install([](ZControl*, const ZString& text, const ZString&) {
      Messages().push_back(zplatform::ToUtf8(text));
    });
    Messages().clear();
  }
  void TearDown() override { ZMessageBox::Install(nullptr); }
  static std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
  }
  int Renders() {
    ZGlobalPendingEvents().ExecuteAll();
    ZGlobalPendingEvents().ExecuteAll();
    const int n = rendered.count;
    rendered.count = 0;
    return n;
  }
  int CheckBoxes(ZOscillatorAdvancedSettings& w) {
    int n = 0;
    for (ZControl* c : w.Find("Settings")->Children()) n += dynamic_cast<ZCheckBox*>(c) != nullptr ? 1 : 0;
    return n;
  }
  std::string Wav(const char* name, const std::vector<std::string>& effects) {
    const std::string file = folder.Path(name);
    std::vector<std::string> arguments{"sox", "-D", "-n", "-r", "48000", "-b", "16", file};
    arguments.insert(arguments.end(), effects.begin(), effects.end());
    EXPECT_EQ(testsupport::RunAudioTool(arguments, "sox"), "");
    return file;
  }

  // Made before the windows' scope points the user's folders elsewhere.
  testsupport::TempFolder folder;
  testsupport::RecordedWindowsScope windows;
  ZSignalGenerator generator;
  Counter rendered;
};

TEST_F(AdvancedSettings, TheHighlightPositionDecidesTheFifthCheckBoxAndValuesAreClamped) {
  generator.Settings.PostScale = 12.0;
  {
    ZOscillatorAdvancedSettings window(generator, windows.Root());
    EXPECT_EQ(zplatform::ToUtf8(window.Name()), "SignalGenerator_AdvancedSettings");
    EXPECT_EQ(CheckBoxes(window), 4) << "no highlight position: no Show position";
    EXPECT_EQ(window.Find("Position"), nullptr);
    EXPECT_EQ(generator.Settings.PostScale, 10.0) << "clamped into 0..10 and written back";
    EXPECT_FALSE(window.SaveSubControlState);
  }
  generator.HighlightPosition = 0.0;
  ZOscillatorAdvancedSettings window(generator, windows.Root());
  EXPECT_EQ(CheckBoxes(window), 5);
  EXPECT_NE(window.Find("Position"), nullptr);
}

TEST_F(AdvancedSettings, TransformationsOpenCollapsedWhileBothSwitchesAreOff) {
  const struct {
    bool shape, amplitude, collapsed;
  } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
  for (const auto& c : cases) {
    generator.TransformEnable = c.shape;
    generator.AmplitudeTransformEnable = c.amplitude;
    ZOscillatorAdvancedSettings window(generator, windows.Root());
    ZControl* panel = window.Find("Transformations");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->IsCollapsed(), c.collapsed) << c.shape << c.amplitude;
    ASSERT_NE(window.TransformEditor(), nullptr);
    EXPECT_EQ(window.TransformEditor()->Envelope(), &generator.Transform) << "edited in place, not owned";
    EXPECT_EQ(window.AmplitudeTransformEditor()->Envelope(), &generator.AmplitudeTransform);
  }
}

// The window's presets hold the generator's "Operations": saved from one
// generator and loaded into a fresh one they give the same store.
TEST_F(AdvancedSettings, APresetCarriesTheShapeOperationsToAnotherGenerator) {
  generator.Settings.Skew = -0.375;
  generator.Settings.PostScale = 2.5;
  generator.Settings.Harmonic[2] = 0.25;
  ZOscillatorAdvancedSettings window(generator, windows.Root());
  ZDataNode preset;
  ASSERT_TRUE(window.SavePreset(preset, 0, nullptr, true, ZString("Bright")));
  ZSignalGenerator fresh;
  Counter freshRenders;
  fresh.Event(ZSignalGenerator::kTableRenderedEvent).AddListener(&freshRenders, &Counter::On);
  ZOscillatorAdvancedSettings other(fresh, windows.Root());
  ASSERT_TRUE(other.LoadPreset(preset, nullptr));
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_GE(freshRenders.count, 1);
  const auto stored = [](ZSignalGenerator& g) {
    ZDataNode node;
    ZStoreContext context{ZStoreContext::kSaving, &node};
    g.StoreShapeTransform(context);
    return zplatform::ToUtf8(node.SaveToText());
  };
  EXPECT_EQ(stored(fresh), stored(generator));
  EXPECT_EQ(fresh.RenderSettings.Skew, -0.375) << "committed";
  EXPECT_EQ(zplatform::ToUtf8(window.Presets().SetName()), "ZOscillator_AdvancedSettings");
}

// The caption switches: a click toggles the generator's switch, the linked
// panel's contents follow, and the generator renders once.
TEST_F(AdvancedSettings, CaptionSwitchesToggleTheirSwitchAndRender) {
  ZOscillatorAdvancedSettings window(generator, windows.Root());
  Renders();
  const auto button = [&](const char* panel, const char* name) -> ZCaptionButton* {
    for (ZCaptionButton* b : window.Find(panel)->CaptionButtons)
      if (zplatform::ToUtf8(b->Name) == name) return b;
    return nullptr;
  };
  const struct {
    const char* panel;
    const char* name;
    bool* field;
  } cases[] = {{"PostProcessing", "Enable", &generator.Settings.PostEnable},
               {"PostProcessing", "Wrap", &generator.Settings.PostWrap},
               {"Transform", "Enable", &generator.TransformEnable},
               {"AmplitudeTransform", "Enable", &generator.AmplitudeTransformEnable}};
  for (const auto& c : cases) {
    ZCaptionButton* b = button(c.panel, c.name);
    ASSERT_NE(b, nullptr) << c.panel << " " << c.name;
    const bool before = *c.field;
    ZControlNotice notice{nullptr, nullptr, 0};
    b->ClickEvent.ExecuteImmediately(&notice);
    EXPECT_NE(*c.field, before) << c.panel << " " << c.name;
    EXPECT_EQ(Renders(), 1) << c.panel << " " << c.name;
  }
  EXPECT_EQ(window.Find("PostProcessing")->SwitchByte & 1, 1) << "the panel's contents follow its Enable";
}

TEST_F(AdvancedSettings, HarmonicRowsCarryTheirTagsAndRowOneHasNoPhase) {
  ZOscillatorAdvancedSettings window(generator, windows.Root());
  EXPECT_EQ(window.Find("1phase"), nullptr);
  ASSERT_NE(window.Find("1"), nullptr);
  const auto tag = [](ZControl* c) {
    const int32_t i = c->PlatformData.Find(0);
    return i >= 0 ? c->PlatformData.At(i).value : -1;
  };
  ZControl* eighth = window.Find("8phase");
  ASSERT_NE(eighth, nullptr);
  EXPECT_EQ(tag(eighth), 13);
  EXPECT_EQ(tag(window.Find("2")), 0);
  EXPECT_EQ(tag(window.Find("3")), 2);
  // Harmonic 3's level: its indexed event with index 1.
  Counter amplitude;
  generator.Event(ZSignalGenerator::kHarmonicAmplitudeEvent).AddListener(&amplitude, &Counter::On);
  Counter phase;
  generator.Event(ZSignalGenerator::kHarmonicPhaseEvent).AddListener(&phase, &Counter::On);
  ZControlNotice notice{nullptr, window.Find("3"), 0};
  window.OnHarmonicChanged(&notice);
  EXPECT_EQ(amplitude.count, 1);
  EXPECT_EQ(amplitude.last, 1);
  notice.control = eighth;
  window.OnHarmonicChanged(&notice);
  EXPECT_EQ(phase.last, 6);
}

TEST_F(AdvancedSettings, DepthNeedsACustomSampleAndBadFilesChangeNothing) {
  ZOscillatorAdvancedSettings window(generator, windows.Root());
  ZControl* depth = window.Find("Depth");
  ASSERT_NE(depth, nullptr);
  ASSERT_EQ(window.SampleControls().size(), 1u);
  ASSERT_EQ(window.SampleControls()[0], depth);
  EXPECT_FALSE(depth->IsEnabled()) << "no custom sample";
  Renders();

  // An empty WAV: refused with the reader's error (sox writes a data
  // chunk of length 0, which the reader takes for a broken file before
  // the generator could say "The specified sample is empty."), nothing
  // rendered.
  EXPECT_FALSE(window.LoadSample(zplatform::FromUtf8(Wav("empty.wav", {"trim", "0", "0"}))));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages().back(), "Invalid file contents. Invalid data chunk length.");
  EXPECT_EQ(Renders(), 0);
  EXPECT_FALSE(depth->IsEnabled());

  // A FIFO named as the sample is refused without waiting in its open
  // (nobody writes to it): a reader waiting there is what the watchdog
  // finds, and lets go, so that the case fails instead of hanging.
  const std::string fifo = folder.Path("sample.wav.fifo");
  ASSERT_EQ(testsupport::Plant(testsupport::PlantedKind::kFifo, fifo), "");
  bool waited = false;
  {
    testsupport::FifoWatchdog watchdog({fifo});
    EXPECT_FALSE(window.LoadSample(zplatform::FromUtf8(fifo)));
    waited = watchdog.Fired();
  }
  EXPECT_FALSE(waited) << "the loader waited in the FIFO's open";
  EXPECT_EQ(Messages().size(), 2u) << "its refusal shown";
  EXPECT_EQ(Renders(), 0);

  // A real one: loaded, Depth enabled, one render.
  EXPECT_TRUE(window.LoadSample(zplatform::FromUtf8(Wav("saw.wav", {"synth", "0.1", "sawtooth", "220"}))));
  EXPECT_TRUE(generator.CustomSample);
  EXPECT_TRUE(depth->IsEnabled());
  EXPECT_EQ(Renders(), 1);
}

TEST_F(AdvancedSettings, AnEmptyBufferKeepsTheSampleAndLoudSamplesAreScaledToAPeakOfOne) {
  ZOscillatorAdvancedSettings window(generator, windows.Root());
  ZControl* depth = window.Find("Depth");
  ASSERT_NE(depth, nullptr);
  const auto peak = [&] {
    float p = 0.0f;
    for (const float v : generator.CustomSampleTable) p = std::max(p, std::fabs(v));
    return p;
  };
  // A real file at half scale keeps its peak.
  ASSERT_TRUE(window.LoadSample(zplatform::FromUtf8(Wav("half.wav", {"synth", "0.1", "sine", "220", "vol", "0.5"}))));
  EXPECT_NEAR(peak(), 0.5f, 0.01f);
  EXPECT_TRUE(depth->IsEnabled());
  Renders();
  // A buffer without frames is refused with the generator's message; the
  // half-scale sample and the enabled "Depth" stay.
  ZSampleBuffer empty;
  empty.SetFormat(1, 48000.0, 0, true);
  EXPECT_FALSE(window.UseSample(empty));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages().back(), "The specified sample is empty.");
  EXPECT_NEAR(peak(), 0.5f, 0.01f);
  EXPECT_TRUE(generator.CustomSample);
  EXPECT_TRUE(depth->IsEnabled());
  EXPECT_EQ(Renders(), 0);
  // A float buffer peaking at 2 (no 16-bit file holds that) is halved.
  ZSampleBuffer loud;
  loud.SetFormat(1, 48000.0, 4800, true);
  for (int32_t i = 0; i < 4800; ++i) loud.Channel(0)[i] = 2.0f * static_cast<float>(std::sin(i * 0.05));
  EXPECT_TRUE(window.UseSample(loud));
  EXPECT_NEAR(peak(), 1.0f, 1e-4f);
  EXPECT_EQ(Renders(), 1);
}

TEST_F(AdvancedSettings, ASkewEditRendersOnceAndShowPositionRendersNothing) {
  generator.HighlightPosition = 0.25;
  ZOscillatorAdvancedSettings window(generator, windows.Root());
  Renders();
  Counter skewEvent;
  generator.Event(ZSignalGenerator::kSkewEvent).AddListener(&skewEvent, &Counter::On);
  auto* skew = dynamic_cast<ZKnob*>(window.Find("Skew"));
  ASSERT_NE(skew, nullptr);
  auto* value = dynamic_cast<ZNumericValue*>(skew->Value);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(zplatform::ToUtf8(value->GetText()), "0.00%");
  value->SetValue(0.5);
  ExecuteOnChange(*skew);
  EXPECT_EQ(generator.Settings.Skew, 0.5) << "bound straight to the generator";
  EXPECT_EQ(Renders(), 1);
  EXPECT_EQ(skewEvent.count, 1) << "the setting's own event";
  EXPECT_EQ(generator.RenderSettings.Skew, 0.5) << "committed";

  auto* position = dynamic_cast<ZCheckBox*>(window.Find("Position"));
  ASSERT_NE(position, nullptr);
  const bool shown = ZSignalGenerator::ShowHighlightPosition.load();
  position->Toggle();
  EXPECT_NE(ZSignalGenerator::ShowHighlightPosition.load(), shown);
  EXPECT_EQ(Renders(), 0);
  position->Toggle();

  // A switch renders at once.
  auto* invert = dynamic_cast<ZCheckBox*>(window.Find("Invert"));
  ASSERT_NE(invert, nullptr);
  invert->Toggle();
  EXPECT_TRUE(generator.Invert);
  EXPECT_EQ(Renders(), 1);
}

TEST_F(AdvancedSettings, WithAnOwnerAnEditIsCommittedAndLeftToTheAudioSide) {
  int owner = 0;
  generator.Owner = &owner;
  ZOscillatorAdvancedSettings window(generator, windows.Root());
  Renders();
  generator.RenderRequested = false;
  auto* halve = dynamic_cast<ZKnob*>(window.Find("Halve"));
  ASSERT_NE(halve, nullptr);
  dynamic_cast<ZNumericValue*>(halve->Value)->SetValue(-0.25);
  ExecuteOnChange(*halve);
  EXPECT_EQ(Renders(), 0) << "no render on this thread";
  EXPECT_TRUE(generator.RenderRequested.load());
  EXPECT_EQ(generator.RenderSettings.Halve, -0.25);
  EXPECT_TRUE(generator.TryRenderTable());
  generator.Owner = nullptr;
}

TEST_F(AdvancedSettings, FiftyOpeningsAndClosingsLeaveTheGeneratorAsItWas) {
  generator.HighlightPosition = 0.5;
  for (int32_t i = 0; i < 50; ++i) {
    auto window = std::make_unique<ZOscillatorAdvancedSettings>(generator, windows.Root());
    window->ShowWindow();
    window->OnCloseWindow();
  }
  // No listener of a deleted window is left on the generator.
  ZSignalGeneratorPayload payload{nullptr, &generator, 0};
  generator.Event(ZSignalGenerator::kShapeTransformGroupEvent).ExecuteImmediately(&payload);
  EXPECT_EQ(Renders(), 0);
}

}  // namespace
}  // namespace advanced_settings_test
