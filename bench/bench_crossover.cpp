// The analog crossover's chained split, the band input stage's form, band
// by band and all bands of a stereo pair in one call: five
// bands at 80, 200, 2000 and 8000 Hz, "6dB/oct A" and "24dB/oct", stereo
// at 48 kHz in 64- and 512-sample blocks, against the same sections run as
// plain scalar double loops in the same order. Items are samples of one
// channel (all five bands made); ns_per_sample is the time per item and
// core_percent the share of one core at 48 kHz stereo. The chained split
// runs on the SSE, AVX2 and AVX-512 kernel builds in one run (third
// argument: level 7, 8, 9; a level above the processor's is skipped); the
// all-bands form takes the ladder's slot (156) at the processor's level, or
// at SOLMERION_KERNEL_LEVEL's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/ZBenchKernelLevel.h"
#include "bench/ZBenchSupport.h"
#include "dsp/crossover/ZAnalogCrossover.h"
#include "dsp/kernels/ZVectorKernelTable.h"
#include "platform/ZCpuFeatures.h"

namespace {

constexpr int32_t kBands = 5;
constexpr int32_t kChannels = 2;
constexpr double kRate = 48000.0;
constexpr double kSplits[kBands - 1] = {80.0, 200.0, 2000.0, 8000.0};
constexpr int32_t kSlopeA = 0;      // "6dB/oct A"
constexpr int32_t kSlope24 = 3;     // "24dB/oct"
constexpr int32_t kMaxBlock = 512;

void Report(benchmark::State& state, int32_t block) {
  const double samples = zbench::ReportSamples(state, block * kChannels);
  // Seconds of work per second of stereo audio, in percent.
  state.counters["core_percent"] = benchmark::Counter(samples / (kRate * kChannels) * 1e-2,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

using zbench::KernelLevel;

void Chained(benchmark::State& state) {
  const auto slope = static_cast<int32_t>(state.range(0));
  const auto block = static_cast<int32_t>(state.range(1));
  const KernelLevel level(state, static_cast<int32_t>(state.range(2)));
  if (!level.Usable()) return;
  ZAnalogCrossover crossover;
  crossover.Design(kBands, kSplits, kRate, slope);
  ZAnalogCrossoverState states[kChannels];
  const std::vector<float> in = zbench::Noise(block);
  std::vector<float> bands(static_cast<size_t>(kBands * block));
  for (auto _ : state) {
    for (int32_t c = 0; c < kChannels; ++c)
      for (int32_t b = 0; b < kBands; ++b)
        crossover.ProcessBandChained(states[c], b, in.data(), bands.data() + b * block, block);
    benchmark::DoNotOptimize(bands.data());
    benchmark::ClobberMemory();
  }
  Report(state, block);
}

// Every band of both channels in one call, as the band splitter runs its
// analog split (at the first-order slopes one loop over the block).
void AllBandsTwoChannels(benchmark::State& state) {
  const auto slope = static_cast<int32_t>(state.range(0));
  const auto block = static_cast<int32_t>(state.range(1));
  ZAnalogCrossover crossover;
  crossover.Design(kBands, kSplits, kRate, slope);
  ZAnalogCrossoverState states[kChannels];
  const std::vector<float> in = zbench::Noise(block);
  std::vector<float> bands(static_cast<size_t>(kChannels * kBands * block));
  float* out[kChannels][kBands];
  for (int32_t c = 0; c < kChannels; ++c)
    for (int32_t b = 0; b < kBands; ++b) out[c][b] = bands.data() + (c * kBands + b) * block;
  for (auto _ : state) {
    crossover.ProcessBandsChainedTwoChannels(states[0], states[1], in.data(), in.data(), out[0], out[1], block);
    benchmark::DoNotOptimize(bands.data());
    benchmark::ClobberMemory();
  }
  Report(state, block);
}

// A set once (or twice, the Linkwitz-Riley way) with states from the pool.
struct PlainRunner {
  ZFilterSectionState* next;
  void Set(const ZAnalogSectionSet& set, int32_t passes, const float* in, float* out, int32_t n) {
    for (int32_t p = 0; p < passes; ++p)
      for (int32_t k = 0; k < set.count; ++k) {
        zbench::PlainSection(set.sections[k], *next++, in, out, n);
        in = out;
      }
  }
};

// The chained split's work, section by section as plain loops: the carried
// signal (the first-order high-passes, or the all-passes) once per block,
// each band's own filters once.
void PlainLoops(benchmark::State& state) {
  const auto slope = static_cast<int32_t>(state.range(0));
  const auto block = static_cast<int32_t>(state.range(1));
  ZAnalogCrossover crossover;
  crossover.Design(kBands, kSplits, kRate, slope);
  std::vector<ZFilterSectionState> memories(static_cast<size_t>(kChannels * 256));
  const std::vector<float> in = zbench::Noise(block);
  std::vector<float> bands(static_cast<size_t>(kBands * block)), work(kMaxBlock);
  const int32_t passes = slope >= 3 ? 2 : 1;
  for (auto _ : state) {
    for (int32_t c = 0; c < kChannels; ++c) {
      PlainRunner run{memories.data() + c * 256};
      for (int32_t b = 0; b < kBands; ++b) {
        float* out = bands.data() + b * block;
        if (slope < 2) {
          if (b >= 1) run.Set(crossover.HighPass(b - 1), 1, b == 1 ? in.data() : work.data(), work.data(), block);
          if (b < kBands - 1)
            run.Set(crossover.LowPass(b), 1, b >= 1 ? work.data() : in.data(), out, block);
          else
            std::copy(work.begin(), work.begin() + block, out);
          continue;
        }
        if (b >= 2) run.Set(crossover.AllPass(b - 2), 1, b == 2 ? in.data() : work.data(), work.data(), block);
        const float* source = b >= 2 ? work.data() : in.data();
        if (b >= 1) {
          run.Set(crossover.HighPass(b - 1), passes, source, out, block);
          source = out;
        }
        for (int32_t j = b; j < kBands - 1; ++j) {
          run.Set(crossover.LowPass(j), passes, source, out, block);
          source = out;
        }
      }
    }
    benchmark::DoNotOptimize(bands.data());
    benchmark::ClobberMemory();
  }
  Report(state, block);
}

}  // namespace

BENCHMARK(Chained)
    ->ArgNames({"slope", "block", "level"})
    ->ArgsProduct({{kSlopeA, kSlope24}, {64, 512}, {7, 8, 9}});
BENCHMARK(AllBandsTwoChannels)
    ->Args({kSlopeA, 64})
    ->Args({kSlopeA, 512})
    ->Args({kSlope24, 64})
    ->Args({kSlope24, 512});
BENCHMARK(PlainLoops)->Args({kSlopeA, 64})->Args({kSlopeA, 512})->Args({kSlope24, 64})->Args({kSlope24, 512});
