// The modules of the product's depth host at 48 kHz stereo, 512-sample
// blocks, each beside the plain work it is measured against:
//   - a depth tap (gain and trim: 20 ms delay, left inverted, channels
//     swapped) beside two delay-line copies with a negation (goal: within
//     1.3x);
//   - the gain and trim expression "0.3*x + 0.2*x1 - 0.3*x2 - 0.1*y1 +
//     0.4*y2", reported in ns per sample and channel;
//   - the ratio module with a constant ratio beside a plain multiply and
//     multiply-add per channel (goal: within 1.3x), and with a ratio that
//     moves every block in "Cut smooth", whose law then runs per sample
//     (goal: within 3x of the same plain loop).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/ZBenchSupport.h"
#include "bench/ZModuleBench.h"
#include "dsp/ZDelayLine.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZStereoKernels.h"
#include "modules/side_proportion/ZSideProportion.h"
#include "modules/trim_tool/ZTrimTool.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;

// Main and side-chain stereo inputs (bus stride 2) and a stereo output.
struct Buses {
  Buses() {
    for (int32_t c = 0; c < 4; ++c) {
      inputs[c] = zbench::Noise(kBlock);
      in[c] = inputs[c].data();
    }
    for (int32_t c = 0; c < 2; ++c) {
      outputs[c].assign(kBlock, 0.0f);
      out[c] = outputs[c].data();
    }
  }
  std::vector<float> inputs[4], outputs[2];
  float* in[4];
  float* out[2];
};

void BM_DepthTap(benchmark::State& state) {
  auto module = zbench::MakeModule<ZTrimTool>(kRate);
  module->DelayEnabled.SetNormalized(1.0);
  zbench::Commit(module->DelayMilliseconds, 0.02);
  module->InvertLeft.SetNormalized(1.0);
  module->SwapLeftRight.SetNormalized(1.0);
  module->Setup();
  Buses b;
  for (auto _ : state) {
    module->ProcessBasicPlugin(b.in, b.out, kBlock);
    benchmark::DoNotOptimize(b.out[0]);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_DepthTap);

void BM_PlainDelayWithNegation(benchmark::State& state) {
  ZDelayLine lines[2];
  for (ZDelayLine& line : lines) line.SetLength(960);
  Buses b;
  for (auto _ : state) {
    zvec::Copy(b.in[0], b.out[1], kBlock);
    zvec::Copy(b.in[1], b.out[0], kBlock);
    zkernel::NegateInPlace(b.out[1], kBlock);
    lines[0].Process(b.out[0], kBlock);
    lines[1].Process(b.out[1], kBlock);
    benchmark::DoNotOptimize(b.out[0]);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_PlainDelayWithNegation);

void BM_TrimExpression(benchmark::State& state) {
  auto module = zbench::MakeModule<ZTrimTool>(kRate);
  module->ExpressionEnabled.SetNormalized(1.0);
  module->Expression.SetText(ZString("0.3*x + 0.2*x1 - 0.3*x2 - 0.1*y1 + 0.4*y2"));
  module->Setup();  // compiles the text
  Buses b;
  for (auto _ : state) {
    module->ProcessBasicPlugin(b.in, b.out, kBlock);
    benchmark::DoNotOptimize(b.out[0]);
  }
  // Seconds per 1e9 samples and channels: nanoseconds per sample and channel.
  state.counters["ns_per_sample_channel"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBlock * 2 * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TrimExpression);

void BM_RatioConstant(benchmark::State& state) {
  auto module = zbench::MakeModule<ZSideProportion>(kRate);
  zbench::Commit(module->Ratio, 0.3);
  Buses b;
  for (auto _ : state) {
    module->ProcessBasicPlugin(b.in, b.out, kBlock);
    benchmark::DoNotOptimize(b.out[0]);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_RatioConstant);

void BM_RatioCutSmoothPerSample(benchmark::State& state) {
  auto module = zbench::MakeModule<ZSideProportion>(kRate);
  module->Mode.SetNormalized(1.0);
  Buses b;
  int32_t i = 0;
  for (auto _ : state) {
    module->Ratio.Part().SetValue((++i & 1) != 0 ? 0.2 : 0.8);
    module->Ratio.SetProcessingNormalized(module->Ratio.GetNormalized());
    module->ProcessBasicPlugin(b.in, b.out, kBlock);
    benchmark::DoNotOptimize(b.out[0]);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_RatioCutSmoothPerSample);

// out = main x m + side x s per channel.
void BM_PlainMix(benchmark::State& state) {
  Buses b;
  for (auto _ : state) {
    for (int32_t c = 0; c < 2; ++c) {
      zvec::MultiplyConstant(b.in[c], 0.8f, b.out[c], kBlock);
      zkernel::AddScaled(b.out[c], b.in[2 + c], kBlock, 0.6f);
    }
    benchmark::DoNotOptimize(b.out[0]);
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_PlainMix);

}  // namespace
