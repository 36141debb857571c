// The wide builds' tanh, rational tanh and arctangent waveshaper renderers
// (types 4, 5, 6 and 8) against the SSE build's, and the curves' figures
// through ZWaveshaper configured by SetType, in every build.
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

namespace wide_waveshaper_tanh_test {
namespace {

using namespace wideshapertest;

struct Curve {
  const char* name;
  int32_t type;
  // The lane curve's difference from the SSE build's in ulps of the curve
  // value (below 2, so at most 2^-23 each): the lane bound plus SLEEF's
  // 1 ulp for tanh and atan; for the rational tanh the two builds'
  // reciprocal estimates and roundings (2 ulps of the shaped value).
  double ulps;
};

constexpr Curve kCurves[] = {{"tanh", 4, 2.0 + 1.0}, {"rational tanh", 5, 2.0}, {"atan", 6, 3.1 + 1.0},
                             {"folded atan", 8, 3.1 + 1.0}};

// Each curve and form at every wide level against the SSE build, over the
// lengths that meet every mixture of vector groups and single samples, on
// pointers 1 and 3 floats past a 64-byte boundary, apart and in place;
// inputs across +-4 (knee, clip level and fold) with a slow stretch inside
// full scale (where the rational tanh's steps take their step form). The
// block forms stay within the curve's bound times |G*Q| plus 3 ulps of the
// largest of input, output and their difference (the output stage's fused
// and unfused roundings); the antiderivative form within those 3 ulps,
// leaving the SSE build's channel state bit for bit.
TEST(WideWaveshaperTanh, RenderersAgreeWithTheSseBuild) {
  for (const Curve& curve : kCurves) {
    for (const Setting& setting : kSettings) {
      for (const Form& form : kForms) {
        if (form.antiAliased && (setting.drive > 1e-8 || curve.type == 8)) continue;
        const ZWaveshaper ws = Configured(curve.type, setting.drive, form.antiAliased, setting.amount, setting.square);
        const double curveError = form.antiAliased ? 0.0 : curve.ulps * std::fabs(ws.gain * ws.scaledPost) * 0x1p-23;
        const Comparison comparison{{0, 1, 3, 7, 8, 9, 15, 16, 17, 33, 1000},
                                    [](int32_t n) {
                                      std::vector<float> in =
                                          kerneltest::Random<float>(n, 65u + static_cast<uint32_t>(n), -4.0f, 4.0f);
                                      for (int32_t i = n / 2; i < n; ++i) {
                                        in[i] = 0.8f * std::sin(0.01f * static_cast<float>(i));
                                      }
                                      return in;
                                    },
                                    [](int32_t n) { return std::vector<int32_t>{n % 2 == 0 ? 1 : 3}; },
                                    [&](float scale) { return curveError + 3.0 * UlpOf(scale); },
                                    [](float scale) { return static_cast<double>(UlpOf(std::max(scale, 1e-30f))); }};
        CompareEachWideBuild(ws, form, curve.type, comparison, std::string(curve.name) + ", " + setting.name, "ulp");
      }
    }
  }
}

// The curves' values at the figures their definitions give, through SetType
// (threshold = drive), in lanes and one at a time: one block of 19 copies.
struct Figure {
  int32_t type;
  double drive;
  int32_t form;  // index into kForms, 1..4
  float square;
  float in, out;
};

constexpr Figure kFigures[] = {
    {4, 0.0, 1, 0.0f, 0.5f, 0.9205842f},   {4, 0.0, 1, 0.0f, 0.1f, 0.30535454f},
    {4, 0.0, 1, 0.0f, 0.9f, 0.99673927f},  {4, 0.0, 1, 0.0f, -2.0f, -1.0f},
    {4, 0.0, 2, 0.0f, 1.5f, 0.9205842f},   {4, 0.0, 2, 0.0f, 2.0f, 0.0f},
    {4, 0.5, 3, 0.0f, 0.25f, 0.37961522f}, {4, 0.5, 3, 0.0f, 0.75f, 0.9808791f},
    {4, 0.5, 4, 0.0f, 1.25f, 0.9808791f},  {4, 0.0, 1, 1.0f, 0.5f, 1.0974753f},
    {5, 0.0, 1, 0.0f, 0.5f, 0.9285714f},   {5, 0.0, 1, 0.0f, 1.0f, 1.0f},
    {5, 0.0, 2, 0.0f, 2.5f, 0.9285714f},   {5, 0.0, 2, 0.0f, 3.0f, 1.0f},
    {5, 0.5, 3, 0.0f, 0.25f, 0.375f},      {5, 0.5, 3, 0.0f, 0.75f, 0.9821429f},
    {5, 0.5, 4, 0.0f, 1.25f, 0.9821429f},  {5, 0.5, 4, 0.0f, 1.5f, 0.75f},
    {5, 0.0, 1, 0.5f, 0.5f, 1.0204082f},   {5, 0.0, 1, 0.5f, -0.5f, -0.8367347f},
    {6, 0.0, 1, 0.0f, 0.25f, 0.7104809f},  {6, 0.0, 1, 0.0f, 0.5f, 0.8936011f},
    {6, 0.0, 1, 0.0f, 0.999f, 0.9998899f}, {8, 0.0, 2, 0.0f, 1.25f, 0.9637121f},
    {8, 0.0, 2, 0.0f, 2.75f, 0.9637121f},  {8, 0.0, 2, 0.0f, -1.25f, -0.9637121f},
    {6, 0.5, 3, 0.0f, 0.25f, 0.4082032f},  {6, 0.5, 3, 0.0f, 0.75f, 0.9804659f},
    {8, 0.5, 4, 0.0f, 1.25f, 0.9804659f},  {8, 0.5, 4, 0.0f, 1.5f, 0.8164063f},
    {8, 0.5, 4, 0.0f, 2.0f, 1.0f},         {6, 0.0, 1, 0.5f, 0.5f, 0.9710620f},
};

TEST(WideWaveshaperTanh, CurvesGiveTheirFiguresInEveryBuild) {
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    for (const Figure& figure : kFigures) {
      const Form& form = kForms[figure.form];
      const ZWaveshaper ws = Configured(figure.type, figure.drive, false, 1.0f, figure.square);
      const WaveshaperRenderer render = BuildOf(tier)(false, form.hasThreshold, form.folded, figure.type);
      std::vector<float> in(19, figure.in), out(19);
      render(&ws, nullptr, in.data(), out.data(), 19);
      for (int32_t i = 0; i < 19; ++i) {
        EXPECT_NEAR(out[i], figure.out, 4.0f * UlpOf(figure.out) + 1e-7f)
            << build << " type " << figure.type << " " << form.name << " drive " << figure.drive << " of "
            << figure.in << " at " << i;
      }
    }
  });
}

// The rational tanh reaches 1 at c = 3 exactly: the folded form at |x| = 1
// and 3 (both fold onto 1) gives G*Q*g(3) = G*Q, with the sign of x.
TEST(WideWaveshaperTanh, RationalTanhMeetsOneTimesItsOutputScaleAtThree) {
  const ZWaveshaper ws = Configured(5, 0.0, false, 1.0f, 0.0f);
  const float top = ws.gain * ws.scaledPost;
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    const WaveshaperRenderer render = BuildOf(tier)(false, false, true, 5);
    for (float x : {1.0f, 3.0f, -1.0f}) {
      std::vector<float> in(19, x), out(19);
      render(&ws, nullptr, in.data(), out.data(), 19);
      for (int32_t i = 0; i < 19; ++i) EXPECT_EQ(out[i], x < 0.0f ? -top : top) << build << " of " << x << " at " << i;
    }
  });
}

// Every curve is odd in every form without the even term (the negated
// block gives the negated output bit for bit, the anti-aliased form from a
// negated state), and a zero of either sign gives +0; NaN gives NaN.
TEST(WideWaveshaperTanh, CurvesAreOddAndZeroGivesPlusZero) {
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    for (const Curve& curve : kCurves) {
      for (const Form& form : kForms) {
        if (form.antiAliased && curve.type == 8) continue;
        const ZWaveshaper ws = Configured(curve.type, form.hasThreshold ? 0.09 : 0.0, form.antiAliased, 0.8f, 0.0f);
        const WaveshaperRenderer render = BuildOf(tier)(form.antiAliased, form.hasThreshold, form.folded, curve.type);
        const int32_t n = 37;
        const std::vector<float> in = kerneltest::Random<float>(n, 650u, -4.0f, 4.0f);
        std::vector<float> negated(in), out(n), outNegated(n);
        for (float& v : negated) v = -v;
        WaveshaperChannelState state{0.4, 0.02}, stateNegated{-0.4, 0.02};
        render(&ws, &state, in.data(), out.data(), n);
        render(&ws, &stateNegated, negated.data(), outNegated.data(), n);
        for (int32_t i = 0; i < n; ++i) {
          EXPECT_EQ(BitsOf(outNegated[i]), BitsOf(-out[i])) << build << " " << curve.name << " " << form.name << " at " << i;
        }
        std::vector<float> zeros(19, 0.0f), shaped(19, 7.0f);
        for (int32_t i = 1; i < 19; i += 2) zeros[i] = -0.0f;
        zeros[17] = NAN;
        WaveshaperChannelState quiet{};
        render(&ws, &quiet, zeros.data(), shaped.data(), 19);
        for (int32_t i = 0; i < 19; ++i) {
          if (i == 17) {
            EXPECT_TRUE(std::isnan(shaped[i])) << build << " " << curve.name << " " << form.name;
          } else if (i < 17) {
            EXPECT_EQ(BitsOf(shaped[i]), 0u) << build << " " << curve.name << " " << form.name << " at " << i;
          }
        }
      }
    }
  });
}

// The anti-aliased form, at every level: from a zero state a held 0.5
// gives the curve's mean over the first step, then (float)f(k/2)*G; a jump
// from 0.5 to 1.5 divides the straight continuation by the difference from
// the closed form; a block of 1000 split 13 + 987 gives the same bits and
// state as one call.
struct Antiderivative {
  int32_t type;
  double k;
  double (*f)(double);
  double (*inside)(double);
  double (*outside)(double);
  float firstHeld;
};

const Antiderivative kAntiderivatives[] = {
    {4, 3.141592653589793, [](double u) { return std::tanh(u); }, [](double c) { return std::log(std::cosh(c)); },
     [](double c) { return 0.99627207622075 * std::fabs(c) - 0.6795698613736127; }, 0.58785325f},
    {5, 3.0, [](double u) { return u * (u * u + 27.0) / (9.0 * u * u + 27.0); },
     [](double c) { return c * c / 18.0 + (4.0 / 3.0) * std::log(9.0 * c * c + 27.0) - 4.394449155; },
     [](double c) { return std::fabs(c) - 0.651607518834374; }, 0.5807696f},
    {6, 6.283185307179586, [](double u) { return std::atan(u); },
     [](double c) { return std::fabs(c) * std::atan(std::fabs(c)) - 0.5 * std::log(1.0 + c * c); },
     [](double c) { return 1.4129651365067377 * std::fabs(c) - 1.8503844667068492; }, 0.6248478f},
};

TEST(WideWaveshaperTanh, AntiderivativeFormFiguresHoldInEveryBuild) {
  for (const Antiderivative& curve : kAntiderivatives) {
    const ZWaveshaper ws = Configured(curve.type, 0.0, true, 1.0f, 0.0f);
    const float G = ws.gain;
    kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
      const WaveshaperRenderer render = BuildOf(tier)(true, false, false, curve.type);
      std::vector<float> in(20, 0.5f), out(20);
      WaveshaperChannelState state{};
      render(&ws, &state, in.data(), out.data(), 20);
      // The rational tanh's F(0) is -3.3e-10, not 0: a zeroed state differs
      // by that over a step of 1.5.
      EXPECT_NEAR(out[0], curve.firstHeld, 2e-7f) << build << " type " << curve.type;
      const float held = static_cast<float>(curve.f(0.5 * curve.k)) * G;
      for (int32_t i = 1; i < 20; ++i) EXPECT_EQ(out[i], held) << build << " type " << curve.type << " at " << i;

      const float jump[2] = {0.5f, 1.5f};
      float shaped[2];
      state = {};
      render(&ws, &state, jump, shaped, 2);
      const double before = curve.inside(0.5 * curve.k), beyond = curve.outside(1.5 * curve.k);
      const float slope = static_cast<float>((beyond - before) / curve.k) * G;
      EXPECT_NEAR(shaped[1], slope, 4.0f * UlpOf(slope)) << build << " type " << curve.type;
      EXPECT_EQ(state.PreviousInput, 1.5 * curve.k) << build;
      EXPECT_EQ(state.PreviousIntegral(), beyond) << build;

      std::vector<float> signal = kerneltest::Random<float>(1000, 651u, -1.5f, 1.5f);
      for (int32_t i = 400; i < 1000; ++i) signal[i] = 0.9f * std::sin(0.003f * static_cast<float>(i));
      ExpectSplitChangesNothing(render, ws, signal, {0.2, 0.01},
                                std::string(build) + " type " + std::to_string(curve.type));
    });
  }
}

// A count of 0 or less writes nothing and leaves the channel state as it
// was, in every form and build.
TEST(WideWaveshaperTanh, CountsOfZeroOrLessDoNothing) {
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    for (const Curve& curve : kCurves) {
      for (const Form& form : kForms) {
        const ZWaveshaper ws = Configured(curve.type, form.hasThreshold ? 0.09 : 0.0, form.antiAliased, 0.8f, 0.3f);
        ExpectCountsOfZeroOrLessDoNothing(RendererOf(tier, form, curve.type), ws, {0, -1},
                                          std::string(build) + " " + curve.name + " " + form.name);
      }
    }
  });
}

}  // namespace
}  // namespace wide_waveshaper_tanh_test
