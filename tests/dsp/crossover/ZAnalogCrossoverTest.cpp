/*
 * Measures a band splitter from outside with impulses and noise. Make designs a crossover, Bands
 * runs each band with a fresh state, and Sum adds the outputs so that flatness or sample-exact
 * reconstruction can be checked. Filter memory lives in a ZAnalogCrossoverState the caller passes
 * in: plain calls here use one state per band and channel, chained calls share one per channel and
 * take the bands in ascending order. Further tests pin down the state's storage rules and compare
 * the stereo and all-band calls bit for bit with the one-channel calls.
 */
#include "dsp/crossover/ZAnalogCrossover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "tests/dsp/ZKernelTestSupport.h"
#include "tests/support/ZSignal.h"

namespace analog_crossover_test {

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kLength = 1 << 15;  // long enough for the lowest split to ring out

// Unscoped, so the names convert to the int32_t that Design takes. The numeric values matter:
// later tests loop over plain integers from 0 and treat slopes below 2 as the first-order ones.
enum Slope : int32_t { k6A = 0, k6B = 1, k12 = 2, k24 = 3 };

// The band count is derived from the splits: {200, 2000} gives 3 bands, and an empty list gives a
// single band.
ZAnalogCrossover Make(std::vector<double> splits, int32_t slope) {
  ZAnalogCrossover crossover;
  crossover.Design(int32_t(splits.size()) + 1, splits.data(), kRate, slope);
  return crossover;
}

// Every band of one signal, each by ProcessBand with its own state.
std::vector<std::vector<float>> Bands(ZAnalogCrossover& crossover, const std::vector<float>& in) {
  std::vector<std::vector<float>> bands;
  for (int32_t a = 0; a < crossover.BandCount(); ++a) {
    // A state made inside the loop starts every band from silence; sharing one here would feed the
    // memories of one band into the next plain call.
    ZAnalogCrossoverState state;
    bands.emplace_back(in.size());
    crossover.ProcessBand(state, a, in.data(), bands.back().data(), int32_t(in.size()));
  }
  return bands;
}

// Needs at least one band, since the length is taken from bands[0], and the other bands must be no
// shorter than that.
std::vector<float> Sum(const std::vector<std::vector<float>>& bands) {
  std::vector<float> sum(bands[0].size(), 0.0f);
  for (const auto& band : bands)
    for (size_t i = 0; i < sum.size(); ++i) sum[i] += band[i];
  return sum;
}

// Largest deviation from 0 dB of a response over 20 Hz .. 20 kHz (48 points per octave).
double MaxDeviationDb(const std::vector<float>& response) {
  double worst = 0.0;
  // The grid is 20 * 2^(k/48), so 479 points from 20 Hz to about 19.9 kHz. The absolute value
  // makes a notch count as much as a peak.
  for (double f = 20.0; f <= 20000.0; f *= std::pow(2.0, 1.0 / 48.0))
    worst = std::max(worst, std::abs(testsupport::ResponseDb(response.data(), int64_t(response.size()), f, kRate)));
  return worst;
}

TEST(ZAnalogCrossover, TwoBands24dBMeetAtMinus6AndSumFlat) {
  ZAnalogCrossover crossover = Make({1000.0}, k24);
  const auto bands = Bands(crossover, testsupport::Impulse(kLength));
  // -6.0206 dB is a gain of one half. Two halves that add to 0 dB at the split must also be in
  // phase there, which the sum check below confirms.
  for (const auto& band : bands)
    EXPECT_NEAR(testsupport::ResponseDb(band.data(), kLength, 1000.0, kRate), -6.0206, 0.01);
  EXPECT_LT(MaxDeviationDb(Sum(bands)), 0.001);
}

// Second-order low and high halves are 180 degrees apart at the split, so adding them unchanged
// would cancel at 1000 Hz. The upper band is therefore expected with its sign flipped, which turns
// the sum into an all-pass.
TEST(ZAnalogCrossover, TwoBands12dBUpperBandIsNegatedHighPass) {
  ZAnalogCrossover crossover = Make({1000.0}, k12);
  const std::vector<float> impulse = testsupport::Impulse(kLength);
  const auto bands = Bands(crossover, impulse);
  // The high-pass alone, run directly through its section.
  ZFilterSection highPass;
  highPass.Design(ZFilterSectionType::HighPass, 0.0, 1000.0, kRate, 0.5);
  double y1 = 0.0, y2 = 0.0, x1 = 0.0, x2 = 0.0, worst = 0.0;
  for (int32_t i = 0; i < kLength; ++i) {
    const double x = impulse[size_t(i)];
    const double y = highPass.b0 * x + highPass.b1 * x1 + highPass.b2 * x2 + highPass.p1 * y1 + highPass.p2 * y2;
    // The older sample has to be shifted first; with x1 = x before x2 = x1, both delays would hold
    // the current input.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    // A plus sign, because the band should be the negative of y: the sum is zero when the
    // inversion is exact.
    worst = std::max(worst, std::abs(bands[1][size_t(i)] + y));
  }
  EXPECT_LT(worst, 1e-6);
  EXPECT_LT(MaxDeviationDb(Sum(bands)), 0.001);
}

struct FlatCase {
  std::vector<double> splits;
  int32_t slope;
};

TEST(ZAnalogCrossover, ThreeAndFiveBandsSumFlatWithNoNotchAtAnySplit) {
  // The last case passes slope 7, which has no name in Slope, and holds it to the same flatness
  // bound.
  const FlatCase cases[] = {{{200.0, 2000.0}, k12},
                            {{200.0, 2000.0}, k24},
                            {{80.0, 200.0, 2000.0, 8000.0}, k12},
                            {{80.0, 200.0, 2000.0, 8000.0}, k24},
                            {{80.0, 200.0, 2000.0, 8000.0}, 7}};
  for (const FlatCase& c : cases) {
    ZAnalogCrossover crossover = Make(c.splits, c.slope);
    const std::vector<float> sum = Sum(Bands(crossover, testsupport::Impulse(kLength)));
    EXPECT_LT(MaxDeviationDb(sum), 0.01) << "slope " << c.slope << ", " << c.splits.size() + 1 << " bands";
    // The sweep's grid skips the exact splits: around 200 Hz its points lie near 198.7 and 201.6
    // Hz. Measuring at each split itself catches a narrow notch between two points.
    for (double f : c.splits)
      EXPECT_NEAR(testsupport::ResponseDb(sum.data(), kLength, f, kRate), 0.0, 0.01) << "split " << f;
  }
}

// The first-order sum is compared in time and not just in magnitude, so a phase shift or a delay
// would fail here even if the response were flat.
TEST(ZAnalogCrossover, FirstOrderBandsAddUpToTheInputSampleForSample) {
  const std::vector<float> noise = testsupport::Noise(8192, 7);
  for (int32_t slope : {k6A, k6B}) {
    ZAnalogCrossover crossover = Make({80.0, 200.0, 2000.0, 8000.0}, slope);
    const std::vector<float> sum = Sum(Bands(crossover, noise));
    EXPECT_LT(testsupport::MaxAbsDifference(sum.data(), noise.data(), int64_t(noise.size())), 1e-6)
        << "slope " << slope;
  }
}

TEST(ZAnalogCrossover, ChainedEqualsPlainOverRandomBlockSplits) {
  const std::vector<float> noise = testsupport::Noise(6000, 3);
  // The fixed seed repeats the same block lengths on every run, while one generator for all cases
  // gives them differing splits.
  std::mt19937 random(11);
  for (int32_t slope = 0; slope < ZAnalogCrossover::kSlopeCount; ++slope) {
    for (int32_t n = 1; n <= 7; ++n) {
      std::vector<double> splits;
      // One band leaves the list empty; seven bands reach 60 * 2.8^5, about 10.3 kHz, still below
      // half the sample rate.
      for (int32_t j = 0; j + 1 < n; ++j) splits.push_back(60.0 * std::pow(2.8, j));
      ZAnalogCrossover crossover = Make(splits, slope);
      ZAnalogCrossoverState chainedState;
      std::vector<ZAnalogCrossoverState> plainStates(static_cast<size_t>(n));
      // Both buffers hold n rows of 6000 samples, one row per band. Band 2 at sample 500 is thus
      // written at 2 * 6000 + 500 = 12500.
      std::vector<float> chained(size_t(n) * noise.size()), plain(chained.size());
      for (size_t at = 0; at < noise.size();) {
        // The + 1 keeps the block at 1 to 700 samples, so the loop advances each time, and the
        // minimum cuts the last block to what is left.
        const int32_t block = std::min(int32_t(random() % 700) + 1, int32_t(noise.size() - at));
        for (int32_t a = 0; a < n; ++a) {
          const size_t offset = size_t(a) * noise.size() + at;
          // All bands of a block run before the next block starts, because the chained bands share
          // chainedState. The plain calls could run in any band order, having a state each.
          crossover.ProcessBandChained(chainedState, a, &noise[at], &chained[offset], block);
          crossover.ProcessBand(plainStates[size_t(a)], a, &noise[at], &plain[offset], block);
        }
        at += size_t(block);
      }
      EXPECT_LT(testsupport::MaxAbsDifference(chained.data(), plain.data(), int64_t(plain.size())), 1e-5)
          << "slope " << slope << ", " << n << " bands";
    }
  }
}

TEST(ZAnalogCrossover, UncompensatedBandKeepsTheMagnitude) {
  ZAnalogCrossover crossover = Make({200.0, 2000.0}, k24);
  const std::vector<float> impulse = testsupport::Impulse(kLength);
  std::vector<float> compensated(kLength), uncompensated(kLength);
  ZAnalogCrossoverState a, b;
  crossover.ProcessBand(a, 2, impulse.data(), compensated.data(), kLength);
  crossover.ProcessBandUncompensated(b, 2, impulse.data(), uncompensated.data(), kLength);
  // Guards the magnitude check below: if both calls gave the same samples, that check would pass
  // without showing anything about compensation. The outputs must differ in time yet match within
  // 0.001 dB.
  EXPECT_GT(testsupport::MaxAbsDifference(compensated.data(), uncompensated.data(), kLength), 1e-3);
  for (double f : {1000.0, 2000.0, 5000.0, 10000.0})
    EXPECT_NEAR(testsupport::ResponseDb(compensated.data(), kLength, f, kRate),
                testsupport::ResponseDb(uncompensated.data(), kLength, f, kRate), 1e-3);
}

TEST(ZAnalogCrossover, SetBandCountKeepsMemoriesOnlyWhenUnchanged) {
  ZAnalogCrossover crossover = Make({1000.0}, k24);
  ZAnalogCrossoverState state;
  const std::vector<float> noise = testsupport::Noise(256, 5);
  std::vector<float> out(256);
  crossover.ProcessBand(state, 0, noise.data(), out.data(), 256);
  // Walks the records as one flat array by keeping the row at 0 and letting the column run past
  // the band count, which relies on rows lying one after another.
  auto anyMemory = [&state] {
    for (int32_t r = 0; r < state.RecordCount(); ++r)
      for (const ZFilterSectionState& s : state.Record(0, r)->states)
        if (s.y1 != 0.0 || s.x1 != 0.0) return true;
    return false;
  };
  // Without a nonzero memory at this point, the check for cleared memories at the end would pass
  // on a state that had never been used.
  ASSERT_TRUE(anyMemory());
  state.SetBandCount(2);
  EXPECT_TRUE(anyMemory());
  // A changed count lays the records out anew, 4 * n * n of them, so 4 * 3 * 3 = 36. Old memories
  // would belong to other bands and are expected to be zero.
  state.SetBandCount(3);
  EXPECT_EQ(state.RecordCount(), 36);
  EXPECT_FALSE(anyMemory());
}

TEST(ZAnalogCrossover, SevenBandsMoveTheRecordsToTheHeapSixStayInline) {
  ZAnalogCrossoverState state;
  // Six bands need 4 * 6 * 6 = 144 records and seven need 4 * 7 * 7 = 196, so the inline storage
  // ends somewhere between these counts.
  state.SetBandCount(6);
  EXPECT_EQ(state.RecordCount(), 144);
  EXPECT_TRUE(state.IsInline());
  state.SetBandCount(7);
  EXPECT_EQ(state.RecordCount(), 196);
  EXPECT_FALSE(state.IsInline());
  state.Record(0, 195)->states[4].y2 = 1.0;  // the whole heap array is writable
  state.SetBandCount(6);
  EXPECT_TRUE(state.IsInline());
  state.Clear();
  EXPECT_EQ(state.RecordCount(), 0);
}

TEST(ZAnalogCrossover, SetCapacityKeepsRecordContents) {
  ZAnalogCrossoverState state;
  // The count comes first, since it creates the records and sets the row width that Record indexes
  // with.
  state.SetBandCount(2);
  state.Record(1, 1)->states[2].x2 = 0.25;
  state.SetCapacity(400);
  EXPECT_FALSE(state.IsInline());
  EXPECT_EQ(state.Record(1, 1)->states[2].x2, 0.25);
  // Two bands use exactly 4 * 2 * 2 = 16 records, so this is the tightest capacity that still
  // holds them, and the contents must survive the move in both directions.
  state.SetCapacity(16);
  EXPECT_TRUE(state.IsInline());
  EXPECT_EQ(state.Record(1, 1)->states[2].x2, 0.25);
}

TEST(ZAnalogCrossover, RedesignKeepsTheMemories) {
  ZAnalogCrossover crossover = Make({1000.0}, k24);
  ZAnalogCrossoverState state;
  // 512 samples are over ten periods of the 1000 Hz split, enough for the low band to settle at 1
  // before the redesign.
  const std::vector<float> ones(512, 1.0f);
  std::vector<float> out(512);
  crossover.ProcessBand(state, 0, ones.data(), out.data(), 512);
  const double split = 1100.0;
  crossover.Design(2, &split, kRate, k24);
  crossover.ProcessBand(state, 0, ones.data(), out.data(), 512);
  // The first sample is the telling one: from cleared memories the low-pass would begin far below
  // 1 and climb.
  EXPECT_NEAR(out[0], 1.0f, 1e-3);  // the low band of DC stays at DC, no restart from zero
}

// A stereo pair through one call gives each channel bit for bit what a
// call for it alone gives, for every slope and band, plain and chained,
// over uneven blocks that carry the state (the chained form in place for
// the last band, as the band splitter runs it).
TEST(ZAnalogCrossover, TwoChannelCallsEqualOneChannelCallsExactly) {
  // The SSE form against the SSE one-channel road.
  const kerneltest::SseSlotsOnly sseSlots;
  const std::vector<float> left = testsupport::Noise(3000, 5), right = testsupport::Noise(3000, 6);
  // Uneven lengths leave remainders for loops that take several samples at a time. The list is
  // used cyclically, and the 3000 samples end with a block cut from 1000 to 330.
  const int32_t blocks[] = {1, 7, 300, 13, 512, 2, 1000};
  for (int32_t slope = 0; slope < ZAnalogCrossover::kSlopeCount; ++slope) {
    for (const int32_t n : {2, 3, 5}) {
      for (const bool chained : {false, true}) {
        std::vector<double> splits;
        for (int32_t j = 0; j + 1 < n; ++j) splits.push_back(90.0 * std::pow(3.1, j));
        ZAnalogCrossover crossover = Make(splits, slope);
        // Chained: one state per channel; plain: one per band and channel.
        const size_t stateCount = chained ? 1 : size_t(n);
        std::vector<ZAnalogCrossoverState> pair0(stateCount), pair1(stateCount), alone0(stateCount),
            alone1(stateCount);
        size_t at = 0;
        for (int32_t k = 0; at < left.size(); ++k) {
          const int32_t block = std::min(blocks[k % 7], int32_t(left.size() - at));
          std::vector<float> l(left.begin() + long(at), left.begin() + long(at) + block);
          std::vector<float> r(right.begin() + long(at), right.begin() + long(at) + block);
          // The second copies feed the one-channel calls. In the chained case the last band
          // overwrites its input, so shared buffers would let one road read the other's output.
          std::vector<float> l2 = l, r2 = r;
          for (int32_t a = 0; a < n; ++a) {
            const size_t s = chained ? 0 : size_t(a);
            const bool last = a == n - 1;
            const size_t length = static_cast<size_t>(block);
            std::vector<float> o0(length), o1(length), e0(length), e1(length);
            // Only the last band may write over the input here, as the earlier bands of the block
            // have already read it and no later one follows.
            float* d0 = chained && last ? l.data() : o0.data();
            float* d1 = chained && last ? r.data() : o1.data();
            float* f0 = chained && last ? l2.data() : e0.data();
            float* f1 = chained && last ? r2.data() : e1.data();
            if (chained) {
              crossover.ProcessBandChainedTwoChannels(pair0[s], pair1[s], a, l.data(), r.data(), d0, d1, block);
              crossover.ProcessBandChained(alone0[s], a, l2.data(), f0, block);
              crossover.ProcessBandChained(alone1[s], a, r2.data(), f1, block);
            } else {
              crossover.ProcessBandTwoChannels(pair0[s], pair1[s], a, l.data(), r.data(), d0, d1, block);
              crossover.ProcessBand(alone0[s], a, l2.data(), f0, block);
              crossover.ProcessBand(alone1[s], a, r2.data(), f1, block);
            }
            // Comparing bytes is stricter than comparing floats: even 0.0 against -0.0 would fail.
            ASSERT_EQ(std::memcmp(d0, f0, sizeof(float) * size_t(block)), 0)
                << "slope " << slope << ", " << n << " bands, band " << a << ", chained " << chained;
            ASSERT_EQ(std::memcmp(d1, f1, sizeof(float) * size_t(block)), 0)
                << "slope " << slope << ", " << n << " bands, band " << a << ", chained " << chained;
          }
          at += size_t(block);
        }
      }
    }
  }
}


// All bands in one call give bit for bit what the band-by-band chained
// calls give, outputs and states, for every slope, 1 to 7 bands (7 puts
// the records on the heap), one channel or a stereo pair, over uneven
// blocks that carry the states (read back every other block), the last
// band in place or not (and at the first-order slopes band 0 in place).
TEST(ZAnalogCrossover, AllBandsInOneCallEqualTheChainedCallsExactly) {
  // The SSE form against the SSE one-channel road.
  const kerneltest::SseSlotsOnly sseSlots;
  const std::vector<float> left = testsupport::Noise(2200, 7), right = testsupport::Noise(2200, 8);
  // The zero-length block must change neither outputs nor states. It leaves the position where it
  // was, and the loop goes on because k still moves to the next length.
  const int32_t blocks[] = {1, 7, 300, 13, 512, 2, 0, 1000};
  for (int32_t slope = 0; slope < ZAnalogCrossover::kSlopeCount; ++slope) {
    for (int32_t n = 1; n <= 7; ++n) {
      for (const int32_t channels : {1, 2}) {
        for (const int32_t inPlaceBand : {-1, n - 1, 0}) {
          // Slope 0 with 4 bands runs -1, 3 and 0; slope 3 with 4 bands runs -1 and 3. With one
          // band, n - 1 is 0 too, so just the separate-output case runs.
          if (inPlaceBand == 0 && (slope >= 2 || n < 2)) continue;
          const bool lastInPlace = inPlaceBand == n - 1;
          std::vector<double> splits;
          for (int32_t j = 0; j + 1 < n; ++j) splits.push_back(60.0 * std::pow(2.7, j));
          ZAnalogCrossover crossover = Make(splits, slope);
          ZAnalogCrossoverState together[2], alone[2];
          size_t at = 0;
          for (int32_t k = 0; at < left.size(); ++k) {
            const int32_t block = std::min(blocks[k % 8], int32_t(left.size() - at));
            const size_t length = size_t(block);
            const std::vector<float>* sources[2] = {&left, &right};
            std::vector<float> in[2], ref[2];
            std::vector<std::vector<float>> out[2], expected[2];
            std::vector<float*> outPointers[2];
            for (int32_t c = 0; c < channels; ++c) {
              in[c].assign(sources[c]->begin() + long(at), sources[c]->begin() + long(at + length));
              ref[c] = in[c];
              out[c].assign(size_t(n), std::vector<float>(length));
              expected[c].assign(size_t(n), std::vector<float>(length));
              for (auto& band : out[c]) outPointers[c].push_back(band.data());
              // Redirects one output onto the input buffer, so the call has to cope with its
              // source being overwritten while it produces the other bands.
              if (inPlaceBand >= 0) outPointers[c][size_t(inPlaceBand)] = in[c].data();
              for (int32_t a = 0; a < n; ++a) {
                // The reference goes in place for the last band alone. When band 0 is the in-place
                // one, the band-by-band calls still need the untouched input for bands 1 and up.
                float* target = lastInPlace && a == n - 1 ? ref[c].data() : expected[c][size_t(a)].data();
                crossover.ProcessBandChained(alone[c], a, ref[c].data(), target, block);
                // An in-place result sits in ref, so it is copied to where the comparison below
                // looks for every band.
                if (target == ref[c].data()) expected[c][size_t(a)] = ref[c];
              }
            }
            if (channels == 2) {
              crossover.ProcessBandsChainedTwoChannels(together[0], together[1], in[0].data(), in[1].data(),
                                                       outPointers[0].data(), outPointers[1].data(), block);
            } else {
              crossover.ProcessBandsChained(together[0], in[0].data(), outPointers[0].data(), block);
            }
            for (int32_t c = 0; c < channels; ++c) {
              for (int32_t a = 0; a < n; ++a) {
                // The length test comes first because an empty vector may return a null pointer,
                // which memcmp must not be given even for zero bytes.
                ASSERT_TRUE(length == 0 || std::memcmp(outPointers[c][size_t(a)], expected[c][size_t(a)].data(),
                                                       sizeof(float) * length) == 0)
                    << "slope " << slope << ", " << n << " bands, band " << a << ", channel " << c << ", block " << k;
              }
              ASSERT_EQ(together[c].RecordCount(), alone[c].RecordCount());
              // The records every other block: the first-order ladder keeps
              // its histories in its own lanes from block to block until a
              // record is read, so both the kept and the read-back road run.
              if (k % 2 == 0) continue;
              // The flat index splits into row and column: with 3 bands, r = 35 is row 11, column
              // 2, the last of 36.
              for (int32_t r = 0; r < 4 * n * n; ++r) {
                ASSERT_EQ(std::memcmp(together[c].Record(r / n, r % n), alone[c].Record(r / n, r % n),
                                      sizeof(ZAnalogStateRecord)),
                          0)
                    << "slope " << slope << ", " << n << " bands, record " << r;
              }
            }
            at += length;
          }
        }
      }
    }
  }
}

}  // namespace

}  // namespace analog_crossover_test
