// The transient kernels and what feeds them: the choice of an instance over
// every option combination, the detector powers of linked channels, and
// block splitting that changes no bit; plus the cubic read of a
// fractional-delay ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dsp/ZWaveshaper.h"
#include "dsp/envelope/ZEnvelope.h"
#include "dsp/envelope/ZEnvelopeCurve.h"
#include "modules/common/ZFractionalDelayRing.h"
#include "modules/transient/ZAttackShaper.h"
#include "modules/transient/ZTransientDetector.h"
#include "modules/transient/kernels/ZTransientKernels.h"
#include "modules/transient/kernels/ZTransientSaturatorPiece.h"
#include "platform/ZDenormals.h"
#include "tests/dsp/ZKernelTestSupport.h"
#include "tests/support/ZSignal.h"

namespace transient_kernels_test {

namespace {

// A kernel choice from an output family, five option bits (saturated,
// level-independent, attack, sustain, transformation) and a detector mode.
ZTransientKernelChoice ChoiceOf(int32_t output, int32_t bits, int32_t mode) {
  ZTransientKernelChoice c;
  c.Output = output;
  c.Saturated = (bits & 1) != 0;
  c.LevelIndependent = (bits & 2) != 0;
  c.AttackActive = (bits & 4) != 0;
  c.SustainActive = (bits & 8) != 0;
  c.TransformationEnabled = (bits & 16) != 0;
  c.DetectorMode = mode;
  return c;
}

TEST(TransientKernels, EveryCombinationHasItsInstance) {
  std::set<int32_t> byFamily[3];
  for (int32_t output = 0; output < 3; ++output)
    for (int32_t bits = 0; bits < 64; ++bits)
      for (int32_t mode = 0; mode < 3; ++mode) {
        const ZTransientKernelChoice c = ChoiceOf(output, bits, mode);
        const int32_t index = ztransient::KernelIndex(c);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, ztransient::kKernelCount);
        EXPECT_NE(ztransient::KernelAt(index), nullptr);
        byFamily[output].insert(index);

        ZTransientKernelChoice other = c;
        if (!c.LevelIndependent) {  // the law ignores the three flags
          other.AttackActive = !c.AttackActive;
          other.SustainActive = !c.SustainActive;
          other.TransformationEnabled = !c.TransformationEnabled;
          EXPECT_EQ(ztransient::KernelIndex(other), index);
        }
        if (output == 2) {  // Transients ignores Sustain
          other = c;
          other.SustainActive = !c.SustainActive;
          EXPECT_EQ(ztransient::KernelIndex(other), index);
        }
        if (!c.AttackActive) {  // a curve on a unity attack shapes nothing
          other = c;
          other.TransformationEnabled = !c.TransformationEnabled;
          EXPECT_EQ(ztransient::KernelIndex(other), index);
        }
      }
  EXPECT_EQ(byFamily[0].size(), 42u);
  EXPECT_EQ(byFamily[1].size(), 42u);
  EXPECT_EQ(byFamily[2].size(), 18u);
  ZTransientKernelChoice outside;
  outside.Output = 3;
  EXPECT_EQ(ztransient::KernelIndex(outside), -1);
  EXPECT_EQ(ztransient::KernelAt(-1), nullptr);
}

TEST(TransientKernels, DetectorPowersLinkTheChannels) {
  const int32_t n = 64;
  const std::vector<float> x0 = testsupport::Noise(n, 3, 0.8);
  const std::vector<float> x1 = testsupport::Noise(n, 4, 0.8);
  const float* sources[2] = {x0.data(), x1.data()};
  std::vector<float> p0(n), p1(n, -1.0f);
  float* powers[2] = {p0.data(), p1.data()};

  ZAttackShaper::BuildDetectorPowers(sources, powers, 2, n, 0.5);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_NEAR(p0[i], 1.5 * x0[i] * x0[i] + 0.5 * x1[i] * x1[i], 1e-6);
    EXPECT_NEAR(p1[i], 0.5 * x0[i] * x0[i] + 1.5 * x1[i] * x1[i], 1e-6);
  }
  std::fill(p1.begin(), p1.end(), -1.0f);
  ZAttackShaper::BuildDetectorPowers(sources, powers, 2, n, 1.0);
  for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(p0[i], 0.5 * (x0[i] * x0[i] + x1[i] * x1[i]), 1e-6);
  EXPECT_EQ(p1[0], -1.0f);  // one shared buffer: the second is not written
  for (const double link : {0.0, 0.5, 1.0}) {
    ZAttackShaper::BuildDetectorPowers(sources, powers, 1, n, link);
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(p0[i], x0[i] * x0[i]) << link;
  }
}

// Coefficients of an Attack of +6 dB and a Sustain of -4 dB at 48 kHz,
// Resolution 0.02 s, as the module derives them.
ZTransientCoefficients CoefficientsFor(bool levelIndependent, int32_t mode) {
  ZTransientCoefficients k;
  k.PowerStageWindowed = mode == 1;
  k.EnvelopeStageWindowed = mode != 0;
  k.PowerTime = 960.0;
  k.EnvelopeTime = 960.0;
  k.LevelIndependentOn = levelIndependent;
  const double a = 6.0 * 0.11512925464970228, s = -4.0 * 0.11512925464970228;
  k.AttackActive = k.SustainActive = true;
  k.AttackLogGain = a;
  k.AttackLogGainInverse = 8.685889638065037 / 6.0;
  if (levelIndependent) {
    k.AttackRatioLimit = 1.006;
    k.SustainRatioLimit = 0.999;
    k.AttackCoef = a / std::log(k.AttackRatioLimit);
    k.SustainCoef = s / std::log(k.SustainRatioLimit);
    k.RatioScale = 48000.0 / 44100.0;
  } else {
    k.AttackRatioLimit = 2.0;
    k.AttackCoef = std::exp(a) - 1.0;
    k.SustainCoef = std::exp(s) - 1.0;
    k.RatioScale = 4800.0 * 48000.0 / 44100.0;
  }
  return k;
}

void ExpectSameState(const ZTransientDetector& a, const ZTransientDetector& b, int32_t index) {
  for (int32_t c = 0; c < a.Channels(); ++c) {
    EXPECT_EQ(a.PowerSmoothers[c].Value, b.PowerSmoothers[c].Value) << index;
    EXPECT_EQ(a.EnvelopeSmoothers[c].Value, b.EnvelopeSmoothers[c].Value) << index;
    for (const auto* averages : {&a.PowerAverages, &a.EnvelopeAverages}) {
      const ZDetectorAverage& x = *(*averages)[c];
      const ZDetectorAverage& y = averages == &a.PowerAverages ? *b.PowerAverages[c] : *b.EnvelopeAverages[c];
      EXPECT_EQ(x.Index, y.Index) << index;
      EXPECT_EQ(x.Sum, y.Sum) << index;
      EXPECT_EQ(std::memcmp(x.Ring(), y.Ring(), sizeof(float) * static_cast<size_t>(x.Length)), 0) << index;
    }
  }
}

TEST(TransientKernels, TwoHalfBlocksEqualOneWholeBlockBitForBit) {
  constexpr int32_t n = 700;
  std::vector<float> x0 = testsupport::NoiseBursts(2 * n, 48000.0, 0.01, 0.002, 0.7, 5);
  std::vector<float> x1 = testsupport::NoiseBursts(2 * n, 48000.0, 0.013, 0.003, 0.4, 6);
  ZEnvelope shape;
  shape.ResetToLine(0.2, 0.9);
  for (int32_t output = 0; output < 3; ++output)
    for (int32_t bits = 0; bits < 16; ++bits)
      for (int32_t mode = 0; mode < 3; ++mode) {
        // Every unsaturated choice: the four option bits above ChoiceOf's
        // saturated one.
        const ZTransientKernelChoice choice = ChoiceOf(output, bits << 1, mode);
        const int32_t index = ztransient::KernelIndex(choice);
        const ZTransientKernel kernel = ztransient::KernelAt(index);
        ZTransientCoefficients k = CoefficientsFor(choice.LevelIndependent, mode);
        k.AttackActive = choice.AttackActive;
        k.SustainActive = choice.SustainActive;

        ZTransientDetector whole, halves;
        ZEnvelopeCurve curveA, curveB;
        curveA.Compile(shape, false, false);
        curveB.Compile(shape, false, false);
        for (ZTransientDetector* d : {&whole, &halves}) {
          d->Resize(2, 2000);
          d->Configure(k, 2);
        }
        std::vector<float> p0(2 * n), p1(2 * n), y0(2 * n), y1(2 * n), z0(2 * n), z1(2 * n);
        for (int32_t i = 0; i < 2 * n; ++i) p0[i] = x0[i] * x0[i], p1[i] = x1[i] * x1[i];
        const float* in[2] = {x0.data(), x1.data()};
        const float* powers[2] = {p0.data(), p1.data()};
        float* whole_out[2] = {y0.data(), y1.data()};
        kernel(k, curveA, whole, in, powers, whole_out, 2, 2 * n, 0.0f);
        for (int32_t half = 0; half < 2; ++half) {
          const float* hin[2] = {x0.data() + half * n, x1.data() + half * n};
          const float* hp[2] = {p0.data() + half * n, p1.data() + half * n};
          float* hout[2] = {z0.data() + half * n, z1.data() + half * n};
          kernel(k, curveB, halves, hin, hp, hout, 2, n, 0.0f);
        }
        EXPECT_EQ(std::memcmp(y0.data(), z0.data(), sizeof(float) * y0.size()), 0) << index;
        EXPECT_EQ(std::memcmp(y1.data(), z1.data(), sizeof(float) * y1.size()), 0) << index;
        ExpectSameState(whole, halves, index);
      }
}

// The level-independent kernels run two channels' detectors in the lanes of
// one register: each channel of a three-channel call (a pair, then one
// alone) must be what a one-channel call on its own detector gives, bit for
// bit, over every pipeline and gain stage (none too) and block lengths that
// end runs at odd places; and a pair whose rings stand at different places (one
// channel run on its own before) falls back to one channel at a time. The
// windows are shorter than most runs (the pair pushes one sample at a time)
// or longer than any (the pair reads a run's oldest values ahead, its rings
// wrapping inside runs).
TEST(TransientKernels, ChannelsInOneCallEqualEachChannelAloneBitForBit) {
  constexpr int32_t n = 2400;
  constexpr int32_t kChannels = 3;
  constexpr int32_t blocks[] = {700, 77, 1023, 3, 512};
  std::vector<float> x[kChannels], p[kChannels];
  for (int32_t c = 0; c < kChannels; ++c) {
    x[c] = testsupport::NoiseBursts(n, 48000.0, 0.009 + 0.004 * c, 0.002, 0.8, 30 + c);
    for (int32_t i = 0; i < n; ++i)
      if ((i / 250) % 4 == 3) x[c][i] = 0.0f;
    p[c].resize(n);
    for (int32_t i = 0; i < n; ++i) p[c][i] = x[c][i] * x[c][i];
  }
  ZEnvelope shape;
  shape.ResetToLine(0.2, 0.9);
  struct Stages {
    bool attack, sustain, shaped;
  };
  const Stages stages[] = {{false, false, false}, {true, false, false}, {false, true, false},
                           {true, true, false},   {true, false, true},  {true, true, true}};
  struct Windows {
    double power, envelope;
  };
  const Windows windows[] = {{96.0, 64.0}, {300.0, 257.0}};
  for (const Windows& w : windows)
    for (int32_t output = 0; output < 2; ++output)
      for (const bool saturated : {false, true})
        for (int32_t mode = 0; mode < 3; ++mode)
          for (const Stages& s : stages)
            for (const bool skewed : {false, true}) {
              ZTransientKernelChoice choice;
              choice.Output = output;
              choice.Saturated = saturated;
              choice.DetectorMode = mode;
              choice.AttackActive = s.attack;
              choice.SustainActive = s.sustain;
              choice.TransformationEnabled = s.shaped;
              const ZTransientKernel kernel = ztransient::KernelAt(ztransient::KernelIndex(choice));
              ZTransientCoefficients k = CoefficientsFor(true, mode);
              k.AttackActive = s.attack;
              k.SustainActive = s.sustain;
              k.PowerTime = w.power;
              k.EnvelopeTime = w.envelope;
              const float saturation = saturated ? 0.6f : 0.0f;

              ZTransientDetector together;
              together.Resize(kChannels, 2000);
              together.Configure(k, kChannels);
              ZEnvelopeCurve curve;
              curve.Compile(shape, false, false);
              std::vector<float> y[kChannels];
              for (std::vector<float>& v : y) v.assign(n, 0.0f);
              int32_t first = 0;
              if (skewed) {  // channel 0 alone for a few samples: its rings move on
                const float* in[1] = {x[0].data()};
                const float* powers[1] = {p[0].data()};
                float* out[1] = {y[0].data()};
                kernel(k, curve, together, in, powers, out, 1, 5, saturation);
                first = 5;
              }
              for (int32_t at = first, b = 0; at < n; at += blocks[b++ % 5]) {
                const int32_t m = std::min(blocks[b % 5], n - at);
                const float* in[kChannels] = {x[0].data() + at, x[1].data() + at, x[2].data() + at};
                const float* powers[kChannels] = {p[0].data() + at, p[1].data() + at, p[2].data() + at};
                float* out[kChannels] = {y[0].data() + at, y[1].data() + at, y[2].data() + at};
                kernel(k, curve, together, in, powers, out, kChannels, m, saturation);
              }

              for (int32_t c = 0; c < kChannels; ++c) {
                ZTransientDetector alone;
                alone.Resize(1, 2000);
                alone.Configure(k, 1);
                ZEnvelopeCurve own;
                own.Compile(shape, false, false);
                std::vector<float> z(n, 0.0f);
                // The skewed channel 0 took its first samples in a call of
                // their own; the others start after them.
                const int32_t start = first;
                if (skewed && c == 0) {
                  const float* in[1] = {x[c].data()};
                  const float* powers[1] = {p[c].data()};
                  float* out[1] = {z.data()};
                  kernel(k, own, alone, in, powers, out, 1, start, saturation);
                }
                for (int32_t at = start, b = 0; at < n; at += blocks[b++ % 5]) {
                  const int32_t m = std::min(blocks[b % 5], n - at);
                  const float* in[1] = {x[c].data() + at};
                  const float* powers[1] = {p[c].data() + at};
                  float* out[1] = {z.data() + at};
                  kernel(k, own, alone, in, powers, out, 1, m, saturation);
                }
                const std::string where = "windows " + std::to_string(w.power) + " output " + std::to_string(output) +
                                          " saturated " + std::to_string(saturated) + " mode " + std::to_string(mode) +
                                          " stages " + std::to_string(s.attack) + std::to_string(s.sustain) +
                                          std::to_string(s.shaped) + " skewed " + std::to_string(skewed) + " channel " +
                                          std::to_string(c);
                ASSERT_EQ(std::memcmp(y[c].data(), z.data(), sizeof(float) * n), 0) << where;
                for (const bool envelope : {false, true}) {
                  const ZDetectorAverage& t = envelope ? *together.EnvelopeAverages[c] : *together.PowerAverages[c];
                  const ZDetectorAverage& a = envelope ? *alone.EnvelopeAverages[0] : *alone.PowerAverages[0];
                  EXPECT_EQ(t.Index, a.Index) << where;
                  EXPECT_EQ(t.Sum, a.Sum) << where;
                  EXPECT_EQ(std::memcmp(t.Ring(), a.Ring(), sizeof(float) * static_cast<size_t>(t.Length)), 0) << where;
                }
                EXPECT_EQ(together.PowerSmoothers[c].Value, alone.PowerSmoothers[0].Value) << where;
                EXPECT_EQ(together.EnvelopeSmoothers[c].Value, alone.EnvelopeSmoothers[0].Value) << where;
              }
            }
}

// Each wide build the processor runs gives the SSE2 build's bits: every
// instance of the table, on three channels (a pair of detectors and one
// alone) through blocks of 32 samples, of odd lengths and of more than a
// piece, over bursts with digital silence between them (long runs of zero
// attack parts) and a held level (envelopes that stay equal, neither
// rising nor falling) holding denormal samples, with the saturator's
// anti-aliased and plain forms and with the processing thread's denormal
// flushing; the outputs, the detectors' state and the saturators' state
// after every block.
TEST(TransientKernels, EveryBuildTheProcessorRunsGivesTheSse2Bits) {
  constexpr int32_t n = 3000;
  constexpr int32_t kChannels = 3;
  constexpr int32_t blocks[] = {32, 32, 77, 1300, 3, 512, 31};
  std::vector<float> x[kChannels], p[kChannels];
  for (int32_t c = 0; c < kChannels; ++c) {
    x[c] = testsupport::NoiseBursts(n, 48000.0, 0.008 + 0.003 * c, 0.002, 0.9, 50 + c);
    for (int32_t i = 0; i < n; ++i) {
      if ((i / 300) % 4 == 3) x[c][i] = i % 5 == 0 ? (i % 2 == 0 ? 1e-40f : -3e-42f) : 0.0f;  // denormals
      if ((i / 300) % 5 == 1) x[c][i] = 0.25f;  // a level held: running averages stand still
    }
    p[c].resize(n);
    for (int32_t i = 0; i < n; ++i) p[c][i] = x[c][i] * x[c][i];
  }
  std::vector<ZCpuTier> tiers;
  for (const ZCpuTier tier : {ZCpuTier::AVX2, ZCpuTier::AVX512})
    if (kerneltest::ProcessorRuns(tier)) tiers.push_back(tier);
  if (tiers.empty()) GTEST_SKIP() << "no wide build runs on this processor";
  struct AntiAliasingRestore {
    ~AntiAliasingRestore() { ZWaveshaper::SetAntiAliasingAllowed(true); }
  } restore;
  ZEnvelope shape;
  shape.ResetToLine(0.2, 0.9);
  std::set<int32_t> seen;
  for (int32_t output = 0; output < 3; ++output)
    for (int32_t bits = 0; bits < 32; ++bits)
      for (int32_t mode = 0; mode < 3; ++mode) {
        const ZTransientKernelChoice choice = ChoiceOf(output, bits, mode);
        const int32_t index = ztransient::KernelIndex(choice);
        if (!seen.insert(index).second) continue;
        ZTransientCoefficients k = CoefficientsFor(choice.LevelIndependent, mode);
        k.AttackActive = choice.AttackActive;
        k.SustainActive = choice.SustainActive;
        k.PowerTime = 96.0;
        k.EnvelopeTime = 64.0;
        const float saturation = choice.Saturated ? 0.6f : 0.0f;
        for (const int32_t form : {0, 1, 2}) {
          const bool antiAliased = form != 1;
          if (form == 1 && !choice.Saturated) continue;
          ZWaveshaper::SetAntiAliasingAllowed(antiAliased);
          // The processing thread's modes: denormals read and written as 0.
          std::optional<ZScopedDenormalFlush> flush;
          if (form == 2) flush.emplace();
          for (const ZCpuTier tier : tiers) {
            const ZTransientKernel kernels[2] = {ztransient::KernelAt(index, ZCpuTier::SSE),
                                                 ztransient::KernelAt(index, tier)};
            ASSERT_NE(kernels[1], nullptr) << index;
            ZTransientDetector detectors[2];
            ZEnvelopeCurve curves[2];
            std::vector<float> y[2][kChannels];
            for (int32_t b = 0; b < 2; ++b) {
              detectors[b].Resize(kChannels, 2000);
              detectors[b].Configure(k, kChannels);
              curves[b].Compile(shape, false, false);
              for (std::vector<float>& v : y[b]) v.assign(n, 0.0f);
            }
            const std::string where = "instance " + std::to_string(index) + " tier " +
                                      std::to_string(static_cast<int>(tier)) + " form " + std::to_string(form);
            for (int32_t at = 0, block = 0; at < n; at += blocks[block++ % 7]) {
              const int32_t m = std::min(blocks[block % 7], n - at);
              for (int32_t b = 0; b < 2; ++b) {
                const float* in[kChannels] = {x[0].data() + at, x[1].data() + at, x[2].data() + at};
                const float* powers[kChannels] = {p[0].data() + at, p[1].data() + at, p[2].data() + at};
                float* out[kChannels] = {y[b][0].data() + at, y[b][1].data() + at, y[b][2].data() + at};
                kernels[b](k, curves[b], detectors[b], in, powers, out, kChannels, m, saturation);
              }
              for (int32_t c = 0; c < kChannels; ++c) {
                ASSERT_EQ(std::memcmp(y[0][c].data() + at, y[1][c].data() + at, sizeof(float) * m), 0)
                    << where << " channel " << c << " block at " << at;
                const WaveshaperChannelState& s0 = detectors[0].SaturatorStates[c];
                const WaveshaperChannelState& s1 = detectors[1].SaturatorStates[c];
                EXPECT_EQ(std::bit_cast<uint64_t>(s0.PreviousInput), std::bit_cast<uint64_t>(s1.PreviousInput))
                    << where;
                EXPECT_EQ(std::bit_cast<uint64_t>(s0.PreviousIntegral()),
                          std::bit_cast<uint64_t>(s1.PreviousIntegral()))
                    << where;
              }
              ExpectSameState(detectors[0], detectors[1], index);
            }
          }
        }
      }
  EXPECT_EQ(seen.size(), static_cast<size_t>(ztransient::kKernelCount));
}

// The level-independent gains against the law written out in double with
// libm, over the Approximated pipeline (two one-poles). The ratio limits of
// CoefficientsFor sit close to 1, so the exponents are large (the sustain
// one near 460) and a gain formed from a base rounded to float would miss
// by some 1e-5 of the sample.
TEST(TransientKernels, LevelIndependentGainsFollowTheLaw) {
  constexpr int32_t n = 3000;
  const std::vector<float> x = testsupport::NoiseBursts(n, 48000.0, 0.011, 0.003, 0.8, 9);
  std::vector<float> p(n);
  for (int32_t i = 0; i < n; ++i) p[i] = x[i] * x[i];
  ZEnvelope shape;
  shape.ResetToLine(0.2, 0.9);
  struct Case {
    int32_t output;  // 0 Normal, 1 Difference
    bool attack, sustain, shaped;
  };
  const Case cases[] = {{0, true, false, false}, {0, false, true, false}, {0, true, true, false},
                        {1, true, true, false},  {0, true, false, true},  {1, true, true, true}};
  for (const Case& c : cases) {
    ZTransientKernelChoice choice;
    choice.Output = c.output;
    choice.LevelIndependent = true;
    choice.AttackActive = c.attack;
    choice.SustainActive = c.sustain;
    choice.TransformationEnabled = c.shaped;
    choice.DetectorMode = 0;
    ZTransientCoefficients k = CoefficientsFor(true, 0);
    k.AttackActive = c.attack;
    k.SustainActive = c.sustain;
    // 1 ms stages, so the envelope falls between the bursts as well.
    k.PowerTime = k.EnvelopeTime = 48.0;
    ZTransientDetector detector;
    detector.Resize(1, 2000);
    detector.Configure(k, 1);
    ZEnvelopeCurve curve, modelCurve;
    curve.Compile(shape, false, false);
    modelCurve.Compile(shape, false, false);

    // The model's detector, from the coefficients the kernel will read.
    const ZOnePoleState power = detector.PowerSmoothers[0];
    const ZOnePoleState envelope = detector.EnvelopeSmoothers[0];
    double pv = power.Value, ev = envelope.Value;
    double previous = std::max(ev, 1e-8);
    std::vector<float> expected(n);
    for (int32_t i = 0; i < n; ++i) {
      pv = pv * power.Feedback + static_cast<double>(p[i]) * power.InputGain;
      ev = std::sqrt(pv) * envelope.InputGain + ev * envelope.Feedback;
      const double e = std::max(ev, 1e-8);
      const double r = e / previous;
      const double u = (r - 1.0) * k.RatioScale + 1.0;
      previous = e;
      double g = 1.0;
      if (r > 1.0 && c.shaped) {
        const double w = std::log(std::min(u, k.AttackRatioLimit)) * k.AttackCoef * k.AttackLogGainInverse;
        g = std::exp(modelCurve.Evaluate(w) * k.AttackLogGain);
      } else if (r > 1.0 && c.attack) {
        g = std::pow(std::min(u, k.AttackRatioLimit), k.AttackCoef);
      } else if (r <= 1.0 && c.sustain) {
        g = std::pow(std::max(u, k.SustainRatioLimit), k.SustainCoef);
      }
      expected[i] = static_cast<float>((c.output == 0 ? g : g - 1.0) * static_cast<double>(x[i]));
    }

    std::vector<float> y(n);
    const float* in[1] = {x.data()};
    const float* powers[1] = {p.data()};
    float* out[1] = {y.data()};
    ztransient::KernelAt(ztransient::KernelIndex(choice))(k, curve, detector, in, powers, out, 1, n, 0.0f);
    double worst = 0.0;
    int32_t changed = 0;
    for (int32_t i = 0; i < n; ++i) {
      worst = std::max(worst, std::fabs(static_cast<double>(y[i]) - expected[i]) / (std::fabs(x[i]) + 1e-6));
      changed += std::fabs(expected[i] - (c.output == 0 ? x[i] : 0.0f)) > 1e-3f * std::fabs(x[i]) ? 1 : 0;
    }
    EXPECT_LT(worst, 1e-6) << c.output << c.attack << c.sustain << c.shaped;
    EXPECT_GT(changed, n / 10) << c.output << c.attack << c.sustain << c.shaped;
  }
}

// The saturating Normal kernels against their output written out: the
// detector (two one-poles) and the gain in double, the attack parts of the
// whole signal through a saturator configured as the detector's, in one
// pass and in order, then added with the dry parts. The signal has digital
// silence between its bursts, so long runs of zero attack parts meet piece
// and block edges, with the saturator's anti-aliasing on and, for the
// level-dependent law, off. The level-dependent law's gain is formed here with the
// kernel's operations, so its output must match bit for bit; the
// level-independent one forms its powers in float passes, whose rounding
// the saturator's divided differences of near-equal parts magnify, so it
// is held to an RMS residual below -100 dB.
TEST(TransientKernels, SaturatedKernelsShapeTheAttackPartsInOrder) {
  constexpr int32_t n = 3300;
  constexpr float saturation = 0.6f;
  constexpr int32_t blocks[] = {700, 1500, 77, 1023};
  std::vector<float> x[2] = {testsupport::NoiseBursts(n, 48000.0, 0.02, 0.002, 0.9, 11),
                             testsupport::NoiseBursts(n, 48000.0, 0.017, 0.003, 0.5, 12)};
  for (std::vector<float>& v : x)
    for (int32_t i = 0; i < n; ++i)
      if ((i / 400) % 3 == 2) v[i] = 0.0f;
  // The permission is process-wide: restored however the test ends.
  struct AntiAliasingRestore {
    ~AntiAliasingRestore() { ZWaveshaper::SetAntiAliasingAllowed(true); }
  } restore;
  struct Case {
    bool levelIndependent, antiAliased;
  };
  for (const Case& row : {Case{false, true}, Case{true, true}, Case{false, false}, Case{true, false}}) {
    const bool levelIndependent = row.levelIndependent;
    ZWaveshaper::SetAntiAliasingAllowed(row.antiAliased);
    ZTransientKernelChoice choice;
    choice.Saturated = true;
    choice.LevelIndependent = levelIndependent;
    choice.AttackActive = true;
    choice.DetectorMode = 0;
    ZTransientCoefficients k = CoefficientsFor(levelIndependent, 0);
    k.SustainActive = false;
    k.PowerTime = k.EnvelopeTime = 48.0;
    ZTransientDetector detector;
    detector.Resize(2, 2000);
    detector.Configure(k, 2);
    ZWaveshaper saturator;
    saturator.drive = 1.0f;
    saturator.SetType(5, 0.0, true);
    saturator.amount = saturation;

    std::vector<float> expected[2], p[2];
    int32_t repeatedZeros = 0;
    for (int32_t c = 0; c < 2; ++c) {
      const ZOnePoleState power = detector.PowerSmoothers[c];
      const ZOnePoleState envelope = detector.EnvelopeSmoothers[c];
      double pv = power.Value, ev = envelope.Value;
      double previous = std::max(ev, 1e-8);
      std::vector<float> attack(n), dry(n), shaped(n);
      expected[c].resize(n);
      p[c].resize(n);
      for (int32_t i = 0; i < n; ++i) {
        const float xi = x[c][i];
        p[c][i] = xi * xi;
        pv = pv * power.Feedback + static_cast<double>(p[c][i]) * power.InputGain;
        ev = std::sqrt(pv) * envelope.InputGain + ev * envelope.Feedback;
        const double e = std::max(ev, 1e-8);
        bool rising;
        double g;
        if (levelIndependent) {
          const double r = e / previous;
          rising = r > 1.0;
          const double u = (r - 1.0) * k.RatioScale + 1.0;
          g = rising ? std::pow(std::min(u, k.AttackRatioLimit), k.AttackCoef) : 1.0;
        } else {
          const double t = (e - previous) * k.RatioScale;
          rising = t >= 0.0;
          g = rising ? 1.0 + std::min(t, 1.0) * k.AttackCoef : 1.0 - t * k.SustainCoef;
        }
        previous = e;
        attack[i] = rising ? static_cast<float>(g - 1.0) * xi : 0.0f;
        dry[i] = rising ? xi : 0.0f;
        expected[c][i] = rising ? 0.0f : static_cast<float>(g * static_cast<double>(xi));
        repeatedZeros += i > 0 && attack[i] == 0.0f && attack[i - 1] == 0.0f ? 1 : 0;
      }
      WaveshaperChannelState st;
      saturator.RenderBlock(&st, attack.data(), shaped.data(), n);
      for (int32_t i = 0; i < n; ++i) expected[c][i] = expected[c][i] + (shaped[i] + dry[i]);
    }
    ASSERT_GT(repeatedZeros, n / 2);  // the signal has the runs it is meant to have

    ZEnvelopeCurve curve;
    std::vector<float> y[2] = {std::vector<float>(n), std::vector<float>(n)};
    const ZTransientKernel kernel = ztransient::KernelAt(ztransient::KernelIndex(choice));
    for (int32_t at = 0, b = 0; at < n; at += blocks[b++ % 4]) {
      const int32_t m = std::min(blocks[b % 4], n - at);
      const float* in[2] = {x[0].data() + at, x[1].data() + at};
      const float* powers[2] = {p[0].data() + at, p[1].data() + at};
      float* out[2] = {y[0].data() + at, y[1].data() + at};
      kernel(k, curve, detector, in, powers, out, 2, m, saturation);
    }
    for (int32_t c = 0; c < 2; ++c) {
      if (!levelIndependent) {
        EXPECT_EQ(std::memcmp(y[c].data(), expected[c].data(), sizeof(float) * n), 0) << c << row.antiAliased;
        continue;
      }
      double residual = 0.0, level = 0.0;
      for (int32_t i = 0; i < n; ++i) {
        const double e = static_cast<double>(y[c][i]) - expected[c][i];
        residual += e * e;
        level += static_cast<double>(x[c][i]) * x[c][i];
      }
      std::printf("level-independent channel %d: residual %.1f dB\n", c, 10.0 * std::log10(residual / level));
      EXPECT_LT(residual, 1e-10 * level) << c;
    }
  }
}

// The saturator's pieces, one a block, give one render's bits and state
// whatever the blocks: blocks that begin with a +0 after a reset, after a
// part with bits set, after a -0 and after a +0 (which a piece may leave
// out), of lengths off the four-sample steps, with parts inside and beyond
// full scale (where a step reads the antiderivative the state holds).
TEST(TransientKernels, SaturatorPiecesAcrossBlocksEqualOneRender) {
  std::vector<float> attack(64, 0.0f);
  const std::pair<int32_t, float> parts[] = {{4, 1.4f},   {5, -0.5f}, {6, 0.9f},  {7, 0.3f},  {8, -1.2f},
                                             {9, 0.2f},   {21, -0.0f}, {26, 0.7f}, {35, 1.6f}, {41, -0.0f},
                                             {42, 0.5f}};
  for (const auto& [at, v] : parts) attack[static_cast<size_t>(at)] = v;
  const int32_t cuts[] = {0, 2, 10, 13, 17, 22, 24, 27, 30, 36, 41, 43, 50, 64};
  ZTransientDetector detector;
  detector.Resize(1, 100);
  ZWaveshaper reference = detector.Saturator;
  reference.amount = 0.6f;
  WaveshaperChannelState referenceState;
  std::vector<float> expected(attack.size()), y(attack.size(), 0.0f), dry(attack.size(), 0.0f);
  ztransient::SaturatorPiece piece;
  for (size_t b = 0; b + 1 < std::size(cuts); ++b) {
    const int32_t at = cuts[b], m = cuts[b + 1] - cuts[b];
    reference.RenderBlock(&referenceState, attack.data() + at, expected.data() + at, m);
    piece.Start(detector, 0);
    piece.PutAll(attack.data() + at, dry.data() + at, m);
    piece.Finish(detector, 0, y.data() + at, m, 0.6f);
    const WaveshaperChannelState& state = detector.SaturatorStates[0];
    EXPECT_EQ(std::bit_cast<uint64_t>(state.PreviousInput), std::bit_cast<uint64_t>(referenceState.PreviousInput))
        << "block from " << at;
    EXPECT_EQ(std::bit_cast<uint64_t>(state.PreviousIntegral()),
              std::bit_cast<uint64_t>(referenceState.PreviousIntegral()))
        << "block from " << at;
  }
  for (size_t i = 0; i < attack.size(); ++i)
    EXPECT_EQ(std::bit_cast<uint32_t>(y[i]), std::bit_cast<uint32_t>(expected[i] + 0.0f)) << i;
}

TEST(TransientKernels, StageLengthsKeepTheNewestValues) {
  ZDetectorAverage a;
  a.Reserve(8);
  a.SetLengthKeep(4);
  float* ring = a.Ring();
  // Fed 1, 2, 3, 4, 5: the ring holds 5, 2, 3, 4 with the oldest at 1.
  for (const float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) {
    const float oldest = ring[a.Index];
    ring[a.Index] = v;
    a.Sum = v + (a.Sum - oldest);
    a.Index = (a.Index + 1) % a.Length;
  }
  a.SetLengthKeep(2);
  EXPECT_EQ(a.Length, 2);
  EXPECT_EQ(ring[0], 4.0f);
  EXPECT_EQ(ring[1], 5.0f);
  EXPECT_EQ(a.Sum, 9.0);
  a.SetLengthKeep(100);  // cut to the reserved room
  EXPECT_EQ(a.Length, 8);
  EXPECT_EQ(ring[6], 4.0f);
  EXPECT_EQ(ring[7], 5.0f);
  EXPECT_EQ(ring[0], 0.0f);
  EXPECT_DOUBLE_EQ(a.InverseLength, 0.125);
}

TEST(FractionalDelayRing, CubicReadAtIntegerAndHalfPositions) {
  ZFractionalDelayRing ring;
  ring.Resize(8);
  ASSERT_EQ(ring.Size, 8);
  auto fill = [&](std::initializer_list<float> values) {
    int32_t i = 0;
    for (const float v : values) ring.Buffer[i++] = v;
  };
  fill({0.25f, -0.5f, 0.75f, 1.0f, -1.0f, 0.125f, 0.5f, 0.0f});
  for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(ReadCubic(ring, k), ring.Buffer[k]) << k;
  ring.WriteIndex = 3;
  ring.BaseOffset = 2.0;
  EXPECT_EQ(ReadCubic(ring, -1.0), ring.Buffer[4]);  // 3 - 1 + 2

  ring.WriteIndex = 0;
  ring.BaseOffset = 0.0;
  fill({0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f});
  EXPECT_FLOAT_EQ(ReadCubic(ring, 1.5), 0.5f);    // 0, 0, 1, 1
  EXPECT_FLOAT_EQ(ReadCubic(ring, 5.5), 1.125f);  // 0, 1, 1, 0
  // -1.25: k = -1 and t = -0.25, from the samples around index 7.
  fill({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f});
  const float ym1 = 7.0f, y0 = 8.0f, y1 = 1.0f, y2 = 2.0f, t = -0.25f;
  const float expected = y0 + t * (0.5f * (y1 - ym1) + t * (2.0f * y1 + ym1 - 2.5f * y0 - 0.5f * y2 +
                                                            0.5f * t * (y2 - ym1 + 3.0f * (y0 - y1))));
  EXPECT_EQ(ReadCubic(ring, -1.25), expected);
}

}  // namespace

}  // namespace transient_kernels_test
