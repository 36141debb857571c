#include "dsp/ZFilterLadder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "dsp/kernels/ZFilterKernels.h"
#include "tests/dsp/ZKernelTestSupport.h"

namespace filter_ladder_test {

namespace {

using kerneltest::Guarded;
using kerneltest::Random;
using Type = ZFilterSectionType;

// Split j's low and high sections: first-order pairs as the crossovers
// use them, and biquads, whose second-order terms the ladder must carry too.
void Design(int32_t splits, std::vector<ZFilterSection>& low, std::vector<ZFilterSection>& high) {
  const Type lowTypes[] = {Type::BilinearLowPass, Type::PoleZeroLowPass, Type::LowPass, Type::Peak};
  const Type highTypes[] = {Type::BilinearHighPass, Type::PoleZeroHighPass, Type::HighPass, Type::AllPass};
  low.assign(size_t(splits), ZFilterSection{});
  high.assign(size_t(splits), ZFilterSection{});
  for (int32_t j = 0; j < splits; ++j) {
    const double f = 70.0 * (j + 1) * (j + 1);
    low[size_t(j)].Design(lowTypes[j % 4], 3.0, f, 48000.0, 0.7);
    high[size_t(j)].Design(highTypes[j % 4], 0.0, f * 1.3, 48000.0, 0.9);
  }
}

std::vector<ZFilterSectionState> RandomStates(int32_t n, uint32_t seed) {
  const std::vector<double> v = Random<double>(4 * n, seed, -0.5, 0.5);
  std::vector<ZFilterSectionState> states(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) states[size_t(k)] = {v[4 * k], v[4 * k + 1], v[4 * k + 2], v[4 * k + 3]};
  return states;
}

bool Same(const void* a, const void* b, size_t bytes) { return bytes == 0 || std::memcmp(a, b, bytes) == 0; }

// One channel's ladder as float blocks through one section call after
// another: the road the ladder must match.
struct Reference {
  std::vector<ZFilterSectionState> low, high;

  std::vector<std::vector<float>> Run(std::vector<ZFilterSection>& lowSections,
                                      std::vector<ZFilterSection>& highSections, const std::vector<float>& in) {
    const int32_t splits = int32_t(low.size()), n = int32_t(in.size());
    std::vector<std::vector<float>> bands(size_t(splits) + 1, std::vector<float>(in.size()));
    std::vector<float> carried = in, next(in.size());
    for (int32_t j = 0; j < splits; ++j) {
      zkernel::ProcessFilterSectionFloat(&lowSections[size_t(j)], &low[size_t(j)], carried.data(),
                                         bands[size_t(j)].data(), n);
      zkernel::ProcessFilterSectionFloat(&highSections[size_t(j)], &high[size_t(j)], carried.data(), next.data(), n);
      carried.swap(next);
    }
    bands.back() = carried;
    return bands;
  }
};

// Pointers to a vector's elements.
template <typename T>
std::vector<T*> Pointers(std::vector<T>& v) {
  std::vector<T*> p;
  for (T& x : v) p.push_back(&x);
  return p;
}

using LadderBuild = decltype(zkernel::ProcessFilterLadder)::Function;

// The ladder's form of each split, as a crossover's design derives it.
std::vector<ZFilterLadderSplit> LadderSplits(const std::vector<ZFilterSection>& low,
                                             const std::vector<ZFilterSection>& high) {
  std::vector<ZFilterLadderSplit> splits(low.size());
  for (size_t j = 0; j < low.size(); ++j) splits[j].Design(low[j], high[j]);
  return splits;
}

// Every band and state of every channel is bit for bit the section-by-
// section road, over successive blocks that carry the states (even, odd,
// shorter than a step, empty, either side of the short blocks' all-guarded
// road), for 0..9 splits (more than one wavefront
// from 5 on), one channel or a stereo pair, with band 0 or the last band
// written over the input; nothing outside the blocks is written. A
// channel's input is never the other channel's block.
void CheckEveryBandAndState(LadderBuild ladder, const char* name) {
  const int32_t blocks[] = {1, 0, 2, 7, 8, 9, 3, 64, 255, 258, 46, 47, 48, 49};
  enum InPlace { kNone, kFirstBand, kLastBand };
  for (int32_t splits = 0; splits <= 9; ++splits) {
    for (const int32_t channelCount : {1, 2}) {
      for (const InPlace inPlace : {kNone, kFirstBand, kLastBand}) {
        std::vector<ZFilterSection> low, high;
        Design(splits, low, high);
        std::vector<ZFilterSection> refLow = low, refHigh = high;
        std::vector<ZFilterSectionState> lowStates[2], highStates[2];
        Reference reference[2];
        for (int32_t c = 0; c < 2; ++c) {
          lowStates[c] = RandomStates(splits, 10 + c);
          highStates[c] = RandomStates(splits, 20 + c);
          reference[c] = Reference{lowStates[c], highStates[c]};
        }
        const std::vector<ZFilterLadderSplit> ladderSplits = LadderSplits(low, high);
        // The histories in the ladder's own layout, kept from block to block
        // as a crossover keeps them.
        ZFilterLadderLanes lanes[2];
        std::vector<ZFilterSectionState*> lowPointers[2], highPointers[2];
        for (int32_t c = 0; c < 2; ++c) {
          lowPointers[c] = Pointers(lowStates[c]);
          highPointers[c] = Pointers(highStates[c]);
          lanes[c].Load(lowPointers[c].data(), highPointers[c].data(), splits);
        }
        for (const int32_t n : blocks) {
          const auto where = [&] {
            return testing::Message() << name << " splits=" << splits << " channels=" << channelCount
                                      << " inPlace=" << inPlace << " n=" << n;
          };
          std::vector<Guarded<float>> inputs, bandBlocks;
          std::vector<float> signals[2];
          for (int32_t c = 0; c < channelCount; ++c) {
            signals[c] = Random<float>(n, uint32_t(100 * c + n), -2.0f, 2.0f);
            inputs.emplace_back(n, signals[c]);
          }
          for (int32_t k = 0; k < channelCount * (splits + 1); ++k) bandBlocks.emplace_back(n);
          std::vector<float*> bandPointers[2];
          ZFilterLadderChannel channels[2];
          for (int32_t c = 0; c < channelCount; ++c) {
            for (int32_t j = 0; j <= splits; ++j)
              bandPointers[c].push_back(bandBlocks[size_t(c * (splits + 1) + j)].data());
            if (inPlace == kFirstBand) bandPointers[c][0] = inputs[size_t(c)].data();
            if (inPlace == kLastBand) bandPointers[c][size_t(splits)] = inputs[size_t(c)].data();
            channels[c] = {inputs[size_t(c)].data(), bandPointers[c].data(), &lanes[c]};
          }
          ladder(ladderSplits.data(), splits, channels, channelCount, n);
          for (int32_t c = 0; c < channelCount; ++c) {
            lanes[c].Store(lowPointers[c].data(), highPointers[c].data(), splits);
            const std::vector<std::vector<float>> expected = reference[c].Run(refLow, refHigh, signals[c]);
            for (int32_t j = 0; j <= splits; ++j) {
              ASSERT_TRUE(Same(bandPointers[c][size_t(j)], expected[size_t(j)].data(), sizeof(float) * size_t(n)))
                  << where() << " channel " << c << " band " << j;
            }
            ASSERT_TRUE(
                Same(lowStates[c].data(), reference[c].low.data(), sizeof(ZFilterSectionState) * size_t(splits)))
                << where();
            ASSERT_TRUE(
                Same(highStates[c].data(), reference[c].high.data(), sizeof(ZFilterSectionState) * size_t(splits)))
                << where();
          }
          for (auto& g : inputs) ASSERT_TRUE(g.Intact()) << where();
          for (auto& g : bandBlocks) ASSERT_TRUE(g.Intact()) << where();
        }
      }
    }
  }
}

// Bit for bit, except that any NaN matches any NaN: which NaN's payload
// and sign an operation passes on depends on the operand order the
// compiler chose for a commutative multiply or add, in either road.
template <typename T>
bool SameOrBothNaN(const T* a, const T* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (std::isnan(a[i]) && std::isnan(b[i])) continue;
    if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0) return false;
  }
  return true;
}

std::vector<double> Values(const std::vector<ZFilterSectionState>& states) {
  std::vector<double> v;
  for (const ZFilterSectionState& s : states) v.insert(v.end(), {s.y1, s.x1, s.y2, s.x2});
  return v;
}

// First-order splits only, as the crossovers' first-order slopes design
// them: below a quarter of the rate (feedback above 0) or above it
// (feedback below 0).
void DesignFirstOrder(int32_t splits, double lowest, std::vector<ZFilterSection>& low,
                      std::vector<ZFilterSection>& high) {
  low.assign(size_t(splits), ZFilterSection{});
  high.assign(size_t(splits), ZFilterSection{});
  for (int32_t j = 0; j < splits; ++j) {
    const bool bilinear = j % 2 == 0;
    const double f = lowest * (1.0 + 0.3 * j);
    low[size_t(j)].Design(bilinear ? Type::BilinearLowPass : Type::PoleZeroLowPass, 0.0, f, 48000.0, 0.5);
    high[size_t(j)].Design(bilinear ? Type::BilinearHighPass : Type::PoleZeroHighPass, 0.0, f, 48000.0, 0.5);
  }
}

// Zeros of both signs, denormals and small values in random order: the
// signs of zero results are what a road that skips the zero terms of a
// first-order section could get wrong.
std::vector<float> SignedZeros(int32_t n, uint32_t seed) {
  const float pool[] = {0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 1e-40f, -1e-40f, 1e-30f, -1e-30f, 0.5f, -0.5f};
  std::mt19937 engine(seed);
  std::vector<float> v(static_cast<size_t>(n));
  for (float& x : v) x = pool[engine() % 12];
  return v;
}

// Values the limiter and the two-sample form treat specially keep their
// bits: infinities (which turn the zero terms of a first-order section
// into NaN), signed zeros, denormals, values that drive the recursions into
// the limit, and NaN stays NaN; over first-order ladders (in their short
// form where it is exact, the full one where not) and mixed ones, from
// states of zeros, a -0 history or random values, each signal in two calls
// on the kept lanes, so that the second call's choice of form rests on the
// states the first left.
void CheckSpecialValues(LadderBuild ladder, const char* name) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> special = {0.0f,   -0.0f, 1e-40f, -1e-40f, 3e38f, -3e38f, inf, 0.0f, -inf,
                                      -0.0f, 0.5f,  std::numeric_limits<float>::quiet_NaN(), 0.25f, -0.0f, 1.0f};
  enum Kind { kFirstOrderLow, kFirstOrderHigh, kMixed };
  enum Start { kZeros, kNegativeZeros, kRandom };
  enum Signal { kSpecial, kSignedZeros };
  for (const Kind design : {kFirstOrderLow, kFirstOrderHigh, kMixed}) {
    for (const Start start : {kZeros, kNegativeZeros, kRandom}) {
      for (const Signal signal : {kSpecial, kSignedZeros}) {
        const int32_t splits = 4;
        std::vector<ZFilterSection> low, high;
        if (design == kMixed)
          Design(splits, low, high);
        else
          DesignFirstOrder(splits, design == kFirstOrderLow ? 90.0 : 13000.0, low, high);
        std::vector<ZFilterSection> refLow = low, refHigh = high;
        const std::vector<ZFilterLadderSplit> ladderSplits = LadderSplits(low, high);
        // The special values shifted over every position of a two-sample
        // step, one rotation per channel; or random signed zeros.
        const size_t rounds = signal == kSpecial ? special.size() : 8;
        for (size_t at = 0; at < rounds; ++at) {
          std::vector<float> signals[2];
          if (signal == kSpecial) {
            signals[0].assign(special.begin() + long(at), special.end());
            signals[1].assign(special.begin(), special.begin() + long(at));
            signals[1].insert(signals[1].begin(), signals[0].begin(), signals[0].end());
            signals[0].resize(signals[1].size(), -0.0f);
          } else {
            signals[0] = SignedZeros(int32_t(31 + at), uint32_t(at));
            signals[1] = SignedZeros(int32_t(31 + at), uint32_t(100 + at));
            // A run of -0 first: from a -0 history the zero terms decide
            // the signs of the first outputs.
            std::fill(signals[at % 2].begin(), signals[at % 2].begin() + 8, -0.0f);
          }
          const int32_t n = int32_t(signals[0].size());
          std::vector<ZFilterSectionState> lowStates[2], highStates[2];
          Reference reference[2];
          std::vector<std::vector<float>> bands[2];
          std::vector<float*> bandPointers[2];
          std::vector<ZFilterSectionState*> lowPointers[2], highPointers[2];
          ZFilterLadderLanes lanes[2];
          for (int32_t c = 0; c < 2; ++c) {
            if (start == kRandom) {
              lowStates[c] = RandomStates(splits, uint32_t(30 + c));
              highStates[c] = RandomStates(splits, uint32_t(40 + c));
            } else {
              const double z = start == kZeros ? 0.0 : -0.0;
              lowStates[c].assign(splits, ZFilterSectionState{z, z, z, z});
              highStates[c].assign(splits, ZFilterSectionState{z, z, z, z});
            }
            reference[c] = Reference{lowStates[c], highStates[c]};
            bands[c].assign(splits + 1, std::vector<float>(size_t(n)));
            for (auto& b : bands[c]) bandPointers[c].push_back(b.data());
            lowPointers[c] = Pointers(lowStates[c]);
            highPointers[c] = Pointers(highStates[c]);
            lanes[c].Load(lowPointers[c].data(), highPointers[c].data(), splits);
          }
          // In two calls on the kept lanes, so that the second starts from
          // the states (and their half of the first-order test) the first
          // left: the special signal cut just after its last infinity (at
          // an even sample, the infinity one or two samples back in the
          // history, none in the second call's input), the signed zeros
          // inside their first run of -0 (a -0 history the second call must
          // not take the first-order form from).
          int32_t cut = 2 + 2 * int32_t(at % 3);
          if (signal == kSpecial) {
            int32_t last = -1;
            for (int32_t i = 0; i < int32_t(signals[0].size()); ++i)
              if (std::isinf(signals[0][size_t(i)])) last = i;
            cut = last % 2 == 0 ? last + 2 : last + 1;
          }
          cut = std::min(cut, n);
          for (const auto& [from, length] : {std::pair{0, cut}, std::pair{cut, n - cut}}) {
            ZFilterLadderChannel channels[2];
            std::vector<float*> pieces[2];
            for (int32_t c = 0; c < 2; ++c) {
              for (float* b : bandPointers[c]) pieces[c].push_back(b + from);
              channels[c] = {signals[c].data() + from, pieces[c].data(), &lanes[c]};
            }
            ladder(ladderSplits.data(), splits, channels, 2, length);
          }
          for (int32_t c = 0; c < 2; ++c) {
            lanes[c].Store(lowPointers[c].data(), highPointers[c].data(), splits);
            const std::vector<std::vector<float>> expected = reference[c].Run(refLow, refHigh, signals[c]);
            const auto where = [&] {
              return testing::Message() << name << ": design " << design << ", start " << start << ", signal " << signal
                                        << ", round " << at << ", channel " << c;
            };
            for (int32_t j = 0; j <= splits; ++j) {
              ASSERT_TRUE(SameOrBothNaN(bands[c][size_t(j)].data(), expected[size_t(j)].data(), size_t(n)))
                  << where() << ", band " << j;
            }
            ASSERT_TRUE(SameOrBothNaN(Values(lowStates[c]).data(), Values(reference[c].low).data(),
                                      4 * size_t(splits)))
                << where();
            ASSERT_TRUE(SameOrBothNaN(Values(highStates[c]).data(), Values(reference[c].high).data(),
                                      4 * size_t(splits)))
                << where();
          }
        }
      }
    }
  }
}

// A single value beyond the limit, of either sign, at the start, inside,
// at the end of a block long enough for the wide builds' unlimited wave, at
// either side of its chunks' seam and on the odd last sample, is limited
// in every split as the section-by-section road limits it, over one and
// two wavefronts (the second reading the first's last band in place), and
// the block after it (within the limit) starts from the same states.
void CheckValuesBeyondTheLimit(LadderBuild ladder, const char* name) {
  struct Case {
    int32_t splits, length, at;
    float value;
    bool firstOrder;
  };
  const Case cases[] = {{4, 512, 0, 1e30f, true},      {4, 512, 0, -1e30f, true},     {4, 512, 301, -1e30f, true},
                        {4, 512, 511, 1e30f, true},    {4, 512, 510, -3e5f, true},    {4, 1030, 511, -1e30f, true},
                        {4, 1030, 512, 1e30f, true},   {4, 1031, 1030, -1e30f, true}, {4, 1031, 1029, 1e30f, false},
                        {7, 600, 555, -1e30f, true},   {7, 600, 8, 2e5f, false},      {3, 300, 299, -1e30f, false},
                        {1, 256, 255, 1e30f, true},    {2, 258, 1, -1e30f, false}};
  for (const Case& k : cases) {
    std::vector<ZFilterSection> low, high;
    if (k.firstOrder)
      DesignFirstOrder(k.splits, 90.0, low, high);
    else
      Design(k.splits, low, high);
    std::vector<ZFilterSection> refLow = low, refHigh = high;
    const std::vector<ZFilterLadderSplit> ladderSplits = LadderSplits(low, high);
    std::vector<ZFilterSectionState> lowStates[2], highStates[2];
    std::vector<ZFilterSectionState*> lowPointers[2], highPointers[2];
    Reference reference[2];
    ZFilterLadderLanes lanes[2];
    for (int32_t c = 0; c < 2; ++c) {
      lowStates[c] = RandomStates(k.splits, uint32_t(50 + c));
      highStates[c] = RandomStates(k.splits, uint32_t(60 + c));
      reference[c] = Reference{lowStates[c], highStates[c]};
      lowPointers[c] = Pointers(lowStates[c]);
      highPointers[c] = Pointers(highStates[c]);
      lanes[c].Load(lowPointers[c].data(), highPointers[c].data(), k.splits);
    }
    for (int32_t block = 0; block < 2; ++block) {
      std::vector<float> signals[2];
      std::vector<std::vector<float>> bands[2];
      std::vector<float*> bandPointers[2];
      ZFilterLadderChannel channels[2];
      for (int32_t c = 0; c < 2; ++c) {
        signals[c] = Random<float>(k.length, uint32_t(7 + 2 * block + c), -0.5f, 0.5f);
        // The value in one channel only: the other stays within the limit.
        if (block == 0 && c == k.at % 2) signals[c][size_t(k.at)] = k.value;
        bands[c].assign(size_t(k.splits) + 1, std::vector<float>(size_t(k.length)));
        for (auto& b : bands[c]) bandPointers[c].push_back(b.data());
        channels[c] = {signals[c].data(), bandPointers[c].data(), &lanes[c]};
      }
      ladder(ladderSplits.data(), k.splits, channels, 2, k.length);
      for (int32_t c = 0; c < 2; ++c) {
        lanes[c].Store(lowPointers[c].data(), highPointers[c].data(), k.splits);
        const std::vector<std::vector<float>> expected = reference[c].Run(refLow, refHigh, signals[c]);
        const auto where = [&] {
          return testing::Message() << name << ": " << k.splits << " splits, " << k.length << " samples, " << k.value
                                    << " at " << k.at << ", block " << block << ", channel " << c;
        };
        for (int32_t j = 0; j <= k.splits; ++j) {
          ASSERT_TRUE(Same(bands[c][size_t(j)].data(), expected[size_t(j)].data(), sizeof(float) * size_t(k.length)))
              << where() << ", band " << j;
        }
        ASSERT_TRUE(Same(lowStates[c].data(), reference[c].low.data(), sizeof(ZFilterSectionState) * size_t(k.splits)))
            << where();
        ASSERT_TRUE(
            Same(highStates[c].data(), reference[c].high.data(), sizeof(ZFilterSectionState) * size_t(k.splits)))
            << where();
      }
    }
  }
}

// Every build of the ladder's slot (each where this program runs it)
// against the SSE one-channel road, bit for bit: the wide builds compute
// the SSE build's operations in its order, unfused.
TEST(FilterLadder, EveryBandAndStateEqualsTheSectionBySectionRoadExactly) {
  const kerneltest::SseSlotsOnly sseSlots;
  kerneltest::ForEachBuild(zkernel::ProcessFilterLadder, CheckEveryBandAndState);
}

TEST(FilterLadder, AValueBeyondTheLimitOfEitherSignIsLimitedWhereverItFalls) {
  const kerneltest::SseSlotsOnly sseSlots;
  kerneltest::ForEachBuild(zkernel::ProcessFilterLadder, CheckValuesBeyondTheLimit);
}

TEST(FilterLadder, SpecialValuesMatchTheSectionBySectionRoad) {
  const kerneltest::SseSlotsOnly sseSlots;
  kerneltest::ForEachBuild(zkernel::ProcessFilterLadder, CheckSpecialValues);
}

}  // namespace

}  // namespace filter_ladder_test
