#include "dsp/kernels/ZPitchPhaseKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/dsp/ZKernelTestSupport.h"

namespace pitch_phase_kernel_test {

namespace {

using kerneltest::Guarded;

constexpr double kPi = 3.14159265358979323846;

// The steps of a frame of n samples hopping n / 8 at 48 kHz.
zkernel::ZPhaseFrequencySteps Steps(int32_t n) {
  zkernel::ZPhaseFrequencySteps s;
  s.advance = 2.0 * kPi / 8.0;
  s.perAdvance = 1.0 / s.advance;
  s.binWidth = 48000.0 / n;
  return s;
}

// A Perm spectrum of h bins: random parts, with the awkward values at
// chosen bins (zeros of both signs on an axis, an infinity, a NaN).
std::vector<float> Spectrum(int32_t h, uint32_t seed, bool special) {
  std::vector<float> s = kerneltest::Random<float>(2 * h, seed, -3.0f, 3.0f);
  if (special && h > 12) {
    s[2 * 3] = 0.0f, s[2 * 3 + 1] = 0.0f;
    s[2 * 4] = -0.0f, s[2 * 4 + 1] = 2.0f;
    s[2 * 5] = -1.5f, s[2 * 5 + 1] = -0.0f;
    s[2 * 6] = 1.0f, s[2 * 6 + 1] = 1.0f;  // the diagonal
    s[2 * 9 + 1] = std::numeric_limits<float>::infinity();
    s[2 * 11] = std::numeric_limits<float>::quiet_NaN();
  }
  return s;
}

bool SameValue(double a, double b) { return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, sizeof a) == 0; }

// Every build over every range (all lane groups and the bins after them,
// from every offset, including pairs and groups that hold a bad bin) gives
// the SSE build's bits taken one bin at a time, writes nothing outside the
// range, and two frames in a row measure the same as one range.
TEST(PitchPhaseKernel, EveryBuildGivesTheOneBinStepsBitsOverEveryRange) {
  constexpr int32_t h = 64;
  const auto reference = kerneltest::Build(zkernel::TrackPhaseFrequencies, ZCpuTier::SSE);
  const zkernel::ZPhaseFrequencySteps steps = Steps(2 * h);
  kerneltest::ForEachBuild(zkernel::TrackPhaseFrequencies, [&](auto build, const char* tier) {
    for (const bool special : {false, true}) {
      for (int32_t from = 0; from < 6; ++from) {
        for (const int32_t count : {0, 1, 2, 3, 4, 5, 7, 8, 9, 13, 31, 58}) {
          const int32_t to = from + count;
          const std::string what = std::string(tier) + " from " + std::to_string(from) + " count " +
                                   std::to_string(count) + (special ? " special" : "");
          Guarded<float> phases(h), wantPhases(h);
          Guarded<double> previous(h), frequencies(h), wantPrevious(h), wantFrequencies(h);
          for (int32_t frame = 0; frame < 2; ++frame) {
            const std::vector<float> s = Spectrum(h, 11u + 7u * frame + from, special);
            build(s.data(), phases.data(), previous.data(), frequencies.data(), from, to, steps);
            for (int32_t k = from; k < to; ++k)
              reference(s.data(), wantPhases.data(), wantPrevious.data(), wantFrequencies.data(), k, k + 1, steps);
            for (int32_t k = from; k < to; ++k) {
              ASSERT_TRUE(SameValue(phases[k], wantPhases[k])) << what << " frame " << frame << " bin " << k;
              ASSERT_TRUE(SameValue(previous[k], wantPrevious[k])) << what << " frame " << frame << " bin " << k;
              ASSERT_TRUE(SameValue(frequencies[k], wantFrequencies[k]))
                  << what << " frame " << frame << " bin " << k << ": " << frequencies[k] << " against "
                  << wantFrequencies[k];
            }
            // Outside the range nothing moves (the cells keep their zero).
            for (int32_t k = 0; k < h; ++k) {
              if (k >= from && k < to) continue;
              ASSERT_EQ(phases[k], 0.0f) << what << " bin " << k;
              ASSERT_EQ(frequencies[k], 0.0) << what << " bin " << k;
            }
          }
          ASSERT_TRUE(phases.Intact() && previous.Intact() && frequencies.Intact()) << what;
        }
      }
    }
  });
}

// What the step measures: the angle of each bin within 1.4e-8 rad of
// atan2 (before its rounding to float), and the frequency from the
// deviation brought into [-pi, pi), that is the bin's centre plus the
// deviation's share of a bin.
TEST(PitchPhaseKernel, PhasesAreTheAnglesAndFrequenciesTheWrappedDeviations) {
  constexpr int32_t h = 1000;
  const zkernel::ZPhaseFrequencySteps steps = Steps(2 * h);
  kerneltest::ForEachBuild(zkernel::TrackPhaseFrequencies, [&](auto build, const char* tier) {
    std::vector<float> phases(h);
    std::vector<double> previous(h), frequencies(h);
    for (int32_t k = 0; k < h; ++k) previous[k] = std::remainder(0.37 * k, 2.0 * kPi);
    const std::vector<double> before = previous;
    const std::vector<float> s = Spectrum(h, 5u, false);
    build(s.data(), phases.data(), previous.data(), frequencies.data(), 0, h, steps);
    for (int32_t k = 0; k < h; ++k) {
      const double angle = std::atan2(static_cast<double>(s[2 * k + 1]), static_cast<double>(s[2 * k]));
      ASSERT_NEAR(phases[k], angle, 1.4e-8 + 2.4e-7) << tier << " bin " << k;
      ASSERT_EQ(previous[k], static_cast<double>(phases[k])) << tier << " bin " << k;
      const double dev = std::remainder(phases[k] - (before[k] + k * steps.advance), 2.0 * kPi);
      ASSERT_NEAR(frequencies[k], steps.binWidth * (dev / steps.advance + k), 1e-9 * steps.binWidth * h)
          << tier << " bin " << k;
    }
  });
}

}  // namespace

}  // namespace pitch_phase_kernel_test
