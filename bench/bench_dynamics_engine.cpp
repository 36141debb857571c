// The side-chain filter with every stage on (weighting 4, K-weighting 2,
// low-pass, high-pass and the eight rectifier all-passes: sixteen sections)
// against the same sixteen sections as plain scalar loops plus the
// rectifier's sum; and the dynamics engine, stereo, linked, true RMS over
// 10 ms, side chain off, in 512-sample blocks at 48 kHz, with its share of
// one core as the counter core_percent. Beside them, the side-level
// detector's filter stage (ZEqualizer) on a stereo key with both cuts and
// six bands on, against ZSideChainFilter::Process on the same settings.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "analysis/ZDynamicsEngine.h"
#include "analysis/ZEqualizer.h"
#include "bench/ZBenchSupport.h"
#include "dsp/ZDynamicsSettings.h"
#include "dsp/ZTransferEnvelopeBuilder.h"

namespace {

// Length of each buffer and of each timed call. At 48 kHz, 512 samples last 512 / 48000 s, about
// 10.67 ms.
constexpr int32_t kBlock = 512;
constexpr double kRate = 48000.0;

// Shared by the filter benchmark and its plain-loop counterpart so that both run the same
// coefficients. The plain loops read the filter's sections directly after this call, so the
// switches and cut frequencies are set before the sample rate.
void EveryStageOn(ZSideChainFilter& filter) {
  filter.enabled = true;
  filter.minimumFrequency = 60.0;
  filter.maximumFrequency = 8000.0;
  filter.psychoAcoustic = true;
  filter.itu1770 = true;
  filter.threePhase = true;
  filter.SetSampleRate(kRate);
}

// The state lives outside the timed loop, so the filter's memory carries over from block to block
// while the same noise block is fed again.
void SideChainFilter(benchmark::State& st) {
  ZSideChainFilter filter;
  EveryStageOn(filter);
  ZSideChainFilterState state;
  const std::vector<float> in = zbench::Noise(kBlock);
  std::vector<float> out(kBlock);
  for (auto _ : st) {
    filter.Process(state, in.data(), out.data(), kBlock, true);
    benchmark::DoNotOptimize(out.data());
  }
  st.SetItemsProcessed(st.iterations() * kBlock);
}
BENCHMARK(SideChainFilter);

void SideChainFilterPlainLoops(benchmark::State& st) {
  ZSideChainFilter filter;
  EveryStageOn(filter);
  // One zeroed state for each section: 4 + 2 + 1 + 1 + 4 + 4 = 16. k restarts at 0 for each block,
  // so the sections must run in the same order every time to find their own history again.
  ZFilterSectionState states[16] = {};
  const std::vector<float> in = zbench::Noise(kBlock);
  std::vector<float> out(kBlock), a(kBlock), b(kBlock);
  for (auto _ : st) {
    int32_t k = 0;
    zbench::PlainSection(filter.preFilter[0], states[k++], in.data(), out.data(), kBlock);
    // From the second section on, the cascade runs in place on out, so in stays untouched for the
    // next iteration.
    for (int32_t i = 1; i < 4; ++i) zbench::PlainSection(filter.preFilter[i], states[k++], out.data(), out.data(), kBlock);
    for (ZFilterSection& s : filter.kWeighting) zbench::PlainSection(s, states[k++], out.data(), out.data(), kBlock);
    zbench::PlainSection(filter.lowPass, states[k++], out.data(), out.data(), kBlock);
    zbench::PlainSection(filter.highPass, states[k++], out.data(), out.data(), kBlock);
    // The odd all-passes form one chain: section 1 reads the high-pass result from out and writes
    // a, then 3, 5 and 7 run in place on a. out must stay intact here, because the even chain
    // starts from it too.
    for (int32_t i = 1; i < 8; i += 2)
      zbench::PlainSection(filter.quadrature.sections[i], states[k++], i == 1 ? out.data() : a.data(), a.data(), kBlock);
    for (int32_t i = 0; i < 8; i += 2)
      zbench::PlainSection(filter.quadrature.sections[i], states[k++], i == 0 ? out.data() : b.data(), b.data(), kBlock);
    // Sums the magnitudes of a, b and their two diagonal mixes, which evens out the level over the
    // phase. With a = 1 and b = 0 the sum is 2.414, giving 0.854; a = b = 0.7071 gives 0.854 as
    // well, and halfway between them the result is about 0.924. out can be overwritten now that
    // both chains have read it.
    for (int32_t i = 0; i < kBlock; ++i)
      out[i] = (std::fabs(0.70710677f * (a[i] + b[i])) + std::fabs(0.70710677f * (b[i] - a[i])) + std::fabs(b[i]) +
                std::fabs(a[i])) * 0.35355338f;
    benchmark::DoNotOptimize(out.data());
  }
  st.SetItemsProcessed(st.iterations() * kBlock);
}
BENCHMARK(SideChainFilterPlainLoops);

// Both cuts and six enabled bells, designed.
void CutsAndSixBands(ZSideChainFilter& filter) {
  filter.enabled = true;
  filter.minimumFrequency = 60.0;
  filter.maximumFrequency = 8000.0;
  filter.equalizerEnabled = true;
  for (int32_t i = 0; i < filter.equalizer.Bands.Count(); ++i) {
    ZEqBand& band = filter.equalizer.Bands[i];
    band.Enabled = true;
    band.Type = static_cast<int32_t>(ZEqBandType::Peak);
    band.Y = 3.0;
  }
  filter.equalizer.SnapBands();
  filter.SetSampleRate(kRate);
  filter.AfterLoad();
}

// Both channels read the same noise and write the same out, so the second overwrites the first;
// only the time matters. The owner's channel count and rate are filled in before the equalizer is
// built on it.
void EqualizerFilterStageStereo(benchmark::State& st) {
  ZEqualizerOwner owner;
  owner.channels = 2;
  owner.sampleRate = kRate;
  ZEqualizer eq(owner);
  CutsAndSixBands(eq);
  eq.Update();
  eq.Setup(owner);
  const std::vector<float> in = zbench::Noise(kBlock);
  std::vector<float> out(kBlock);
  for (auto _ : st) {
    for (int32_t ch = 0; ch < 2; ++ch) eq.Process(ch, in.data(), out.data(), kBlock, true);
    benchmark::DoNotOptimize(out.data());
  }
  st.SetItemsProcessed(st.iterations() * kBlock * 2);
}
BENCHMARK(EqualizerFilterStageStereo);

void SideChainFilterSameSettingsStereo(benchmark::State& st) {
  ZSideChainFilter filter;
  CutsAndSixBands(filter);
  ZSideChainFilterState states[2];
  // One filter serves both channels, each with its own state, configured once the settings are
  // complete.
  for (ZSideChainFilterState& s : states) filter.ConfigureState(s);
  const std::vector<float> in = zbench::Noise(kBlock);
  std::vector<float> out(kBlock);
  for (auto _ : st) {
    for (ZSideChainFilterState& s : states) filter.Process(s, in.data(), out.data(), kBlock, true);
    benchmark::DoNotOptimize(out.data());
  }
  st.SetItemsProcessed(st.iterations() * kBlock * 2);
}
BENCHMARK(SideChainFilterSameSettingsStereo);

void EngineStereoLinked(benchmark::State& st) {
  ZDynamicsEngine engine;
  engine.InitSideChain(nullptr);
  engine.SetSideChainSampleRate(kRate);
  ZDynamicsSettings settings;
  settings.sampleRate = kRate;
  settings.RMSLength = 0.01;
  ZDynamicsStage stage;
  stage.threshold = 0.1;
  stage.ratio = 4.0;
  // The curve is built into settings before Prepare receives them, and the channel states are
  // configured only after Prepare.
  BuildTransferEnvelope(&stage, 1, nullptr, settings.transferA, 20.0, false);
  engine.Prepare(settings);
  std::unique_ptr<ZDynamicsEngineState> states[2] = {std::make_unique<ZDynamicsEngineState>(),
                                                     std::make_unique<ZDynamicsEngineState>()};
  for (auto& s : states) engine.ConfigureState(*s);
  ZDynamicsEngineState* pointers[2] = {states[0].get(), states[1].get()};
  const std::vector<float> noise = zbench::Noise(kBlock);
  std::vector<float> left(kBlock), right(kBlock);
  const float* inputs[2] = {noise.data(), noise.data()};
  float* outputs[2] = {left.data(), right.data()};
  for (auto _ : st) {
    engine.Process(inputs, outputs, nullptr, kBlock, 2, pointers);
    benchmark::DoNotOptimize(left.data());
  }
  // Items are stereo frames here, not samples of both channels as in the stereo filter cases. For
  // the counter below, 512 / (100 * 48000) s is about 106.7 us, so a block that takes 106.7 us
  // reads as 1 percent.
  st.SetItemsProcessed(st.iterations() * kBlock);
  // Time per block over the block's duration, in percent of one core.
  st.counters["core_percent"] = benchmark::Counter(
      kBlock / (100.0 * kRate), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(EngineStereoLinked);

}  // namespace
