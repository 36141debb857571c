// The band-splitting modules at 48 kHz stereo, 512-sample blocks, each
// beside the plain work it is measured against:
//   - the product's crossover ("Analog", "6dB/oct A", 80 Hz, 200 Hz, 2 kHz,
//     8 kHz, five bands) beside the analog crossover run over the same
//     bands directly (goal: within 1.3x);
//   - the bass enhancer (Range 80 Hz, "6dB/oct A", Dry 0.5, Wet 0.708, Wet
//     HP 80 Hz, Sub level 0.1) with Bass and Sub on, and with Sub off as the
//     product runs it; goal: under 1.5 % of one core (a block lasts
//     10.67 ms, so about 160 us); the counter core_percent;
//   - its 8192-tap linear-phase crossover (generators off) beside the bare
//     pair of FFT filters of that length, in ns per sample.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/ZBenchSupport.h"
#include "bench/ZModuleBench.h"
#include "core/ZEvent.h"
#include "dsp/crossover/ZAnalogCrossover.h"
#include "dsp/spectral/ZFFTFilter.h"
#include "modules/bass_enhancer/ZLowBooster.h"
#include "modules/crossover/ZBandSplitter.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;
constexpr double kLimits[] = {80.0, 200.0, 2000.0, 8000.0};

template <typename M>
std::unique_ptr<M> Make(int32_t outputs) {
  return zbench::MakeModule<M>(kRate, [](M&) {}, [outputs](M& m) { m.SetOutputGroupCount(outputs); });
}

void Select(ZParameterBase& p, int32_t index) {
  const double n = index / static_cast<double>(p.GetValueCount() - 1);
  p.SetNormalized(n);
  p.SetProcessingNormalized(n);
}

struct Channels {
  Channels(int32_t count) : data(static_cast<size_t>(count), std::vector<float>(kBlock)) {
    for (auto& c : data) pointers.push_back(c.data());
  }
  std::vector<std::vector<float>> data;
  std::vector<float*> pointers;
};

// Runs the module's own processing over one stereo noise block per
// iteration into outputs output channels.
void RunStereo(benchmark::State& state, ZAudioPlugin& module, int32_t outputs) {
  Channels in(2), out(outputs);
  in.data[0] = zbench::Noise(kBlock);
  in.data[1] = zbench::Noise(kBlock);
  for (auto _ : state) {
    module.ProcessBasicPlugin(in.pointers.data(), out.pointers.data(), kBlock);
    benchmark::DoNotOptimize(out.data[0].data());
  }
  zbench::ReportSamples(state, 2.0 * kBlock);
}

void BM_ProductCrossover(benchmark::State& state) {
  auto module = Make<ZBandSplitter>(5);
  Select(module->CrossoverMode, ZBandSplitter::kAnalog);
  Select(module->Slope, 0);
  for (int32_t i = 0; i < 4; ++i) zbench::Commit(*module->BandLimits[static_cast<size_t>(i)], std::log10(kLimits[i]));
  module->ResetProcessing();
  RunStereo(state, *module, 5 * module->BusChannelStride);
}
BENCHMARK(BM_ProductCrossover);

void BM_AnalogCrossoverDirect(benchmark::State& state) {
  ZAnalogCrossover crossover;
  crossover.Design(5, kLimits, kRate, 0);
  ZAnalogCrossoverState states[2];
  for (auto& s : states) {
    s.SetBandCount(5);
    (void)s.WorkBuffer(kBlock);
  }
  Channels in(2), out(10);
  in.data[0] = zbench::Noise(kBlock);
  in.data[1] = zbench::Noise(kBlock);
  for (auto _ : state) {
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t b = 0; b < 5; ++b)
        crossover.ProcessBandChained(states[c], b, in.pointers[static_cast<size_t>(c)],
                                     out.pointers[static_cast<size_t>(2 * b + c)], kBlock);
    benchmark::DoNotOptimize(out.data[0].data());
  }
  zbench::ReportSamples(state, 2.0 * kBlock);
}
BENCHMARK(BM_AnalogCrossoverDirect);

// Argument: Sub on (1) or off (0).
void BM_ProductBassEnhancer(benchmark::State& state) {
  const bool sub = state.range(0) != 0;
  auto module = Make<ZLowBooster>(1);
  zbench::Commit(module->Range, 80.0);
  Select(module->Separation, 0);
  zbench::Commit(module->Dry, 0.5);
  zbench::Commit(module->Wet, 0.708);
  zbench::Commit(module->WetHP, 80.0);
  zbench::Commit(module->SubLevel, 0.1);
  module->SubEnabled.SetNormalized(sub ? 1.0 : 0.0);
  module->ResetProcessing();
  RunStereo(state, *module, 2);
  // Seconds per block over the block's duration.
  state.counters["core_percent"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBlock / kRate / 100.0,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProductBassEnhancer)->ArgName("sub")->Arg(1)->Arg(0);

void BM_LinearPhaseBassCrossover(benchmark::State& state) {
  auto module = Make<ZLowBooster>(1);
  module->BassEnabled.SetNormalized(0.0);
  module->LinearPhase.SetNormalized(1.0);
  module->LinearPhase.SetProcessingNormalized(1.0);
  module->Setup();
  RunStereo(state, *module, 2);
  state.counters["taps"] = module->ActiveLinearPhase() != nullptr ? module->ActiveLinearPhase()->length : 0;
}
BENCHMARK(BM_LinearPhaseBassCrossover);

// Its peer: a low-pass and its complement of 8192 taps by FFT convolution
// on both channels, nothing else.
void BM_BareFFTFilterPair(benchmark::State& state) {
  ZFFTFilter low, high;
  low.DesignLowPass(80.0, kRate, 8192, 0.0, true);
  low.PrepareResponse();
  high.DesignLowPass(80.0, kRate, 8192, 0.0, true);
  high.InvertToHighPass();
  high.PrepareResponse();
  ZFFTFilterState states[4];
  for (int32_t i = 0; i < 4; ++i) states[i].Reserve(low, kBlock);
  Channels in(2), out(4);
  in.data[0] = zbench::Noise(kBlock);
  in.data[1] = zbench::Noise(kBlock);
  for (auto _ : state) {
    for (int32_t c = 0; c < 2; ++c) {
      low.Process(states[2 * c], in.pointers[static_cast<size_t>(c)], out.pointers[static_cast<size_t>(2 * c)], kBlock);
      high.Process(states[2 * c + 1], in.pointers[static_cast<size_t>(c)], out.pointers[static_cast<size_t>(2 * c + 1)],
                   kBlock);
    }
    benchmark::DoNotOptimize(out.data[0].data());
  }
  state.counters["taps"] = low.Length();
  zbench::ReportSamples(state, 2.0 * kBlock);
}
BENCHMARK(BM_BareFFTFilterPair);

}  // namespace
