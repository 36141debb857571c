// Throughput of the filter cascade kernel in samples per second per
// section (items = samples x sections), for cascades of 1 to 10 sections
// over 512-sample blocks, run as separate sections and as combined pairs,
// against a plain scalar biquad loop (double state, no limiting) over the
// same sections; and 32 all-pass sections spread from 100 Hz to 16 kHz,
// the shape of the product's spectral spreader, the same three ways and
// through the all-pass chain's own wavefront (that also over 32-sample
// blocks, and with 20 sections, the spreader's default; run it with
// SOLMERION_KERNEL_LEVEL=8 for the AVX2 build); and a
// stereo pair channel after channel against both channels in one call.
// The ByBuild families run the same kernels on the SSE, AVX2 and AVX-512
// builds in one run (argument level 7, 8, 9; a level above the processor's
// is skipped): slot 146 alone, the 32 all-pass sections separate and
// paired, and the oversampler's 10 Butterworth sections paired.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/ZAllPassChain.h"
#include "dsp/ZFilterButterworth.h"
#include "dsp/ZFilterSection.h"
#include "dsp/ZFilterTwoChannels.h"
#include "bench/ZBenchKernelLevel.h"
#include "bench/ZBenchSupport.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "dsp/kernels/ZVectorKernelTable.h"
#include "platform/ZCpuFeatures.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;

// A Butterworth low-pass cascade of n sections, the oversampler's kind.
std::vector<ZFilterSection> Butterworth(int32_t n, bool pairable) {
  std::vector<ZFilterSection> sections(n);
  for (int32_t k = 0; k < n; ++k) {
    sections[k].Design(ZFilterSectionType::LowPass, 0.0, 10000.0, kRate, ButterworthSectionTable[n - 1].q[k]);
  }
  sections[0].pairable = pairable ? 1 : 0;
  return sections;
}

// n all-pass sections at log-spaced frequencies from 100 Hz to 16 kHz.
std::vector<ZFilterSection> AllPassSpread(int32_t n, bool pairable) {
  std::vector<ZFilterSection> sections(n);
  for (int32_t k = 0; k < n; ++k) {
    const double f = 100.0 * std::pow(160.0, k / double(n - 1));
    sections[k].Design(ZFilterSectionType::AllPass, 0.0, f, kRate, 0.7);
  }
  sections[0].pairable = pairable ? 1 : 0;
  return sections;
}

using Builder = std::vector<ZFilterSection> (*)(int32_t, bool);

using zbench::KernelLevel;

void Cascade(benchmark::State& state, Builder build, int32_t n, bool pairs) {
  std::vector<ZFilterSection> sections = build(n, pairs);
  std::vector<ZFilterSectionState> states(n);
  const std::vector<float> in = zbench::Noise(kBlock);
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    zkernel::ProcessFilterCascade(sections.data(), states.data(), n, in.data(), out.data(), kBlock, true);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock * n);
}
void Cascade(benchmark::State& state, Builder build, bool pairs) {
  Cascade(state, build, static_cast<int32_t>(state.range(0)), pairs);
}

// Slot 146 over one block: a peak section, items = samples.
void SectionByBuild(benchmark::State& state) {
  const KernelLevel level(state, static_cast<int32_t>(state.range(0)));
  if (!level.Usable()) return;
  ZFilterSection section;
  section.Design(ZFilterSectionType::Peak, 6.0, 2000.0, kRate, 1.5);
  ZFilterSectionState memory{};
  const std::vector<float> in = zbench::Noise(kBlock);
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    zkernel::ProcessFilterSectionFloat(&section, &memory, in.data(), out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}

// Slot 152 on n sections at one level: items = samples x sections.
void CascadeByBuild(benchmark::State& state, Builder build, int32_t n, bool pairs) {
  const KernelLevel level(state, static_cast<int32_t>(state.range(0)));
  if (!level.Usable()) return;
  Cascade(state, build, n, pairs);
}
void AllPassSeparateByBuild(benchmark::State& state) { CascadeByBuild(state, AllPassSpread, 32, false); }
void AllPassPairedByBuild(benchmark::State& state) { CascadeByBuild(state, AllPassSpread, 32, true); }
void ButterworthPairedByBuild(benchmark::State& state) { CascadeByBuild(state, Butterworth, 10, true); }

void CascadeSeparate(benchmark::State& state) { Cascade(state, Butterworth, false); }
void CascadePaired(benchmark::State& state) { Cascade(state, Butterworth, true); }
void AllPassSeparate(benchmark::State& state) { Cascade(state, AllPassSpread, false); }
void AllPassPaired(benchmark::State& state) { Cascade(state, AllPassSpread, true); }

// The same all-pass sections through the all-pass chain's own wavefront.
void AllPassChain(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const auto block = static_cast<int32_t>(state.range(1));
  const std::vector<ZFilterSection> sections = AllPassSpread(n, false);
  zfilter::ZAllPassChainDesign design;
  design.Design(sections.data(), n);
  zfilter::ZAllPassChainHistory history;
  const std::vector<float> in = zbench::Noise(block);
  std::vector<float> out(block);
  for (auto _ : state) {
    zfilter::ProcessAllPassChain(design, history, in.data(), out.data(), block);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * block * n);
}

// The chain through one build (0 SSE2, 1 AVX2, 2 AVX-512): twenty sections
// (the spreader's default), 32 and 48 (the product's, by its width mode).
// At short blocks the filling and draining steps, which each build forms
// its own way, are most of a call.
void AllPassChainByBuild(benchmark::State& state) {
  const ZCpuTier tiers[] = {ZCpuTier::SSE, ZCpuTier::AVX2, ZCpuTier::AVX512};
  const ZCpuTier tier = tiers[state.range(0)];
  if (zbench::SkipsBuild(state, tier)) return;
  const auto block = static_cast<int32_t>(state.range(1));
  const auto count = static_cast<int32_t>(state.range(2));
  const std::vector<ZFilterSection> sections = AllPassSpread(count, false);
  zfilter::ZAllPassChainDesign design;
  design.Design(sections.data(), count);
  zfilter::ZAllPassChainHistory history;
  const std::vector<float> in = zbench::Noise(block);
  std::vector<float> out(block);
  for (auto _ : state) {
    zfilter::ProcessAllPassChainBuild(tier, design, history, in.data(), out.data(), block);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * block * count);
}

// The loop one would write without the kernel table: section after section
// over the block, direct form I in double, float in and out.
void ScalarLoop(benchmark::State& state, Builder build) {
  const auto n = static_cast<int32_t>(state.range(0));
  const std::vector<ZFilterSection> sections = build(n, false);
  std::vector<ZFilterSectionState> states(n);
  const std::vector<float> in = zbench::Noise(kBlock);
  std::vector<float> out(kBlock);
  for (auto _ : state) {
    const float* src = in.data();
    for (int32_t k = 0; k < n; ++k) {
      zbench::PlainSection(sections[k], states[k], src, out.data(), kBlock);
      src = out.data();
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock * n);
}

void ScalarBiquadLoop(benchmark::State& state) { ScalarLoop(state, Butterworth); }
void ScalarAllPassLoop(benchmark::State& state) { ScalarLoop(state, AllPassSpread); }

// A stereo pair through the same n sections (separate and paired), channel
// after channel by the one-channel cascade, or both in one call; items are
// samples x sections x channels.
void Stereo(benchmark::State& state, bool together, bool pairs) {
  const auto n = static_cast<int32_t>(state.range(0));
  std::vector<ZFilterSection> sections = Butterworth(n, pairs);
  std::vector<ZFilterSectionState> left(n), right(n);
  const std::vector<float> inL = zbench::Noise(kBlock), inR = zbench::Noise(kBlock);
  std::vector<float> outL(kBlock), outR(kBlock);
  for (auto _ : state) {
    if (together) {
      zfilter::ProcessCascadeTwoChannels(sections.data(), left.data(), right.data(), n, inL.data(), inR.data(),
                                         outL.data(), outR.data(), kBlock, true);
    } else {
      zkernel::ProcessFilterCascade(sections.data(), left.data(), n, inL.data(), outL.data(), kBlock, true);
      zkernel::ProcessFilterCascade(sections.data(), right.data(), n, inR.data(), outR.data(), kBlock, true);
    }
    benchmark::DoNotOptimize(outL.data());
    benchmark::DoNotOptimize(outR.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock * n * 2);
}

void StereoChannelAfterChannel(benchmark::State& state) { Stereo(state, false, false); }
void StereoTwoChannels(benchmark::State& state) { Stereo(state, true, false); }
void StereoPairedChannelAfterChannel(benchmark::State& state) { Stereo(state, false, true); }
void StereoPairedTwoChannels(benchmark::State& state) { Stereo(state, true, true); }

}  // namespace

BENCHMARK(SectionByBuild)->ArgName("level")->Arg(7)->Arg(8)->Arg(9);
BENCHMARK(AllPassSeparateByBuild)->ArgName("level")->Arg(7)->Arg(8)->Arg(9);
BENCHMARK(AllPassPairedByBuild)->ArgName("level")->Arg(7)->Arg(8)->Arg(9);
BENCHMARK(ButterworthPairedByBuild)->ArgName("level")->Arg(7)->Arg(8)->Arg(9);
BENCHMARK(CascadeSeparate)->Arg(1)->Arg(2)->Arg(4)->Arg(10);
BENCHMARK(CascadePaired)->Arg(2)->Arg(4)->Arg(10);
BENCHMARK(ScalarBiquadLoop)->Arg(1)->Arg(2)->Arg(4)->Arg(10);
BENCHMARK(AllPassSeparate)->Arg(32);
BENCHMARK(AllPassPaired)->Arg(32);
BENCHMARK(ScalarAllPassLoop)->Arg(32);
BENCHMARK(AllPassChain)->ArgNames({"sections", "block"})->Args({32, 512})->Args({32, 32})->Args({20, 512})->Args({20, 32});
BENCHMARK(AllPassChainByBuild)->ArgNames({"build", "block", "sections"})->ArgsProduct({{0, 1, 2}, {32, 512}, {20, 32, 48}});
BENCHMARK(StereoChannelAfterChannel)->Arg(1)->Arg(2)->Arg(5);
BENCHMARK(StereoTwoChannels)->Arg(1)->Arg(2)->Arg(5);
BENCHMARK(StereoPairedChannelAfterChannel)->Arg(2)->Arg(4);
BENCHMARK(StereoPairedTwoChannels)->Arg(2)->Arg(4);
