// The signal generator's harmonics generator window over a real generator,
// headless: which analyzer controls show with and without a sample, the
// values it clamps, a sample analysed from a WAV sox writes, the seed drawn
// from the framework's random state, a moved analysis position and the
// window's presets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "gui/ZMessageBox.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/graphedit/ZOscillatorHarmonicGenerator.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZKnob.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "params/ZNumericValue.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZSettingsTree.h"
#include "settings/ZStoreContext.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZAudioTools.h"
#include "tests/support/ZRecordedWindowsScope.h"

namespace harmonic_generator_test {
namespace {

class Counter : public ZEventReceiver {
 public:
  void On(ZSignalGeneratorPayload*) { ++count; }
  int count = 0;
};

class HarmonicGenerator : public ::testing::Test {
 protected:
  void SetUp() override {
    generator.Event(ZSignalGenerator::kTableRenderedEvent).AddListener(&rendered, &Counter::On);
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
  std::string Sine(const char* name) {
    const std::string file = folder.Path(name);
    EXPECT_EQ(testsupport::RunAudioTool({"sox", "-D", "-n", "-r", "48000", "-b", "16", file, "synth", "0.5", "sine", "220"},
                                        "sox"),
              "");
    return file;
  }
  static std::vector<bool> Shown(ZOscillatorHarmonicGenerator& w) {
    return {w.SampleRatioKnob()->Shown, w.SampleView()->Shown, w.PeriodView()->Shown,
            w.Log()->Shown, w.AveragingKnob()->Shown, w.DetectionModeSwitcher()->Shown};
  }

  // Made before the windows' scope points the user's folders elsewhere.
  testsupport::TempFolder folder;
  testsupport::RecordedWindowsScope windows;
  ZSignalGenerator generator;
  Counter rendered;
};

TEST_F(HarmonicGenerator, WithoutASampleOnlyTheRatioMayShowAndStoredValuesAreClamped) {
  const struct {
    double averaging, averagingShown;
    int32_t mode, modeShown;
    bool available;
  } cases[] = {{0.0, 1.0, 5, 2, false}, {300.0, 256.0, -1, 0, true}};
  for (const auto& c : cases) {
    generator.SampleAveraging = c.averaging;
    generator.DetectionMode = c.mode;
    generator.SampleAvailable = c.available;
    ZOscillatorHarmonicGenerator window(generator, windows.Root());
    EXPECT_EQ(zplatform::ToUtf8(window.Name()), "SignalGenerator_Harmonics_Generator");
    EXPECT_FALSE(window.SaveSubControlState);
    EXPECT_EQ(generator.SampleAveraging, c.averagingShown);
    EXPECT_EQ(generator.DetectionMode, c.modeShown);
    EXPECT_EQ(Shown(window), (std::vector<bool>{c.available, false, false, false, false, false})) << c.available;
  }
}

TEST_F(HarmonicGenerator, AMissingStoredSampleIsDroppedSilently) {
  generator.SampleFilePath = zplatform::FromUtf8(folder.Path("gone.wav"));
  ZOscillatorHarmonicGenerator window(generator, windows.Root());
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(generator.SampleBuffer.IsEmpty());
  EXPECT_FALSE(window.SampleView()->Shown);
}

// A 220 Hz sine read through the window: analysed, its pitch in the log,
// every analyzer control shown, both graphs pointed at their buffers.
TEST_F(HarmonicGenerator, ALoadedSineIsAnalysedAndShown) {
  ZOscillatorHarmonicGenerator window(generator, windows.Root());
  Renders();
  ASSERT_TRUE(window.LoadFile(zplatform::FromUtf8(Sine("sine.wav"))));
  EXPECT_TRUE(Messages().empty());
  ZString logText;
  window.Log()->GetText(logText);
  const std::string log = zplatform::ToUtf8(logText);
  ASSERT_EQ(log.rfind("Sample was analyzed successfully.", 0), 0u) << log;
  const size_t at = log.find("Detected pitch ");
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_NEAR(std::strtod(log.c_str() + at + 15, nullptr), 220.0, 1.0) << log;
  EXPECT_EQ(Shown(window), std::vector<bool>(6, true));
  EXPECT_EQ(window.SampleGraph().Source, &generator.SampleBuffer);
  EXPECT_EQ(window.PeriodGraph().Source, &generator.PeriodBuffer);
  EXPECT_EQ(zplatform::ToUtf8(generator.SampleFilePath), folder.Path("sine.wav"));
  EXPECT_GE(Renders(), 1) << "the analysis renders its harmonics, the regeneration the table";

  // The analysis position moved (as a drag of the line does): analysed
  // again at the new place, committed and rendered.
  generator.SamplePosition = 0.6;
  ZPositionMarkerChange change{nullptr, &window.PositionMarker()};
  window.PositionMarker().Changed.ExecuteImmediately(&change);
  EXPECT_GE(Renders(), 1);
  EXPECT_EQ(zplatform::ToUtf8(generator.AnalysisMessage).rfind("Sample was analyzed successfully.", 0), 0u);

  // A file that is no sample: its error shown; the analyzer follows what
  // the reader left (no sample).
  const std::string text = folder.Path("notes.wav");
  std::ofstream(text) << "not a sample";
  EXPECT_FALSE(window.LoadFile(zplatform::FromUtf8(text)));
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(window.SampleView()->Shown, !generator.SampleBuffer.IsEmpty());
}

TEST_F(HarmonicGenerator, EachRandomSeedClickTakesOneStepOfTheRandomState) {
  ZOscillatorHarmonicGenerator window(generator, windows.Root());
  for (const uint64_t state : {uint64_t{12345}, uint64_t{0xFFFF00000000}}) {
    ZRandomState::Set(state);
    const uint64_t next = (state * ZRandomState::kMultiplier + ZRandomState::kIncrement) & ZRandomState::kMask;
    window.OnNewSeed(nullptr);
    EXPECT_EQ(ZRandomState::Get(), next);
    const uint32_t drawn = static_cast<uint32_t>(next >> 16);
    EXPECT_EQ(generator.Seed, drawn == 0xFFFFFFFFu ? 0 : int64_t{drawn});
    EXPECT_EQ(Renders(), 1);
  }
}

// The window's presets hold the generator's harmonics-generator settings:
// saved from one generator and loaded into a fresh one they store alike.
TEST_F(HarmonicGenerator, APresetCarriesTheHarmonicsGeneratorSettings) {
  generator.EditedHarmonics.Slope = 0.25;
  generator.EditedHarmonics.Noise = 0.5;
  generator.Seed = 77;
  ZOscillatorHarmonicGenerator window(generator, windows.Root());
  ZDataNode preset;
  ASSERT_TRUE(window.SavePreset(preset, 0, nullptr, true, ZString("Airy")));
  ZSignalGenerator fresh;
  ZOscillatorHarmonicGenerator other(fresh, windows.Root());
  ASSERT_TRUE(other.LoadPreset(preset, nullptr));
  const auto stored = [](ZSignalGenerator& g) {
    ZDataNode node;
    ZStoreContext context{ZStoreContext::kSaving, &node};
    g.StoreHarmonicsGenerator(context);
    return zplatform::ToUtf8(node.SaveToText());
  };
  EXPECT_EQ(stored(fresh), stored(generator));
  EXPECT_EQ(fresh.CurrentHarmonics.Slope, 0.25) << "committed";
  EXPECT_EQ(zplatform::ToUtf8(window.Presets().SetName()), "ZOscillator_HarmonicGenerator");
}

}  // namespace
}  // namespace harmonic_generator_test
