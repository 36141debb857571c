// The block passes of transcendental maths (dsp/ZVectorMath.h) at each
// kernel level in one run: level 7 runs SLEEF's SSE2 entries, 8 its AVX
// ones (twice the lanes a call), 9 its AVX-512F ones (four times), all
// giving the same bits. Counts of 31, 256 and 1024 values: a ragged block
// with its tail, the limiter's and the transient gain's chunks, a long
// block. The arguments lie where the callers put them: exp of logarithmic
// levels (-20 to 0), logarithms of levels and ratios (1e-6 to 4), tanh and
// atan of driven samples (-6 to 6), powers of ratios (0.5 to 2) to
// exponents of -4 to 4, the cosine of the sine antiderivative (within
// pi/2, the SSE2 entry at every level).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/ZBenchKernelLevel.h"
#include "bench/ZBenchSupport.h"
#include "dsp/ZVectorMath.h"

namespace {

struct FloatPass {
  const char* name;
  void (*pass)(const float*, float*, int32_t);
  float lo, hi;
};
struct DoublePass {
  const char* name;
  void (*pass)(const double*, double*, int32_t);
  double lo, hi;
};

const FloatPass kFloatPasses[] = {{"ExpF", zvmath::ExpF, -20.0f, 0.0f},   {"LogF", zvmath::LogF, 1e-6f, 4.0f},
                                  {"TanhF", zvmath::TanhF, -6.0f, 6.0f}, {"AtanF", zvmath::AtanF, -6.0f, 6.0f},
                                  {"CosF", zvmath::CosF, -1.5f, 1.5f}};
const DoublePass kDoublePasses[] = {{"Exp", zvmath::Exp, -20.0, 0.0},  {"Log", zvmath::Log, 1e-6, 4.0},
                                    {"Cosh", zvmath::Cosh, -6.0, 6.0}, {"Atan", zvmath::Atan, -6.0, 6.0},
                                    {"Tanh", zvmath::Tanh, -6.0, 6.0}, {"Cos", zvmath::Cos, -1.5, 1.5}};

// Values spread over [lo, hi] by the noise of the product benchmarks.
template <typename T>
std::vector<T> Spread(int32_t n, T lo, T hi, int32_t seed) {
  const std::vector<float> noise = zbench::Noise(n + seed);
  std::vector<T> values(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) values[i] = lo + (hi - lo) * static_cast<T>(0.5f + 0.5f * noise[i + seed]);
  return values;
}

template <typename Pass>
void Measure(benchmark::State& state, const char* name, Pass run) {
  const zbench::KernelLevel level(state, static_cast<int32_t>(state.range(1)));
  if (!level.Usable()) return;
  const auto n = static_cast<int32_t>(state.range(2));
  for (auto _ : state) {
    run(n);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetLabel(std::string(name) + " at level " + std::to_string(state.range(1)));
}

void BM_FloatPass(benchmark::State& state) {
  const FloatPass& f = kFloatPasses[state.range(0)];
  const std::vector<float> in = Spread(static_cast<int32_t>(state.range(2)), f.lo, f.hi, 7);
  std::vector<float> out(in.size());
  Measure(state, f.name, [&](int32_t n) {
    f.pass(in.data(), out.data(), n);
    benchmark::DoNotOptimize(out.data());
  });
}

void BM_DoublePass(benchmark::State& state) {
  const DoublePass& f = kDoublePasses[state.range(0)];
  const std::vector<double> in = Spread(static_cast<int32_t>(state.range(2)), f.lo, f.hi, 11);
  std::vector<double> out(in.size());
  Measure(state, f.name, [&](int32_t n) {
    f.pass(in.data(), out.data(), n);
    benchmark::DoNotOptimize(out.data());
  });
}

// The powers: ratios near 1 to the transient gain's exponents.
template <typename T>
void PowPass(benchmark::State& state, void (*pass)(const T*, const T*, T*, int32_t), const char* name) {
  const auto n = static_cast<int32_t>(state.range(2));
  const std::vector<T> base = Spread(n, T(0.5), T(2), 13), exponent = Spread(n, T(-4), T(4), 17);
  std::vector<T> out(base.size());
  Measure(state, name, [&](int32_t m) {
    pass(base.data(), exponent.data(), out.data(), m);
    benchmark::DoNotOptimize(out.data());
  });
}

void BM_PowPass(benchmark::State& state) {
  if (state.range(0) == 0)
    PowPass<float>(state, zvmath::PowF, "PowF");
  else
    PowPass<double>(state, zvmath::Pow, "Pow");
}

BENCHMARK(BM_FloatPass)->ArgsProduct({{0, 1, 2, 3, 4}, {7, 8, 9}, {31, 256, 1024}})->ArgNames({"f", "level", "n"});
BENCHMARK(BM_DoublePass)->ArgsProduct({{0, 1, 2, 3, 4, 5}, {7, 8, 9}, {31, 256, 1024}})->ArgNames({"f", "level", "n"});
BENCHMARK(BM_PowPass)->ArgsProduct({{0, 1}, {7, 8, 9}, {31, 256, 1024}})->ArgNames({"f", "level", "n"});

}  // namespace
