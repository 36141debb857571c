/*
 * Checks a bank of eight all-pass sections that interleaves two chains of four, one on the even
 * indices and one on the odd. Each test designs a bank row by value, then compares row 0 with
 * literal frequencies and Q values, evaluates the sections' transfer functions on the unit circle,
 * or runs a sine through each chain with the float section kernel.
 */
#include "dsp/ZAllPassPairBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "dsp/kernels/ZFilterKernels.h"
#include "tests/support/ZSignal.h"

namespace all_pass_pair_bank_test {

namespace {

constexpr double kPi = 3.141592653589793;

// H(z) on the unit circle, z1 being z^-1. The denominator subtracts p1 and p2, so they are the
// feedback gains as added in the recursion.
std::complex<double> Response(const ZFilterSection& s, double hz, double rate) {
  const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * hz / rate);
  const std::complex<double> z2 = z1 * z1;
  return (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.p1 * z1 - s.p2 * z2);
}

ZAllPassPairBank Designed(int32_t row) {
  ZAllPassPairBank bank;
  ZAllPassPairBank::Design(bank, row);
  return bank;
}

TEST(ZAllPassPairBankTest, RowZeroInterleavesTheTwoChains) {
  const ZAllPassPairBank bank = Designed(0);
  const double expected[8] = {11629.519168, 14284.124297, 13678.52373,  16529.744963,
                              10391.091572, 15265.468762, 72.411621,    222.787805};
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_DOUBLE_EQ(bank.sections[i].frequency, expected[i]) << i;
    EXPECT_DOUBLE_EQ(bank.sections[i].sampleRate, 44100.0) << i;
    EXPECT_EQ(bank.sections[i].type, static_cast<int32_t>(ZFilterSectionType::AllPass)) << i;
  }
  EXPECT_DOUBLE_EQ(bank.sections[1].q, 0.186869);
  EXPECT_DOUBLE_EQ(bank.sections[6].q, 0.289566);
}

TEST(ZAllPassPairBankTest, EverySectionOfEveryRowHasUnitMagnitude) {
  for (int32_t row = 0; row < ZAllPassPairBank::kRowCount; ++row) {
    const ZAllPassPairBank bank = Designed(row);
    for (const ZFilterSection& s : bank.sections) {
      // The factor 1.3 spaces the probes evenly in log frequency and the bound keeps them below
      // Nyquist, 22050 Hz.
      for (double hz = 5.0; hz < 22000.0; hz *= 1.3) EXPECT_NEAR(std::abs(Response(s, hz, 44100.0)), 1.0, 1e-9) << hz;
    }
  }
}

TEST(ZAllPassPairBankTest, ChainsPassASineUnchangedInLevelAndRedesignIsIdentical) {
  ZAllPassPairBank bank = Designed(0);
  const std::vector<float> sine = testsupport::Sine(44100, 1000.0, 44100.0, 0.5);
  for (int32_t chain = 0; chain < 2; ++chain) {
    ZAllPassPairState state{};
    std::vector<float> out = sine;
    // In place, so each section filters its predecessor's output.
    for (int32_t k = chain; k < 8; k += 2)
      zkernel::ProcessFilterSectionFloat(&bank.sections[k], &state.sections[k], out.data(), out.data(), 44100);
    // Leaves out the first 0.1 s, where the start from zero state still rings.
    EXPECT_NEAR(testsupport::ToneAmplitude(out.data() + 4410, 44100 - 4410, 1000.0, 44100.0), 0.5, 1e-3);
  }
  const ZAllPassPairBank again = Designed(0);
  // Designs over a used bank; equality shows nothing old remains.
  ZAllPassPairBank::Design(bank, 0);
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(bank.sections[i].b0, again.sections[i].b0);
    EXPECT_EQ(bank.sections[i].b1, again.sections[i].b1);
    EXPECT_EQ(bank.sections[i].p1, again.sections[i].p1);
    EXPECT_EQ(bank.sections[i].p2, again.sections[i].p2);
  }
}

}  // namespace

}  // namespace all_pass_pair_bank_test
