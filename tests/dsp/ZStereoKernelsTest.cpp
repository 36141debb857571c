/*
 * Checks the stereo pan, width, sum/difference and swap kernels against plain scalar arithmetic.
 * For the pans the expected result comes from a 2x2 matrix worked out per sample and applied in
 * float, so a kernel has to round as the reference does to pass the exact comparison. Tests whose
 * scale is a refined estimate compare within a small tolerance instead. Two fixtures built with
 * the same length and seed are meant to hold the same data: one goes through the kernel while the
 * other keeps the starting values that the expectation is computed from. A few small cases with
 * hand-computed results back up the random data.
 */
#include "dsp/kernels/ZStereoKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tests/dsp/ZKernelTestSupport.h"

namespace stereo_kernels_test {

namespace {

using kerneltest::Guarded;

// Equal, or both NaN (a NaN pan gives NaN outputs).
bool SameValue(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The first letter names the input channel and the second the output, so rl is the share of the
// right input that lands in the left output.
struct Matrix {
  float ll, rl, lr, rr;
};

// Panning to one side keeps that side at gain g and folds the other input across, so the two
// shares of the folded input add up to g. With g = 1 and p = -0.5 the matrix is {1, 0.5, 0, 0.5},
// and inputs 1, 2 give 2, 1. The pan is not clamped: p = 2 makes ll = -g. A NaN pan fails the
// comparison and takes the second row, whose ll and lr turn both outputs into NaN.
Matrix BalancePan(float g, float p) {
  if (p < 0.0f) return {g, -g * p, 0.0f, (1.0f + p) * g};
  return {(1.0f - p) * g, 0.0f, p * g, g};
}

// The scale runs linearly from 1 at the centre to law at full pan on either side, and multiplies
// the four entries alike. Law 0.7 at pan 0.6 gives c = 1 - 0.3 * 0.6 = 0.82.
Matrix WithLaw(Matrix m, float law, float p) {
  const float c = (law - 1.0f) * std::fabs(p) + 1.0f;
  return {m.ll * c, m.rl * c, m.lr * c, m.rr * c};
}

// A ramp carried in float as the kernels carry it: four-sample groups hold
// start + lane * step and add 4 * step per group; the samples after the last
// whole group restart from start + m * step and add step each.
float RampAt(float start, float step, int32_t k, int32_t n) {
  // For n = 10 this is 8, so samples 8 and 9 belong to the tail. Below four samples it is 0 and
  // the whole ramp is tail.
  const int32_t grouped = n / 4 * 4;
  if (k < grouped) {
    float v = start + static_cast<float>(k % 4) * step;
    // The additions are repeated on purpose: start + k * step rounds differently from a running
    // float sum, and the exact comparisons would then fail in the last bits. Sample 6 of 10 is
    // start + 2 * step plus one group step.
    for (int32_t j = 0; j < k / 4; ++j) v = v + 4.0f * step;
    return v;
  }
  float v = start + static_cast<float>(grouped) * step;
  for (int32_t j = grouped; j < k; ++j) v = v + step;
  return v;
}

// Two input channels, two outputs that start non-zero (so accumulation
// shows), and a gain array, each with guard cells.
struct Stereo {
  // The five arrays take consecutive seeds so that their contents differ from one another. Tests
  // build a second fixture with the same arguments as a snapshot, which needs the contents to
  // depend on n and seed alone.
  explicit Stereo(int32_t n, uint32_t seed = 1)
      : inL(n, kerneltest::Random<float>(n, seed)),
        inR(n, kerneltest::Random<float>(n, seed + 1)),
        outL(n, kerneltest::Random<float>(n, seed + 2)),
        outR(n, kerneltest::Random<float>(n, seed + 3)),
        gain(n, kerneltest::Random<float>(n, seed + 4, 0.0f, 2.0f)) {}

  bool Intact() const { return inL.Intact() && inR.Intact() && outL.Intact() && outR.Intact() && gain.Intact(); }

  // outL/outR as the matrix m(k) of each sample gives them.
  template <class M>
  void Expect(const Stereo& before, M matrixAt, bool accumulate, bool withGain, const char* what) const {
    // The inputs are read from `before`, not from this object, so the expectation does not depend
    // on what the kernel did to its own arrays.
    for (int32_t k = 0; k < inL.size(); ++k) {
      float l = before.inL[k];
      float r = before.inR[k];
      // The gain array scales the inputs ahead of the matrix. Applying it to the finished outputs
      // would be the same on paper but could round differently.
      if (withGain) {
        l = l * before.gain[k];
        r = r * before.gain[k];
      }
      const Matrix m = matrixAt(k);
      float left = l * m.ll + r * m.rl;
      float right = r * m.rr + l * m.lr;
      if (accumulate) {
        // The two products are summed first and the old output is added last. Grouping the three
        // terms another way can change the last bit and fail the exact check.
        left = before.outL[k] + left;
        right = before.outR[k] + right;
      }
      // A failed ASSERT returns from this function alone, so the caller goes on to its next length
      // or option after reporting the first bad sample.
      ASSERT_TRUE(SameValue(outL[k], left)) << what << " k " << k << " acc " << accumulate << " gain " << withGain;
      ASSERT_TRUE(SameValue(outR[k], right)) << what << " k " << k << " acc " << accumulate << " gain " << withGain;
    }
  }

  Guarded<float> inL, inR, outL, outR, gain;
};

// Runs `call(stereo, accumulate, gainArray)` for every length and all four
// option combinations and checks the result against `matrixAt(k, n)`.
template <class Call, class M>
void CheckPanFamily(const char* what, Call call, M matrixAt) {
  for (const int32_t n : kerneltest::kLengths) {
    for (const bool accumulate : {false, true}) {
      for (const bool withGain : {false, true}) {
        // Same length and seed as the fixture below, so this is the state of its arrays ahead of
        // the call.
        const Stereo before(n, 100 + n);
        Stereo s(n, 100 + n);
        // A null gain pointer has to behave as no gain at all, which is why the expectation then
        // skips the multiplication.
        call(s, accumulate, withGain ? s.gain.data() : nullptr);
        EXPECT_TRUE(s.Intact()) << what << " n " << n;
        // The lambda binds n because a ramped matrix depends on the length as well as on k: the
        // place where the tail restarts moves with n.
        s.Expect(before, [&](int32_t k) { return matrixAt(k, n); }, accumulate, withGain, what);
      }
    }
  }
}

TEST(StereoKernels, PanStereoMatchesTheBalanceMatrix) {
  // The pans cover the centre, both sides, both extremes, a value beyond the range and NaN, which
  // passes only through the NaN case of SameValue.
  for (const float pan : {0.0f, 0.3f, 1.0f, -0.4f, -1.0f, 2.0f, NAN}) {
    CheckPanFamily(
        "PanStereo",
        [&](Stereo& s, bool acc, const float* g) {
          zkernel::PanStereo(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), s.inL.size(), 0.8f, pan,
                             acc, g);
        },
        [&](int32_t, int32_t) { return BalancePan(0.8f, pan); });
  }
}

TEST(StereoKernels, PanStereoLawMatchesTheScaledMatrix) {
  // With law 0.7 these pans scale the matrix by 1, 0.82, 0.775 and 0.7, so the centre case must
  // equal the plain pan.
  for (const float pan : {0.0f, 0.6f, -0.75f, 1.0f}) {
    CheckPanFamily(
        "PanStereoLaw",
        [&](Stereo& s, bool acc, const float* g) {
          zkernel::PanStereoLaw(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), s.inL.size(), 1.3f,
                                pan, 0.7f, acc, g);
        },
        [&](int32_t, int32_t) { return WithLaw(BalancePan(1.3f, pan), 0.7f, pan); });
  }
}

TEST(StereoKernels, RampedPansFollowTheirFloatRamps) {
  // Pan ramps that cross the centre inside the vector part and the tail.
  CheckPanFamily(
      "PanStereoRamped",
      [](Stereo& s, bool acc, const float* g) {
        // The pan is about -0.046 at sample 14 and 0.015 at sample 15, so the matrix changes its
        // row inside a group of four when n is at least 16 and in the tail when n is 16 > n > 14.
        zkernel::PanStereoRamped(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), s.inL.size(), 0.2f,
                                 0.037f, -0.9f, 0.061f, acc, g);
      },
      [](int32_t k, int32_t n) { return BalancePan(RampAt(0.2f, 0.037f, k, n), RampAt(-0.9f, 0.061f, k, n)); });
  CheckPanFamily(
      "PanStereoLawRamped",
      [](Stereo& s, bool acc, const float* g) {
        // Here the pan falls, from about 0.005 at sample 15 to -0.048 at sample 16, so the row
        // changes in the other direction and on a group boundary. Gain and law move at the same
        // time.
        zkernel::PanStereoLawRamped(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), s.inL.size(), 1.0f,
                                    -0.01f, 0.8f, -0.053f, 0.3f, 0.021f, acc, g);
      },
      [](int32_t k, int32_t n) {
        // The same ramped pan feeds both the balance matrix and the law scale, so the two cannot
        // disagree about which side a sample is on.
        const float p = RampAt(0.8f, -0.053f, k, n);
        return WithLaw(BalancePan(RampAt(1.0f, -0.01f, k, n), p), RampAt(0.3f, 0.021f, k, n), p);
      });
}

TEST(StereoKernels, RampsWithoutStepEqualTheConstantForms) {
  const int32_t n = 19;
  // The four fixtures share the default seed, so outputs of different calls can be compared
  // directly, even where they accumulate onto the starting values. A length of 19 gives four whole
  // groups and a tail of three.
  Stereo a(n), b(n), c(n), d(n);
  zkernel::PanStereo(a.outL.data(), a.outR.data(), a.inL.data(), a.inR.data(), n, 0.9f, -0.3f, true, nullptr);
  zkernel::PanStereoRamped(b.outL.data(), b.outR.data(), b.inL.data(), b.inR.data(), n, 0.9f, 0.0f, -0.3f, 0.0f,
                           true, nullptr);
  EXPECT_EQ(a.outL.Values(), b.outL.Values());
  EXPECT_EQ(a.outR.Values(), b.outR.Values());
  // The first pair accumulates without a gain array; this one overwrites and uses the gain, so
  // both options are met in both states.
  zkernel::PanStereoLaw(c.outL.data(), c.outR.data(), c.inL.data(), c.inR.data(), n, 0.9f, 0.4f, 0.5f, false,
                        c.gain.data());
  zkernel::PanStereoLawRamped(d.outL.data(), d.outR.data(), d.inL.data(), d.inR.data(), n, 0.9f, 0.0f, 0.4f, 0.0f,
                              0.5f, 0.0f, false, d.gain.data());
  EXPECT_EQ(c.outL.Values(), d.outL.Values());
  EXPECT_EQ(c.outR.Values(), d.outR.Values());
}

TEST(StereoKernels, WorkedPans) {
  struct Case {
    const char* what;
    float pan, law;
    float inL, inR, outL, outR;
  };
  // Law 1 makes the law scale 1 at any of these pans, which reduces the call to the plain pan. In
  // the hard right case with law 0.5 the left input folds over to give 3, and the scale 0.5 turns
  // that into 1.5. Pan 2 gives ll = 1 - 2 = -1 and lr = 2, so inputs 1, 0 become -1, 2.
  const Case cases[] = {
      {"centre passes", 0.0f, 1.0f, 1.0f, 2.0f, 1.0f, 2.0f},
      {"hard right folds left in", 1.0f, 1.0f, 1.0f, 2.0f, 0.0f, 3.0f},
      {"half left", -0.5f, 1.0f, 1.0f, 2.0f, 2.0f, 1.0f},
      {"law leaves the centre", 0.0f, 0.5f, 1.0f, 2.0f, 1.0f, 2.0f},
      {"law halves hard right", 1.0f, 0.5f, 1.0f, 2.0f, 0.0f, 1.5f},
      {"pan 2 turns cLL negative", 2.0f, 1.0f, 1.0f, 0.0f, -1.0f, 2.0f},
  };
  for (const Case& c : cases) {
    float l = c.inL, r = c.inR;
    // The outputs are the inputs here, so the kernel must have read both samples before it stores
    // either result.
    zkernel::PanStereoLaw(&l, &r, &l, &r, 1, 1.0f, c.pan, c.law, false, nullptr);
    EXPECT_FLOAT_EQ(l, c.outL) << c.what;
    EXPECT_FLOAT_EQ(r, c.outR) << c.what;
  }
  float l = 1.0f, r = 2.0f;
  const float half = 0.5f;
  // Accumulating in place adds the scaled input to itself: 1 + 1 * 0.5 = 1.5 and 2 + 2 * 0.5 = 3.
  zkernel::PanStereo(&l, &r, &l, &r, 1, 1.0f, 0.0f, true, &half);
  EXPECT_EQ(l, 1.5f);
  EXPECT_EQ(r, 3.0f);
}

// Over five samples the pan -0.5, -0.25, 0, 0.25, 0.5 takes the left row
// twice and the right row from the centre on.
TEST(StereoKernels, RampedPanSwitchesRowsAtTheCentre) {
  const float inL[5] = {1, 1, 1, 1, 1};
  const float inR[5] = {1, 1, 1, 1, 1};
  float outL[5], outR[5];
  // The start and step are exact in float, so the ramp has no rounding and the results can be
  // compared with EXPECT_EQ. The fifth sample is the one left over after a group of four; its pan
  // is -0.5 + 4 * 0.25 = 0.5.
  zkernel::PanStereoRamped(outL, outR, inL, inR, 5, 1.0f, 0.0f, -0.5f, 0.25f, false, nullptr);
  const float expectL[5] = {1.5f, 1.25f, 1, 0.75f, 0.5f};
  const float expectR[5] = {0.5f, 0.75f, 1, 1.25f, 1.5f};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(outL[k], expectL[k]) << k;
    EXPECT_EQ(outR[k], expectR[k]) << k;
  }
}

TEST(StereoKernels, InPlaceCallsEqualSeparateOutputs) {
  const int32_t n = 23;
  Stereo separate(n), inPlace(n);
  zkernel::PanWidthStereo(separate.outL.data(), separate.outR.data(), separate.inL.data(), separate.inR.data(), n,
                          0.7f, 0.2f, 1.4f, false, separate.gain.data());
  // The results land in inL and inR of this fixture, while its outL and outR stay unused. The
  // length 23 leaves three samples after the last whole group.
  zkernel::PanWidthStereo(inPlace.inL.data(), inPlace.inR.data(), inPlace.inL.data(), inPlace.inR.data(), n, 0.7f,
                          0.2f, 1.4f, false, inPlace.gain.data());
  EXPECT_EQ(separate.outL.Values(), inPlace.inL.Values());
  EXPECT_EQ(separate.outR.Values(), inPlace.inR.Values());
  // Outputs crossed over the inputs: each sample still reads both inputs first.
  Stereo crossed(n);
  const Stereo original(n);
  // The sum is stored over the right input and the difference over the left. Storing one result
  // before loading the other channel would spoil the second.
  zkernel::SumDifference(crossed.inR.data(), crossed.inL.data(), crossed.inL.data(), crossed.inR.data(), n);
  for (int32_t i = 0; i < n; ++i) {
    ASSERT_EQ(crossed.inR[i], original.inL[i] + original.inR[i]) << i;
    ASSERT_EQ(crossed.inL[i], original.inL[i] - original.inR[i]) << i;
  }
}

// The width matrix first, then the balance pan; the equal-power scale is
// an estimate refined once, so it agrees with the exact one to float
// accuracy.
TEST(StereoKernels, PanWidthIsTheWidthThenThePan) {
  for (const float width : {1.0f, 0.0f, 0.5f, 2.0f, -1.0f}) {
    for (const float pan : {0.0f, -0.6f, 0.9f}) {
      const int32_t n = 9;
      Stereo s(n);
      const Stereo before(n);
      zkernel::PanWidthStereo(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), n, 1.2f, pan, width, true,
                              nullptr);
      // This scale makes the squares of direct and cross add up to 1 for any finite width. Width 1
      // gives direct 1 and cross 0, width 0 gives about 0.7071 for both, and width -1 gives 0 and
      // 1.
      const double scale = 0.5 / std::sqrt(0.5 * width * width + 0.5);
      const double direct = (1.0 + width) * scale, cross = (1.0 - width) * scale;
      const Matrix p = BalancePan(1.2f, pan);
      for (int32_t k = 0; k < n; ++k) {
        const double l = direct * before.inL[k] + cross * before.inR[k];
        const double r = direct * before.inR[k] + cross * before.inL[k];
        // The call accumulates, so the starting output is part of the expected value. The pan
        // matrix is applied to the widened pair l, r and not to the raw inputs.
        EXPECT_NEAR(s.outL[k], before.outL[k] + p.ll * l + p.rl * r, 4e-6) << width << " " << pan << " " << k;
        EXPECT_NEAR(s.outR[k], before.outR[k] + p.lr * l + p.rr * r, 4e-6) << width << " " << pan << " " << k;
      }
    }
  }
}

TEST(StereoKernels, StereoWidthMatrix) {
  for (const int32_t n : kerneltest::kLengths) {
    for (const float width : {0.0f, 0.25f, -1.0f, 1.5f, 3.0f}) {
      for (const bool normalise : {false, true}) {
        Stereo s(n, 200 + n);
        const Stereo before(n, 200 + n);
        zkernel::StereoWidth(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), n, width, normalise);
        EXPECT_TRUE(s.Intact());
        const double scale = normalise ? 0.5 / std::sqrt(0.5 * width * width + 0.5) : 0.5;
        // These widths give direct and cross values that are exact in float, for example 0.625 and
        // 0.375 for width 0.25. Without normalising, the two add up to 1 and can be checked
        // exactly; the normalised branch needs a tolerance because of its square root scale.
        const float exactDirect = (1.0f + width) * 0.5f, exactCross = (1.0f - width) * 0.5f;
        for (int32_t k = 0; k < s.inL.size(); ++k) {
          const float l = before.inL[k], r = before.inR[k];
          if (normalise) {
            EXPECT_NEAR(s.outL[k], (1.0 + width) * scale * l + (1.0 - width) * scale * r, 2e-6);
            EXPECT_NEAR(s.outR[k], (1.0 + width) * scale * r + (1.0 - width) * scale * l, 2e-6);
          } else {
            ASSERT_EQ(s.outL[k], exactDirect * l + exactCross * r) << width << " " << k;
            ASSERT_EQ(s.outR[k], exactDirect * r + exactCross * l) << width << " " << k;
          }
        }
      }
    }
  }
}

TEST(StereoKernels, WorkedWidths) {
  struct Case {
    float width;
    bool normalise;
    float outL, outR;
  };
  // The input is 1, 0, so the left output shows the direct coefficient and the right output the
  // cross coefficient.
  const Case cases[] = {
      {0.0f, true, 0.70710678f, 0.70710678f},  // mono at equal power
      {0.0f, false, 0.5f, 0.5f},
      {-1.0f, true, 0.0f, 1.0f},  // channels exchanged
      {1.0f, true, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    float l = 1.0f, r = 0.0f;
    zkernel::StereoWidth(&l, &r, &l, &r, 1, c.width, c.normalise);
    EXPECT_NEAR(l, c.outL, 1e-6) << c.width << " " << c.normalise;
    EXPECT_NEAR(r, c.outR, 1e-6) << c.width << " " << c.normalise;
  }
}

// Width 1 and a NaN width copy the inputs bit for bit (NaN samples too);
// an output that is its own input is left alone.
TEST(StereoKernels, StereoWidthOneOrNaNPassesThrough) {
  // Unlike a NaN pan, a NaN width must not reach the outputs.
  for (const float width : {1.0f, NAN}) {
    const int32_t n = 13;
    Stereo s(n);
    // NaN compares unequal to itself and -0.0 compares equal to 0.0, so a value comparison would
    // reject a good copy of the first and miss a lost sign on the second. That is why the checks
    // below use memcmp.
    s.inL[4] = NAN;
    s.inR[11] = -0.0f;
    zkernel::StereoWidth(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), n, width, true);
    EXPECT_EQ(std::memcmp(s.outL.data(), s.inL.data(), n * sizeof(float)), 0) << width;
    EXPECT_EQ(std::memcmp(s.outR.data(), s.inR.data(), n * sizeof(float)), 0) << width;
    const std::vector<float> keepR = s.inR.Values();
    zkernel::StereoWidth(s.inL.data(), s.inR.data(), s.inL.data(), s.inR.data(), n, width, false);
    EXPECT_EQ(std::memcmp(s.inR.data(), keepR.data(), n * sizeof(float)), 0) << width;
  }
}

TEST(StereoKernels, StereoWidthRampedFollowsTheDoubleRamp) {
  for (const int32_t n : kerneltest::kLengths) {
    for (const bool normalise : {false, true}) {
      const double start = 0.3, step = 0.071;
      Stereo s(n, 300 + n);
      const Stereo before(n, 300 + n);
      zkernel::StereoWidthRamped(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), n, start, step,
                                 normalise);
      EXPECT_TRUE(s.Intact());
      for (int32_t k = 0; k < s.inL.size(); ++k) {
        // The width is computed afresh from k in double, with no running sum, so it does not
        // depend on groups of four as the pan ramps do.
        const double w = start + k * step;
        float cross, direct;
        if (normalise) {
          // The scale is narrowed to float before it is multiplied by the double factor, and the
          // product is narrowed again. The exact comparison depends on both roundings happening in
          // this order.
          const float scale = static_cast<float>(0.5 / std::sqrt(0.5 * w * w + 0.5));
          cross = static_cast<float>((1.0 - w) * scale);
          direct = static_cast<float>((1.0 + w) * scale);
        } else {
          cross = static_cast<float>(0.5 - 0.5 * w);
          direct = static_cast<float>(0.5 * w + 0.5);
        }
        const float l = before.inL[k], r = before.inR[k];
        ASSERT_EQ(s.outL[k], r * cross + l * direct) << n << " " << k;
        ASSERT_EQ(s.outR[k], r * direct + l * cross) << n << " " << k;
      }
    }
  }
  // Start 1 with step 0 holds the width at 1 throughout, where direct is 1 and cross is 0, so an
  // in-place call must leave the samples as they were.
  Stereo unchanged(17);
  const Stereo original(17);
  zkernel::StereoWidthRamped(unchanged.inL.data(), unchanged.inR.data(), unchanged.inL.data(), unchanged.inR.data(),
                             17, 1.0, 0.0, true);
  EXPECT_EQ(unchanged.inL.Values(), original.inL.Values());
  EXPECT_EQ(unchanged.inR.Values(), original.inR.Values());
}

TEST(StereoKernels, SumAndDifference) {
  kerneltest::ForEachBuild(zkernel::SumDifferenceHalf, [](auto half, const char* name) {
    for (const int32_t n : kerneltest::kLengths) {
      Stereo s(n, 400 + n);
      const Stereo before(n, 400 + n);
      half(s.outL.data(), s.outR.data(), s.inL.data(), s.inR.data(), n);
      EXPECT_TRUE(s.Intact());
      for (int32_t i = 0; i < s.inL.size(); ++i) {
        const float a = before.inL[i], b = before.inR[i];
        ASSERT_EQ(s.outL[i], (a + b) * 0.5f) << name << " " << i;
        ASSERT_EQ(s.outR[i], (a - b) * 0.5f) << name << " " << i;
      }
      // Running the plain sum and difference over the halved pair, in place, leads back to the
      // inputs: mid + side is a and mid - side is b, apart from rounding.
      zkernel::SumDifference(s.outL.data(), s.outR.data(), s.outL.data(), s.outR.data(), n);
      for (int32_t i = 0; i < s.inL.size(); ++i) {
        // The expectation is rebuilt from the rounded mid and side, because the round trip need
        // not return random inputs bit for bit.
        const float mid = (before.inL[i] + before.inR[i]) * 0.5f, side = (before.inL[i] - before.inR[i]) * 0.5f;
        ASSERT_EQ(s.outL[i], mid + side) << name << " " << i;
        ASSERT_EQ(s.outR[i], mid - side) << name << " " << i;
      }
    }
  });
  float a = 1.0f, b = 0.5f;
  zkernel::SumDifferenceHalf(&a, &b, &a, &b, 1);
  EXPECT_EQ(a, 0.75f);
  EXPECT_EQ(b, 0.25f);
  zkernel::SumDifference(&a, &b, &a, &b, 1);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 0.5f);
}

TEST(StereoKernels, SwapExchangesBitsAndOnlyNElements) {
  // Arithmetic on a signalling NaN may turn it into a quiet one, so this pattern shows whether the
  // swap moves bits unchanged. It is written with memcpy to keep it out of float operations here
  // too.
  const uint32_t payloadNaN = 0x7fa00001u;  // a signalling NaN with a payload
  for (const int32_t n : {3, 4, 9, 17}) {
    // One element more than the swap is told about, so that a step past n shows up in the checks
    // on a[n] and b[n].
    std::vector<float> a = kerneltest::Random<float>(n + 1, 500 + n);
    std::vector<float> b = kerneltest::Random<float>(n + 1, 600 + n);
    std::memcpy(&a[1], &payloadNaN, sizeof payloadNaN);
    b[n - 1] = -0.0f;
    const std::vector<float> a0 = a, b0 = b;
    zkernel::SwapArrays(a.data(), b.data(), n);
    EXPECT_EQ(std::memcmp(a.data(), b0.data(), n * sizeof(float)), 0) << n;
    EXPECT_EQ(std::memcmp(b.data(), a0.data(), n * sizeof(float)), 0) << n;
    EXPECT_EQ(a[n], a0[n]);
    EXPECT_EQ(b[n], b0[n]);
  }
  std::vector<float> same = {1, 2, 3, 4, 5};
  zkernel::SwapArrays(same.data(), same.data(), 5);
  EXPECT_EQ(same, (std::vector<float>{1, 2, 3, 4, 5}));
  Guarded<float> x(0), y(0);
  // A negative count must act like zero. The arrays are empty, so a stray write near them would
  // land in guard cells.
  zkernel::SwapArrays(x.data(), y.data(), -5);
  EXPECT_TRUE(x.Intact() && y.Intact());
}

}  // namespace

}  // namespace stereo_kernels_test
