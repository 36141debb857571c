// The cost of feeding a time graph's level meter from the audio thread: a
// stereo 512-sample Feed into a decibel meter with a 480-sample block
// length and a 300-value history (whole blocks measured in place, partial
// ones collected), beside its floor, two largest-magnitude passes over the
// same samples. At 48 kHz a 512-sample block lasts 10.7 ms, so 0.1 % of a
// core is 10.7 us per call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "gui/ZTimeGraph.h"
#include "params/ZChannelLevelMeter.h"
#include "params/ZDualLevelMeter.h"
#include "platform/vector/ZVectorStats.h"

namespace {

constexpr int32_t kFeed = 512;

class ZBenchTimeGraph : public ZTimeGraph {
 public:
  bool NeedsFeed(const ZTimeGraphSource&) const override { return true; }
  bool NeedsProcessing(const ZTimeGraphCurve&) const override { return true; }
  bool IsEnabled() const override { return true; }
};

std::vector<float> Samples(int32_t n, float scale) {
  std::vector<float> x(static_cast<size_t>(n));
  uint32_t state = 12345;
  for (float& v : x) {
    state = state * 1664525u + 1013904223u;
    v = scale * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
  }
  return x;
}

template <typename Meter>
void StereoFeed(benchmark::State& state) {
  ZBenchTimeGraph graph;
  graph.SetBlockLength(480);
  auto* meter = new Meter();
  graph.AddMeter(meter);
  meter->Setup(2, 48000.0);
  meter->SetHistoryLength(300);
  const std::vector<float> left = Samples(kFeed, 0.7f), right = Samples(kFeed, 0.4f);
  const float* p[2] = {left.data(), right.data()};
  for (auto _ : state) {
    meter->Feed(p, kFeed, 2);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFeed * 2);
}

void TwoMaxAbs(benchmark::State& state) {
  const std::vector<float> left = Samples(kFeed, 0.7f), right = Samples(kFeed, 0.4f);
  for (auto _ : state) {
    float a = zvec::MaxAbs(left.data(), kFeed);
    float b = zvec::MaxAbs(right.data(), kFeed);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
  state.SetItemsProcessed(state.iterations() * kFeed * 2);
}

BENCHMARK(TwoMaxAbs);
BENCHMARK_TEMPLATE(StereoFeed, ZDecibelLevelMeter);
BENCHMARK_TEMPLATE(StereoFeed, ZLevelRangeMeter);

}  // namespace
