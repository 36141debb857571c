// Compiled envelopes: an array evaluation against the map kernels called
// directly over the same runs, and an unchanged Compile against the shared
// lock it takes.
#include <benchmark/benchmark.h>

#include <vector>

#include "dsp/envelope/ZEnvelope.h"
#include "dsp/envelope/ZEnvelopeCurve.h"
#include "dsp/kernels/ZCurveSegmentKernels.h"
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
