// The envelope modulators' tremolo rate: the sync table's names and note
// lengths, the step at a host tempo, and the free rate when no tempo or
// no sync applies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "modulation/ZADSREnvelopeSettings.h"
#include "modulation/ZADSRTremoloRate.h"

namespace ZADSRTremoloRateTest {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ZADSRTremoloRate, NamesEveryNoteLengthWithItsCyclesPerWholeNote) {
  // Values are cycles per whole note: "32" spans 32 whole notes, so 1/32, while "1/4" fits 4 into
  // one. A T multiplies by 1.5, which makes "1/4 T" 6.
  const struct {
    const char* name;
    double cycles;
  } table[ZADSRTremoloRate::kSyncCount] = {
      {"Off", 0},         {"32", 1.0 / 32},     {"32 T", 1.5 / 32}, {"16", 1.0 / 16}, {"16 T", 1.5 / 16},
      {"8", 0.125},       {"8 T", 0.1875},      {"4", 0.25},        {"4 T", 0.375},   {"2", 0.5},
      {"2 T", 0.75},      {"1", 1},             {"1 T", 1.5},       {"1/2", 2},       {"1/2 T", 3},
      {"1/4", 4},         {"1/4 T", 6},         {"1/8", 8},         {"1/8 T", 12},    {"1/16", 16},
      {"1/16 T", 24},     {"1/32", 32},         {"1/32 T", 48},     {"1/64", 64},     {"1/64 T", 96},
  };
  for (int32_t i = 0; i < ZADSRTremoloRate::kSyncCount; ++i) {
    EXPECT_STREQ(ZADSRTremoloRate::SyncName(i), table[i].name) << i;
    // Exact comparison works because each value, such as 1.5 / 32, has an exact binary form.
    EXPECT_EQ(ZADSRTremoloRate::CyclesPerWholeNote(i), table[i].cycles) << i;
  }
  EXPECT_STREQ(ZADSRTremoloRate::SyncName(-1), "Off");
  // 25 is one past the last index; out-of-range indices on both sides read as "Off" with 0 cycles.
  EXPECT_STREQ(ZADSRTremoloRate::SyncName(25), "Off");
  EXPECT_EQ(ZADSRTremoloRate::CyclesPerWholeNote(25), 0.0);
}

TEST(ZADSRTremoloRate, StepsAreSyncedAtAHostTempoAndFreeOtherwise) {
  const double freeRate = ZADSREnvelopeSettings{}.TremoloRate;
  const struct {
    const char* name;
    int32_t sync;
    double tempo;
    // The free rate is a base-10 logarithm, so the 400 in the table stands for a rate beyond the
    // range of a double, and the step becomes 0.
    double logHz;
    double sampleRate;
    // Cycles per sample. Under sync, a negative or NaN tempo falls back to the free rate, while 0
    // and infinity still count as a tempo and give 0.
    double expected;
  } cases[] = {
      {"1/4 at 120 bpm: two cycles a second", 15, 120.0, freeRate, 48000.0, 4.0 * 120.0 / (240.0 * 48000.0)},
      {"1/4 T at 90 bpm", 16, 90.0, freeRate, 44100.0, 6.0 * 90.0 / (240.0 * 44100.0)},
      {"free default: 6 Hz", 0, 120.0, freeRate, 48000.0, 6.0 / 48000.0},
      {"no host tempo: the free rate", 15, -1.0, freeRate, 48000.0, 6.0 / 48000.0},
      {"tempo not a number: the free rate", 15, kNaN, freeRate, 48000.0, 6.0 / 48000.0},
      {"tempo 0 under sync: standing", 15, 0.0, freeRate, 48000.0, 0.0},
      {"no sample rate yet", 0, 120.0, freeRate, 0.0, 0.0},
      {"sample rate not a number", 15, 120.0, freeRate, kNaN, 0.0},
      {"rate too high for a double", 0, 120.0, 400.0, 48000.0, 0.0},
      {"rate not a number", 0, 120.0, kNaN, 48000.0, 0.0},
      {"infinite tempo", 15, kInf, freeRate, 48000.0, 0.0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(ZADSRTremoloRate::Step(c.sync, c.tempo, c.logHz, c.sampleRate), c.expected, 1e-15) << c.name;
  // Multiplying the step by the sample rate gives hertz: 4 cycles in a whole note of 2 s make 2
  // Hz.
  EXPECT_NEAR(ZADSRTremoloRate::Step(15, 120.0, freeRate, 48000.0) * 48000.0, 2.0, 1e-12);
}

}  // namespace ZADSRTremoloRateTest
