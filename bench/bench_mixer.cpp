// The mixer module at 48 kHz stereo, 512-sample blocks, inside a container
// of 6 lines, each case beside the plain work it is measured against:
//   - the product's five-band sum (five inputs in "Mix", Volume 1, centre)
//     beside summing five stereo buffers with a gain (goal: within 1.3x);
//   - "Frequency shift" of input 2 beside its 16 filter sections per
//     channel alone (goal: within 1.5x);
//   - every other merge mode (the delay modes with the cubic and with the
//     sinc read), in ns per sample frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/ZBenchSupport.h"
#include "dsp/ZAllPassPairBank.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "modules/mixer/ZSignalBlender.h"
#include "platform/vector/ZVectorArith.h"
#include "plugin/ZPluginDescription.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;
constexpr int32_t kInputs = 5;

// A mixer with `inputs` stereo inputs of noise under a 6-line container.
struct Mixer {
  explicit Mixer(int32_t inputs, bool sinc = false)
      : host(ZPluginCreationRecord{description.Module(), ZString("Host"), ZString()}) {
    host.LaneCount = 6;
    std::unique_ptr<ZAudioPlugin> made = ZSignalBlender::Create(description);
    module.reset(static_cast<ZSignalBlender*>(made.release()));
    module->ProcessingOptionsEnabled = false;
    module->MaySleep = false;
    host.AttachChild(*module, false);
    module->SharedState->sinc = sinc;
    module->SetInputGroupCount(inputs);
    module->HostSampleRate = kRate;
    module->HostChannelCount = 2;
    module->Setup();
    for (int32_t c = 0; c < 2 * inputs; ++c) {
      inputs_[c] = zbench::Noise(kBlock);
      for (float& v : inputs_[c]) v *= 0.2f * static_cast<float>(c + 1);
      in[c] = inputs_[c].data();
    }
    for (int32_t c = 0; c < 2; ++c) {
      outputs_[c].assign(kBlock, 0.0f);
      out[c] = outputs_[c].data();
    }
  }
  ~Mixer() { module.reset(); }
  void Run() { module->ProcessBasicPlugin(in, out, kBlock); }

  ZPluginDescription description;
  ZAudioPlugin host;
  std::unique_ptr<ZSignalBlender> module;
  std::vector<float> inputs_[2 * kInputs], outputs_[2];
  float* in[2 * kInputs] = {};
  float* out[2] = {};
};

void BM_MixerFiveBands(benchmark::State& state) {
  Mixer m(kInputs);
  for (auto _ : state) {
    m.Run();
    benchmark::DoNotOptimize(m.out[0]);
  }
  zbench::ReportSamples(state, kBlock);
}
BENCHMARK(BM_MixerFiveBands);

void BM_PlainFiveBufferSum(benchmark::State& state) {
  Mixer m(kInputs);
  for (auto _ : state) {
    for (int32_t c = 0; c < 2; ++c) {
      zvec::MultiplyConstant(m.in[c], 0.9f, m.out[c], kBlock);
      for (int32_t k = 1; k < kInputs; ++k) zkernel::AddScaled(m.out[c], m.in[2 * k + c], kBlock, 0.9f);
    }
    benchmark::DoNotOptimize(m.out[0]);
  }
  zbench::ReportSamples(state, kBlock);
}
BENCHMARK(BM_PlainFiveBufferSum);

// Input 2 merged by `mode` (state.range(0)), with the sinc read when
// state.range(1) is set.
void BM_MixerMode(benchmark::State& state) {
  Mixer m(2, state.range(1) != 0);
  ZSignalBlenderInput& two = m.module->Input(1);
  two.Mode.SetNormalized(static_cast<double>(state.range(0)) / 7.0);
  m.Run();
  for (auto _ : state) {
    m.Run();
    benchmark::DoNotOptimize(m.out[0]);
  }
  zbench::ReportSamples(state, kBlock);
}
BENCHMARK(BM_MixerMode)
    ->ArgNames({"mode", "sinc"})
    ->Args({ZSignalMerger::kFrequencyModulation, 0})
    ->Args({ZSignalMerger::kFrequencyModulation, 1})
    ->Args({ZSignalMerger::kFrequencyModulationAbs, 0})
    ->Args({ZSignalMerger::kFrequencyModulationAbs, 1})
    ->Args({ZSignalMerger::kRingModulation, 0})
    ->Args({ZSignalMerger::kFrequencyShift, 0})
    ->Args({ZSignalMerger::kMaximization, 0})
    ->Args({ZSignalMerger::kConvolution, 0})
    ->Args({ZSignalMerger::kSync, 0});

// The 16 sections of "Frequency shift" per channel (both chains over the
// carrier and over the modulator) and the product sum, nothing else.
void BM_PlainShiftSections(benchmark::State& state) {
  Mixer m(2);
  ZAllPassPairBank bank;
  ZAllPassPairBank::Design(bank, 0);
  ZAllPassPairState states[4] = {};
  std::vector<float> work[4];
  for (std::vector<float>& w : work) w.assign(kBlock, 0.0f);
  for (auto _ : state) {
    for (int32_t c = 0; c < 2; ++c) {
      for (int32_t s = 0; s < 4; ++s) {
        const float* src = s < 2 ? m.in[c] : m.in[2 + c];
        const int32_t first = (s & 1) != 0 ? 1 : 0;
        zkernel::ProcessFilterSectionFloat(&bank.sections[first], &states[s].sections[first], src, work[s].data(),
                                           kBlock);
        for (int32_t k = first + 2; k < 8; k += 2)
          zkernel::ProcessFilterSectionFloat(&bank.sections[k], &states[s].sections[k], work[s].data(),
                                             work[s].data(), kBlock);
      }
      zvec::AddProduct(work[0].data(), work[3].data(), m.out[c], kBlock);
      zvec::AddProduct(work[1].data(), work[2].data(), m.out[c], kBlock);
    }
    benchmark::DoNotOptimize(m.out[0]);
  }
  zbench::ReportSamples(state, kBlock);
}
BENCHMARK(BM_PlainShiftSections);

}  // namespace
