// The wide builds of slot 144: what each build's selector hands out, and
// the sine curve's renderers of the AVX2 and AVX-512 builds against the SSE
// build's.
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

namespace wide_waveshaper_test {
namespace {

using namespace wideshapertest;

TEST(WideWaveshaper, EachSelectorHandsOutItsBuildsRenderers) {
  const Selector sse = BuildOf(ZCpuTier::SSE);
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    const Selector select = BuildOf(tier);
    for (int32_t type : {-1, 9, 1000}) {
      for (const Form& form : kForms) {
        EXPECT_EQ(select(form.antiAliased, form.hasThreshold, form.folded, type), nullptr) << build << " " << type;
      }
    }
    for (int32_t type = 0; type <= 8; ++type) {
      const int32_t family = type == 7 ? 1 : type == 8 ? 6 : type;
      std::vector<WaveshaperRenderer> seen;
      for (const Form& form : kForms) {
        const WaveshaperRenderer r = select(form.antiAliased, form.hasThreshold, form.folded, type);
        ASSERT_NE(r, nullptr) << build << " type " << type << " " << form.name;
        // antiAliased decides alone.
        if (form.antiAliased) {
          EXPECT_EQ(r, select(true, true, true, type)) << build << " type " << type;
        }
        EXPECT_EQ(r, select(form.antiAliased, form.hasThreshold, form.folded, family)) << build << " type " << type;
        const WaveshaperRenderer ours = sse(form.antiAliased, form.hasThreshold, form.folded, type);
        // Every curve family has a renderer of each build's own.
        if (tier != ZCpuTier::SSE) {
          EXPECT_NE(r, ours) << build << " type " << type << " " << form.name << " is the SSE build's";
        } else {
          EXPECT_EQ(r, ours) << build << " type " << type << " " << form.name;
        }
        EXPECT_EQ(std::find(seen.begin(), seen.end(), r), seen.end()) << build << " type " << type << " " << form.name;
        seen.push_back(r);
      }
    }
  });
}

// A sine waveshaper configured by SetType, then given the mix and even
// weight.
ZWaveshaper Sine(double drive, bool antiAliasing, float amount, float square) {
  return Configured(0, drive, antiAliasing, amount, square);
}

// Every length 0..33 and 1000, on pointers one float past a 64-byte
// boundary, apart and in place: each wide block form against the SSE
// build's within the approximation's bound plus SLEEF's 1 ulp, times
// |G*Q*P| (the slope of the shaped value in the sine's result, at most
// 2^-23 per ulp), plus 3 ulps of the largest of input, output and their
// difference (the mixed term) for the output stage's fused and unfused
// roundings. The antiderivative form's slopes carry the SSE build's bits:
// it stays within those 3 ulps and leaves the very same channel state.
TEST(WideWaveshaper, SineRenderersAgreeWithTheSseBuild) {
  constexpr double kSineUlps = 1.6 + 1.0;
  std::vector<int32_t> lengths;
  for (int32_t n = 0; n <= 33; ++n) lengths.push_back(n);
  lengths.push_back(1000);
  for (const Setting& setting : kSettings) {
    for (const Form& form : kForms) {
      if (form.antiAliased && setting.drive > 1e-8) continue;
      const ZWaveshaper ws = Sine(setting.drive, form.antiAliased, setting.amount, setting.square);
      const double shapeSlope = std::fabs(static_cast<double>(ws.gain) * ws.scaledPost * ws.scaledPre);
      const double curve = form.antiAliased ? 0.0 : kSineUlps * shapeSlope * 0x1p-23;
      // Across three times full scale, and a slow stretch inside it.
      const Comparison comparison{lengths,
                                  [](int32_t n) {
                                    std::vector<float> in =
                                        kerneltest::Random<float>(n, 62u + static_cast<uint32_t>(n), -3.0f, 3.0f);
                                    for (int32_t i = n / 2; i < n; ++i) {
                                      in[i] = 0.8f * std::sin(0.01f * static_cast<float>(i));
                                    }
                                    return in;
                                  },
                                  [](int32_t) { return std::vector<int32_t>{1}; },
                                  [&](float scale) { return curve + 3.0 * UlpOf(scale); },
                                  [](float scale) { return static_cast<double>(UlpOf(std::max(scale, 1e-30f))); }};
      CompareEachWideBuild(ws, form, 0, comparison, setting.name, "ulp");
    }
  }
}

// The antiderivative form's figures, at every level: from a zero state a
// constant 0.5 gives the sine's mean over 0..pi/4 first, then G*sin(pi/4);
// a jump from 0.5 to 1.5 divides the straight continuation beyond full
// scale by the step from 1 - cos inside it.
TEST(WideWaveshaper, AntiderivativeFormFiguresHoldInEveryBuild) {
  const ZWaveshaper ws = Sine(0.0, true, 1.0f, 0.0f);
  const double k = 1.5707963267948966;
  const float G = ws.gain;
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    const WaveshaperRenderer render = BuildOf(tier)(true, false, false, 0);
    std::vector<float> in(20, 0.5f), out(20);
    WaveshaperChannelState state{};
    render(&ws, &state, in.data(), out.data(), 20);
    EXPECT_NEAR(out[0], 0.3729232f, 1e-7f) << build;
    const float held = static_cast<float>(std::sin(0.5 * k)) * G;
    for (int32_t i = 1; i < 20; ++i) EXPECT_EQ(out[i], held) << build << " at " << i;
    const float jump[2] = {0.5f, 1.5f};
    float shaped[2];
    state = {};
    render(&ws, &state, jump, shaped, 2);
    const double inside = 1.0 - std::cos(0.5 * k), beyond = 1.5 * k - 0.5707963267948966;
    const float slope = static_cast<float>((beyond - inside) / (1.5 * k - 0.5 * k)) * G;
    EXPECT_NEAR(shaped[1], slope, 2.0f * UlpOf(1.5f)) << build;
    EXPECT_EQ(state.PreviousInput, 1.5 * k) << build;
    EXPECT_EQ(state.PreviousIntegral(), beyond) << build;
  });
}

// A count of 0 or less writes nothing and leaves the channel state as it
// was, in every form and build.
TEST(WideWaveshaper, CountsOfZeroOrLessDoNothing) {
  kerneltest::ForEachTier([&](ZCpuTier tier, const char* build) {
    for (const Form& form : kForms) {
      const ZWaveshaper ws = Sine(form.hasThreshold ? 0.09 : 0.0, form.antiAliased, 0.8f, 0.3f);
      ExpectCountsOfZeroOrLessDoNothing(RendererOf(tier, form, 0), ws, {0, -1, -100},
                                        std::string(build) + " " + form.name);
    }
  });
}

}  // namespace
}  // namespace wide_waveshaper_test
