// The modulators' analysing modes on the audio thread at 48 kHz:
//
//   DetectLevel of a stereo follower, band-pass 200 Hz..4 kHz on and
//   transient modulation at 50 %, per 32-sample sub-block, beside the bare
//   level detector (ZDynamicsDetector::Process) over the same samples as a
//   power key. Target: the level detection within 6x of the detector.
//
//   The pitch mode at FFTSize 12 (4096-sample frames) and Accuracy 0.8 in
//   512-sample blocks. Target: under 2 % of one core, that is at least
//   2.4 M items (samples) per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "analysis/ZEqualizer.h"
#include "bench/ZBenchSupport.h"
#include "dsp/ZDynamicsDetector.h"
#include "dsp/ZDynamicsSettings.h"
#include "tests/modulation/ZModulatorTestPlugin.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kSubBlock = 32;
constexpr int32_t kSamples = 4800;  // 100 ms per iteration

void SetDetector(ZDynamicsSettings& s) {
  s.sampleRate = kRate;
  s.Attack = 0.01;
  s.Release = 0.1;
  s.RMSLength = 0.01;
}

void BM_DetectLevelFollower(benchmark::State& state) {
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  lfo.Equalizer = std::make_unique<ZEqualizer>(ZEqualizerOwner{&plugin, 2, kRate, nullptr});
  ZEqualizer& eq = *lfo.Equalizer;
  eq.ReserveLevelBuffers(2, kSubBlock);
  SetDetector(eq.detectorSettings);
  auto& detector = static_cast<ZDynamicsDetector&>(eq.engine);
  detector.Configure(eq.detectorSettings);
  detector.ConfigureState(eq.detectorState);
  lfo.TransientModulation.Value().SetValue(0.5);
  lfo.TransientModulation.CommitValue();
  const std::vector<float> left = zbench::Noise(kSamples);
  std::vector<float> right(left.rbegin(), left.rend());
  for (auto _ : state) {
    for (int32_t i = 0; i < kSamples; i += kSubBlock) {
      const float* ch[2] = {left.data() + i, right.data() + i};
      benchmark::DoNotOptimize(lfo.DetectLevel(ch, kSubBlock, 2, false, 200.0, 4000.0, 0.7071, false));
    }
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_DetectLevelFollower);

void BM_DynamicsDetectorPeer(benchmark::State& state) {
  ZDynamicsDetector detector;
  ZDynamicsDetectorState detectorState;
  ZDynamicsSettings settings;
  SetDetector(settings);
  detector.Configure(settings);
  detector.ConfigureState(detectorState);
  std::vector<float> key = zbench::Noise(kSamples);
  for (float& v : key) v *= v;
  std::vector<float> work(kSubBlock);
  for (auto _ : state) {
    for (int32_t i = 0; i < kSamples; i += kSubBlock) {
      std::copy(key.begin() + i, key.begin() + i + kSubBlock, work.begin());
      detector.Process(detectorState, work.data(), kSubBlock);
    }
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_DynamicsDetectorPeer);

void BM_PitchMode(benchmark::State& state) {
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  // FFTSize 12 and Accuracy 0.8 are the definition's defaults.
  lfo.SetupPitchDetector(kRate);
  constexpr int32_t kBlock = 512;
  const int32_t count = kBlock * 94;  // about one second
  std::vector<float> x(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) x[static_cast<size_t>(i)] = 0.5f * static_cast<float>(std::sin(0.0414 * i));
  for (auto _ : state) {
    for (int32_t i = 0; i < count; i += kBlock) {
      const float* ch[1] = {x.data() + i};
      benchmark::DoNotOptimize(lfo.DetectPitch(ch, kBlock, false));
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PitchMode);

}  // namespace
