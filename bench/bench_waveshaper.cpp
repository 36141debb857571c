// The waveshaper's block renderers at 512 samples, one channel, for each
// clipping curve: the antiderivative (anti-aliased) form, the plain form
// at drive 0 and the knee form at drive 0.3. The input is noise at 1.5
// times full scale, so every branch of the curves is taken from sample to
// sample; for the antiderivative form also noise at 0.9 times full scale,
// where it stays inside full scale as a saturator's input mostly does, and
// a 220 Hz tone (at 48 kHz) at 1.5 times full scale, which clips in runs;
// items are samples.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/ZBenchSupport.h"
#include "dsp/ZWaveshaper.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr const char* kFormNames[] = {"antiderivative", "plain", "knee"};
constexpr const char* kInputNames[] = {"", ", inside full scale", ", clipped tone"};

void BM_WaveshaperBlock(benchmark::State& state) {
  const auto type = static_cast<int32_t>(state.range(0));
  const auto form = static_cast<int32_t>(state.range(1));
  const auto input = static_cast<int32_t>(state.range(2));
  ZWaveshaper ws;
  ws.SetType(type, form == 2 ? 0.3 : 0.0, form == 0);
  ws.amount = 1.0f;
  ws.squareAmount = 0.0f;
  std::vector<float> in = zbench::Noise(kBlock);
  for (float& v : in) v *= input == 1 ? 0.9f : 1.5f;
  if (input == 2) {
    const double step = 2.0 * M_PI * 220.0 / 48000.0;
    for (int32_t i = 0; i < kBlock; ++i) in[i] = static_cast<float>(1.5 * std::sin(i * step));
  }
  std::vector<float> out(kBlock);
  WaveshaperChannelState channel{};
  for (auto _ : state) {
    ws.RenderBlock(&channel, in.data(), out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
  state.SetLabel(std::string(kFormNames[form]) + kInputNames[input]);
}

BENCHMARK(BM_WaveshaperBlock)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1, 2}, {0}})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0}, {1, 2}})
    ->ArgNames({"type", "form", "input"});

}  // namespace
