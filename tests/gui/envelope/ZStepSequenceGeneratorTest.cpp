// The step sequencer over a real signal generator: random values and
// shapes from the framework's generator, the type icons, the parts only a
// generator has, and the step graph's painting of the rendered cycle.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/envelope/ZStepSequence.h"
#include "gui/standard/ZKnob.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "settings/ZSettingsTree.h"
#include "tests/gui/envelope/ZEnvelopeFixture.h"
#include "tests/support/ZGoldenImage.h"

namespace step_sequence_generator_test {
namespace {

using namespace envelope_test;

// Runs the step sequencer on a real generator and predicts its random results by stepping the same
// number sequence alongside. The editor writes into the generator's steps and types, which the
// tests read back directly, and the painting test compares the graph with the cycle that the
// generator renders. The generator is a fixture member, so it outlives the editors made in the
// tests.
class StepSequencerGenerator : public EnvelopeFixture {
 protected:
  // The generator's draws written out: bits 16 to 47 of the next 48-bit
  // state.
  static uint32_t NextDraw(uint64_t& state) {
    // The product wraps modulo 2^64, and the mask then keeps the 48 low bits, which are still
    // exact. The state is passed by reference, so each call moves the caller's sequence on by one.
    state = (state * 25214903917ull + 11) & ((uint64_t{1} << 48) - 1);
    return static_cast<uint32_t>(state >> 16);
  }
  ZSignalGenerator generator_;
};

TEST_F(StepSequencerGenerator, RandomValuesFollowTheGeneratorAndTheQuantization) {
  generator_.StepItemCount = 8;
  ZStepSequence editor(*window_, ZString("SignalGenerator_StepSequencer"), ZString("Step sequencer"), generator_);
  ASSERT_NE(editor.TypePanel(), nullptr);
  ASSERT_NE(editor.QuantizationKnob(), nullptr);
  EXPECT_EQ(editor.CaptionButtons.size(), 8u) << "Base on 0%, Random, the preset buttons, Copy and Paste";
  struct Case {
    int32_t q;
    uint64_t seed;
  };
  for (const Case& c : {Case{1, 11}, Case{2, 12345}, Case{3, 777}}) {
    // Written through the returned reference, and before the random handler runs, as the handler
    // reads it to choose between continuous and stepped values.
    editor.Quantization() = c.q;
    ZRandomState::Set(c.seed);
    uint64_t state = c.seed;
    editor.OnRandomValues(nullptr);
    for (int32_t i = 0; i < 8; ++i) {
      uint32_t u = NextDraw(state);
      // The largest draw is folded to 0, as the editor does. The state itself is not altered, so
      // the sequence stays in step.
      if (u == 4294967295u) u = 0;
      const double v = generator_.Settings.Steps[i];
      if (c.q == 1) {
        // One level means no quantization: u maps linearly to -1..1, so 0 gives -1 and 2^31 about
        // 0. The value is narrowed to float before it is stored as a double, and an exact
        // comparison has to do the same.
        EXPECT_EQ(v, static_cast<double>(static_cast<float>(-1.0 + u * (2.0 / 4294967295.0)))) << i;
      } else {
        // The draw is scaled to 0..q-1 and rounded to the nearest level, all in float. For q = 3
        // and u = 2^31 this gives k = 1 and the value 0; for q = 2 the results are only -1 and 1.
        const float k = std::nearbyint(static_cast<float>(u) * static_cast<float>(c.q - 1) / 4294967295.0f);
        EXPECT_EQ(v, -1.0f + 2.0f * k / static_cast<float>(c.q - 1)) << "q " << c.q << " step " << i;
        EXPECT_TRUE(c.q == 2 ? (v == -1.0 || v == 1.0) : (v == -1.0 || v == 0.0 || v == 1.0)) << v;
      }
    }
    EXPECT_EQ(ZRandomState::Get(), state) << "the state written back once";
  }
  int32_t levels = 1;
  // Works on the int through the pointer, so assigning to levels below changes the text without a
  // call to the object.
  ZQuantizationValue quantization(&levels);
  quantization.SetRange(1, 100);
  EXPECT_EQ(U(quantization.GetText()), "Off");
  // Item 0 is the lowest value of the range, 1, which reads "Off" just like the current value 1.
  EXPECT_EQ(U(quantization.GetItemText(0)), "Off");
  levels = 5;
  EXPECT_EQ(U(quantization.GetText()), "5");
}

TEST_F(StepSequencerGenerator, RandomShapesChangeOnlyTheCountsTypesAndACountChangeResetsTheDefault) {
  generator_.StepItemCount = 5;
  // All 32 entries get a known type, so a write beyond the five steps in use would be noticed.
  for (int32_t& t : generator_.Types) t = 36;
  ZStepSequence editor(*window_, ZString("SignalGenerator_StepSequencer"), ZString("Step sequencer"), generator_);
  const double before[3] = {generator_.Settings.Steps[0], generator_.Settings.Steps[1], generator_.Settings.Steps[4]};
  ZRandomState::Set(99);
  uint64_t state = 99;
  editor.OnRandomShapes(nullptr);
  // The remainder by 37 gives types 0 to 36. Unlike the values, the types use the draw as it
  // comes, with no folding of the largest number.
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(generator_.Types[i], static_cast<int32_t>(NextDraw(state) % 37)) << i;
  for (int32_t i = 5; i < 32; ++i) EXPECT_EQ(generator_.Types[i], 36) << i;
  EXPECT_EQ(generator_.Settings.Steps[0], before[0]);
  EXPECT_EQ(generator_.Settings.Steps[4], before[2]);
  // Set to something other than 0 first, so the check after the change handler proves a reset.
  editor.Graph().DefaultValue = 0.4;
  editor.OnStepsChanged(nullptr);
  EXPECT_EQ(editor.Graph().DefaultValue, 0.0);
  // Without a generator: none of its parts, and -100..100 percent.
  int32_t count = 4;
  // This constructor takes the count and the values by pointer from the caller. The array has 32
  // entries although only four are in use.
  double values[32] = {};
  ZStepSequence plain(*window_, ZString("EnvelopeStepSequencerEditor"), ZString("Step sequencer"), &count, values,
                      nullptr);
  EXPECT_EQ(plain.TypePanel(), nullptr);
  EXPECT_EQ(plain.QuantizationKnob(), nullptr);
  ASSERT_FALSE(plain.PercentAxis().labels.empty());
  EXPECT_EQ(U(plain.PercentAxis().labels.front()->content.GetText()), "-100%");
  EXPECT_EQ(U(plain.PercentAxis().labels.back()->content.GetText()), "100%");
}

TEST_F(StepSequencerGenerator, TheGraphOutlinesTheRenderedCycleAndThe37IconsMatchTheirGolden) {
  generator_.StepItemCount = 8;
  for (int32_t i = 0; i < 8; ++i) {
    // The steps repeat -0.8, 0 and 0.8, and the types run from 0 to 28 in fours, so the cycle has
    // different heights and curve shapes.
    generator_.Settings.Steps[i] = (i % 3 - 1) * 0.8;
    generator_.Types[i] = i * 4;
  }
  ZStepSequence editor(*window_, ZString("SignalGenerator_StepSequencer"), ZString("Step sequencer"), generator_);
  ZGraphEditor& view = *editor.View();
  view.SetBounds(0, 0, 300, 200);
  // The plot's right and bottom edges are inclusive, so it has 300 columns and 200 rows. The
  // outline is expected to hold one point for each column.
  view.plot = ZRect{0, 0, 299, 199};
  ZBitmap picture(300, 200);
  picture.Fill(ZColor(0xFF000000u));
  {
    ZDrawerToZBitmap drawer(&picture);
    editor.Graph().Paint(view, drawer);
  }
  std::vector<float> cycle(8192);
  generator_.RenderSteps(generator_.Settings, cycle.data(), 1.0);
  const ZPointFArray& outline = editor.Graph().Outline();
  ASSERT_EQ(outline.Count(), 300);
  int32_t previous = -1;
  for (int32_t x = 0; x < 300; ++x) {
    // Maps a column to its sample in the 8192 long cycle: column 1 gives sample 27. Column 299
    // would give 8192, one past the end, hence the limit.
    const int32_t k = std::min(8191, (x * 8192) / 299);
    float v = cycle[static_cast<size_t>(k)];
    // A column shows the highest sample since the previous column, so a narrow peak between two
    // columns is not lost. Column 0 has no predecessor and takes sample 0 alone.
    for (int32_t j = previous + 1; previous >= 0 && j <= k; ++j) v = std::max(v, cycle[static_cast<size_t>(j)]);
    previous = k;
    // A value of 1 lies on row 0, -1 on row 199 and 0 on 99.5, as rows count downwards.
    const double row = 199.0 - (std::clamp(static_cast<double>(v), -1.0, 1.0) + 1.0) / 2.0 * 199.0;
    EXPECT_NEAR(outline[x].y, row, 0.5) << x;
  }
  // The 37 icons are placed side by side in one picture, 1184 by 32 pixels, so a single golden
  // image covers them all.
  ZBitmap sheet(37 * 32, 32);
  for (int32_t type = 0; type < 37; ++type) {
    ZBitmap icon(32, 32);
    ZStepSequence::DrawTypeIcon(icon, type, ZColor(0xFFE0E8F0u));
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 32; ++x) {
        const uint32_t p = icon.Pixel(x, y), a = p >> 24;
        uint32_t out = 0xFF000000u;
        // Each colour channel is blended over a grey of 0x40 by the pixel's alpha: alpha 0 leaves
        // the grey and 255 the icon's own colour. The sheet is therefore opaque, and the
        // comparison does not depend on colours hidden under transparent pixels.
        for (int32_t s = 0; s < 24; s += 8) out |= ((((p >> s) & 0xFF) * a + 0x40 * (255 - a)) / 255) << s;
        sheet.SetPixel(type * 32 + x, y, out);
      }
  }
  testsupport::ExpectMatchesGolden(sheet, SOLMERION_GOLDEN_DIR, "editor-step-type-icons.png", 0);
}

}  // namespace
}  // namespace step_sequence_generator_test
