// The level detector on one channel in 512-sample blocks at 48 kHz, "Fast"
// curves over a 10 ms running mean of squares: against the same formulas
// written inline in plain loops (the cost of the detector's configurability),
// and with the release-time update of "Automatic fast" against "Manual" on
// the same envelope (the cost of the update, which computes a coefficient
// on every 16th sample only).
//
// The inline loop is first checked against the detector on the same key; a
// mismatch skips the benchmark.
//
// Also the limiter module's defaults as the product runs them: no
// averaging, no hold, attack 0, release 1 ms, on the squared tone and on
// squared noise (where attack and release change places far more often).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "bench/ZBenchSupport.h"
#include "dsp/ZDynamicsDetector.h"
#include "dsp/ZDynamicsSettings.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr int32_t kBlocks = 64;  // the key cycles through this many blocks
constexpr double kRate = 48000.0;
constexpr double kRmsSeconds = 0.01;
constexpr double kLogOffset = 1e-15;

// A squared 1 kHz tone whose amplitude swings between 0.05 and 1 eight
// times a second, so that attack and release both run.
std::vector<float> MakeKey() {
  std::vector<float> key(static_cast<size_t>(kBlock) * kBlocks);
  for (size_t i = 0; i < key.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double amplitude = 0.525 + 0.475 * std::sin(2.0 * std::numbers::pi * 8.0 * t);
    const double x = amplitude * std::sin(2.0 * std::numbers::pi * 1000.0 * t);
    key[i] = static_cast<float>(x * x);
  }
  return key;
}

void Configure(ZDynamicsDetector& detector, ZDynamicsDetectorState& state, int32_t releaseTimeMode) {
  ZDynamicsSettings settings;
  settings.sampleRate = kRate;
  settings.RMSLength = kRmsSeconds;
  settings.TrueRMS = true;
  settings.AttackMode = ZDynamicsSettings::kFast;
  settings.ReleaseMode = ZDynamicsSettings::kFast;
  settings.ReleaseTimeMode = releaseTimeMode;
  // Release and ReleaseMin equal: "Automatic fast" settles on the manual
  // release time after its first step, so both modes take the same attack
  // and release paths and differ only by the update.
  settings.ReleaseMin = 0.05;
  settings.Release = 0.05;
  detector.Configure(settings);
  state.Reset();
  detector.ConfigureState(state);
}

// "Fast" over a true running mean, Manual release time, written out: the
// ring and double sum of the mean, the square root, the logarithm of the
// key, then a linear attack and a logarithmic release per sample.
class InlineFast {
 public:
  InlineFast(double attackCoefficient, double releaseCoefficient)
      : ring_(static_cast<size_t>(kRmsSeconds * kRate), 0.0f),
        invLength_(1.0f / static_cast<float>(ring_.size())),
        attack_(attackCoefficient),
        release_(releaseCoefficient) {}

  void Process(float* key, int32_t count) {
    const int32_t length = static_cast<int32_t>(ring_.size());
    for (int32_t i = 0; i < count; ++i) {
      const float old = ring_[static_cast<size_t>(index_)];
      ring_[static_cast<size_t>(index_)] = key[i];
      if (++index_ == length) index_ = 0;
      sum_ = sum_ + static_cast<double>(key[i]) - static_cast<double>(old);
      key[i] = static_cast<float>(sum_);
    }
    for (int32_t i = 0; i < count; ++i) key[i] = std::sqrt(std::max(key[i] * invLength_, 0.0f));
    for (int32_t i = 0; i < count; ++i) logTarget_[i] = std::log(key[i] + static_cast<float>(kLogOffset));
    double env = envelope_;
    double logEnv = std::log(env + kLogOffset);
    for (int32_t i = 0; i < count; ++i) {
      const double target = key[i];
      if (env < target) {
        env = (env - target) * attack_ + target;
        logEnv = std::log(env + kLogOffset);
      } else {
        const double lt = logTarget_[i];
        logEnv = (logEnv - lt) * release_ + lt;
        env = std::exp(logEnv);
      }
      key[i] = static_cast<float>(env);
    }
    envelope_ = env;
  }

 private:
  std::vector<float> ring_;
  float invLength_;
  int32_t index_ = 0;
  double sum_ = 0.0;
  double attack_;
  double release_;
  double envelope_ = 0.0;
  float logTarget_[kBlock];
};

void BM_DetectorFast(benchmark::State& state, int32_t releaseTimeMode) {
  const std::vector<float> key = MakeKey();
  ZDynamicsDetector detector;
  ZDynamicsDetectorState channel;
  Configure(detector, channel, releaseTimeMode);
  float block[kBlock];
  int32_t at = 0;
  for (auto _ : state) {
    std::copy_n(key.data() + static_cast<size_t>(at) * kBlock, kBlock, block);
    detector.Process(channel, block, kBlock);
    benchmark::DoNotOptimize(block);
    at = (at + 1) % kBlocks;
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK_CAPTURE(BM_DetectorFast, Manual, ZDynamicsSettings::kManual);
BENCHMARK_CAPTURE(BM_DetectorFast, AutomaticFast, ZDynamicsSettings::kAutomaticFast);

// Squared uniform noise, as many samples as MakeKey gives.
std::vector<float> MakeNoiseKey() {
  std::vector<float> key = zbench::Noise(kBlock * kBlocks);
  for (float& v : key) v *= v;
  return key;
}

// The detector set as the limiter's defaults set it.
void ConfigureLimiterDefaults(ZDynamicsDetector& detector) {
  ZDynamicsSettings settings;
  settings.sampleRate = kRate;
  settings.Attack = 0.0;
  settings.Release = 0.001;
  settings.RMSLength = 0.0;
  settings.PeakHold = 0.0;
  detector.Configure(settings);
}

void BM_DetectorLimiterDefaults(benchmark::State& state, bool noise) {
  const std::vector<float> key = noise ? MakeNoiseKey() : MakeKey();
  ZDynamicsDetector detector;
  ZDynamicsDetectorState channel;
  ConfigureLimiterDefaults(detector);
  channel.Reset();
  detector.ConfigureState(channel);
  float block[kBlock];
  int32_t at = 0;
  for (auto _ : state) {
    std::copy_n(key.data() + static_cast<size_t>(at) * kBlock, kBlock, block);
    detector.Process(channel, block, kBlock);
    benchmark::DoNotOptimize(block);
    at = (at + 1) % kBlocks;
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK_CAPTURE(BM_DetectorLimiterDefaults, Tone, false);
BENCHMARK_CAPTURE(BM_DetectorLimiterDefaults, Noise, true);

// Two channels of the limiter's defaults (the tone and the noise key), one
// after the other or as a pair (ProcessPair: both recursions in one loop).
void BM_DetectorLimiterDefaultsTwoChannels(benchmark::State& state, bool paired) {
  const std::vector<float> keys[2] = {MakeKey(), MakeNoiseKey()};
  ZDynamicsDetector detector;
  ZDynamicsDetectorState channels[2];
  ConfigureLimiterDefaults(detector);
  for (ZDynamicsDetectorState& channel : channels) {
    channel.Reset();
    detector.ConfigureState(channel);
  }
  float blocks[2][kBlock];
  int32_t at = 0;
  for (auto _ : state) {
    for (int32_t c = 0; c < 2; ++c)
      std::copy_n(keys[c].data() + static_cast<size_t>(at) * kBlock, kBlock, blocks[c]);
    if (paired) {
      detector.ProcessPair(channels[0], blocks[0], channels[1], blocks[1], kBlock);
    } else {
      detector.Process(channels[0], blocks[0], kBlock);
      detector.Process(channels[1], blocks[1], kBlock);
    }
    benchmark::DoNotOptimize(blocks);
    at = (at + 1) % kBlocks;
  }
  state.SetItemsProcessed(state.iterations() * 2 * kBlock);
}
BENCHMARK_CAPTURE(BM_DetectorLimiterDefaultsTwoChannels, OneAfterTheOther, false);
BENCHMARK_CAPTURE(BM_DetectorLimiterDefaultsTwoChannels, Paired, true);

// Whether the inline loop gives the detector's levels on the whole key.
bool InlineMatchesDetector(const std::vector<float>& key) {
  ZDynamicsDetector detector;
  ZDynamicsDetectorState channel;
  Configure(detector, channel, ZDynamicsSettings::kManual);
  InlineFast plain(detector.AttackCoefficient(), detector.ManualReleaseCoefficient());
  std::vector<float> a = key;
  std::vector<float> b = key;
  for (int32_t k = 0; k < kBlocks; ++k) {
    detector.Process(channel, a.data() + static_cast<size_t>(k) * kBlock, kBlock);
    plain.Process(b.data() + static_cast<size_t>(k) * kBlock, kBlock);
  }
  for (size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i] - b[i]) > 1e-5f * std::max(std::fabs(a[i]), 1e-6f)) return false;
  return true;
}

void BM_InlineFast(benchmark::State& state) {
  const std::vector<float> key = MakeKey();
  if (!InlineMatchesDetector(key)) {
    state.SkipWithError("the inline loop does not give the detector's levels");
    return;
  }
  ZDynamicsDetector detector;
  ZDynamicsDetectorState channel;
  Configure(detector, channel, ZDynamicsSettings::kManual);
  InlineFast plain(detector.AttackCoefficient(), detector.ManualReleaseCoefficient());
  float block[kBlock];
  int32_t at = 0;
  for (auto _ : state) {
    std::copy_n(key.data() + static_cast<size_t>(at) * kBlock, kBlock, block);
    plain.Process(block, kBlock);
    benchmark::DoNotOptimize(block);
    at = (at + 1) % kBlocks;
  }
  state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_InlineFast);

}  // namespace
