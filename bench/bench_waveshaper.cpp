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

#include "bench/ZBenchKernelLevel.h"
#include "bench/ZBenchSupport.h"
#include "dsp/ZVectorMath.h"
#include "dsp/ZWaveshaper.h"
#include "dsp/kernels/ZWaveshaperKernels.h"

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

// The sine curve's five renderers in the SSE, AVX2 and AVX-512 builds in
// one run (argument "build": 0, 1, 2; a build the processor lacks is
// reported as skipped), at 1024 samples: the block forms on noise at 1.5
// times full scale (the threshold forms at drive 0.3), the antiderivative
// form on noise at 0.9 (inside full scale) and at 1.5 times full scale.
// Beside them the SLEEF cosine pass over 1024 doubles alone, which the
// antiderivative form takes for the samples next to full scale.
constexpr int32_t kWideBlock = 1024;
constexpr const char* kSineForms[] = {"antiderivative", "plain", "folded", "threshold", "folded threshold"};

// One renderer of slot 144 of one build over 1024 samples of noise at 1.5
// times full scale (loud) or 0.9, configured as BM_SineRendererBuilds and
// BM_CurveRendererBuilds say.
void RenderOneBuild(benchmark::State& state, int32_t type, ZCpuTier tier, int32_t form, bool loud) {
  if (zbench::SkipsBuild(state, tier)) return;
  const bool antiAliased = form == 0, hasThreshold = form >= 3, folded = form == 2 || form == 4;
  ZWaveshaper ws;
  ws.SetType(type, hasThreshold ? 0.3 : 0.0, antiAliased);
  ws.amount = 1.0f;
  ws.squareAmount = 0.0f;
  const WaveshaperRenderer render =
      zkernel::SelectWaveshaperRenderer.Build(tier)(antiAliased, hasThreshold, folded, type);
  std::vector<float> in = zbench::Noise(kWideBlock);
  for (float& v : in) v *= loud ? 1.5f : 0.9f;
  std::vector<float> out(kWideBlock);
  WaveshaperChannelState channel{};
  for (auto _ : state) {
    render(&ws, &channel, in.data(), out.data(), kWideBlock);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWideBlock);
  state.SetLabel(std::string(kSineForms[form]) + (loud ? "" : ", inside full scale"));
}

void BM_SineRendererBuilds(benchmark::State& state) {
  RenderOneBuild(state, 0, static_cast<ZCpuTier>(state.range(0)), static_cast<int32_t>(state.range(1)),
                 state.range(2) != 0);
}

BENCHMARK(BM_SineRendererBuilds)
    ->ArgsProduct({{0, 1, 2}, {1, 2, 3, 4}, {1}})
    ->ArgsProduct({{0, 1, 2}, {0}, {0, 1}})
    ->ArgNames({"build", "form", "loud"});

void BM_SineCosinePass(benchmark::State& state) {
  std::vector<double> in(kWideBlock), out(kWideBlock);
  const std::vector<float> noise = zbench::Noise(kWideBlock);
  for (int32_t i = 0; i < kWideBlock; ++i) in[i] = 1.5707963267948966 * 0.9 * noise[i];
  for (auto _ : state) {
    zvmath::Cos(in.data(), out.data(), kWideBlock);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWideBlock);
  state.SetLabel("the antiderivative's cosine pass alone");
}

BENCHMARK(BM_SineCosinePass);

// The other curves' renderers (types 1 to 6; 7 is 1's folded form, 8 is
// 6's) in the SSE, AVX2 and AVX-512 builds in one run, at 1024 samples, as
// BM_SineRendererBuilds runs the sine's (the block forms on noise at 1.5
// times full scale, the threshold forms at drive 0.3; the antiderivative
// form on noise at 0.9 and 1.5 times full scale). Beside them, in
// BM_CurvePasses, the SLEEF passes alone over the same 1024 values: the
// SSE build's tanhf and atanf lanes, which the wide builds' lane
// approximations replace, and the double passes of the antiderivatives,
// which bound the antiderivative form.
void BM_CurveRendererBuilds(benchmark::State& state) {
  RenderOneBuild(state, static_cast<int32_t>(state.range(0)), static_cast<ZCpuTier>(state.range(1)),
                 static_cast<int32_t>(state.range(2)), state.range(3) != 0);
}

BENCHMARK(BM_CurveRendererBuilds)
    ->ArgsProduct({{1, 2, 3}, {0, 1, 2}, {1, 2, 3, 4}, {1}})
    ->ArgsProduct({{4, 5, 6}, {0, 1, 2}, {1, 3}, {1}})
    ->ArgsProduct({{8}, {0, 1, 2}, {2, 4}, {1}})
    ->ArgsProduct({{1, 2, 3, 4, 5, 6}, {0, 1, 2}, {0}, {0, 1}})
    ->ArgNames({"type", "build", "form", "loud"});

// The antiderivative form at the host's short blocks: consecutive blocks
// of 32 samples of a 440 Hz tone (at 48 kHz) at half full scale, the
// channel state carried from block to block, as a saturator inside full
// scale meets them; the per-call cost beside the per-sample one. For the
// sine and rational tanh curves (whose steps there take their step form)
// and the tanh (which divides every step), in each build.
void BM_AntiderivativeHostBlocks(benchmark::State& state) {
  const auto type = static_cast<int32_t>(state.range(0));
  const auto tier = static_cast<ZCpuTier>(state.range(1));
  if (zbench::SkipsBuild(state, tier)) return;
  constexpr int32_t kFrames = 32, kBlocks = 150;
  ZWaveshaper ws;
  ws.SetType(type, 0.0, true);
  ws.amount = 1.0f;
  ws.squareAmount = 0.0f;
  const WaveshaperRenderer render = zkernel::SelectWaveshaperRenderer.Build(tier)(true, false, false, type);
  std::vector<float> in(kFrames * kBlocks);
  const double step = 2.0 * M_PI * 440.0 / 48000.0;
  for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(0.5 * std::sin(static_cast<double>(i) * step));
  std::vector<float> out(kFrames);
  WaveshaperChannelState channel{};
  int32_t block = 0;
  for (auto _ : state) {
    render(&ws, &channel, in.data() + block * kFrames, out.data(), kFrames);
    block = block + 1 < kBlocks ? block + 1 : 0;
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
  state.SetLabel("antiderivative, 32-sample blocks inside full scale");
}

BENCHMARK(BM_AntiderivativeHostBlocks)->ArgsProduct({{0, 4, 5}, {0, 1, 2}})->ArgNames({"type", "build"});

// pass 0: SLEEF tanhf, 1: SLEEF atanf over 1024 floats (the curve
// arguments P*|x| inside full scale); 2: cosh then log, 3: atan and log,
// 4: log of 9c^2 + 27 (the rational tanh), 5: log of 1 + c^2 (the rational
// curve), over 1024 doubles (the scaled inputs inside full scale).
void BM_CurvePasses(benchmark::State& state) {
  const auto pass = static_cast<int32_t>(state.range(0));
  const std::vector<float> noise = zbench::Noise(kWideBlock);
  std::vector<float> f(kWideBlock), fOut(kWideBlock);
  std::vector<double> d(kWideBlock), e(kWideBlock), dOut(kWideBlock), eOut(kWideBlock);
  constexpr double kScales[] = {3.141592653589793, 6.283185307179586, 3.141592653589793, 6.283185307179586, 3.0, 1.0};
  for (int32_t i = 0; i < kWideBlock; ++i) {
    const double c = kScales[pass] * 0.9 * std::fabs(noise[i]);
    f[i] = static_cast<float>(c);
    d[i] = pass == 4 ? 9.0 * c * c + 27.0 : pass == 5 ? 1.0 + c * c : c;
    e[i] = 1.0 + c * c;
  }
  for (auto _ : state) {
    switch (pass) {
      case 0: zvmath::TanhF(f.data(), fOut.data(), kWideBlock); break;
      case 1: zvmath::AtanF(f.data(), fOut.data(), kWideBlock); break;
      case 2:
        zvmath::Cosh(d.data(), dOut.data(), kWideBlock);
        zvmath::Log(dOut.data(), dOut.data(), kWideBlock);
        break;
      case 3:
        zvmath::Atan(d.data(), dOut.data(), kWideBlock);
        zvmath::Log(e.data(), eOut.data(), kWideBlock);
        break;
      default: zvmath::Log(d.data(), dOut.data(), kWideBlock); break;
    }
    benchmark::DoNotOptimize(fOut.data());
    benchmark::DoNotOptimize(dOut.data());
    benchmark::DoNotOptimize(eOut.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWideBlock);
  constexpr const char* kNames[] = {"SLEEF tanhf lanes", "SLEEF atanf lanes", "tanh antiderivative: cosh, log",
                                    "atan antiderivative: atan, log", "rational tanh antiderivative: log",
                                    "rational antiderivative: log"};
  state.SetLabel(kNames[pass]);
}

BENCHMARK(BM_CurvePasses)->DenseRange(0, 5)->ArgName("pass");

}  // namespace
