// The plug-in's channel, gain, pan, position, width and meter operations on
// real blocks: a parameter that moved ramps across the block from where
// the last block left it, one at rest applies its constant, a neutral one
// only copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "core/ZEvent.h"
#include "params/ZUnitParameters.h"
#include "platform/vector/ZVectorStats.h"
#include "tests/plugin/ZOutputTestSupport.h"

namespace channel_operations_test {

namespace {

using namespace outputtest;

using ZGain = ZMovable<ZRampedAmplitudeParameter>;

// The plug-in is built for 2 channels while the pointer arrays hold three. The third output keeps
// its 5.0 through both calls, which shows that the channel count comes from the plug-in and not
// from the arrays.
TEST(ZChannelOperations, CopyAndClearTouchTheProcessedChannelsOnly) {
  ZChannelPlugin plugin(2);
  ZStereoBlock in(32);
  std::vector<float> a(32, 5.0f), b(32, 5.0f), c(32, 5.0f);
  float* outs[3] = {a.data(), b.data(), c.data()};
  const float* ins[3] = {in.left.data(), in.right.data(), in.left.data()};
  EXPECT_EQ(plugin.CopyChannels(ins, outs, 32), 2);
  EXPECT_EQ(a, in.left);
  EXPECT_EQ(b, in.right);
  EXPECT_EQ(c[0], 5.0f);
  plugin.ClearChannels(outs, 32);
  EXPECT_EQ(a, std::vector<float>(32, 0.0f));
  EXPECT_EQ(b, std::vector<float>(32, 0.0f));
  EXPECT_EQ(c[0], 5.0f);
}

// The ramp starts at the value the last block ended on and divides the distance by the block
// length: (1.0 - 0.5) / 4 = 0.125 a sample. The last sample is at 0.875, one step short of the
// target, so that the next block can begin at exactly 1.0.
TEST(ZChannelOperations, AMovedGainRampsOnceThenHolds) {
  ZChannelPlugin plugin(2);
  ZGain gain(0.0, 2.0, 0.5);
  gain.MoveTo(1.0);
  std::vector<float> ones(4, 1.0f), twos(4, 2.0f);
  std::vector<float> left(4), right(4);
  const float* ins[2] = {ones.data(), twos.data()};
  float* outs[2] = {left.data(), right.data()};
  plugin.ApplyGain(gain.parameter, ins, outs, 4, 1.0, false);
  EXPECT_EQ(left, (std::vector<float>{0.5f, 0.625f, 0.75f, 0.875f}));
  EXPECT_EQ(right, (std::vector<float>{1.0f, 1.25f, 1.5f, 1.75f}));  // each channel starts the ramp again

  // The next block starts at 1.0: a plain copy.
  plugin.ApplyGain(gain.parameter, ins, outs, 4, 1.0, false);
  EXPECT_EQ(left, ones);
  EXPECT_EQ(right, twos);

  // The scale multiplies the whole ramp; in place and mono work alike.
  gain.MoveTo(0.5);
  // A copy, because the in-place call overwrites it and ones is still needed as the mono input
  // below. The ramp from 1.0 to 0.5 has a step of -0.125, and the scale of 2 turns 1, 0.875, 0.75,
  // 0.625 into the expected values.
  std::vector<float> block = ones;
  // Both entries point at one buffer: if the one-channel plug-in went on to the second entry, the
  // block would be scaled twice and start at 4.0 instead of 2.0.
  float* io[2] = {block.data(), block.data()};
  ZChannelPlugin mono(1);
  mono.ApplyGainInPlace(gain.parameter, io, 4, 2.0);
  EXPECT_EQ(block, (std::vector<float>{2.0f, 1.75f, 1.5f, 1.25f}));
  std::vector<float> sum(4, 1.0f);
  // The gain now rests at 0.5 and the scale of 2 brings the factor to 1, so accumulating adds 1.0
  // to the 1.0 already in sum.
  mono.ApplyGainMono(gain.parameter, ones.data(), sum.data(), 4, 2.0, true);
  EXPECT_EQ(sum, (std::vector<float>{2.0f, 2.0f, 2.0f, 2.0f}));
}

// A gain at rest at unity takes its road for every channel at once: a copy
// apart, nothing in place, but still an add when accumulating; the block it
// moves in ramps.
TEST(ZChannelOperations, AGainAtUnityCopiesApartLeavesInPlaceAndStillAdds) {
  ZChannelPlugin plugin(2);
  ZGain gain(0.0, 2.0, 1.0);
  std::vector<float> ones(4, 1.0f), twos(4, 2.0f);
  const float* ins[2] = {ones.data(), twos.data()};
  // The outputs start at 9 so that a copy skipped at unity, which is right in place but wrong for
  // separate buffers, would show.
  std::vector<float> left(4, 9.0f), right(4, 9.0f);
  float* outs[2] = {left.data(), right.data()};
  plugin.ApplyGain(gain.parameter, ins, outs, 4, 1.0, false);
  EXPECT_EQ(left, ones);
  EXPECT_EQ(right, twos);
  // Unity may not be treated as nothing to do here: the outputs hold 1 and 2 from the copy above
  // and must become 2 and 4.
  plugin.ApplyGain(gain.parameter, ins, outs, 4, 1.0, true);
  EXPECT_EQ(left, (std::vector<float>(4, 2.0f)));
  EXPECT_EQ(right, (std::vector<float>(4, 4.0f)));
  std::vector<float> a = ones, b = twos;
  float* io[2] = {a.data(), b.data()};
  plugin.ApplyGainInPlace(gain.parameter, io, 4, 1.0);
  EXPECT_EQ(a, ones);
  EXPECT_EQ(b, twos);
  gain.MoveTo(0.5);
  plugin.ApplyGainInPlace(gain.parameter, io, 4, 1.0);
  EXPECT_EQ(a, (std::vector<float>{1.0f, 0.875f, 0.75f, 0.625f}));
  EXPECT_EQ(b, (std::vector<float>{2.0f, 1.75f, 1.5f, 1.25f}));
}

// Sample i is multiplied by start + i * step. With start 0.5 and step 0.25 the gains are 0.5,
// 0.75, 1, 1.25, so the inputs 1 to 4 give 0.5, 1.5, 3, 5, and accumulating onto 10 gives 10.5,
// 11.5, 13, 15. The values of 1e-11 stand for a gain or step too small to matter: added to 10 or
// to 1 they vanish in float precision, so the results are exact.
TEST(ZChannelOperations, GainRampRulesForOneChannel) {
  struct Case {
    float start, step;
    bool accumulate, sameBlock;
    std::vector<float> expected;  // input 1, 2, 3, 4 onto outputs of 10 (or the input itself)
  };
  const Case cases[] = {
      {1.0f, 0.0f, false, false, {1, 2, 3, 4}},        {1.0f, 0.0f, false, true, {1, 2, 3, 4}},
      {0.5f, 0.0f, false, false, {0.5f, 1, 1.5f, 2}},  {0.5f, 0.0f, false, true, {0.5f, 1, 1.5f, 2}},
      {0.0f, 0.25f, false, false, {0, 0.5f, 1.5f, 3}}, {1e-11f, 0.0f, true, false, {10, 10, 10, 10}},
      {0.5f, 0.0f, true, false, {10.5f, 11, 11.5f, 12}}, {0.5f, 0.25f, true, false, {10.5f, 11.5f, 13, 15}},
      {1.0f, 1e-11f, false, false, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " + " << c.step << (c.accumulate ? " add" : "")
                                      << (c.sameBlock ? " in place" : ""));
    std::vector<float> in{1, 2, 3, 4};
    std::vector<float> out(4, 10.0f);
    // In place the input is also the target, so out stays unused and the comparison below has to
    // look at in instead.
    float* target = c.sameBlock ? in.data() : out.data();
    ZAudioPlugin::ApplyGainRampToChannel(in.data(), target, 4, c.start, c.step, c.accumulate);
    EXPECT_EQ(c.sameBlock ? in : out, c.expected);
  }
}

// The balance pan of the static kernel as a formula.
void ExpectBalance(const ZStereoBlock& in, const ZStereoBlock& out, int32_t i, double g, double p, double tol) {
  // What the far side loses is added to the near side, so left + right stays g times the input's
  // sum. At p = 0.3 the left output is 0.7 L and the right one is R + 0.3 L; a negative p mirrors
  // this.
  const double l = p >= 0 ? g * (1 - p) * in.left[i] : g * (in.left[i] - p * in.right[i]);
  const double r = p >= 0 ? g * (in.right[i] + p * in.left[i]) : g * (1 + p) * in.right[i];
  // A fatal assertion in a helper ends only the helper. The caller's loop goes on with the next
  // sample, so one wrong block can report many failures, each with its index.
  ASSERT_NEAR(out.left[i], l, tol) << i;
  ASSERT_NEAR(out.right[i], r, tol) << i;
}

// The applied column is the pan after it has been limited to -1 and 1: 1.7 acts as 1.0 and -2.0 as
// -1.0.
TEST(ZChannelOperations, StaticPanFoldsTheFarSideIntoTheNearOne) {
  struct Case {
    double pan, applied;
  };
  for (const Case c : {Case{1.0, 1.0}, Case{-0.5, -0.5}, Case{0.3, 0.3}, Case{1.7, 1.0}, Case{-2.0, -1.0}}) {
    SCOPED_TRACE(c.pan);
    ZChannelPlugin plugin(2);
    // The range is wider than the two sides on purpose: 1.7 and -2.0 are legal parameter values
    // here, so the limit being tested is the pan operation's own.
    ZMovable<> pan(-2.0, 2.0, c.pan);
    const ZStereoBlock in(64);
    ZStereoBlock out(64, 0.0f);
    plugin.ApplyPan(pan.parameter, in.left.data(), in.right.data(), out.left.data(), out.right.data(), 64);
    for (int32_t i = 0; i < 64; ++i) ExpectBalance(in, out, i, 1.0, c.applied, 1e-6);
  }
  // Centred: a copy, or nothing at all in place.
  ZChannelPlugin plugin(2);
  ZMovable<> centre(-1.0, 1.0, 0.0);
  const ZStereoBlock in(16);
  // The output must differ from the input beforehand, otherwise a centred pan that wrote nothing
  // would pass as a copy.
  ZStereoBlock out(16, 3.0f);
  plugin.ApplyPan(centre.parameter, in.left.data(), in.right.data(), out.left.data(), out.right.data(), 16);
  EXPECT_EQ(out.left, in.left);
  EXPECT_EQ(out.right, in.right);
}

TEST(ZChannelOperations, AMovingPanRampsAndStopsAtTheSide) {
  // From 0.8 by +0.5: the ramp covers only the 0.2 left to the side.
  const int32_t n = 50;
  ZChannelPlugin plugin(2);
  ZMovable<> pan(-2.0, 2.0, 0.8);
  // The target lies beyond the side, so the end of the ramp is limited to 1.0 and the step becomes
  // 0.2 / 50 = 0.004. Ramping by the full 0.5 and limiting each sample would reach the side after
  // 20 samples instead.
  pan.MoveTo(1.3);
  const ZStereoBlock in(n);
  ZStereoBlock out(n, 0.0f);
  plugin.ApplyPan(pan.parameter, in.left.data(), in.right.data(), out.left.data(), out.right.data(), n);
  // The start and step are formed in float, so the expected pan carries the same rounding as a
  // float ramp; the tolerance leaves room for what adds up over the block.
  for (int32_t i = 0; i < n; ++i) ExpectBalance(in, out, i, 1.0, 0.8f + i * static_cast<float>(0.2 / n), 2e-6);
  // The mirror takes the parameter's own value, not the limited one. If it kept 1.0, it would
  // differ from the value 1.3 and the parameter would seem to move again in the next block.
  EXPECT_EQ(pan.parameter.Mirror(), 1.3);
  // The next block holds the side.
  plugin.ApplyPan(pan.parameter, in.left.data(), in.right.data(), out.left.data(), out.right.data(), n);
  for (int32_t i = 0; i < n; ++i) ExpectBalance(in, out, i, 1.0, 1.0, 1e-6);

  // Gain and pan: the same ramp from an offset, with the gain ramp beside it.
  ZGain gain(0.0, 2.0, 0.5);
  gain.MoveTo(1.5);
  // With the offset of 0.5 passed below, 0.3 to 0.8 becomes 0.8 to 1.3, the same limited path as
  // before. The gain beside it climbs by 1.0 / 50 = 0.02 a sample.
  ZMovable<> offsetPan(-1.0, 1.0, 0.3);
  offsetPan.MoveTo(0.8);
  ZStereoBlock mixed(n, 0.0f);
  plugin.ApplyGainAndPan(gain.parameter, offsetPan.parameter, in.Pointers(), mixed.Pointers(), n, 1.0, 0.5, false);
  for (int32_t i = 0; i < n; ++i)
    ExpectBalance(in, mixed, i, 0.5f + i * static_cast<float>(1.0 / n), 0.8f + i * static_cast<float>(0.2 / n), 3e-6);
  // The offset belongs to the call and not to the parameter, so the mirror holds 0.8 and not 1.3.
  EXPECT_EQ(offsetPan.parameter.Mirror(), 0.8);
}

TEST(ZChannelOperations, GainAndPanIsThePlainGainWithoutAPair) {
  struct Case {
    int32_t channels;
    double pan, offset;
  };
  // Two ways to end up without a pan: a channel count other than 2, where the pan of 0.5 is
  // ignored, and a pair whose pan and offset add up to the centre, as 0.25 and -0.25 do.
  for (const Case c : {Case{1, 0.5, 0.0}, Case{3, 0.5, 0.0}, Case{2, 0.25, -0.25}, Case{2, 0.0, 0.0}}) {
    SCOPED_TRACE(::testing::Message() << c.channels << " channels, pan " << c.pan << " + " << c.offset);
    ZChannelPlugin plugin(c.channels);
    ZGain gain(0.0, 2.0, 0.5);
    ZMovable<> pan(-1.0, 1.0, c.pan);
    ZStereoBlock in(24);
    ZStereoBlock out(24, 0.0f);
    // Accumulating onto ones tells an add from an overwrite: the expected value is 1 + 0.5 *
    // input, where an overwrite would lack the 1.
    for (float* channel : {out.left.data(), out.right.data()}) std::fill(channel, channel + 24, 1.0f);
    std::vector<float> third(24, 1.0f);
    float* outs[3] = {out.left.data(), out.right.data(), third.data()};
    const float* ins[3] = {in.left.data(), in.right.data(), in.left.data()};
    plugin.ApplyGainAndPan(gain.parameter, pan.parameter, ins, outs, 24, 1.0, c.offset, true);
    for (int32_t i = 0; i < 24; ++i) {
      ASSERT_FLOAT_EQ(out.left[i], 1.0f + 0.5f * in.left[i]) << i;
      // With one channel the right output is not part of the operation, so it is not compared.
      if (c.channels >= 2) {
        ASSERT_FLOAT_EQ(out.right[i], 1.0f + 0.5f * in.right[i]) << i;
      }
    }
  }
}

// The usual pair, a resting gain at a centred resting pan, is the gain's
// plain pass: a copy at unity, a product otherwise, in place or not.
TEST(ZChannelOperations, CentredPairAtRestIsThePlainGain) {
  for (const double g : {1.0, 0.5}) {
    for (const bool inPlace : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "gain " << g << (inPlace ? " in place" : ""));
      ZChannelPlugin plugin(2);
      ZGain gain(0.0, 2.0, g);
      ZMovable<> pan(-1.0, 1.0, 0.0);
      const ZStereoBlock in(24);
      // In place, the block built with 1.0f must hold the same samples as in, since the result is
      // compared with in after the source has been overwritten.
      ZStereoBlock out(24, inPlace ? 1.0f : 0.0f);
      // std::as_const selects the const Pointers(), so that both branches of the conditional have
      // the same pointer type.
      const float* const* source = inPlace ? std::as_const(out).Pointers() : in.Pointers();
      plugin.ApplyGainAndPan(gain.parameter, pan.parameter, source, out.Pointers(), 24, 1.0, 0.0, false);
      for (size_t i = 0; i < 24; ++i) {
        // Exact equality is fair because factors of 1 and 0.5 bring no rounding to samples of
        // ordinary size.
        ASSERT_EQ(out.left[i], static_cast<float>(g) * in.left[i]) << i;
        ASSERT_EQ(out.right[i], static_cast<float>(g) * in.right[i]) << i;
      }
    }
  }
}

TEST(ZChannelOperations, PanLawScalesTheSides) {
  struct Case {
    double pan, law, gain;  // the gain at that pan
  };
  // At a side the gain is 10^((law - 6) / 20): law 0 gives 0.5011872 and law 6 gives 1. Between
  // centre and side it moves linearly from 1 towards that value, so pan 0.5 at law 0 gives 1 + 0.5
  // * (0.5011872 - 1) = 0.7505936. The sign of the pan does not matter. The 1.5 for law 12 is
  // rounded; the check computes about 1.4976 in its place.
  for (const Case c : {Case{1.0, 0.0, 0.5011872}, Case{-1.0, 0.0, 0.5011872}, Case{0.5, 0.0, 0.7505936},
                       Case{1.0, 6.0, 1.0}, Case{0.5, 12.0, 1.5}, Case{0.0, 12.0, 1.0}}) {
    SCOPED_TRACE(::testing::Message() << "pan " << c.pan << " law " << c.law);
    ZChannelPlugin plugin(2);
    ZMovable<> pan(-1.0, 1.0, c.pan);
    ZMovable<> law(-12.0, 12.0, c.law);
    const ZStereoBlock in(40);
    ZStereoBlock out(40, 0.0f);
    plugin.ApplyPanWithLaw(pan.parameter, law.parameter, in.left.data(), in.right.data(), out.left.data(),
                           out.right.data(), 40);
    // At the centre every law passes the pair unchanged.
    const double expected = c.law == 12.0 && c.pan != 0.0 ? 1.0 + 0.5 * (std::pow(10.0, 0.3) - 1.0) : c.gain;
    // The law's gain multiplies both outputs of the ordinary balance, so it goes in as the
    // formula's g.
    for (int32_t i = 0; i < 40; ++i) ExpectBalance(in, out, i, expected, c.pan, 3e-6);
  }
}

TEST(ZChannelOperations, ChannelPositionsPlaceEachInput) {
  struct Case {
    double a, b;
  };
  // These pairs cover the identity (-1, 1), both inputs in the middle (0, 0), an uneven placing
  // and swapped channels (1, -1). The swap is the hard one in place, since each output needs the
  // input that the other one overwrites.
  for (const Case c : {Case{-1.0, 1.0}, Case{0.0, 0.0}, Case{-0.5, 0.25}, Case{1.0, -1.0}}) {
    for (const bool inPlace : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "positions " << c.a << ", " << c.b << (inPlace ? " in place" : ""));
      ZChannelPlugin plugin(2);
      ZMovable<> left(-1.0, 1.0, c.a);
      ZMovable<> right(-1.0, 1.0, c.b);
      const ZStereoBlock in(1500);  // longer than one run of the kept right input
      // The operation may write over its source, so it works on a copy and in stays as the
      // reference for the formula.
      ZStereoBlock io = in;
      ZStereoBlock out(1500, 0.0f);
      plugin.ApplyChannelPositions(left.parameter, right.parameter, io.Pointers(), inPlace ? io.Pointers() : out.Pointers(),
                                   1500);
      const ZStereoBlock& result = inPlace ? io : out;
      for (int32_t i = 0; i < 1500; ++i) {
        // An input at position p goes to the left with 0.5 * (1 - p) and to the right with 0.5 *
        // (1 + p). For -0.5 and 0.25 that makes left = 0.75 L + 0.375 R and right = 0.25 L + 0.625
        // R.
        ASSERT_NEAR(result.left[i], 0.5 * (1 - c.a) * in.left[i] + 0.5 * (1 - c.b) * in.right[i], 2e-6) << i;
        ASSERT_NEAR(result.right[i], 0.5 * (1 + c.a) * in.left[i] + 0.5 * (1 + c.b) * in.right[i], 2e-6) << i;
      }
    }
  }
}

TEST(ZChannelOperations, MovingPositionsRampFromTheMirrors) {
  const int32_t n = 1100;
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace);
    ZChannelPlugin plugin(2);
    ZMovable<> left(-1.0, 1.0, -1.0);
    ZMovable<> right(-1.0, 1.0, 0.5);
    // One moving and one resting source in the same call: the left position climbs by 1 / 1100 a
    // sample, while the right one keeps its weights of 0.25 and 0.75.
    left.MoveTo(0.0);  // only the left source moves
    const ZStereoBlock in(n);
    ZStereoBlock io = in;
    ZStereoBlock out(n, 0.0f);
    plugin.ApplyChannelPositions(left.parameter, right.parameter, io.Pointers(), inPlace ? io.Pointers() : out.Pointers(), n);
    const ZStereoBlock& result = inPlace ? io : out;
    for (int32_t i = 0; i < n; ++i) {
      // The ramp has to run on without a restart over the whole block: sample 550 is at -0.5, and
      // the last one is a step short of 0, where the mirror then stands.
      const double a = -1.0 + static_cast<double>(i) / n;
      ASSERT_NEAR(result.left[i], 0.5 * (1 - a) * in.left[i] + 0.25 * in.right[i], 1e-5) << i;
      ASSERT_NEAR(result.right[i], 0.5 * (1 + a) * in.left[i] + 0.75 * in.right[i], 1e-5) << i;
    }
    EXPECT_EQ(left.parameter.Mirror(), 0.0);
  }
}

TEST(ZChannelOperations, StereoWidth) {
  struct Case {
    double mirror, value;
    bool normalise;
  };
  const Case cases[] = {{0.0, 0.0, false}, {-1.0, -1.0, false}, {1.0, 1.0, false}, {1.0, 1.0, true},
                        {0.0, 1.0, true},  {0.0, -1.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mirror << " -> " << c.value << (c.normalise ? " normalised" : ""));
    const int32_t n = 64;
    ZChannelPlugin plugin(2);
    // The parameter is built at the mirror's value and then moved, so equal numbers test a resting
    // width and unequal ones a ramp.
    ZMovable<> width(-1.0, 1.0, c.mirror);
    width.MoveTo(c.value);
    const ZStereoBlock in(n);
    ZStereoBlock io = in;
    plugin.ApplyStereoWidth(width.parameter, io.Pointers(), n, c.normalise);
    for (int32_t i = 0; i < n; ++i) {
      // The parameter's -1 to 1 becomes a side factor w of 0 to 2. Without normalising, w = 0
      // gives both channels 0.5 L + 0.5 R, w = 1 leaves the pair as it is, and w = 2 gives a left
      // of 1.5 L - 0.5 R.
      const double w = c.mirror + 1.0 + i * (c.value - c.mirror) / n;
      // Normalising makes the squares of an output's two weights add up to 1 at every width. At w
      // = 2 the factor is 0.5 / sqrt(2.5), about 0.316, and the weights are about 0.949 and
      // -0.316; at w = 1 it is 0.5, the same as without normalising.
      const double gn = c.normalise ? 0.5 / std::sqrt(0.5 * w * w + 0.5) : 0.5;
      ASSERT_NEAR(io.left[i], (1 + w) * gn * in.left[i] + (1 - w) * gn * in.right[i], 2e-6) << i;
      ASSERT_NEAR(io.right[i], (1 - w) * gn * in.left[i] + (1 + w) * gn * in.right[i], 2e-6) << i;
    }
    EXPECT_EQ(width.parameter.Mirror(), c.value);
  }
  // A width of 0 leaves the pair bit for bit.
  ZChannelPlugin plugin(2);
  ZMovable<> neutral(-1.0, 1.0, 0.0);
  const ZStereoBlock in(8);
  ZStereoBlock io = in;
  // Normalising is switched on here as well, as it must not bring rounding into a neutral width.
  plugin.ApplyStereoWidth(neutral.parameter, io.Pointers(), 8, true);
  EXPECT_EQ(io.left, in.left);
  EXPECT_EQ(io.right, in.right);
}

// Counts the deliveries of a parameter's change notification.
class ZChangeCounter : public ZEventReceiver {
 public:
  void Handle(ZParameterEventPayload* payload) {
    ++count;
    sender = payload->sender;
  }
  int32_t count = 0;
  // Stays null until the first delivery; afterwards it points at the parameter that sent the last
  // one, which the counter does not own.
  ZParameterBase* sender = nullptr;
};

class ZMeterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // At this rate the sample counts in the meter tests read as time: 48000 is one second, 24000
    // half a second and 96000 two.
    plugin.HostSampleRate = 48000.0;
    plugin.Setup();
  }
  ZChannelPlugin plugin;
};

TEST_F(ZMeterFixture, PeakMeterHoldsAndReleasesInOneSecond) {
  ZMovable<> meter(0.0, 2.0, 1.0);
  ZChangeCounter editor;
  meter.parameter.OnChange.AddListener(&editor, &ZChangeCounter::Handle);
  // With a silent input the meter decays by exp(-samples / rate), so one second takes 1.0 to
  // exp(-1), about 0.368.
  plugin.UpdateMeterParameter(meter.parameter, 0.0, 48000);
  EXPECT_NEAR(meter.processing, std::exp(-1.0), 1e-9);
  EXPECT_NEAR(meter.parameter.Part().Value(), std::exp(-1.0), 1e-9);
  EXPECT_TRUE(meter.parameter.TakeProcessingChanged());
  EXPECT_TRUE(meter.parameter.Part().TakeChanged());
  EXPECT_EQ(meter.parameter.OnChange.PendingCount(), 1);

  plugin.UpdateMeterParameter(meter.parameter, 0.9, 10);  // a new peak wins
  EXPECT_DOUBLE_EQ(meter.processing, 0.9);
  plugin.UpdateMeterParameter(meter.parameter, 5.0, 10);  // held at the maximum
  EXPECT_DOUBLE_EQ(meter.processing, 2.0);
  EXPECT_EQ(meter.parameter.OnChange.PendingCount(), 1);  // one notification waits
  EXPECT_EQ(editor.count, 0);  // delivered by the user-interface tick, not here
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(editor.count, 1);
  EXPECT_EQ(editor.sender, &meter.parameter);
}

TEST_F(ZMeterFixture, FallingMeterLosesFortyUnitsPerSecond) {
  ZMovable<> meter(-60.0, 6.0, 0.0);
  // Half a second costs 20 units, from 0 to -20. The new level of -100 lies below that and has no
  // effect; the -3 in the next call lies above the fallen value and is taken at once.
  plugin.UpdateMeterParameterFall(meter.parameter, -100.0, 24000);
  EXPECT_NEAR(meter.processing, -20.0, 1e-9);
  plugin.UpdateMeterParameterFall(meter.parameter, -3.0, 10);
  EXPECT_DOUBLE_EQ(meter.processing, -3.0);
  // Two seconds would take -3 down to -83, so the range's minimum of -60 decides.
  plugin.UpdateMeterParameterFall(meter.parameter, -100.0, 96000);  // held at the minimum
  EXPECT_DOUBLE_EQ(meter.processing, -60.0);
  ZGlobalPendingEvents().ExecuteAll();
}

// The peak form leaves out the logarithm where the peak cannot pass the
// fallen value: every peak, near that edge and far from it, silent, not a
// number or infinite, gives the decibel form's bits and its notice.
TEST_F(ZMeterFixture, FallingMeterFromAPeakMatchesTheDecibelForm) {
  const double held = -12.0;
  std::vector<double> peaks = {0.0, 1e-12, 1e-10, 1e-5, 0.5, 1.0, 4.0, 1e300, std::nan(""), HUGE_VAL};
  // A fine sweep on both sides of the held -12, so that both outcomes occur: the peak wins or the
  // fallen value does.
  for (double dB = -20.0; dB <= -10.0; dB += 0.002) peaks.push_back(std::exp(dB / 8.685889638065037));
  // The peak whose decibels equal the fallen value after 10 samples: -12 - 0.00833. The loop below
  // steps around it by parts in 1e14, where a slightly wrong shortcut would choose the other
  // branch.
  const double edge = std::exp((held - 10 * 40.0 / 48000.0) / 8.685889638065037);
  for (int32_t i = -64; i <= 64; ++i) peaks.push_back(edge * (1.0 + i * 1e-14));
  for (const int32_t samples : {1, 10, 4800}) {
    for (const double peak : peaks) {
      // New meters for each peak, so that every comparison starts from -12 and not from the result
      // of the last one.
      ZMovable<> byPeak(-60.0, 6.0, held);
      ZMovable<> byDecibels(-60.0, 6.0, held);
      ZChangeCounter peakEditor, decibelEditor;
      byPeak.parameter.OnChange.AddListener(&peakEditor, &ZChangeCounter::Handle);
      byDecibels.parameter.OnChange.AddListener(&decibelEditor, &ZChangeCounter::Handle);
      plugin.UpdateMeterParameterFallFromPeak(byPeak.parameter, peak, samples);
      // The order of the arguments matters: std::max returns its first one when a comparison with
      // not-a-number fails, so such a peak reaches the logarithm instead of turning into 1e-10.
      plugin.UpdateMeterParameterFall(byDecibels.parameter, 8.685889638065037 * std::log(std::max(peak, 1e-10)),
                                      samples);
      // Comparing bits lets two results that are not a number count as equal and tells 0.0 from
      // -0.0, neither of which == would do.
      ASSERT_EQ(std::bit_cast<uint64_t>(byPeak.processing), std::bit_cast<uint64_t>(byDecibels.processing))
          << peak << " " << samples;
      EXPECT_EQ(byPeak.parameter.OnChange.PendingCount(), byDecibels.parameter.OnChange.PendingCount());
      EXPECT_EQ(byPeak.parameter.TakeProcessingChanged(), byDecibels.parameter.TakeProcessingChanged());
      // Delivered inside the loop because the meters and their counters live for one pass only.
      ZGlobalPendingEvents().ExecuteAll();
      EXPECT_EQ(peakEditor.count, 1);
      EXPECT_EQ(decibelEditor.count, 1);
    }
  }
}

// The peak form's bound on the logarithm comes closest to it at the same
// place in every octave (a mantissa of 1 / ln 2): fallen values just
// below and above the peak's decibels there, over many octaves, still give
// the decibel form's bits.
TEST_F(ZMeterFixture, FallingMeterFromAPeakMatchesTheDecibelFormWhereItsBoundIsClosest) {
  const double fall = 10 * 40.0 / 48000.0;
  for (int32_t octave = -33; octave <= 2; octave += 5) {
    for (int32_t j = -8; j <= 8; ++j) {
      // The lowest peak, about 1.67e-10, still lies above the 1e-10 floor, so the logarithm below
      // needs no std::max.
      const double peak = std::ldexp(1.4426950408889634 * (1.0 + j * 1e-3), octave);
      const double dB = 8.685889638065037 * std::log(peak);
      for (const double offset : {-1e-2, -1e-4, -1e-5, -1e-6, -1e-8, 0.0, 1e-8, 1e-6, 1e-4, 0.5, 0.53}) {
        // Adding the fall beforehand makes the fallen value land on dB + offset: a negative offset
        // lets the peak win, a positive one the fallen value. The minimum of -400 is far below the
        // lowest peak's roughly -196 decibels, so it cannot hide a difference.
        ZMovable<> byPeak(-400.0, 12.0, dB + offset + fall);
        ZMovable<> byDecibels(-400.0, 12.0, dB + offset + fall);
        plugin.UpdateMeterParameterFallFromPeak(byPeak.parameter, peak, 10);
        plugin.UpdateMeterParameterFall(byDecibels.parameter, dB, 10);
        ASSERT_EQ(std::bit_cast<uint64_t>(byPeak.processing), std::bit_cast<uint64_t>(byDecibels.processing))
            << peak << " " << offset;
      }
    }
  }
  ZGlobalPendingEvents().ExecuteAll();
}

// Records the order in which parameters' change notifications are heard.
class ZHeardOrder : public ZEventReceiver {
 public:
  void Heard(ZParameterEventPayload* payload) { senders.push_back(payload->sender); }
  std::vector<const ZParameterBase*> senders;
};

// A slot's meter pair in one call gives the bits of its two updates and
// their notices as NotifyValueChanged posts them: at once off the owner's
// audio thread, queued on it, one per meter, the linear meter first.
// Meters of the plug-in named as owner take its queue inline, others their
// owner's road; the twin meters always take the general road, through a
// plug-in that does not own them (or, for the last owner, does).
TEST(ZMeterPair, OneCallGivesTheTwoUpdatesBitsAndNotices) {
  const float nan = std::nanf("");
  const float denorm = std::numeric_limits<float>::denorm_min();
  struct Block {
    float left, right;  // a sine's amplitude, or the value of every sample
    bool sine;
    int32_t samples, channels;
    bool rightMissing;
  };
  const Block blocks[] = {{0.5f, 0.25f, true, 32, 2, false},   {0.0f, 0.0f, false, 32, 2, false},
                          {0.9f, -1.5f, true, 32, 2, false},   {nan, 0.1f, false, 32, 2, false},
                          {denorm, 0.0f, false, 32, 2, false}, {HUGE_VALF, 0.0f, false, 7, 2, false},
                          {0.3f, 0.0f, true, 0, 2, false},     {0.2f, 0.7f, false, 1, 2, false},
                          {0.4f, 0.0f, true, 512, 1, false},   {0.6f, 0.8f, true, 48, 2, true},
                          {1e-30f, 1e-20f, false, 32, 2, false}};
  auto prepared = [] {
    auto p = std::make_unique<ZChannelPlugin>();
    p->HostSampleRate = 48000.0;
    p->Setup();
    return p;
  };
  for (int32_t ownerCase = 0; ownerCase < 3; ++ownerCase) {
    for (const bool onAudioThread : {false, true}) {
      // New plug-ins for every combination, so that no notice or thread mark is left over from the
      // one before.
      const auto named = prepared(), reference = prepared(), stranger = prepared();
      ZChannelPlugin* owner = ownerCase == 0 ? named.get() : ownerCase == 1 ? stranger.get() : reference.get();
      ZMovable<> linear(0.0, 1.0, 0.5), decibels(-80.0, 0.0, -20.0);
      ZMovable<> linearTwin(0.0, 1.0, 0.5), decibelsTwin(-80.0, 0.0, -20.0);
      ZHeardOrder heard;
      // All four meters share one owner and one listener, so the final order covers the pair and
      // its twins together.
      for (ZMovable<>* m : {&linear, &decibels, &linearTwin, &decibelsTwin}) {
        m->parameter.SetOwner(owner);
        m->parameter.OnChange.AddListener(&heard, &ZHeardOrder::Heard);
      }
      auto run = [&] {
        // The mark has to be made inside run, because it applies to the calling thread and run may
        // be executing on the new one.
        if (onAudioThread) owner->MarkAudioThread();
        for (const Block& b : blocks) {
          std::vector<float> l(static_cast<size_t>(b.samples), b.left), r(static_cast<size_t>(b.samples), b.right);
          // The condition on sine skips the loop for constant blocks, which keep the values the
          // vectors were filled with.
          for (int32_t i = 0; b.sine && i < b.samples; ++i) {
            l[static_cast<size_t>(i)] = b.left * static_cast<float>(std::sin(0.3 * i));
            r[static_cast<size_t>(i)] = b.right * static_cast<float>(std::cos(0.2 * i));
          }
          // A missing channel is a null pointer within a channel count that still includes it, so
          // the pair update has to pass over it.
          const float* channels[2] = {l.data(), b.rightMissing ? nullptr : r.data()};
          named->UpdatePeakMeterPair(*named, &linear.parameter, &decibels.parameter, channels, b.samples,
                                     b.channels);
          // std::max keeps the running peak when the channel's maximum is not a number, so such a
          // channel leaves the peak as it was.
          float peak = 0.0f;
          for (int32_t c = 0; c < b.channels && b.samples > 0; ++c)
            if (channels[c] != nullptr) peak = std::max(peak, zvec::MaxAbs(channels[c], b.samples));
          const float root = std::sqrt(peak) < FLT_MIN ? 0.0f : std::sqrt(peak);
          // The linear meter shows the square root of the peak, the decibel meter the peak itself.
          // The linear one goes first here too, since the order of the first notices is compared
          // at the end.
          reference->UpdateMeterParameter(linearTwin.parameter, root, b.samples);
          reference->UpdateMeterParameterFallFromPeak(decibelsTwin.parameter, peak, b.samples);
          for (const auto& [m, twin] : {std::pair{&linear, &linearTwin}, std::pair{&decibels, &decibelsTwin}}) {
            // Checked after every block without resetting the meters, so holding and falling are
            // compared over the whole sequence as well.
            ASSERT_EQ(std::bit_cast<uint64_t>(m->processing), std::bit_cast<uint64_t>(twin->processing))
                << ownerCase << " " << onAudioThread << " " << b.left << " " << b.samples;
            ASSERT_EQ(std::bit_cast<uint64_t>(m->parameter.Part().Value()),
                      std::bit_cast<uint64_t>(twin->parameter.Part().Value()));
            ASSERT_EQ(m->parameter.TakeProcessingChanged(), twin->parameter.TakeProcessingChanged());
            ASSERT_EQ(m->parameter.OnChange.PendingCount(), twin->parameter.OnChange.PendingCount());
            // On the audio thread the notice waits in the owner's queue and OnChange has nothing
            // pending. Elsewhere it goes straight to OnChange, where one stays pending however
            // many blocks follow.
            ASSERT_EQ(m->parameter.OnChange.PendingCount(), onAudioThread ? 0 : 1);
          }
        }
      };
      if (onAudioThread) {
        std::thread audio(run);
        // The join comes before the owner is looked at again, so the queue is read only after the
        // audio thread has finished with it.
        audio.join();
        EXPECT_TRUE(owner->ChangeNoticesWaiting());
      } else {
        run();
        EXPECT_FALSE(owner->ChangeNoticesWaiting());
      }
      // This must come before ExecuteAll: it passes queued notices on to OnChange, whose pending
      // payloads ExecuteAll then hands to the listeners. For meters updated off the audio thread
      // the queue is empty and the second call does the work.
      owner->DeliverChangeNotices();
      ZGlobalPendingEvents().ExecuteAll();
      // Each meter is heard once although 11 blocks updated it, because further changes join the
      // notice already waiting.
      EXPECT_EQ(heard.senders, (std::vector<const ZParameterBase*>{&linear.parameter, &decibels.parameter,
                                                                    &linearTwin.parameter, &decibelsTwin.parameter}))
          << ownerCase << " " << onAudioThread;
    }
  }
}

TEST_F(ZMeterFixture, GainReductionMeterHoldsTheDepthAndRecovers) {
  ZMovable<> meter(-60.0, 0.0, 0.0);
  plugin.UpdateGainReductionMeter(meter.parameter, 0.5, 64);
  EXPECT_NEAR(meter.processing, 20.0 * std::log10(0.5), 1e-9);
  // What recovers is the linear depth, not the decibels: 1 - 0.5 = 0.5 shrinks by exp(-1) to about
  // 0.184, so the meter shows a gain of 0.816, about -1.77 decibels.
  plugin.UpdateGainReductionMeter(meter.parameter, 1.0, 48000);
  EXPECT_NEAR(meter.processing, 20.0 * std::log10(1.0 - 0.5 * std::exp(-1.0)), 1e-9);
  plugin.UpdateGainReductionMeter(meter.parameter, 0.0, 1);  // full reduction, held at the minimum
  EXPECT_DOUBLE_EQ(meter.processing, -60.0);
  ZGlobalPendingEvents().ExecuteAll();
}

}  // namespace

}  // namespace channel_operations_test
