// The cubic (types 1 and 7), parabola (type 2) and rational (type 3)
// waveshaper renderers of the AVX2 and AVX-512 builds: against the SSE
// build's, the curves' figures through ZWaveshaper::SetType at every
// build, and the antiderivative form's figures and block splits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dsp/ZWaveshaper.h"
#include "dsp/kernels/ZWaveshaperKernels.h"
#include "tests/dsp/ZKernelTestSupport.h"
#include "tests/dsp/ZWideWaveshaperSupport.h"

namespace wide_waveshaper_curves_test {
namespace {

using namespace wideshapertest;

// The curves of this file, each with the bound its wide block forms keep
// against the SSE build's, in units of 2^-23 |G*Q| (the curve's output
// scale: both builds round the curve's few operations, which cancel near
// the parabola's origin, in different orders) plus one ulp of the output's
// scale (the largest of input, output and their difference, for the
// output stage's fused and unfused roundings). The second bound holds the
// combinations SetType never asks for (the plain and folded forms at a
// drive), whose pre-gain takes the curve far beyond its knee, where the
// cubic grows as c^3 and its roundings with it.
struct Curve {
  const char* name;
  int32_t type;
  double ulps, beyondKneeUlps;
};

constexpr Curve kCurves[] = {
    {"cubic", 1, 2.0, 16.0}, {"parabola", 2, 3.0, 3.0}, {"rational", 3, 2.0, 2.0}, {"cubic folder", 7, 2.0, 16.0}};

constexpr int32_t kLengths[] = {0, 1, 3, 7, 8, 9, 15, 16, 17, 33, 1000};

// Noise across four times full scale with the edges of the forms among it
// (0, -0, full scale, the drive, the folds' turning points), then a slow
// stretch inside full scale, as a saturator mostly sees (whole chunks of
// the antiderivative form inside full scale).
std::vector<float> Signal(int32_t n, uint32_t seed, float drive) {
  std::vector<float> in = kerneltest::Random<float>(n, seed, -4.0f, 4.0f);
  const float edges[] = {1.0f, -1.0f, 0.0f, -0.0f, 2.0f, -3.0f, drive, -drive, 0.99999994f, 1.0000001f, 4.0f};
  for (int32_t i = 0; i < n / 2 && i < static_cast<int32_t>(std::size(edges)); ++i) in[2 * i] = edges[i];
  for (int32_t i = n / 2; i < n; ++i) in[i] = 0.8f * std::sin(0.01f * static_cast<float>(i));
  // The last sample beyond full scale, so that the channel state shows the
  // continuation's bits.
  if (n >= 2) in[n - 1] = -2.5f;
  return in;
}

// Every length of the table, on pointers one and three floats past a
// 64-byte boundary, apart and in place: each wide form against the SSE
// build's within its curve's bound; the antiderivative form also leaves
// the very same channel state, since it forms its slopes with the SSE
// build's double operations.
TEST(WideWaveshaperCurves, RenderersAgreeWithTheSseBuild) {
  for (const Curve& curve : kCurves) {
    for (const Setting& setting : kSettings) {
      for (const Form& form : kForms) {
        if (form.antiAliased && setting.drive > 1e-8) continue;
        const ZWaveshaper ws = Configured(curve.type, setting.drive, form.antiAliased, setting.amount, setting.square);
        const double curveUnit = std::fabs(static_cast<double>(ws.gain) * ws.scaledPost) * 0x1p-23;
        const bool asked = form.antiAliased || form.hasThreshold == (setting.drive > 1e-8);
        const double bound = asked ? curve.ulps : curve.beyondKneeUlps;
        const Comparison comparison{
            std::vector<int32_t>(std::begin(kLengths), std::end(kLengths)),
            [&](int32_t n) { return Signal(n, 65u + static_cast<uint32_t>(n), ws.drive); },
            [](int32_t) { return std::vector<int32_t>{1, 3}; },
            [&](float scale) { return bound * (curveUnit + UlpOf(scale)); },
            [&](float scale) { return curveUnit + UlpOf(scale); }};
        CompareEachWideBuild(ws, form, curve.type, comparison, std::string(curve.name) + ", " + setting.name, "units");
      }
    }
  }
}

// Worked values of each curve at every build, through SetType: each input
// fills a block of 19 (vector groups and the one-at-a-time rest in every
// build), amount 1. The folded forms of types 2 and 3, which SetType never
// asks for, come from the selector with the record SetType configured.
struct Figure {
  int32_t type;
  double drive;
  int formIndex;  // into kForms
  float square;
  float in, out;
};

constexpr int kPlain = 1, kFolded = 2, kThreshold = 3, kFoldedThreshold = 4;

constexpr Figure kFigures[] = {
    // The parabola: 2c - c^2 normalized by G = 2; the ceiling from 1 on.
    {2, 0.0, kPlain, 0.0f, 0.25f, 0.4375f},
    {2, 0.0, kPlain, 0.0f, 0.5f, 0.75f},
    {2, 0.0, kPlain, 0.0f, -0.75f, -0.9375f},
    {2, 0.0, kPlain, 0.0f, 0.99999994f, 1.0f},
    {2, 0.5, kThreshold, 0.0f, 0.25f, 0.33333334f},
    {2, 0.5, kThreshold, 0.0f, 0.5f, 0.6666667f},
    {2, 0.5, kThreshold, 0.0f, 0.75f, 0.9166667f},
    {2, 0.0, kFolded, 0.0f, 1.5f, 0.75f},
    {2, 0.0, kFolded, 0.0f, 2.0f, 0.0f},
    {2, 0.0, kFolded, 0.0f, -3.0f, -1.0f},
    {2, 0.5, kFoldedThreshold, 0.0f, 1.25f, 0.9166667f},
    // The cubic (type 7 its folded form): f(c) normalized by G = 1.6475630
    // at drive 0 and 1.2445883 at 0.5.
    {1, 0.0, kPlain, 0.0f, 0.25f, 0.3879386f},
    {1, 0.0, kPlain, 0.0f, 0.5f, 0.7059454f},
    {1, 0.0, kPlain, 0.0f, 0.75f, 0.9209796f},
    {1, 0.0, kPlain, 0.0f, -0.9f, -0.9868281f},
    {1, 0.5, kThreshold, 0.0f, 0.25f, 0.3111471f},
    {1, 0.5, kThreshold, 0.0f, 0.5f, 0.6222941f},
    {1, 0.5, kThreshold, 0.0f, 0.75f, 0.8889338f},
    {7, 0.0, kFolded, 0.0f, 1.5f, 0.7059454f},
    {7, 0.0, kFolded, 0.0f, 2.0f, 0.0f},
    {7, 0.0, kFolded, 0.0f, 3.0f, 1.0f},
    {7, 0.0, kFolded, 0.0f, -2.25f, -0.3879386f},
    {7, 0.5, kFoldedThreshold, 0.0f, 1.25f, 0.8889338f},
    // The rational curve: 2c/(1 + c^2) at drive 0, G = 1.3333334 at 0.5.
    {3, 0.0, kPlain, 0.0f, 0.5f, 0.8f},
    {3, 0.0, kPlain, 0.0f, 0.25f, 0.47058824f},
    {3, 0.0, kPlain, 0.0f, -0.9f, -0.9944751f},
    {3, 0.0, kPlain, 1.0f, 0.5f, 0.89f},  // the even term: 0.8 + 0.3^2
    {3, 0.0, kFolded, 0.0f, 1.5f, 0.8f},
    {3, 0.0, kFolded, 0.0f, 2.0f, 0.0f},
    {3, 0.0, kFolded, 0.0f, 3.0f, 1.0f},
    {3, 0.0, kFolded, 0.0f, -1.25f, -0.96f},
    {3, 0.5, kThreshold, 0.0f, 0.25f, 0.33333334f},
    {3, 0.5, kThreshold, 0.0f, 0.75f, 0.93333334f},
    {3, 0.5, kFoldedThreshold, 0.0f, 1.25f, 0.93333334f},
    {3, 0.5, kFoldedThreshold, 0.0f, 1.75f, 0.93333334f},
    {3, 0.5, kFoldedThreshold, 0.0f, -2.5f, -0.6666667f},
};

TEST(WideWaveshaperCurves, CurveFiguresHoldInEveryBuild) {
  constexpr int32_t kBlock = 19;
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    for (const Figure& figure : kFigures) {
      const Form& form = kForms[figure.formIndex];
      const ZWaveshaper ws = Configured(figure.type, figure.drive, false, 1.0f, figure.square);
      const std::vector<float> in(kBlock, figure.in);
      std::vector<float> out(kBlock);
      WaveshaperChannelState state{};
      RendererOf(tier, form, figure.type)(&ws, &state, in.data(), out.data(), kBlock);
      for (int32_t i = 0; i < kBlock; ++i) {
        EXPECT_NEAR(out[i], figure.out, 3e-7f) << build << " type " << figure.type << " " << form.name << " drive "
                                                 << figure.drive << " in " << figure.in << " at " << i;
      }
    }
  });
}

// The rational curve's slope at 0 is 1: small inputs come out as x*G
// within 1 ulp, where (G*x)*x stays below half an ulp of G*x.
TEST(WideWaveshaperCurves, RationalCurveIsLinearNearZero) {
  const std::vector<float> in = {1e-4f, -1e-4f, 3e-5f, -7e-6f, 1e-6f, 2e-10f, -5e-5f, 8e-5f, 1e-30f, -6e-5f,
                                 4e-5f, 9e-5f, -2e-5f, 1.5e-5f, -1e-4f, 5e-8f, 7e-5f, -3e-6f, 6e-5f};
  const int32_t n = static_cast<int32_t>(in.size());
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    for (int formIndex : {kPlain, kFolded}) {
      const ZWaveshaper ws = Configured(3, 0.0, false, 1.0f, 0.0f);
      std::vector<float> out(in.size());
      RendererOf(tier, kForms[formIndex], 3)(&ws, nullptr, in.data(), out.data(), n);
      for (int32_t i = 0; i < n; ++i) {
        const float linear = in[i] * ws.gain;
        EXPECT_NEAR(out[i], linear, UlpOf(linear)) << build << " " << kForms[formIndex].name << " at " << i;
      }
    }
  });
}

// From 1 on the plain and threshold forms give the ceiling itself.
TEST(WideWaveshaperCurves, FullScaleGivesTheCeiling) {
  constexpr int32_t kBlock = 19;
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    for (const Curve& curve : kCurves) {
      for (double drive : {0.0, 0.5}) {
        const Form& form = kForms[drive > 0.0 ? kThreshold : kPlain];
        ZWaveshaper ws = Configured(curve.type, drive, false, 1.0f, 0.0f);
        if (curve.type == 7) continue;  // folds instead
        for (float x : {1.0f, -1.0f, 1.5f, -4.0f}) {
          const std::vector<float> in(kBlock, x);
          std::vector<float> out(kBlock);
          RendererOf(tier, form, curve.type)(&ws, nullptr, in.data(), out.data(), kBlock);
          for (int32_t i = 0; i < kBlock; ++i) {
            EXPECT_EQ(out[i], x < 0.0f ? -ws.clipLevel : ws.clipLevel)
                << build << " " << curve.name << " drive " << drive << " in " << x << " at " << i;
          }
        }
      }
    }
  });
}

// The antiderivative form's curves in double, in closed form: the input
// scale k, f, F inside full scale and the continuation.
struct Antiderivative {
  int32_t type;
  double k;
  double (*f)(double);
  double (*inside)(double);
  double (*outside)(double);
  double atFullScale;  // F at |x| = 1, where both branches meet
};

const Antiderivative kAntiderivatives[] = {
    {1, 1.1941918983186133, [](double u) { return u - 0.15 * u * u - 0.15 * u * u * u; },
     [](double c) { return c * c * (0.5 - 0.05 * std::fabs(c) - 0.0375 * c * c); },
     [](double c) { return 0.7248232177119183 * std::fabs(c) - 0.31394781631824953; }, 0.5516301979865517},
    {2, 1.0, [](double u) { return 2.0 * u - u * u; },
     [](double c) { return c * c - std::fabs(c) * c * c / 3.0; },
     [](double c) { return std::fabs(c) - 0.33333333333333326; }, 0.6666666666666667},
    {3, 1.0, [](double u) { return u / (1.0 + u * u); }, [](double c) { return 0.5 * std::log(1.0 + c * c); },
     [](double c) { return 0.5 * std::fabs(c) - 0.15342640972002736; }, 0.34657359027997264},
};

// From a zero state: a constant input gives the step's mean over 0..c
// first, then f(c)*G from the second sample on (the midpoint); zeros give
// zeros; a jump from 0.5 to 1.5 divides the continuation by the step from
// the closed form and leaves the continuation in the state; a step from 1
// to just above it crosses the two branches without a jump (the output
// stays at full scale).
TEST(WideWaveshaperCurves, AntiderivativeFiguresHoldInEveryBuild) {
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    for (const Antiderivative& curve : kAntiderivatives) {
      const ZWaveshaper ws = Configured(curve.type, 0.0, true, 1.0f, 0.0f);
      ASSERT_EQ(ws.antiAliased, 1);
      const WaveshaperRenderer render = RendererOf(tier, kForms[0], curve.type);
      const double G = ws.gain;
      for (float x : {0.5f, -0.3f, 0.0f}) {
        std::vector<float> in(20, x), out(20);
        WaveshaperChannelState state{};
        render(&ws, &state, in.data(), out.data(), 20);
        const double c = x * curve.k;
        const float first = c == 0.0 ? 0.0f : static_cast<float>(curve.inside(c) / c) * ws.gain;
        EXPECT_NEAR(out[0], first, 2.0f * UlpOf(first)) << build << " type " << curve.type << " in " << x;
        const float held = static_cast<float>(std::copysign(curve.f(std::fabs(c)), c)) * ws.gain;
        for (int32_t i = 1; i < 20; ++i) {
          EXPECT_NEAR(out[i], held, UlpOf(held)) << build << " type " << curve.type << " in " << x << " at " << i;
        }
      }
      const float jump[2] = {0.5f, 1.5f};
      float shaped[2];
      WaveshaperChannelState state{};
      render(&ws, &state, jump, shaped, 2);
      const double beyond = curve.outside(1.5 * curve.k);
      const float slope = static_cast<float>((beyond - curve.inside(0.5 * curve.k)) / curve.k) * ws.gain;
      EXPECT_NEAR(shaped[1], slope, 2.0f * UlpOf(slope)) << build << " type " << curve.type;
      EXPECT_EQ(state.PreviousInput, 1.5 * curve.k) << build << " type " << curve.type;
      EXPECT_EQ(state.PreviousIntegral(), beyond) << build << " type " << curve.type;
      const float across[2] = {1.0f, 1.0000001f};
      state = {};
      render(&ws, &state, across, shaped, 1);
      EXPECT_NEAR(state.PreviousIntegral(), curve.atFullScale, 1e-15) << build << " type " << curve.type;
      render(&ws, &state, across + 1, shaped + 1, 1);
      EXPECT_NEAR(shaped[1], 1.0f, 1e-6f) << build << " type " << curve.type << ": the branches of F disagree";
      EXPECT_NEAR(G * curve.f(curve.k), 1.0, 1e-6) << "type " << curve.type;
    }
  });
}

// Rendering 1000 samples in one call or as 13 and 987, the channel state
// carried between, gives the same bits, output and state.
TEST(WideWaveshaperCurves, AntiderivativeBlockSplitsChangeNothing) {
  const std::vector<float> in = Signal(1000, 13u, 0.0f);
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    for (const Antiderivative& curve : kAntiderivatives) {
      const ZWaveshaper ws = Configured(curve.type, 0.0, true, 0.8f, 0.3f);
      ExpectSplitChangesNothing(RendererOf(tier, kForms[0], curve.type), ws, in, {0.1, 0.02},
                                std::string(build) + " type " + std::to_string(curve.type));
    }
  });
}

// In every form and build: a count of 0 or less writes nothing and leaves
// the channel state; a NaN input gives a NaN output, in vector groups and
// in the one-at-a-time rest.
TEST(WideWaveshaperCurves, CountsOfZeroOrLessDoNothingAndNaNStaysNaN) {
  constexpr int32_t kBlock = 23;
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    for (const Curve& curve : kCurves) {
      for (const Form& form : kForms) {
        const ZWaveshaper ws = Configured(curve.type, form.hasThreshold ? 0.09 : 0.0, form.antiAliased, 0.8f, 0.3f);
        const WaveshaperRenderer render = RendererOf(tier, form, curve.type);
        ExpectCountsOfZeroOrLessDoNothing(render, ws, {0, -1},
                                          std::string(build) + " " + curve.name + " " + form.name);
        std::vector<float> in = Signal(kBlock, 7u, 0.09f), out(kBlock);
        for (int32_t at : {0, 9, kBlock - 1}) in[at] = NAN;
        WaveshaperChannelState state{};
        render(&ws, &state, in.data(), out.data(), kBlock);
        for (int32_t at : {0, 9, kBlock - 1}) {
          EXPECT_TRUE(std::isnan(out[at])) << build << " " << curve.name << " " << form.name << " at " << at;
        }
      }
    }
  });
}

}  // namespace
}  // namespace wide_waveshaper_curves_test
