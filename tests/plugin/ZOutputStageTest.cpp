// The standard output controls on real blocks: constant factors, the
// per-sample ramps of a rendered parameter, the neutral shortcuts and the
// add flag.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/plugin/ZOutputTestSupport.h"

namespace output_stage_test {

namespace {

using namespace outputtest;

// Points at its own storage, which gives a distinct non-null value to hand through and compare.
// There is no context object behind it, so nothing may read through it.
const ZProcessingContext* const kContext = reinterpret_cast<const ZProcessingContext*>(&kContext);

// Amplitude decibels: 6 dB gives about 1.995 and -20 dB gives 0.1.
double FromDecibels(double db) { return std::pow(10.0, db / 20.0); }

TEST(ZOutputStage, ModulatedGainAppliesTheBlockValueAsOneFactor) {
  struct Case {
    double db;
    float extra;
    int32_t channels;
    double factor;
  };
  // The factor is the gain as amplitude times the extra factor: -6 dB is 0.5011872, and times 2
  // that makes 1.0023744. The last row asks for 5 channels although the blocks hold two, so it
  // relies on the call stopping at the plug-in's own channels.
  const Case cases[] = {{0.0, 1.0f, 2, 1.0},       {6.0, 1.0f, 2, 1.9952623}, {1.0, 1.0f, 2, 1.1220185},
                        {0.0, 0.5f, 2, 0.5},       {-6.0, 2.0f, 2, 1.0023744}, {6.0, 1.0f, 1, 1.9952623},
                        {-20.0, 1.0f, 5, 0.1}};
  for (const Case& c : cases) {
    for (const bool inPlace : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.db << " dB x " << c.extra << " channels " << c.channels
                                        << (inPlace ? " in place" : ""));
      ZChannelPlugin plugin(2);
      ZMovable<> gain(-24.0, 24.0, c.db);
      const ZStereoBlock in(256);
      ZStereoBlock out(256, 0.0f);
      if (inPlace) out = in;
      // Marks the right output so that a write to it shows when only one channel is asked for. In
      // place there is no separate output to mark, and the input value itself must survive.
      out.right[0] = inPlace ? out.right[0] : 42.0f;
      ZStereoBlock source = in;
      plugin.ApplyModulatedGain(kContext, gain.parameter, source.Pointers(), inPlace ? source.Pointers() : out.Pointers(),
                                256, c.extra, c.channels);
      const ZStereoBlock& result = inPlace ? source : out;
      for (int32_t i = 0; i < 256; ++i) {
        ASSERT_NEAR(result.left[i], in.left[i] * c.factor, 2e-6) << i;
      }
      if (c.channels >= 2) {
        for (int32_t i = 0; i < 256; ++i) ASSERT_NEAR(result.right[i], in.right[i] * c.factor, 2e-6) << i;
      } else {
        EXPECT_EQ(result.right[0], inPlace ? in.right[0] : 42.0f);  // a channel beyond the count is left alone
      }
    }
  }
}

TEST(ZOutputStage, ModulatedGainRendersAMovingGainPerSampleOrPerChunk) {
  // Chunk 1 follows the ramp per sample; 16 holds each chunk's first value.
  for (const int32_t chunk : {1, 16}) {
    for (const int32_t n : {64, 1500}) {  // the longer block borrows its scratch
      SCOPED_TRACE(::testing::Message() << "chunk " << chunk << " n " << n);
      ZChannelPlugin plugin(2);
      plugin.SharedState->modulationChunkSize = chunk;
      ZMovable<> gain(-24.0, 24.0, 0.0);
      ZOffsetSource source(0.0f);
      // The ramp runs from -12 towards +6 dB, so sample i has -12 + 18 * i / n; the end value
      // itself lies one sample past the block.
      RenderRamp(gain.parameter, source, -12.0, 6.0);
      ZStereoBlock in(n);
      ZStereoBlock out(n, 0.0f);
      plugin.ApplyModulatedGain(kContext, gain.parameter, in.Pointers(), out.Pointers(), n, 0.5f, 2);
      for (int32_t i = 0; i < n; ++i) {
        // Integer division rounds down to the chunk's first sample. With chunk 16 and n 64, sample
        // 37 uses 32, which is -12 + 18 * 32 / 64 = -3 dB, a factor of about 0.354 after the extra
        // 0.5. In the long block the last chunk starts at 1488 and has only 12 samples.
        const int32_t held = i / chunk * chunk;
        const double factor = 0.5 * FromDecibels(-12.0 + 18.0 * held / n);
        ASSERT_NEAR(out.left[i], in.left[i] * factor, 1e-5) << i;
        ASSERT_NEAR(out.right[i], in.right[i] * factor, 1e-5) << i;
      }
    }
  }
}

TEST(ZOutputStage, BlockRateModulationMovesTheBlockValue) {
  ZChannelPlugin plugin(2);
  ZMovable<> gain(-24.0, 24.0, 0.0);
  ZOffsetSource source(0.25f);
  gain.parameter.CreateModulation(source);
  gain.parameter.SetBlockRate(1);  // no per-sample rendering
  ZStereoBlock in(128);
  ZStereoBlock out(128, 0.0f);

  // Without the modulated flag the processing value (0 dB) holds: a copy.
  plugin.ApplyModulatedGain(kContext, gain.parameter, in.Pointers(), out.Pointers(), 128, 1.0f, 2);
  // Compared exactly, since 0 dB must pass the samples through without rounding.
  EXPECT_EQ(out.left, in.left);
  // The modulator was not evaluated at all while the flag was off.
  EXPECT_EQ(source.last->lastContext, nullptr);

  // With it, the middle of the range moved by a quarter is +12 dB.
  gain.parameter.SetModulationActive(1);
  plugin.ApplyModulatedGain(kContext, gain.parameter, in.Pointers(), out.Pointers(), 128, 1.0f, 2);
  for (int32_t i = 0; i < 128; ++i) ASSERT_NEAR(out.left[i], in.left[i] * FromDecibels(12.0), 1e-5) << i;
  // The modulator receives the very context pointer that was given to the gain call.
  EXPECT_EQ(source.last->lastContext, kContext);
}

TEST(ZOutputStage, SquaredGainScalesByTheSquareAndAdds) {
  struct Case {
    double level;
    bool add;
  };
  // Level 1 and level 0 are the neutral cases: 1 must still add when asked to, and 0 without
  // adding must clear the output, not leave its old content.
  for (const Case c : {Case{0.5, false}, Case{0.5, true}, Case{1.0, false}, Case{1.0, true}, Case{0.0, false}}) {
    SCOPED_TRACE(::testing::Message() << c.level << (c.add ? " add" : ""));
    ZChannelPlugin plugin(2);
    ZMovable<> level(0.0, 2.0, c.level);
    ZStereoBlock in(100);
    // The output starts at 0.25 so that adding and replacing give different results.
    ZStereoBlock out(100, 0.25f);
    const ZStereoBlock before = out;
    plugin.ApplySquaredGain(kContext, level.parameter, in.Pointers(), out.Pointers(), 100, c.add);
    // A level of 0.5 scales by 0.25, so the add case expects 0.25 plus a quarter of the input.
    const double k = c.level * c.level;
    for (int32_t i = 0; i < 100; ++i) {
      ASSERT_FLOAT_EQ(out.left[i], static_cast<float>((c.add ? before.left[i] : 0.0f) + in.left[i] * k)) << i;
      ASSERT_FLOAT_EQ(out.right[i], static_cast<float>((c.add ? before.right[i] : 0.0f) + in.right[i] * k)) << i;
    }
  }

  // A rendered level ramp is squared per sample.
  ZChannelPlugin plugin(2);
  ZMovable<> level(0.0, 2.0, 1.0);
  ZOffsetSource source(0.0f);
  RenderRamp(level.parameter, source, 0.5, 1.5);
  ZStereoBlock in(64);
  ZStereoBlock out(64, 0.0f);
  plugin.ApplySquaredGain(kContext, level.parameter, in.Pointers(), out.Pointers(), 64, false);
  for (int32_t i = 0; i < 64; ++i) {
    // Sample 16 has level 0.75 and is scaled by 0.5625; the level passes 1 at sample 32.
    const double v = 0.5 + i / 64.0;
    ASSERT_NEAR(out.left[i], in.left[i] * v * v, 2e-6) << i;
  }
}

TEST(ZOutputStage, StereoWidthWithItsLevelCompensation) {
  struct Case {
    double w;
    double decibels;  // the compensation
  };
  // For widths from 0 up the compensation is 0.55 * w * w - 4.85 * w, which gives -4.3 dB at 1.
  // Narrowing does not share that curve: at -1 it would give 5.4 dB, while 2.3 is expected.
  for (const Case c : {Case{1.0, -4.3}, Case{-1.0, 2.3}, Case{0.5, 0.55 * 0.25 - 4.85 * 0.5}, Case{0.0, 0.0}}) {
    SCOPED_TRACE(c.w);
    ZChannelPlugin plugin(2);
    ZMovable<> width(-1.0, 1.0, c.w);
    const ZStereoBlock in(200);
    ZStereoBlock io = in;
    plugin.ApplyStereoWidth(kContext, width.parameter, io.Pointers(), 200);
    const double g = FromDecibels(c.decibels);
    // Scaling the side signal (L - R) / 2 by 1 + w and adding the mid (L + R) / 2 back gives these
    // two weights. At w = -1 both are 0.5 and the channels become equal; at w = 1 they are 1.5 and
    // -0.5.
    const double d = (2.0 + c.w) * 0.5, x = -c.w * 0.5;  // width factor 1 + w
    for (int32_t i = 0; i < 200; ++i) {
      ASSERT_NEAR(io.left[i], g * (d * in.left[i] + x * in.right[i]), 3e-6) << i;
      ASSERT_NEAR(io.right[i], g * (d * in.right[i] + x * in.left[i]), 3e-6) << i;
    }
  }

  // One channel: nothing to widen.
  ZChannelPlugin mono(1);
  ZMovable<> width(-1.0, 1.0, 1.0);
  const ZStereoBlock in(32);
  ZStereoBlock io = in;
  mono.ApplyStereoWidth(kContext, width.parameter, io.Pointers(), 32);
  EXPECT_EQ(io.left, in.left);
  EXPECT_EQ(io.right, in.right);
}

TEST(ZOutputStage, RenderedWidthHoldsEachModulationStep) {
  ZChannelPlugin plugin(2);
  // The width follows modulationBlockSize, not the modulationChunkSize that sets the steps of the
  // modulated gain.
  plugin.SharedState->modulationBlockSize = 16;
  ZMovable<> width(-1.0, 1.0, 0.0);
  ZOffsetSource source(0.0f);
  RenderRamp(width.parameter, source, 0.0, 1.0);
  const int32_t n = 40;  // two whole steps and a short one
  const ZStereoBlock in(n);
  ZStereoBlock io = in;
  plugin.ApplyStereoWidth(kContext, width.parameter, io.Pointers(), n);
  for (int32_t i = 0; i < n; ++i) {
    // Steps start at samples 0, 16 and 32, giving widths 0, 0.4 and 0.8. The cast matches the
    // single precision of the rendered values.
    const double w = static_cast<float>((i / 16) * 16 / 40.0);  // the step's first value
    const double c = 0.55 * w * w - 4.85 * w;
    const double g = FromDecibels(c);
    const double d = (2.0 + w) * 0.5, x = -w * 0.5;
    ASSERT_NEAR(io.left[i], g * (d * in.left[i] + x * in.right[i]), 5e-6) << i;
    ASSERT_NEAR(io.right[i], g * (d * in.right[i] + x * in.left[i]), 5e-6) << i;
  }
}

// The balance pan with law factor s = 1 + |p| (k - 1) as a formula.
void ExpectPan(const ZStereoBlock& in, const ZStereoBlock& before, const ZStereoBlock& out, int32_t i, double p,
               double gain, bool add, double tolerance) {
  // Panning moves signal across instead of only turning one side down. At p = 0.5 the left keeps
  // half of itself and the right gets its own signal plus the other half of the left. At most one
  // of a and b is nonzero.
  const double a = std::max(-p, 0.0), b = std::max(p, 0.0);
  const double l = gain * ((1.0 - b) * in.left[i] + a * in.right[i]);
  const double r = gain * ((1.0 - a) * in.right[i] + b * in.left[i]);
  // The earlier output counts only when adding, so callers that replace may pass any block as
  // before.
  ASSERT_NEAR(out.left[i], (add ? before.left[i] : 0.0) + l, tolerance) << i;
  ASSERT_NEAR(out.right[i], (add ? before.right[i] : 0.0) + r, tolerance) << i;
}

TEST(ZOutputStage, PanLawAtBlockValues) {
  struct Case {
    double pan, law;
    bool add;
  };
  const Case cases[] = {{0.0, 0.0, false}, {0.0, 3.0, true},   {1.0, 6.0, false},
                        {-0.5, 0.0, false}, {0.75, 3.0, true}, {-1.0, -6.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pan " << c.pan << " law " << c.law << (c.add ? " add" : ""));
    ZChannelPlugin plugin(2);
    ZMovable<> pan(-1.0, 1.0, c.pan);
    ZMovable<> law(-12.0, 12.0, c.law);
    const ZStereoBlock in(96);
    ZStereoBlock out(96, 0.125f);
    const ZStereoBlock before = out;
    plugin.ApplyPanLaw(kContext, pan.parameter, law.parameter, in.Pointers(), out.Pointers(), 96, c.add);
    // The law is measured against 6 dB and grows with the distance from the centre. At law 0 the
    // full-pan factor is about 0.501, so pan -0.5 gives about 0.751. At the centre the factor is 1
    // for any law, and at 6 dB it is 1 for any pan.
    const double s = 1.0 + std::fabs(c.pan) * (FromDecibels(c.law - 6.0) - 1.0);
    for (int32_t i = 0; i < 96; ++i) ExpectPan(in, before, out, i, c.pan, s, c.add, 2e-6);
  }
  // Pan 1 at 6 dB: left silent, right the sum.
  ZChannelPlugin plugin(2);
  ZMovable<> pan(-1.0, 1.0, 1.0);
  ZMovable<> law(-12.0, 12.0, 6.0);
  const ZStereoBlock in(8);
  ZStereoBlock out(8, 0.0f);
  plugin.ApplyPanLaw(kContext, pan.parameter, law.parameter, in.Pointers(), out.Pointers(), 8, false);
  for (int32_t i = 0; i < 8; ++i) {
    // Exactly zero: at pan 1 the left keeps none of itself and takes nothing from the right.
    EXPECT_EQ(out.left[i], 0.0f);
    EXPECT_FLOAT_EQ(out.right[i], in.left[i] + in.right[i]);
  }
}

TEST(ZOutputStage, PanLawPerSampleAndOtherChannelCounts) {
  ZChannelPlugin plugin(2);
  ZMovable<> pan(-1.0, 1.0, 0.0);
  ZMovable<> law(-12.0, 12.0, 0.0);
  ZOffsetSource source(0.0f);
  RenderRamp(pan.parameter, source, -1.0, 1.0);  // the law stays at 0 dB
  const int32_t n = 128;
  const ZStereoBlock in(n);
  ZStereoBlock out(n, 0.5f);
  const ZStereoBlock before = out;
  plugin.ApplyPanLaw(kContext, pan.parameter, law.parameter, in.Pointers(), out.Pointers(), n, true);
  for (int32_t i = 0; i < n; ++i) {
    // The pan starts hard left at sample 0, where the factor is about 0.501, and crosses the
    // centre at sample 64, where it is 1.
    const double p = static_cast<float>(-1.0 + 2.0 * i / n);
    ExpectPan(in, before, out, i, p, 1.0 + std::fabs(p) * (FromDecibels(-6.0) - 1.0), true, 5e-6);
  }

  // Not a pair: the inputs are copied, or added.
  for (const bool add : {false, true}) {
    ZChannelPlugin three(3);
    // Full right pan would silence the first output of a pair, so a plain copy there shows that
    // the pan is ignored for three channels.
    ZMovable<> side(-1.0, 1.0, 1.0);
    ZStereoBlock a(16), b(16);
    float* ins[3] = {a.left.data(), a.right.data(), b.left.data()};
    // Outputs start at 1, so adding gives the input plus 1 and copying gives the input alone.
    std::vector<float> o0(16, 1.0f), o1(16, 1.0f), o2(16, 1.0f);
    float* outs[3] = {o0.data(), o1.data(), o2.data()};
    three.ApplyPanLaw(kContext, side.parameter, law.parameter, ins, outs, 16, add);
    for (int32_t i = 0; i < 16; ++i) {
      EXPECT_FLOAT_EQ(o0[i], a.left[i] + (add ? 1.0f : 0.0f));
      EXPECT_FLOAT_EQ(o2[i], b.left[i] + (add ? 1.0f : 0.0f));
    }
  }
}

TEST(ZOutputStage, VolumeWithPan) {
  struct Case {
    double volume, pan;
    bool add;
  };
  for (const Case c : {Case{0.5, 0.5, false}, Case{0.5, 0.0, false}, Case{0.8, -0.25, true}, Case{1.0, 0.0, true}}) {
    SCOPED_TRACE(::testing::Message() << c.volume << " pan " << c.pan);
    ZChannelPlugin plugin(2);
    ZMovable<> volume(0.0, 2.0, c.volume);
    ZMovable<> pan(-1.0, 1.0, c.pan);
    const ZStereoBlock in(64);
    ZStereoBlock out(64, -0.25f);
    const ZStereoBlock before = out;
    plugin.ApplyVolumePan(kContext, volume.parameter, pan.parameter, in.Pointers(), out.Pointers(), 64, c.add);
    // The gain is the squared volume, 0.64 for 0.8, and no pan law enters: panning only moves
    // signal between the sides.
    for (int32_t i = 0; i < 64; ++i) ExpectPan(in, before, out, i, c.pan, c.volume * c.volume, c.add, 2e-6);
  }

  // A rendered volume ramp with a constant pan.
  ZChannelPlugin plugin(2);
  ZMovable<> volume(0.0, 2.0, 1.0);
  ZMovable<> pan(-1.0, 1.0, 0.3);
  ZOffsetSource source(0.0f);
  RenderRamp(volume.parameter, source, 1.0, 0.0);
  const ZStereoBlock in(50);
  ZStereoBlock out(50, 0.0f);
  plugin.ApplyVolumePan(kContext, volume.parameter, pan.parameter, in.Pointers(), out.Pointers(), 50, false);
  for (int32_t i = 0; i < 50; ++i) {
    // The volume falls from 1 towards 0 and is squared per sample, so sample 25 has volume 0.5 and
    // gain 0.25.
    const double v = 1.0 - i / 50.0;
    ExpectPan(in, out, out, i, 0.3, v * v, false, 5e-6);
  }

  // One channel: the squared volume only.
  ZChannelPlugin mono(1);
  // The pan of 0.3 is passed along below but must have no effect on one channel, leaving 0.5
  // squared.
  ZMovable<> half(0.0, 2.0, 0.5);
  ZStereoBlock single(10);
  ZStereoBlock result(10, 0.0f);
  mono.ApplyVolumePan(kContext, half.parameter, pan.parameter, single.Pointers(), result.Pointers(), 10, false);
  for (int32_t i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(result.left[i], single.left[i] * 0.25f);
}

TEST(ZOutputStage, DryWetMix) {
  struct Case {
    double mix;
    bool equalPower;
    double wet, dry;
  };
  // The linear weights add up to 1. The equal power ones are the sine and cosine of a quarter
  // turn, so their squares do: a mix of 0.25 gives about 0.383 wet and 0.924 dry.
  const Case cases[] = {{1.0, true, 1.0, 0.0},          {1.0, false, 1.0, 0.0},    {0.0, true, 0.0, 1.0},
                        {0.0, false, 0.0, 1.0},         {0.5, true, 0.7071068, 0.7071068},
                        {0.25, false, 0.25, 0.75},       {0.25, true, std::sin(0.25 * M_PI / 2), std::cos(0.25 * M_PI / 2)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mix << (c.equalPower ? " equal power" : " linear"));
    ZChannelPlugin plugin(2);
    ZMovable<> mix(0.0, 1.0, c.mix);
    const ZStereoBlock dry(80);
    const ZStereoBlock wet(80, 0.5f);
    // The output buffer holds the wet signal on entry and is overwritten with the mix, so the
    // untouched wet block stays as the reference.
    ZStereoBlock out = wet;
    ZStereoBlock dryCopy = dry;
    plugin.ApplyDryWetMix(kContext, mix.parameter, dryCopy.Pointers(), out.Pointers(), 80, c.equalPower);
    for (int32_t i = 0; i < 80; ++i) {
      ASSERT_NEAR(out.left[i], wet.left[i] * c.wet + dry.left[i] * c.dry, 2e-7) << i;
      ASSERT_NEAR(out.right[i], wet.right[i] * c.wet + dry.right[i] * c.dry, 2e-7) << i;
    }
  }

  // A rendered crossfade from dry to wet, both curves.
  for (const bool equalPower : {false, true}) {
    ZChannelPlugin plugin(2);
    ZMovable<> mix(0.0, 1.0, 0.0);
    ZOffsetSource source(0.0f);
    RenderRamp(mix.parameter, source, 0.0, 1.0);
    ZStereoBlock dry(100);
    const ZStereoBlock wet(100, 0.5f);
    ZStereoBlock out = wet;
    plugin.ApplyDryWetMix(kContext, mix.parameter, dry.Pointers(), out.Pointers(), 100, equalPower);
    for (int32_t i = 0; i < 100; ++i) {
      // Sample 0 is all dry and the last one sits at 0.99, just short of all wet. Both weights
      // must follow the ramp for every sample.
      const double m = i / 100.0;
      const double w = equalPower ? std::sin(m * M_PI / 2) : m;
      const double d = equalPower ? std::cos(m * M_PI / 2) : 1.0 - m;
      ASSERT_NEAR(out.left[i], wet.left[i] * w + dry.left[i] * d, 3e-6) << i;
    }
  }
}

}  // namespace

}  // namespace output_stage_test
