#include "dsp/ZWaveshaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "dsp/ZRationalTanhStepSlope.h"
#include "dsp/ZSineStepSlope.h"
#include "dsp/ZVectorMath.h"
#include "dsp/kernels/ZWaveshaperKernels.h"
#include "platform/vector/ZRealFFT.h"
#include "platform/vector/ZVectorWindow.h"
#include "tests/dsp/ZKernelTestSupport.h"
#include "tests/dsp/ZWaveshaperChannelStates.h"
#include "tests/support/ZSignal.h"
#include "tests/support/ZUlps.h"

namespace waveshaper_test {

namespace {

constexpr int32_t kClippingTypes[] = {0, 1, 2, 3, 4, 5, 6};
constexpr int32_t kAllTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

// Keeps the framework-wide permission as each test found it.
class WaveshaperTest : public ::testing::Test {
 protected:
  void TearDown() override { ZWaveshaper::SetAntiAliasingAllowed(true); }
};

ZWaveshaper Configured(int32_t type, double drive, bool antiAliasing, float amount = 1.0f, float square = 0.0f) {
  ZWaveshaper ws;
  ws.SetType(type, drive, antiAliasing);
  ws.amount = amount;
  ws.squareAmount = square;
  return ws;
}

// Test inputs: the knees, full scale and the fold points, with random
// values across three times full scale.
std::vector<float> Inputs(int32_t n, uint32_t seed, float drive) {
  std::vector<float> v = kerneltest::Random<float>(n, seed, -3.5f, 3.5f);
  const float special[] = {0.0f, drive, -drive, std::nextafter(drive, 0.0f), 1.0f, -1.0f, 1.0000001f,
                           0.9999999f, 1.5f, -2.0f, 3.0f, 2.25f, -0.5f, 0.25f};
  for (size_t i = 0; i < v.size() && i < std::size(special); ++i) v[i * 3 % v.size()] = special[i];
  return v;
}

// How a form is asked for, and a drive whose fields suit it.
struct Form {
  const char* name;
  bool antiAliased;
  bool hasThreshold;
  bool folded;
  double drive;
};
constexpr Form kForms[] = {
    {"antiderivative", true, false, false, 0.0},
    {"plain", false, false, false, 0.0},
    {"folded", false, false, true, 0.0},
    {"threshold", false, true, false, 0.3},
    {"folded threshold", false, true, true, 0.3},
};

// Every renderer against the per-sample operation of the same curve and
// form, sample by sample, over every length, in place and out of place,
// with and without the even term and at a partial mix; the antiderivative
// form also leaves the same channel state.
TEST_F(WaveshaperTest, RenderersMatchTheirPerSampleFunctions) {
  for (int32_t type : kClippingTypes) {
    for (const Form& form : kForms) {
      ZWaveshaper ws = Configured(type, form.drive, form.antiAliased);
      ASSERT_EQ(ws.antiAliased, form.antiAliased ? 1 : 0);
      const ZWaveshaper::SampleFunction sample =
          ZWaveshaper::SelectSampleFunction(form.antiAliased, form.hasThreshold, form.folded, type);
      kerneltest::ForEachBuild(zkernel::SelectWaveshaperRenderer, [&](auto select, const char* build) {
        const WaveshaperRenderer render = select(form.antiAliased, form.hasThreshold, form.folded, type);
        ASSERT_NE(render, nullptr);
        for (float square : {0.0f, 0.4f}) {
          for (float amount : {1.0f, 0.6f}) {
            ws.amount = amount;
            ws.squareAmount = square;
            for (int32_t n : kerneltest::kLengths) {
              for (bool inPlace : {false, true}) {
                const std::vector<float> in = Inputs(n, 100 + n, ws.drive);
                kerneltest::Guarded<float> src(n, in);
                kerneltest::Guarded<float> dst(n, 7.0f);
                WaveshaperChannelState blockState{0.25, 0.125}, sampleState{0.25, 0.125};
                float* out = inPlace ? src.data() : dst.data();
                render(&ws, &blockState, src.data(), out, n);
                ASSERT_TRUE(src.Intact() && dst.Intact()) << build << " " << n;
                for (int32_t i = 0; i < n; ++i) {
                  const float expected = sample(&ws, &sampleState, in[i]);
                  ASSERT_NEAR(out[i], expected, 2e-6f + 2e-6f * std::fabs(expected))
                      << build << " type " << type << " " << form.name << " square " << square << " amount "
                      << amount << " n " << n << " at " << i << " input " << in[i];
                }
                if (!inPlace && n > 0) {
                  EXPECT_NE(dst[0], 7.0f);
                } else if (n <= 0) {
                  EXPECT_EQ(dst.Values(), std::vector<float>());
                }
                EXPECT_NEAR(blockState.PreviousInput, sampleState.PreviousInput, 1e-12);
                EXPECT_NEAR(blockState.PreviousIntegral(), sampleState.PreviousIntegral(), 1e-9);
                if (!form.antiAliased || n <= 0) {
                  EXPECT_EQ(blockState.PreviousInput, 0.25);
                  EXPECT_EQ(blockState.PreviousIntegral(), 0.125);
                }
              }
            }
          }
        }
      });
    }
  }
}

// Blocks longer than the renderers' internal chunks, with a constant run
// (the midpoint path) across a chunk boundary: every form stays with the
// per-sample function, and the antiderivative form gives the same bits
// and state whether the block comes in one call or in pieces of any size.
TEST_F(WaveshaperTest, LongBlocksCarryAcrossTheRenderersChunks) {
  constexpr int32_t kLength = 1100;
  for (int32_t type : kClippingTypes) {
    for (const Form& form : kForms) {
      ZWaveshaper ws = Configured(type, form.drive, form.antiAliased, 0.8f, 0.3f);
      std::vector<float> in = Inputs(kLength, 40 + type, ws.drive);
      std::fill(in.begin() + 120, in.begin() + 140, 0.45f);
      std::vector<float> whole(kLength);
      WaveshaperChannelState wholeState{}, sampleState{};
      ws.RenderBlock(&wholeState, in.data(), whole.data(), kLength);
      for (int32_t i = 0; i < kLength; ++i) {
        const float expected = ws.ProcessSample(&sampleState, in[i]);
        ASSERT_NEAR(whole[i], expected, 2e-6f + 2e-6f * std::fabs(expected))
            << "type " << type << " " << form.name << " at " << i;
      }
      if (!form.antiAliased) continue;
      std::vector<float> pieces(kLength);
      WaveshaperChannelState piecesState{};
      int32_t size = 1;
      for (int32_t at = 0; at < kLength; at += size, size = size * 5 % 263 + 1) {
        const int32_t n = std::min(size, kLength - at);
        ws.RenderBlock(&piecesState, in.data() + at, pieces.data() + at, n);
      }
      EXPECT_EQ(std::memcmp(pieces.data(), whole.data(), sizeof(float) * kLength), 0) << "type " << type;
      EXPECT_EQ(piecesState.PreviousInput, wholeState.PreviousInput) << "type " << type;
      EXPECT_EQ(piecesState.PreviousIntegral(), wholeState.PreviousIntegral()) << "type " << type;
    }
  }
}

using Selector = WaveshaperRenderer (*)(bool antiAliased, bool hasThreshold, bool folded, int32_t type);

// The selector of every build this program runs, the SSE build's first.
std::vector<std::pair<Selector, const char*>> EveryBuild() {
  std::vector<std::pair<Selector, const char*>> builds;
  kerneltest::ForEachBuild(zkernel::SelectWaveshaperRenderer,
                           [&](Selector select, const char* build) { builds.emplace_back(select, build); });
  return builds;
}

// A block whose last step takes its mean from its two ends (a quiet one,
// or one passed through unmixed) may leave the antiderivative there
// pending. Read, it is what the SSE build forms at once, bit for bit; and
// every reader gets from the pending state what it gets from the same
// state with that value formed: the next block of every curve in every
// build (the type or the level changed between blocks), the unmixed
// pass-through and the block after it, and the per-sample function, on a
// next block whose first step leaves full scale, takes a long step inside
// (too long for the rational tanh's step form) or stays quiet. A reader
// that took the pending state's stored value for the antiderivative would
// read NaN.
TEST_F(WaveshaperTest, PendingAntiderivativeReadsAsFormedAtOnce) {
  constexpr int32_t kBlock = 32;
  constexpr float kMix = 0.8f;
  const std::vector<float> quiet = testsupport::Sine(2 * kBlock, 440.0, 48000.0, 0.3);
  struct Next {
    const char* name;
    float first, second, amplitude;  // amplitude 0: the quiet sine goes on
  };
  const Next kNext[] = {
      {"leaves full scale", 1.5f, -1.2f, 1.5f},
      {"long step inside", -0.95f, 0.9f, 0.9f},
      {"stays quiet", 0.0f, 0.0f, 0.0f},
  };
  const auto builds = EveryBuild();
  const Selector sse = builds.front().first;
  int32_t pendingCases = 0;
  for (int32_t type : kClippingTypes) {
    for (float producerMix : {kMix, 0.0f}) {
      ZWaveshaper producer = Configured(type, 0.0, true, producerMix, 0.3f);
      std::vector<float> out(kBlock);
      WaveshaperChannelState formed{};
      sse(true, false, false, type)(&producer, &formed, quiet.data(), out.data(), kBlock);
      ASSERT_EQ(formed.PendingIntegral, nullptr) << "type " << type;
      for (const auto& [select, build] : builds) {
        const std::string what = std::string(build) + " type " + std::to_string(type) +
                                 (producerMix == 0.0f ? " unmixed" : " quiet");
        WaveshaperChannelState left{};
        select(true, false, false, type)(&producer, &left, quiet.data(), out.data(), kBlock);
        if (select != sse && producerMix != 0.0f && (type == 0 || type == 5)) {
          ASSERT_NE(left.PendingIntegral, nullptr) << what << ": the step forms' quiet block leaves F pending";
        }
        pendingCases += left.PendingIntegral != nullptr ? 1 : 0;
        EXPECT_TRUE(waveshapertest::SameChannelState(left, formed)) << what;
        WaveshaperChannelState formedCopy = left;
        formedCopy.SetPreviousIntegral(left.PreviousIntegral());
        for (const Next& next : kNext) {
          std::vector<float> in(quiet.begin() + kBlock, quiet.end());
          if (next.amplitude != 0.0f) {
            in = kerneltest::Random<float>(kBlock, 17, -next.amplitude, next.amplitude);
            in[0] = next.first;
            in[1] = next.second;
          }
          for (int32_t readerType : kClippingTypes) {
            ZWaveshaper reader = Configured(readerType, 0.0, true, kMix, 0.3f);
            const auto expectSame = [&](const auto& run, const std::string& how) {
              WaveshaperChannelState fromPending = left, fromFormed = formedCopy;
              std::vector<float> pendingOut(kBlock), formedOut(kBlock);
              run(&fromPending, pendingOut.data());
              run(&fromFormed, formedOut.data());
              const std::string label = what + ", then " + next.name + " through type " +
                                        std::to_string(readerType) + " " + how;
              EXPECT_EQ(std::memcmp(pendingOut.data(), formedOut.data(), sizeof(float) * kBlock), 0) << label;
              EXPECT_TRUE(waveshapertest::SameChannelState(fromPending, fromFormed)) << label;
            };
            for (const auto& [readerSelect, readerBuild] : builds) {
              const WaveshaperRenderer render = readerSelect(true, false, false, readerType);
              expectSame([&](WaveshaperChannelState* s, float* o) { render(&reader, s, in.data(), o, kBlock); },
                         readerBuild);
              expectSame(
                  [&](WaveshaperChannelState* s, float* o) {
                    reader.amount = 0.0f;
                    render(&reader, s, in.data(), o, kBlock);
                    reader.amount = kMix;
                    render(&reader, s, in.data(), o, kBlock);
                  },
                  std::string(readerBuild) + " unmixed, then mixed");
            }
            expectSame(
                [&](WaveshaperChannelState* s, float* o) {
                  for (int32_t i = 0; i < kBlock; ++i) o[i] = reader.ProcessSample(s, in[i]);
                },
                "per sample");
          }
        }
      }
    }
  }
  if (builds.size() > 1) {
    EXPECT_GT(pendingCases, 0);
  }
}

// Within one block, a chunk that starts beyond full scale after a quiet
// chunk (whose last F is left pending) gives the bits and state of the
// same samples in pieces that end at the chunk boundary, in every build.
TEST_F(WaveshaperTest, PendingAntiderivativeCarriesAcrossTheRenderersChunks) {
  constexpr int32_t kLength = 200, kQuiet = 128;
  std::vector<float> in = testsupport::Sine(kLength, 440.0, 48000.0, 0.3);
  const std::vector<float> loud = kerneltest::Random<float>(kLength - kQuiet, 23, -1.5f, 1.5f);
  std::copy(loud.begin(), loud.end(), in.begin() + kQuiet);
  in[kQuiet] = 1.5f;
  for (int32_t type : kClippingTypes) {
    const ZWaveshaper ws = Configured(type, 0.0, true, 0.8f, 0.3f);
    for (const auto& [select, build] : EveryBuild()) {
      const WaveshaperRenderer render = select(true, false, false, type);
      std::vector<float> whole(kLength), pieces(kLength);
      WaveshaperChannelState wholeState{}, piecesState{};
      render(&ws, &wholeState, in.data(), whole.data(), kLength);
      render(&ws, &piecesState, in.data(), pieces.data(), kQuiet);
      render(&ws, &piecesState, in.data() + kQuiet, pieces.data() + kQuiet, kLength - kQuiet);
      EXPECT_EQ(std::memcmp(whole.data(), pieces.data(), sizeof(float) * kLength), 0) << build << " type " << type;
      EXPECT_TRUE(waveshapertest::SameChannelState(wholeState, piecesState)) << build << " type " << type;
    }
  }
}

TEST_F(WaveshaperTest, SelectorCoversNineTypesAndSharesTheFolderCurves) {
  for (bool aa : {false, true}) {
    for (bool threshold : {false, true}) {
      for (bool folded : {false, true}) {
        auto pick = [&](int32_t type) { return zkernel::SelectWaveshaperRenderer(aa, threshold, folded, type); };
        for (int32_t type : {9, 10, -1, -100, std::numeric_limits<int32_t>::max()}) EXPECT_EQ(pick(type), nullptr);
        EXPECT_EQ(pick(1), pick(7));
        EXPECT_EQ(pick(6), pick(8));
        for (int32_t a = 0; a <= 6; ++a) {
          for (int32_t b = a + 1; b <= 6; ++b) EXPECT_NE(pick(a), pick(b)) << a << " " << b;
        }
      }
    }
  }
  // Anti-aliasing overrides the other two options.
  EXPECT_EQ(zkernel::SelectWaveshaperRenderer(true, true, true, 4), zkernel::SelectWaveshaperRenderer(true, false, false, 4));
  EXPECT_NE(zkernel::SelectWaveshaperRenderer(false, true, true, 4), zkernel::SelectWaveshaperRenderer(false, true, false, 4));
}

TEST_F(WaveshaperTest, ClippingTypesReachExactlyFullScale) {
  for (int32_t type : kClippingTypes) {
    ZWaveshaper ws = Configured(type, 0.0, false);
    struct Case {
      float in;
      float out;
    };
    for (const Case c : {Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}, Case{2.5f, 1.0f}, Case{-2.5f, -1.0f}}) {
      EXPECT_EQ(ws.ProcessSample(nullptr, c.in), c.out) << type;
      float block[5] = {c.in, c.in, c.in, c.in, c.in};  // four lanes and the remainder
      ws.RenderBlock(nullptr, block, block, 5);
      for (float y : block) EXPECT_EQ(y, c.out) << type;
    }
    // The curve itself also ends at 1 as it reaches full scale.
    EXPECT_NEAR(ws.ProcessSample(nullptr, 0.99999f), 1.0f, 1e-4f) << type;
  }
}

TEST_F(WaveshaperTest, ConfigurationOfTheCurve) {
  struct Case {
    int32_t type;
    double drive;
    bool aa;
    float scaledPre, scaledPost, curveEnd, gain;
  };
  const float sin1 = std::sin(1.5707964f) * 0.63661975f;
  const Case cases[] = {
      {0, 0.0, false, 1.5707964f, 0.63661975f, sin1, 1.0f / sin1},
      {0, 0.0, true, 1.5707964f, 0.63661975f, sin1, 1.0f / sin1 * 0.63661975f},
      {2, 0.0, false, 1.0f, 0.5f, 0.5f, 2.0f},
      {3, 0.0, false, 1.0f, 1.0f, 0.5f, 2.0f},
      {3, 0.5, false, 2.0f, 0.5f, 0.25f, 1.0f / 0.75f},
      {5, 0.0, false, 3.0f, 0.33333334f, 0.33333334f, 3.0f},
      {2, 1.0, false, 1.0f, 0.0f, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    const ZWaveshaper ws = Configured(c.type, c.drive, c.aa);
    EXPECT_FLOAT_EQ(ws.scaledPre, c.scaledPre) << c.type << " " << c.drive;
    EXPECT_FLOAT_EQ(ws.scaledPost, c.scaledPost) << c.type << " " << c.drive;
    EXPECT_FLOAT_EQ(ws.curveEnd, c.curveEnd) << c.type << " " << c.drive;
    EXPECT_FLOAT_EQ(ws.gain, c.gain) << c.type << " " << c.drive;
    EXPECT_EQ(ws.clipLevel, 1.0f);
  }
  // Folding is capped at 100000 times.
  EXPECT_FLOAT_EQ(Configured(7, 0.5, false).foldScale, 2.0f);
  EXPECT_EQ(Configured(7, 0.9999999, false).foldScale, 100000.0f);
}

TEST_F(WaveshaperTest, DriveIsKeptInsideItsRange) {
  struct Case {
    double drive;
    float stored;
  };
  for (const Case c : {Case{-0.5, 0.0f}, Case{std::numeric_limits<double>::quiet_NaN(), 0.0f}, Case{3.0, 1.0f},
                       Case{0.25, 0.25f}}) {
    const ZWaveshaper ws = Configured(4, c.drive, false);
    EXPECT_EQ(ws.drive, c.stored) << c.drive;
    EXPECT_TRUE(std::isfinite(ws.gain)) << c.drive;
    EXPECT_GE(ws.scaledPost, 0.0f) << c.drive;
  }
}

TEST_F(WaveshaperTest, KneeWithDrive) {
  for (int32_t type : kAllTypes) {
    const ZWaveshaper ws = Configured(type, 0.5, true);
    EXPECT_EQ(ws.antiAliased, 0);
    const float linear = 1.0f / (0.5f + ws.curveEnd);
    EXPECT_FLOAT_EQ(ws.gain, linear) << type;
    for (float x : {0.0f, 0.1f, -0.3f, 0.4999f}) EXPECT_FLOAT_EQ(ws.ProcessSample(nullptr, x), linear * x) << type;
    // Continuous at the knee, from below and above.
    const float below = ws.ProcessSample(nullptr, std::nextafter(0.5f, 0.0f));
    const float at = ws.ProcessSample(nullptr, 0.5f);
    const float above = ws.ProcessSample(nullptr, 0.5001f);
    EXPECT_NEAR(below, at, 1e-6f) << type;
    EXPECT_NEAR(above, at, 2e-4f) << type;
    EXPECT_GT(above, at) << type;
    // Full scale maps to 1.
    EXPECT_NEAR(ws.ProcessSample(nullptr, 0.9999999f), 1.0f, 1e-5f) << type;
  }
}

TEST_F(WaveshaperTest, FoldersFoldBeyondFullScale) {
  for (int32_t type : {7, 8}) {
    const ZWaveshaper ws = Configured(type, 0.0, true);
    EXPECT_EQ(ws.antiAliased, 0) << type;  // folders never anti-alias
    struct Case {
      float in;
      float like;
    };
    for (const Case c : {Case{1.5f, 0.5f}, Case{2.25f, 0.25f}, Case{2.0f, 0.0f}, Case{3.0f, 1.0f},
                         Case{-1.5f, -0.5f}, Case{-2.25f, -0.25f}, Case{1e30f, 0.0f}}) {
      const float expected = ws.ProcessSample(nullptr, c.like);
      EXPECT_FLOAT_EQ(ws.ProcessSample(nullptr, c.in), expected) << type << " " << c.in;
      float block[4] = {c.in, c.in, c.in, c.in};
      ws.RenderBlock(nullptr, block, block, 4);
      EXPECT_NEAR(block[0], expected, 1e-6f) << type << " " << c.in;
    }
    // Full scale gives the top of the curve: folding starts only above 1.
    EXPECT_FLOAT_EQ(ws.ProcessSample(nullptr, 1.0f), 1.0f) << type;
  }
  // With a knee the fold period is 2 * (1 - d): with d = 0.5, 1.25 acts as
  // 0.75, 2 as full scale and 2.5 as the knee.
  const ZWaveshaper knee = Configured(7, 0.5, false);
  EXPECT_FLOAT_EQ(knee.ProcessSample(nullptr, 1.25f), knee.ProcessSample(nullptr, 0.75f));
  EXPECT_FLOAT_EQ(knee.ProcessSample(nullptr, 2.0f), knee.ProcessSample(nullptr, 1.0f));
  EXPECT_FLOAT_EQ(knee.ProcessSample(nullptr, -2.5f), knee.ProcessSample(nullptr, -0.5f));
}

TEST_F(WaveshaperTest, AntiAliasingNeedsNoDriveAClippingTypeTheRequestAndThePermission) {
  struct Case {
    int32_t type;
    double drive;
    bool requested;
    bool allowed;
    uint8_t effective;
  };
  const Case cases[] = {
      {0, 0.0, true, true, 1},  {6, 1e-9, true, true, 1},  {0, 0.3, true, true, 0},
      {7, 0.0, true, true, 0},  {8, 0.0, true, true, 0},   {4, 0.0, false, true, 0},
      {4, 0.0, true, false, 0},
  };
  for (const Case& c : cases) {
    ZWaveshaper::SetAntiAliasingAllowed(c.allowed);
    ZWaveshaper ws;
    ws.SetType(c.type, c.drive, c.requested);
    EXPECT_EQ(ws.antiAliased, c.effective) << c.type << " " << c.drive;
    // Without anti-aliasing the state is ignored.
    WaveshaperChannelState state{};
    ws.ProcessSample(&state, 0.7f);
    EXPECT_EQ(state.PreviousInput != 0.0, c.effective == 1) << c.type;
  }
  // The permission is read on every configuration.
  ZWaveshaper ws;
  ZWaveshaper::SetAntiAliasingAllowed(false);
  ws.SetType(2, 0.0, true);
  EXPECT_EQ(ws.antiAliased, 0);
  ZWaveshaper::SetAntiAliasingAllowed(true);
  ws.SetType(2, 0.0, true);
  EXPECT_EQ(ws.antiAliased, 1);
}

TEST_F(WaveshaperTest, AntiAliasedConstantInputTakesTheMidpointAndMatchesThePlainCurve) {
  for (int32_t type : kClippingTypes) {
    const ZWaveshaper aa = Configured(type, 0.0, true);
    const ZWaveshaper plain = Configured(type, 0.0, false);
    for (float x : {0.4f, -0.8f, 1.0f, 1.7f, -3.0f}) {
      WaveshaperChannelState sampleState{}, blockState{};
      std::vector<float> block(9, x);
      aa.RenderBlock(&blockState, block.data(), block.data(), 9);
      aa.ProcessSample(&sampleState, x);
      for (int i = 1; i < 9; ++i) {
        EXPECT_NEAR(aa.ProcessSample(&sampleState, x), plain.ProcessSample(nullptr, x), 2e-6f) << type << " " << x;
        EXPECT_NEAR(block[i], plain.ProcessSample(nullptr, x), 2e-6f) << type << " " << x;
      }
    }
    // From a zeroed state a first input of 0 gives 0.
    WaveshaperChannelState state{};
    EXPECT_EQ(aa.ProcessSample(&state, 0.0f), 0.0f);
    float zero = 0.0f;
    state = {};
    aa.RenderBlock(&state, &zero, &zero, 1);
    EXPECT_EQ(zero, 0.0f);
  }
}

// Alias energy: every bin away from DC, the 7 kHz fundamental and its third
// harmonic at 21 kHz (the only harmonics below half the rate), relative to
// the fundamental.
double AliasRatio(const ZWaveshaper& ws) {
  constexpr int32_t kSize = 8192;
  constexpr double kRate = 44100.0, kTone = 7000.0;
  const int32_t total = kSize + 2048;
  std::vector<float> signal(total);
  for (int32_t i = 0; i < total; ++i) signal[i] = float(2.0 * std::sin(2.0 * M_PI * kTone * i / kRate));
  WaveshaperChannelState state{};
  for (int32_t i = 0; i < total; i += 512) ws.RenderBlock(&state, signal.data() + i, signal.data() + i, 512);
  std::vector<double> frame(signal.end() - kSize, signal.end());
  zvec::ApplyHannWindow(frame.data(), kSize);
  std::vector<double> spectrum(kSize + 2);
  ZRealFFT<double> fft(kSize);
  fft.Forward(frame.data(), spectrum.data(), ZFFTLayout::CCS);
  const double binHz = kRate / kSize;
  double tone = 0.0, alias = 0.0;
  for (int32_t k = 0; k <= kSize / 2; ++k) {
    const double power = spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1];
    const double hz = k * binHz;
    if (std::fabs(hz - kTone) < 20 * binHz) {
      tone += power;
    } else if (hz > 20 * binHz && std::fabs(hz - 3 * kTone) >= 20 * binHz) {
      alias += power;
    }
  }
  return alias / tone;
}

TEST_F(WaveshaperTest, AntiAliasingLowersTheAliasesOfADrivenTone) {
  for (int32_t type : kClippingTypes) {
    const double plain = AliasRatio(Configured(type, 0.0, false));
    const double aa = AliasRatio(Configured(type, 0.0, true));
    EXPECT_GT(plain, 0.0) << type;
    // At least 10 dB less alias energy (about 14 to 17 dB here).
    EXPECT_LT(aa, plain * 0.1) << type << ": " << 10 * std::log10(aa) << " dB against " << 10 * std::log10(plain);
  }
}

TEST_F(WaveshaperTest, MixAndEvenTerm) {
  for (int32_t type : kAllTypes) {
    for (double drive : {0.0, 0.4}) {
      ZWaveshaper ws = Configured(type, drive, false, 0.0f, 0.7f);
      const std::vector<float> in = Inputs(17, 5, ws.drive);
      std::vector<float> out(17);
      ws.RenderBlock(nullptr, in.data(), out.data(), 17);
      EXPECT_EQ(out, in) << type;  // a mix of 0 is the dry signal
      for (float x : in) EXPECT_EQ(ws.ProcessSample(nullptr, x), x);

      // A squareAmount at or below 1e-8 adds nothing.
      ws.amount = 1.0f;
      ws.squareAmount = 0.0f;
      std::vector<float> none(17), tiny(17);
      ws.RenderBlock(nullptr, in.data(), none.data(), 17);
      ws.squareAmount = 1e-9f;
      ws.RenderBlock(nullptr, in.data(), tiny.data(), 17);
      EXPECT_EQ(none, tiny) << type;

      // The shaped part is odd; the even term keeps its sign.
      ws.squareAmount = 0.0f;
      for (float x : {0.3f, 0.7f, 1.4f}) EXPECT_EQ(ws.ProcessSample(nullptr, -x), -ws.ProcessSample(nullptr, x));
      ws.squareAmount = 0.5f;
      for (float x : {0.3f, 0.7f}) {
        const float plus = ws.ProcessSample(nullptr, x), minus = ws.ProcessSample(nullptr, -x);
        ws.squareAmount = 0.0f;
        const float odd = ws.ProcessSample(nullptr, x);
        ws.squareAmount = 0.5f;
        EXPECT_NEAR(plus - odd, minus + odd, 1e-6f) << type << " " << x;
        EXPECT_GE(plus - odd, 0.0f);
      }
    }
  }
}

// Signal inside full scale, where the anti-aliased form takes whole
// chunks in lanes, with one sample beyond it in the middle chunk: the block
// in one call gives the bits of the block one sample per call and stays
// with the per-sample function.
TEST_F(WaveshaperTest, AntiAliasedChunksInsideFullScaleKeepTheOneSampleBits) {
  constexpr int32_t kLength = 301;
  for (int32_t type : kClippingTypes) {
    const ZWaveshaper ws = Configured(type, 0.0, true, 0.75f, 1.0f);
    std::vector<float> in = kerneltest::Random<float>(kLength, 90 + type, -0.99f, 0.99f);
    in[150] = 1.5f;
    std::vector<float> whole(kLength), single(kLength);
    WaveshaperChannelState wholeState{}, singleState{}, sampleState{};
    ws.RenderBlock(&wholeState, in.data(), whole.data(), kLength);
    for (int32_t i = 0; i < kLength; ++i) {
      ws.RenderBlock(&singleState, in.data() + i, single.data() + i, 1);
      const float expected = ws.ProcessSample(&sampleState, in[i]);
      ASSERT_NEAR(whole[i], expected, 2e-6f + 2e-6f * std::fabs(expected)) << "type " << type << " at " << i;
    }
    EXPECT_EQ(std::memcmp(whole.data(), single.data(), sizeof(float) * kLength), 0) << "type " << type;
    EXPECT_TRUE(waveshapertest::SameChannelState(wholeState, singleState)) << "type " << type;
  }
}

// The same bits, or both NaN.
bool SameSample(float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; }

// The antiderivative form at a mix of exactly 0 gives the dry signal bit
// for bit and leaves the state a mixed render leaves. Where the shaped
// part still shows, it gives what the per-sample function gives: the sign
// of a -0 output, NaN from an infinity, a sample beyond 1000 and a state
// whose integral is far from its input.
TEST_F(WaveshaperTest, AntiAliasedRenderAtAMixOfZero) {
  struct Case {
    const char* name;
    float special;
    WaveshaperChannelState state;
    bool dry;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case kCases[] = {
      {"audio", 0.5f, {0.25, 0.125}, true},
      {"negative zero", -0.0f, {0.25, 0.125}, false},
      {"infinity", -inf, {0.25, 0.125}, false},
      {"beyond 1000", 2000.0f, {0.25, 0.125}, false},
      {"distant state", 0.5f, {0.25, 1e300}, false},
  };
  for (int32_t type : kClippingTypes) {
    ZWaveshaper ws = Configured(type, 0.0, true, 0.0f, 0.5f);
    const ZWaveshaper::SampleFunction sample = ZWaveshaper::SelectSampleFunction(true, false, false, type);
    kerneltest::ForEachBuild(zkernel::SelectWaveshaperRenderer, [&](auto select, const char* build) {
      const WaveshaperRenderer render = select(true, false, false, type);
      for (const Case& c : kCases) {
        for (int32_t n : {1, 7, 33}) {
          std::vector<float> in = Inputs(n, 60 + n, 0.0f);
          in[static_cast<size_t>(n / 2)] = c.special;
          // The test inputs hold a -0 (the negated drive); the dry case has none.
          if (c.dry) std::replace(in.begin(), in.end(), -0.0f, 0.0f);
          std::vector<float> out(static_cast<size_t>(n));
          WaveshaperChannelState state = c.state, sampleState = c.state, mixedState = c.state;
          ws.amount = 0.0f;
          render(&ws, &state, in.data(), out.data(), n);
          for (int32_t i = 0; i < n; ++i) {
            const float expected = sample(&ws, &sampleState, in[i]);
            ASSERT_TRUE(SameSample(out[i], expected)) << build << " type " << type << " " << c.name << " n " << n
                                                      << " at " << i << ": " << out[i] << " against " << expected;
            if (c.dry) {
              ASSERT_TRUE(SameSample(out[i], in[i])) << build << " type " << type << " at " << i;
            }
          }
          if (!c.dry) continue;
          std::vector<float> mixed(static_cast<size_t>(n));
          ws.amount = 0.6f;
          render(&ws, &mixedState, in.data(), mixed.data(), n);
          EXPECT_TRUE(waveshapertest::SameChannelState(state, mixedState)) << build << " type " << type << " n " << n;
          // In place too.
          std::vector<float> same = in;
          state = c.state;
          ws.amount = 0.0f;
          render(&ws, &state, same.data(), same.data(), n);
          EXPECT_EQ(same, in) << build << " type " << type;
          EXPECT_TRUE(waveshapertest::SameChannelState(state, mixedState)) << build << " type " << type;
        }
      }
    });
  }
}

// A NaN sample in the anti-aliased form spoils itself and the step after
// it; the samples beyond it are shaped as ever, from their own values.
TEST_F(WaveshaperTest, AntiAliasedRenderRecoversAfterANaN) {
  for (int32_t type : kClippingTypes) {
    const ZWaveshaper ws = Configured(type, 0.0, true, 0.8f, 0.3f);
    const ZWaveshaper::SampleFunction sample = ZWaveshaper::SelectSampleFunction(true, false, false, type);
    kerneltest::ForEachBuild(zkernel::SelectWaveshaperRenderer, [&](auto select, const char* build) {
      const WaveshaperRenderer render = select(true, false, false, type);
      for (int32_t at : {0, 3, 30}) {
        std::vector<float> in = Inputs(40, 80 + at, 0.0f);
        in[static_cast<size_t>(at)] = std::numeric_limits<float>::quiet_NaN();
        std::vector<float> out(in.size());
        WaveshaperChannelState state{}, sampleState{};
        render(&ws, &state, in.data(), out.data(), static_cast<int32_t>(in.size()));
        for (size_t i = 0; i < in.size(); ++i) {
          const float expected = sample(&ws, &sampleState, in[i]);
          if (i <= static_cast<size_t>(at) + 1) continue;
          ASSERT_NEAR(out[i], expected, 2e-6f + 2e-6f * std::fabs(expected))
              << build << " type " << type << " NaN at " << at << ", sample " << i;
        }
        EXPECT_TRUE(std::isnan(out[static_cast<size_t>(at)])) << build << " type " << type;
        EXPECT_NEAR(state.PreviousIntegral(), sampleState.PreviousIntegral(), 1e-9) << build << " type " << type;
      }
    });
  }
}

// The curves whose step inside full scale has a form without cancellation
// (the sine's always, the rational tanh's for short steps): their step
// mean, the one the renderers take, against the exact mean in long
// double, formed without cancellation, in ULPs of the float the renderers
// make of it; beside it the form they took before everywhere, the
// difference of antiderivatives in double (SLEEF's cosine or logarithm),
// which loses digits where steps are small and the signal quiet.
struct StepCurve {
  const char* name;
  int32_t type;
  double k;
  long double (*exact)(double p, double c);
  double (*replaced)(double p, double c);
  bool (*form)(double p, double c, double* mean);
};

long double ExactSineMean(double p, double c) {
  const long double m = (static_cast<long double>(p) + c) / 2, h = (static_cast<long double>(c) - p) / 2;
  return sinl(m) * sinl(h) / h;
}

double ReplacedSineMean(double p, double c) {
  const double pc[2] = {p, c};
  double cosines[2];
  zvmath::Cos(pc, cosines, 2);
  return ((1.0 - cosines[1]) - (1.0 - cosines[0])) / (c - p);
}

bool SineMean(double p, double c, double* mean) {
  *mean = zwaveshaper::SineStepSlope(p, c);
  return true;
}

// (c + p)/18 + (4/3) (ln(c^2 + 3) - ln(p^2 + 3)) / (c - p).
long double ExactRationalTanhMean(double p, double c) {
  const long double d = static_cast<long double>(c) - p, sum = static_cast<long double>(c) + p;
  return sum / 18 + 4.0L / 3.0L * log1pl(d * sum / (static_cast<long double>(p) * p + 3)) / d;
}

double ReplacedRationalTanhMean(double p, double c) {
  const double pc[2] = {9.0 * p * p + 27.0, 9.0 * c * c + 27.0};
  double logs[2];
  zvmath::Log(pc, logs, 2);
  const auto F = [](double u, double logarithm) {
    return ((0.05555555555555555 * u) * u + 1.3333333333333333 * logarithm) - 4.394449155;
  };
  return (F(c, logs[1]) - F(p, logs[0])) / (c - p);
}

bool RationalTanhMean(double p, double c, double* mean) { return zwaveshaper::RationalTanhStepSlope(p, c, mean); }

constexpr StepCurve kStepCurves[] = {
    {"sine", 0, 1.5707963267948966, ExactSineMean, ReplacedSineMean, SineMean},
    {"rational tanh", 5, 3.0, ExactRationalTanhMean, ReplacedRationalTanhMean, RationalTanhMean},
};

// Over slowly moving, quiet, nearly constant and fast signals, the step
// mean (the form where it applies, else as before) rounds as the exact mean
// does, within 0.5 ULP, and is never worse than before; the quiet signals
// show what the old form lost. Where a step takes its form, the renderer
// gives the per-sample function's bits.
TEST_F(WaveshaperTest, StepMeansRoundAsTheExactMeanOnSlowAndFastSignals) {
  constexpr int32_t kLength = 4800;
  constexpr double kRate = 48000.0;
  struct Signal {
    const char* name;
    double hz, amplitude, offset, noise;
    bool oldFormCancels;  // the replaced form is off by more than 2 ULPs somewhere
  };
  const Signal kSignals[] = {
      {"slow sine", 20.0, 0.5, 0.0, 0.0, false},
      {"quiet slow sine", 50.0, 1e-3, 0.0, 0.0, true},
      {"nearly constant, quiet", 0.0, 0.0, 1e-3, 1e-7, true},
      {"nearly constant", 0.0, 0.0, 0.6, 1e-6, false},
      {"fast sine", 5000.0, 0.95, 0.0, 0.0, false},
      {"noise inside full scale", 0.0, 0.0, 0.0, 1.0, false},
  };
  for (const StepCurve& curve : kStepCurves) {
    for (const Signal& sig : kSignals) {
      std::vector<float> in = testsupport::Sine(kLength, sig.hz, kRate, sig.amplitude);
      const std::vector<float> noise = kerneltest::Random<float>(kLength, 7, -1.0f, 1.0f);
      for (int32_t i = 0; i < kLength; ++i) in[i] = static_cast<float>(in[i] + sig.offset + sig.noise * noise[i]);
      long double newMax = 0, oldMax = 0, newSquares = 0, oldSquares = 0;
      int32_t steps = 0, formed = 0;
      std::vector<bool> takesForm(in.size(), false);
      for (int32_t i = 1; i < kLength; ++i) {
        const double p = curve.k * static_cast<double>(in[i - 1]), c = curve.k * static_cast<double>(in[i]);
        if (!(std::fabs(c - p) > 1e-10)) continue;
        const long double exact = curve.exact(p, c);
        const double old = curve.replaced(p, c);
        double mean = old;
        if (curve.form(p, c, &mean)) {
          takesForm[i] = true;
          ++formed;
        }
        const long double e = testsupport::Ulps(static_cast<float>(mean), exact);
        const long double o = testsupport::Ulps(static_cast<float>(old), exact);
        newMax = std::max(newMax, e);
        oldMax = std::max(oldMax, o);
        newSquares += e * e;
        oldSquares += o * o;
        ++steps;
      }
      ASSERT_GT(steps, kLength / 2) << curve.name << ", " << sig.name;
      const long double newRms = sqrtl(newSquares / steps), oldRms = sqrtl(oldSquares / steps);
      std::printf("%-13s %-24s ULPs: %5.1f%% of steps formed, max %.3Lf rms %.3Lf; before max %.3Lf rms %.3Lf\n",
                  curve.name, sig.name, 100.0 * formed / steps, newMax, newRms, oldMax, oldRms);
      EXPECT_LE(newMax, 0.501L) << curve.name << ", " << sig.name;
      EXPECT_LE(newMax, oldMax + 0.001L) << curve.name << ", " << sig.name;
      EXPECT_LE(newRms, oldRms + 0.001L) << curve.name << ", " << sig.name;
      EXPECT_EQ(oldMax > 2.0L, sig.oldFormCancels) << curve.name << ", " << sig.name << ": " << oldMax;

      ZWaveshaper ws = Configured(curve.type, 0.0, true, 0.9f, 0.3f);
      std::vector<float> block(in.size());
      WaveshaperChannelState blockState{}, sampleState{};
      ws.RenderBlock(&blockState, in.data(), block.data(), kLength);
      // The SSE build gives the per-sample function's bits; a wide build
      // fuses the output stage's two multiply-adds, within 4 ulps of the
      // larger of input and output.
      const bool sseBuild = ws.renderBlock == kerneltest::Build(zkernel::SelectWaveshaperRenderer, ZCpuTier::SSE)(
                                                  true, false, false, curve.type);
      for (int32_t i = 0; i < kLength; ++i) {
        const float expected = ws.ProcessSample(&sampleState, in[i]);
        if (!takesForm[i]) continue;
        if (sseBuild) {
          ASSERT_TRUE(SameSample(block[i], expected))
              << curve.name << ", " << sig.name << " at " << i << ": " << block[i] << " against " << expected;
        } else {
          const float scale = std::max(std::fabs(expected), std::fabs(in[i]));
          ASSERT_LE(std::fabs(block[i] - expected), 4.0f * (std::nextafter(scale, INFINITY) - scale))
              << curve.name << ", " << sig.name << " at " << i << ": " << block[i] << " against " << expected;
        }
      }
    }
  }
}

TEST_F(WaveshaperTest, OtherTypesPassThrough) {
  for (int32_t type : {9, -1, 1000}) {
    ZWaveshaper ws = Configured(type, 0.3, true, 0.5f, 0.5f);
    EXPECT_EQ(ws.gain, 1.0f);
    EXPECT_EQ(ws.curveEnd, 1.0f);
    EXPECT_EQ(ws.clipLevel, 1.0f);
    const std::vector<float> in = Inputs(9, 1, 0.3f);
    kerneltest::Guarded<float> out(9);
    ws.RenderBlock(nullptr, in.data(), out.data(), 9);
    EXPECT_TRUE(out.Intact());
    EXPECT_EQ(out.Values(), in);
    std::vector<float> same = in;
    ws.RenderBlock(nullptr, same.data(), same.data(), 9);
    EXPECT_EQ(same, in);
    for (float x : in) EXPECT_EQ(ws.ProcessSample(nullptr, x), x);
    ws.ProcessRamped(nullptr, in.data(), same.data(), 9, 0.0, 0.1);
    EXPECT_EQ(same, in);
  }
}

int gRenderCalls = 0;
void CountingRenderer(const ZWaveshaper*, WaveshaperChannelState*, const float* in, float* out, int32_t n) {
  ++gRenderCalls;
  for (int32_t i = 0; i < n; ++i) out[i] = in[i] + 1.0f;
}

TEST_F(WaveshaperTest, ProcessRampedUsesTheRendererOnlyWhileTheAmountStands) {
  ZWaveshaper ws = Configured(4, 0.0, false);
  ws.renderBlock = &CountingRenderer;
  gRenderCalls = 0;
  std::vector<float> in(20, 0.5f), out(20);
  ws.ProcessRamped(nullptr, in.data(), out.data(), 20, 0.75, 1e-11);
  EXPECT_EQ(gRenderCalls, 1);
  EXPECT_EQ(ws.amount, 0.75f);
  EXPECT_EQ(out[19], 1.5f);

  // A moving amount goes sample by sample; the last value stays.
  for (bool inPlace : {false, true}) {
    for (bool aa : {false, true}) {
      ZWaveshaper ramped = Configured(6, 0.0, aa), reference = Configured(6, 0.0, aa);
      const std::vector<float> x = Inputs(33, 3, 0.0f);
      std::vector<float> y = x;
      WaveshaperChannelState s1{}, s2{};
      ramped.ProcessRamped(&s1, y.data(), inPlace ? y.data() : out.data(), 20, 0.0, 0.05);
      const float* result = inPlace ? y.data() : out.data();
      double a = 0.0;
      for (int i = 0; i < 20; ++i) {
        reference.amount = float(a);
        EXPECT_EQ(result[i], reference.ProcessSample(&s2, x[i])) << i;
        a += 0.05;
      }
      EXPECT_FLOAT_EQ(ramped.amount, 0.95f);
      EXPECT_EQ(s1.PreviousInput, s2.PreviousInput);
    }
  }
}

TEST_F(WaveshaperTest, ProcessChannelsAppliesTheInputGainAndTheShaper) {
  const std::vector<float> left = Inputs(33, 21, 0.0f), right = Inputs(33, 22, 0.0f);
  struct Case {
    bool ramped;
    double gainStart, gainStep;
    double amountStep, squareStep;
  };
  const Case cases[] = {
      {false, 1.0, 0.0, 0.0, 0.0},      // copy
      {false, 1.0 + 1e-11, 0.0, 0.0, 0.0},  // still a copy
      {false, 0.5, 0.0, 0.0, 0.0},      // constant gain
      {false, 0.25, 0.03, 0.0, 0.0},    // gain ramp
      {true, 0.8, 0.01, -0.02, 0.01},   // everything moves
  };
  for (const Case& c : cases) {
    for (bool inPlace : {false, true}) {
      for (bool aa : {false, true}) {
        ZWaveshaper ws = Configured(4, 0.0, aa), reference = Configured(4, 0.0, aa);
        std::vector<float> outL(33, 9.0f), outR(33, 9.0f), inL = left, inR = right;
        const float* inputs[] = {inL.data(), inR.data()};
        float* outputs[] = {inPlace ? inL.data() : outL.data(), inPlace ? inR.data() : outR.data()};
        WaveshaperChannelState states[2] = {}, refStates[2] = {};
        ws.ProcessChannels(states, inputs, outputs, 33, 2, c.ramped, 0.9, c.amountStep, c.gainStart, c.gainStep,
                           0.2, c.squareStep);
        for (int ch = 0; ch < 2; ++ch) {
          const std::vector<float>& in = ch == 0 ? left : right;
          double a = 0.9, g = c.gainStart, q = 0.2;
          for (int i = 0; i < 33; ++i) {
            reference.amount = float(a);
            reference.squareAmount = float(q);
            float x;
            if (c.ramped) {
              x = float(g) * in[i];
              a += c.amountStep;
              q += c.squareStep;
            } else if (std::fabs(c.gainStep) >= 1e-10) {
              x = float(c.gainStart + i * c.gainStep) * in[i];
            } else if (std::fabs(c.gainStart - 1.0) >= 1e-10) {
              x = float(c.gainStart) * in[i];
            } else {
              x = in[i];
            }
            g += c.gainStep;
            EXPECT_NEAR(outputs[ch][i], reference.ProcessSample(&refStates[ch], x), 4e-6f)
                << c.ramped << " " << c.gainStart << " ch " << ch << " at " << i;
          }
        }
        EXPECT_NEAR(states[1].PreviousInput, refStates[1].PreviousInput, 1e-12);
        if (!c.ramped) {
          EXPECT_EQ(ws.amount, 0.9f);
          EXPECT_EQ(ws.squareAmount, 0.2f);
        }
      }
    }
  }
}

TEST_F(WaveshaperTest, ProcessChannelsWithNothingToDo) {
  ZWaveshaper ws = Configured(0, 0.0, false);
  std::vector<float> in(8, 0.5f), out(8, 9.0f);
  const float* inputs[] = {in.data()};
  float* outputs[] = {out.data()};
  for (bool ramped : {false, true}) {
    ws.ProcessChannels(nullptr, inputs, outputs, 8, 0, ramped, 0.5, 0.0, 1.0, 0.0, 0.0, 0.0);
    ws.ProcessChannels(nullptr, inputs, outputs, 0, 1, ramped, 0.5, 0.0, 1.0, 0.0, 0.0, 0.0);
    ws.ProcessChannels(nullptr, inputs, outputs, -3, 1, ramped, 0.5, 0.0, 1.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(out, std::vector<float>(8, 9.0f));
  }
}

TEST_F(WaveshaperTest, SetTypeSkipsUnchangedConfigurations) {
  ZWaveshaper ws = Configured(5, 0.25, false);
  ws.gain = 123.0f;  // a marker that a new configuration would overwrite
  ws.SetType(5, 0.25, false);
  ws.SetType(5, 0.25 + 1e-12, false);
  ws.SetType(5, 0.25, true);  // drive 0.25 rules anti-aliasing out anyway
  EXPECT_EQ(ws.gain, 123.0f);
  ws.SetType(5, 0.26, false);
  EXPECT_NE(ws.gain, 123.0f);
  ws.gain = 123.0f;
  ws.SetType(6, 0.26, false);
  EXPECT_NE(ws.gain, 123.0f);
  // A fresh waveshaper is already configured as its owners start it.
  ZWaveshaper fresh;
  fresh.gain = 123.0f;
  fresh.SetType(0, 0.0, true);
  EXPECT_EQ(fresh.gain, 123.0f);
  EXPECT_EQ(fresh.antiAliased, 1);
  EXPECT_NE(fresh.renderBlock, nullptr);
}

}  // namespace

}  // namespace waveshaper_test
