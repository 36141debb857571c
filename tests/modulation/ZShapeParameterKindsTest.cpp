// The parameter kinds bound to a signal generator: which edits ask for a
// render, what they do to a pending harmonics rebuild, and what a user
// then hears from the generator's table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modulation/ZHarmonicSynthesisParameter.h"
#include "modulation/ZHarmonicTableParameter.h"
#include "modulation/ZShapeEnvelopePointParameters.h"
#include "modulation/ZShapeInvertParameter.h"
#include "modulation/ZStepTypeParameter.h"
#include "params/ZShapeValueParameter.h"
#include "tests/support/ZAllocationCounter.h"

namespace ZShapeParameterKindsTest {

// Counts the deliveries of one generator event.
class Listener : public ZEventReceiver {
 public:
  // The payload goes unread, so a test can tell how often the event arrived but not what it
  // carried.
  void Handle(ZSignalGeneratorPayload*) { ++count; }
  int count = 0;
};

// Builds "Type 0" to "Type 36", so an item's index and the number in its name agree. The 37 has to
// match the count that the step type test passes to SetItems.
std::vector<std::string> StepNames() {
  std::vector<std::string> names;
  for (int i = 0; i < 37; ++i) names.push_back("Type " + std::to_string(i));
  return names;
}

// Each row makes one edit on a fresh generator, once with no harmonics rebuild pending and once
// with one pending. The second pass catches an edit that clears a rebuild somebody else asked for.
TEST(ZShapeParameterKinds, ProcessingEditsRequestARenderAndOnlyHarmonicsSetTheRebuild) {
  struct Row {
    const char* name;
    bool harmonic;
  };
  const Row rows[] = {{"harmonic synthesis", true}, {"shape value", false},  {"invert", false},
                      {"harmonic table", false},     {"point set", false}};
  for (const Row& r : rows) {
    for (const bool pending : {false, true}) {
      ZSignalGenerator g;
      ZHarmonicSynthesisParameter harmonicity(ZValueReference(&g.EditedHarmonics.Harmonicity));
      ZShapeValueParameter skew(ZValueReference(&g.Settings.Skew));
      ZShapeInvertParameter invert;
      ZHarmonicTableParameter level;
      ZShapeEnvelopePointParameters points;
      harmonicity.BindGenerator(&g, ZSignalGenerator::kHarmonicityEvent);
      skew.BindGenerator(&g, ZSignalGenerator::kSkewEvent);
      invert.BindGenerator(&g, ZSignalGenerator::kInvertEvent);
      level.BindGenerator(&g, ZSignalGenerator::kHarmonicParametersGroupEvent);
      points.BindGenerator(&g, ZSignalGenerator::kShapeEvent);
      // Both flags are set only after every parameter is bound, so nothing from the setup can be
      // mistaken for the effect of the edit.
      g.RenderRequested = false;
      g.HarmonicsChanged = pending;
      // Built before the allocation scope opens: "harmonic synthesis" has 18 characters, more than
      // common standard libraries store inline, so building it inside could count an allocation
      // that is not the edit's.
      const std::string name = r.name;
      {
        ZAllocationScope scope;
        if (name == "harmonic synthesis") harmonicity.SetProcessingNormalized(0.25);
        if (name == "shape value") skew.SetProcessingNormalized(0.25);
        if (name == "invert") invert.SetProcessingNormalized(1.0);
        if (name == "harmonic table") level.SetProcessingNormalized(0.25);
        // The point set asks for a render even without point parameters.
        if (name == "point set") points.SetProcessingNormalized(0, 0.25);
        EXPECT_EQ(scope.Count(), 0) << r.name;
      }
      EXPECT_TRUE(g.RenderRequested.load()) << r.name;
      // A harmonic edit must leave the flag true in both passes. Any other kind must leave it as
      // found: false stays false, true stays true.
      EXPECT_EQ(g.HarmonicsChanged, r.harmonic || pending) << r.name << " pending " << pending;
    }
  }
}

// The parameters refer to the edited settings but are also bound to the values the render uses.
// The processing edits below must reach the latter, and the skew edit comes second so that it
// could expose a lost rebuild request.
TEST(ZShapeParameterKinds, HarmonicityThenSkewIsHeardAtTheNextRender) {
  ZSignalGenerator g;
  g.Mode = ZSignalGenerator::kModeHarmonics;
  ZHarmonicSynthesisParameter harmonicity(ZValueReference(&g.EditedHarmonics.Harmonicity));
  harmonicity.BindProcessingValue(&g.CurrentHarmonics.Harmonicity);
  ZShapeValueParameter skew(ZValueReference(&g.Settings.Skew));
  skew.BindProcessingValue(&g.RenderSettings.Skew);
  harmonicity.BindGenerator(&g, ZSignalGenerator::kHarmonicityEvent);
  skew.BindGenerator(&g, ZSignalGenerator::kSkewEvent);
  g.HarmonicsChanged = true;
  g.RenderTable();
  // Copied out, so the last comparison does not depend on what the second render does with the
  // table's storage.
  const std::vector<float> before(g.Table(), g.Table() + ZSignalGenerator::kTableSize);

  harmonicity.SetProcessingNormalized(0.9);
  skew.SetProcessingNormalized(0.7);
  EXPECT_TRUE(g.HarmonicsChanged);
  g.RenderTable();

  // A generator that took both settings as a harmonics edit, after the
  // same first render (renders move on from the table before).
  ZSignalGenerator fresh;
  // Copied before fresh renders: both generators have to draw the same random numbers for the
  // sample-exact comparison at the end.
  fresh.Seed = g.Seed;  // the spectrum's random sequence
  fresh.Mode = ZSignalGenerator::kModeHarmonics;
  fresh.HarmonicsChanged = true;
  fresh.RenderTable();
  // Written straight into the render's values, past the parameters, with the rebuild flag set by
  // hand. Equality therefore also needs normalized 0.9 and 0.7 to arrive as 0.9 and 0.7.
  fresh.CurrentHarmonics.Harmonicity = 0.9;
  fresh.RenderSettings.Skew = 0.7;
  fresh.HarmonicsChanged = true;
  fresh.RenderTable();
  const std::vector<float> after(g.Table(), g.Table() + ZSignalGenerator::kTableSize);
  const std::vector<float> expected(fresh.Table(), fresh.Table() + ZSignalGenerator::kTableSize);
  EXPECT_EQ(after, expected);
  EXPECT_NE(after, before) << "the harmonicity edit must be heard";
}

// This is the value edit, not the processing edit: the spectrum must have changed when
// SetNormalized returns, with no RenderTable call in between.
TEST(ZShapeParameterKinds, HarmonicityValueEditRebuildsTheEditedSpectrumAtOnce) {
  ZSignalGenerator g;
  ZHarmonicSynthesisParameter harmonicity(ZValueReference(&g.EditedHarmonics.Harmonicity));
  harmonicity.BindGenerator(&g, ZSignalGenerator::kHarmonicityEvent);
  // Gives the magnitudes a baseline from the starting harmonicity; without it the comparison could
  // pass merely because the array had never been filled.
  g.RenderHarmonics(g.EditedHarmonics);
  const std::vector<float> before(g.EditedHarmonics.Magnitudes, g.EditedHarmonics.Magnitudes + 256);
  EXPECT_TRUE(harmonicity.SetNormalized(0.95));
  const std::vector<float> after(g.EditedHarmonics.Magnitudes, g.EditedHarmonics.Magnitudes + 256);
  EXPECT_NE(before, after);
}

TEST(ZShapeParameterKinds, StepTypeItemsAndRenderRequests) {
  // The item list holds pointers into these strings, so they must stay alive and unmoved while the
  // parameter uses them.
  static const std::vector<std::string> names = StepNames();
  static std::vector<const char*> items;
  for (const auto& n : names) items.push_back(n.c_str());
  ZSignalGenerator g;
  ZStepTypeParameter type;
  type.InitList(nullptr, ZString("Step 1 type"), ZString("~"), ZString(), 0);
  type.Value().SetItems(items.data(), 37);
  type.BindGenerator(&g, ZSignalGenerator::kStepSequenceGroupEvent);
  struct Row {
    double n;
    int32_t item;
    bool moves;
  };
  // With 37 items the last index is 36, so 0.5 gives 0.5 * 36 = 18. The rows share one parameter
  // and depend on their order: the last repeats 0.0 to get an edit that moves nothing.
  const Row rows[] = {{0.5, 18, true}, {1.0, 36, true}, {0.0, 0, true}, {0.0, 0, false}};
  for (const Row& r : rows) {
    // Cleared for each row, or the request from an earlier row would hide a missing one.
    g.RenderRequested = false;
    EXPECT_EQ(type.SetNormalized(r.n), r.moves) << r.n;
    EXPECT_EQ(type.Get(), r.item) << r.n;
    EXPECT_TRUE(g.RenderRequested.load()) << "also when the item stays";
  }
}

// The counterpart of the invert row in the first test: there a processing edit asks for a render,
// here the value edit changes the value and must not.
TEST(ZShapeParameterKinds, InvertValueEditRequestsNoRender) {
  ZSignalGenerator g;
  ZShapeInvertParameter invert;
  invert.BindGenerator(&g, ZSignalGenerator::kInvertEvent);
  g.RenderRequested = false;
  EXPECT_TRUE(invert.SetNormalized(1.0));
  EXPECT_FALSE(g.RenderRequested.load());
}

TEST(ZShapeParameterKinds, HarmonicTableTexts) {
  ZHarmonicTableParameter level;
  struct Row {
    double value;
    std::u16string text;
  };
  for (const Row& r : {Row{0.005, u"0.50%"}, Row{0.5, u"50.0%"}, Row{1.0, u"100.0%"}}) {
    level.Part().SetValue(static_cast<float>(r.value));
    // One call formats the stored value, the other its argument. They can be compared because this
    // parameter's normalized and plain values are the same number.
    EXPECT_EQ(level.GetValueText().ToU16(), r.text) << r.value;
    EXPECT_EQ(level.GetNormalizedText(r.value).ToU16(), r.text) << r.value;
  }
  // Typed text is read as a percentage even without the sign, so "25" is 0.25.
  EXPECT_DOUBLE_EQ(level.ParseNormalized(ZString("25")), 0.25);
}

TEST(ZShapeParameterKinds, TwoEditsBeforeATickPostOneNotification) {
  ZSignalGenerator g;
  Listener listener;
  g.Event(ZSignalGenerator::kSkewEvent).AddListener(&listener, &Listener::Handle);
  ZShapeValueParameter skew(ZValueReference(&g.Settings.Skew));
  skew.BindGenerator(&g, ZSignalGenerator::kSkewEvent);
  skew.SetProcessingNormalized(0.2);
  skew.SetProcessingNormalized(0.3);
  // Delivery takes two steps: the generator first posts what is pending, then the global queue
  // runs it. Both edits come before the first step, so they must merge into one call.
  g.PostPendingEvents();
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(listener.count, 1);
}

}  // namespace ZShapeParameterKindsTest
