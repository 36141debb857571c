// Compiled envelopes: an array evaluation against the map kernels called
// directly over the same runs, and an unchanged Compile against the shared
// lock it takes; the float and double curve-segment kernels of each build.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/ZBenchKernelLevel.h"
#include "dsp/envelope/ZEnvelope.h"
#include "dsp/envelope/ZEnvelopeCurve.h"
#include "dsp/kernels/ZCurveSegmentKernels.h"
#include "dsp/kernels/ZCurveSegmentKernelsDouble.h"
#include "dsp/kernels/ZDoubleKernels.h"
#include "platform/vector/ZVectorCopy.h"
#include "system/ZReadWriteLock.h"

namespace {

constexpr int32_t kValues = 512;

// 16 points of mixed shapes over 0..1, two of them smoothed corners.
void BuildMixed(ZEnvelope& envelope) {
  static constexpr int32_t kTypes[] = {kPointMode1, kPointMode2,  kPointMode3,     kPointFree1,
                                       kPointDouble1, kPointDouble2, kPointSmooth2, kPointSaw,
                                       kPointMode2, kPointTriangles, kPointSines,   kPointMode1,
                                       kPointStairs, kPointPulses,  kPointMode3,     kPointMode2};
  for (int32_t i = 0; i < 16; ++i) {
    ZEnvelopePoint point(i / 15.0, 0.5 + 0.4 * ((i % 4) - 1.5) / 1.5, 0.3 * ((i % 5) - 2) + 0.1);
    point.Type = kTypes[i];
    point.cx = 0.4;
    if (i == 4 || i == 11) point.SmoothX1 = 0.5;
    envelope.AddPoint(point);
  }
  envelope.Changed();
}

std::vector<float> Ascending() {
  std::vector<float> xs(kValues);
  for (int32_t i = 0; i < kValues; ++i) xs[i] = static_cast<float>(i) / (kValues - 1);
  return xs;
}

// The mixed envelope compiled, with 512 ascending x and room for the values.
struct Compiled {
  Compiled() : xs(Ascending()), out(kValues) {
    BuildMixed(envelope);
    curve.Compile(envelope, false, false);
  }
  ZEnvelope envelope;
  ZEnvelopeCurve curve;
  std::vector<float> xs;
  std::vector<float> out;
};

void BM_EvaluateArray(benchmark::State& state) {
  Compiled c;
  for (auto _ : state) {
    c.curve.EvaluateArray(c.out.data(), c.xs.data(), kValues);
    benchmark::DoNotOptimize(c.out.data());
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_EvaluateArray);

// The same runs found once beforehand, each handed straight to its kernel.
struct Run {
  const ZKernelSlot<zkernel::ZMapSegmentFloat>* kernel;  // null: a constant
  const double* record;
  int32_t start;
  int32_t count;
};

const ZKernelSlot<zkernel::ZMapSegmentFloat>* KernelOf(const ZCurveSegment& segment) {
  using namespace zkernel;
  switch (segment.GetKind()) {
    case ZCurveSegment::kConstant: return nullptr;
    case ZCurveSegment::kLinear: return &MapLinearSegment;
    case ZCurveSegment::kQuadratic: return &MapQuadraticSegment;
    case ZCurveSegment::kQuartic: return &MapQuarticSegment;
    case ZCurveSegment::kPower: return &MapPowerSegment;
    case ZCurveSegment::kBezier: return segment.IsPolynomialBezier() ? &MapQuadraticSegment : &MapRootQuadraticSegment;
    case ZCurveSegment::kSplitQuartic: return &MapSplitQuarticSegment;
    case ZCurveSegment::kSplitPower: return &MapSplitPowerSegment;
    case ZCurveSegment::kCubic: return &MapCubicSegment;
    case ZCurveSegment::kStairs: return &MapStepsSegment;
    case ZCurveSegment::kPulses: return &MapSquareSegment;
    case ZCurveSegment::kSaw: return &MapSawSegment;
    case ZCurveSegment::kTriangles: return &MapTriangleSegment;
    case ZCurveSegment::kSines: return &MapSineSegment;
  }
  return nullptr;
}

void BM_MapKernelsDirectly(benchmark::State& state) {
  Compiled c;
  const std::vector<float>& xs = c.xs;
  std::vector<float>& out = c.out;
  std::vector<Run> runs;
  const auto& segments = c.curve.Segments();
  int32_t k = 0;
  for (int32_t i = 0; i < kValues;) {
    while (xs[i] >= segments[k].EndX()) ++k;
    int32_t d = 1;
    while (i + d < kValues && xs[i + d] < segments[k].EndX()) ++d;
    runs.push_back({KernelOf(segments[k]), segments[k].Record(), i, d});
    i += d;
  }
  state.counters["runs"] = static_cast<double>(runs.size());
  for (auto _ : state) {
    for (const Run& run : runs) {
      if (run.kernel != nullptr)
        (*run.kernel)(run.record, out.data() + run.start, xs.data() + run.start, run.count);
      else
        zvec::Set(static_cast<float>(run.record[1]), out.data() + run.start, run.count);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_MapKernelsDirectly);

void BM_CompileUnchanged(benchmark::State& state) {
  ZReadWriteLock lock;
  ZEnvelope envelope;
  envelope.Lock = &lock;
  BuildMixed(envelope);
  ZEnvelopeCurve curve;
  curve.Compile(envelope, false, false);
  for (auto _ : state) benchmark::DoNotOptimize(curve.Compile(envelope, false, false));
}
BENCHMARK(BM_CompileUnchanged);

void BM_SharedLockAndUnlock(benchmark::State& state) {
  ZReadWriteLock lock;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lock.Lock(true, 0, false));
    lock.Unlock(0);
  }
}
BENCHMARK(BM_SharedLockAndUnlock);

void BM_CompileRebuild(benchmark::State& state) {
  ZEnvelope envelope;
  BuildMixed(envelope);
  ZEnvelopeCurve curve;
  for (auto _ : state) benchmark::DoNotOptimize(curve.Compile(envelope, false, true));
}
BENCHMARK(BM_CompileRebuild);

}  // namespace

// ---- The float curve-segment kernels at each kernel level (7 SSE, 8 AVX2,
// 9 AVX-512) in one run: linear, cubic, power and wave segments rendered
// over a ramp and mapped over ascending x inside the segment, at n = 1024
// and 4096. Through the slots, so the inner ramp and scale-and-offset
// calls run the same level; a level the processor lacks is skipped.
namespace {

struct FloatSegment {
  std::vector<double> record;
  const ZKernelSlot<zkernel::ZRenderSegmentFloat>* render;
  const ZKernelSlot<zkernel::ZMapSegmentFloat>* map;
};

// Segments from x = 0.2 to 1: a line, a cubic, a power curve of exponent
// e^(3 * 0.33), a wave of 16 cycles.
const FloatSegment& FloatSegmentOf(int32_t shape) {
  using namespace zkernel;
  static const FloatSegment segments[] = {
      {{1.0, 0.35, -1.7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, &RenderLinearSegment, &MapLinearSegment},
      {{-0.7, 0.4, 1.1, -0.3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, &RenderCubicSegment, &MapCubicSegment},
      {{-0.2, 1.25, 0.1, 0.8, 2.6912, 1 / 2.6912, 0, 0, 0, 0, 0, 0, 0}, &RenderPowerSegment, &MapPowerSegment},
      {{1.0, 0.2, 0.3, -0.8, 0, 121.737, 0, 0, 0, 0, 0, 0, 0}, &RenderSineSegment, &MapSineSegment},
  };
  return segments[shape];
}

void RunFloatSegment(benchmark::State& state, int32_t shape, bool render) {
  const auto level = static_cast<int32_t>(state.range(0));
  const auto n = static_cast<int32_t>(state.range(1));
  zbench::KernelLevel hold(state, level);
  if (!hold.Usable()) return;
  const FloatSegment& segment = FloatSegmentOf(shape);
  std::vector<float> xs(n), out(n);
  for (int32_t i = 0; i < n; ++i) xs[i] = static_cast<float>(0.2 + 0.8 * i / n);
  const double dx = 0.8 / n;
  for (auto _ : state) {
    if (render) {
      (*segment.render)(segment.record.data(), out.data(), 0.2, dx, n);
    } else {
      (*segment.map)(segment.record.data(), out.data(), xs.data(), n);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_RenderLinearFloat(benchmark::State& state) { RunFloatSegment(state, 0, true); }
void BM_MapLinearFloat(benchmark::State& state) { RunFloatSegment(state, 0, false); }
void BM_RenderCubicFloat(benchmark::State& state) { RunFloatSegment(state, 1, true); }
void BM_MapCubicFloat(benchmark::State& state) { RunFloatSegment(state, 1, false); }
void BM_RenderPowerFloat(benchmark::State& state) { RunFloatSegment(state, 2, true); }
void BM_MapPowerFloat(benchmark::State& state) { RunFloatSegment(state, 2, false); }
void BM_RenderWaveFloat(benchmark::State& state) { RunFloatSegment(state, 3, true); }
void BM_MapWaveFloat(benchmark::State& state) { RunFloatSegment(state, 3, false); }

#define FLOAT_SEGMENT_LEVELS(name) \
  BENCHMARK(name)->ArgNames({"level", "n"})->ArgsProduct({{7, 8, 9}, {1024, 4096}})
FLOAT_SEGMENT_LEVELS(BM_RenderLinearFloat);
FLOAT_SEGMENT_LEVELS(BM_MapLinearFloat);
FLOAT_SEGMENT_LEVELS(BM_RenderCubicFloat);
FLOAT_SEGMENT_LEVELS(BM_MapCubicFloat);
FLOAT_SEGMENT_LEVELS(BM_RenderPowerFloat);
FLOAT_SEGMENT_LEVELS(BM_MapPowerFloat);
FLOAT_SEGMENT_LEVELS(BM_RenderWaveFloat);
FLOAT_SEGMENT_LEVELS(BM_MapWaveFloat);

}  // namespace

// ---- The double curve-segment kernels of each build in one run (argument
// "level": 7 SSE, 8 AVX2, 9 AVX-512, held for every slot, so the renders'
// ramp and the linear map's affine kernel run that build too), rendered
// over the segment and mapped over ascending x at n = 1024 and 4096; and
// the double affine kernels at 65536 doubles beside a memcpy of the bytes
// they read and write.

namespace envelope_double_builds {

using Render = ZKernelSlot<zkernel::ZRenderSegmentDouble>;
using Map = ZKernelSlot<zkernel::ZMapSegmentDouble>;

// Segments over [0.2, 1.4] as the envelope lays out their records.
const double kLinear[] = {1.4, 0.35, -1.7};
const double kCubic[] = {-0.7, 0.4, 1.1, -0.3};
const double kPower[] = {-0.2, 1 / 1.2, -0.3, 1.1, 3.3201169227365472, 1 / 3.3201169227365472};
const double kWave[] = {1.4, 0.2, 0.3, -0.8, 0.0, (2 * 3.141592653589793 * 5 - 3.141592653589793) / 1.2};

void RenderAtLevel(benchmark::State& state, const Render& render, const double* record) {
  const zbench::KernelLevel hold(state, static_cast<int32_t>(state.range(0)));
  if (!hold.Usable()) return;
  const auto n = static_cast<int32_t>(state.range(1));
  std::vector<double> out(n);
  for (auto _ : state) {
    render(record, out.data(), 0.2, 1.2 / n, n);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void MapAtLevel(benchmark::State& state, const Map& map, const double* record) {
  const zbench::KernelLevel hold(state, static_cast<int32_t>(state.range(0)));
  if (!hold.Usable()) return;
  const auto n = static_cast<int32_t>(state.range(1));
  std::vector<double> x(n), out(n);
  for (int32_t i = 0; i < n; ++i) x[i] = 0.2 + 1.2 * i / n;
  for (auto _ : state) {
    map(record, out.data(), x.data(), n);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

#define DOUBLE_SEGMENT_BENCHMARK(name, form, slot, record)                                  \
  void name(benchmark::State& state) { form(state, zkernel::slot, record); }               \
  BENCHMARK(name)->ArgNames({"level", "n"})->ArgsProduct({{7, 8, 9}, {1024, 4096}})

DOUBLE_SEGMENT_BENCHMARK(RenderLinearDouble, RenderAtLevel, RenderLinearSegmentDouble, kLinear);
DOUBLE_SEGMENT_BENCHMARK(MapLinearDouble, MapAtLevel, MapLinearSegmentDouble, kLinear);
DOUBLE_SEGMENT_BENCHMARK(RenderCubicDouble, RenderAtLevel, RenderCubicSegmentDouble, kCubic);
DOUBLE_SEGMENT_BENCHMARK(MapCubicDouble, MapAtLevel, MapCubicSegmentDouble, kCubic);
DOUBLE_SEGMENT_BENCHMARK(RenderPowerDouble, RenderAtLevel, RenderPowerSegmentDouble, kPower);
DOUBLE_SEGMENT_BENCHMARK(MapPowerDouble, MapAtLevel, MapPowerSegmentDouble, kPower);
DOUBLE_SEGMENT_BENCHMARK(RenderWaveDouble, RenderAtLevel, RenderSineSegmentDouble, kWave);
DOUBLE_SEGMENT_BENCHMARK(MapWaveDouble, MapAtLevel, MapSineSegmentDouble, kWave);

// 65536 doubles (512 KB a array): beyond L1 and L2 of most processors, so
// bytes per second count the 16 bytes each element reads and writes.
constexpr int32_t kAffineCount = 65536;

template <class Work>
void AffineAtLevel(benchmark::State& state, Work work) {
  const zbench::KernelLevel hold(state, static_cast<int32_t>(state.range(0)));
  if (!hold.Usable()) return;
  std::vector<double> src(kAffineCount), dst(kAffineCount);
  for (int32_t i = 0; i < kAffineCount; ++i) src[i] = 0.001 * (i % 97) - 0.04;
  for (auto _ : state) {
    work(dst.data(), src.data(), kAffineCount);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kAffineCount);
  state.SetBytesProcessed(state.iterations() * kAffineCount * 16);
}

void OffsetScaleDouble(benchmark::State& state) {
  AffineAtLevel(state, [](double* d, const double* s, int32_t n) { zkernel::OffsetScaleDouble(d, s, n, 1.0, 0.5); });
}
BENCHMARK(OffsetScaleDouble)->ArgNames({"level"})->Arg(7)->Arg(8)->Arg(9);

void ScaleOffsetDouble(benchmark::State& state) {
  AffineAtLevel(state, [](double* d, const double* s, int32_t n) { zkernel::ScaleOffsetDouble(d, s, n, 24.0, -4.0); });
}
BENCHMARK(ScaleOffsetDouble)->ArgNames({"level"})->Arg(7)->Arg(8)->Arg(9);

void MemcpyDouble(benchmark::State& state) {
  std::vector<double> src(kAffineCount, 0.5), dst(kAffineCount);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), sizeof(double) * kAffineCount);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kAffineCount);
  state.SetBytesProcessed(state.iterations() * kAffineCount * 16);
}
BENCHMARK(MemcpyDouble);

}  // namespace envelope_double_builds
