// The shape render and the table's render road: blend, mix, warp, add
// harmonics, transform, smooth, normalise, post-process, into the table
// that is not published, then guards and publication.
//
// Cost of one shape render: a few passes over 8192 floats per stage that is
// on (each a kernel call or a plain loop), plus the smoothing (two 16384-
// point FFTs from half-width 31 on, else (2k + 1) scaled adds). Nothing is
// allocated once the pool holds the scratch block and the curves have seen
// their envelopes' point counts: the smoothing buffers and FFT plan are
// sized at construction.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "core/ZException.h"
#include "dsp/ZVectorMath.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "platform/vector/ZVectorStats.h"
#include "system/ZScratchBufferPool.h"

namespace {

constexpr int32_t kN = ZSignalGenerator::kTableSize;
constexpr int32_t kMask = kN - 1;
constexpr double kOn = 1e-5;        // a depth at least this is on
constexpr double kFull = 0.99999;   // and at least this is full
constexpr double kAmount = 1e-10;   // a warp or rotation amount counts from here

// A non-finite setting renders as its default.
double FiniteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// A read position held inside the cycle; not a number reads entry 0.
// Written as the processor's max and min (branch-free, in vector lanes).
inline float ClampPosition(float p) {
  const float low = 0.0f < p ? p : 0.0f;
  return low < 8191.0f ? low : 8191.0f;
}

// old read at position p (0 .. 8191) between old[j] and old[(j + 1) mod 8192].
inline float ReadCircular(const float* old, float p) {
  const auto j = static_cast<int32_t>(p);
  const float f = p - static_cast<float>(j);
  const float a = old[j & kMask];
  return a + (old[(j + 1) & kMask] - a) * f;
}

// dst[i] = src read at positions[i] (each within 0 .. 8191). Distinct
// arrays, so the position arithmetic runs in vector lanes around the reads.
void ReadAtPositions(float* __restrict dst, const float* __restrict src, const float* __restrict positions) {
  for (int32_t i = 0; i < kN; ++i) dst[i] = ReadCircular(src, positions[i]);
}

// dst[q] = src read at q + fraction, circularly: the cycle moved by a
// fraction of an entry. One vector pass.
void MoveByFraction(float* __restrict dst, const float* __restrict src, float fraction) {
  // A whole number of vectors, then the last four with the wrap.
  constexpr int32_t kBody = kN - 4;
  for (int32_t q = 0; q < kBody; ++q) dst[q] = src[q] + (src[q + 1] - src[q]) * fraction;
  for (int32_t q = kBody; q < kN; ++q) dst[q] = src[q] + (src[(q + 1) & kMask] - src[q]) * fraction;
}

// dst[i] = src[i] × gain over one cycle.
void ScaleCycle(float* __restrict dst, const float* __restrict src, float gain) {
  for (int32_t i = 0; i < kN; ++i) dst[i] = src[i] * gain;
}

// dst[j] += level × src[(h·j + offset) mod 8192]: the cycle played h times.
void AddPlayedFaster(float* __restrict dst, const float* __restrict src, int32_t h, int32_t offset, float level) {
  for (int32_t j = 0; j < kN; ++j) dst[j] += level * src[(h * j + offset) & kMask];  // a negative offset wraps too
}

// old[from ..] read at from + pos (pos >= 0), interpolating up to old[last].
inline float ReadHalf(const float* old, int32_t from, int32_t last, double pos) {
  const auto whole = static_cast<int32_t>(pos);
  const int32_t j = from + whole;
  if (j >= last) return old[last];
  const auto f = static_cast<float>(pos - whole);
  return old[j] + (old[j + 1] - old[j]) * f;
}

// The larger of two floats, inline (the library's fmax is a call on the
// baseline instruction set).
inline float Larger(float a, float b) { return a > b ? a : b; }

// The power warp's positions, t^e × 8191 for t = i / 8191 (or from the
// end), as 8191 × exp(e × ln t) with ln t from the shared table and the
// exponential of the vector maths: four values per call, against a scalar
// pow per value. In float, as the read takes its position: the position
// is within a few ten-thousandths of an entry of the double one.
void PowerWarpPositions(float* __restrict positions, double e, bool fromTheEnd) {
  const float* __restrict logs = ZSignalGenerator::PositionLogTable();
  // Beyond 1e30 every position but the last is 0 anyway; an infinite
  // factor would make 0 × infinity of the last.
  const auto scale = static_cast<float>(std::min(e, 1e30));
  if (fromTheEnd)
    for (int32_t i = 0; i < kN; ++i) positions[i] = logs[kMask - i] * scale;
  else
    for (int32_t i = 0; i < kN; ++i) positions[i] = logs[i] * scale;
  zvmath::ExpF(positions, positions, kN);
  for (int32_t i = 0; i < kN; ++i) {
    const float p = fromTheEnd ? 8191.0f - positions[i] * 8191.0f : positions[i] * 8191.0f;
    positions[i] = ClampPosition(p);
  }
}

}  // namespace

// ---- the render road

void ZSignalGenerator::WriteGuards(float* t) const {
  if (LoadShared(Interpolate10)) {
    t[-1] = t[kN - 1];
    t[kN] = t[0];
    t[kN + 1] = t[1];
  } else {
    t[-1] = t[0];
    t[kN] = t[kN - 1];
    t[kN + 1] = t[kN - 1];
  }
}

int32_t ZSignalGenerator::FreeTable() const {
  const int32_t shown = published_.load(std::memory_order_seq_cst);
  for (int32_t k = 0; k < kTableCount; ++k)
    if (k != shown && readers_[k].load(std::memory_order_seq_cst) == 0) return k;
  return -1;
}

namespace {

void WriteBack(double& field, double rendered, double written) {
  if (std::memcmp(&rendered, &written, sizeof(double)) == 0) return;
  std::atomic_ref<double>(field).compare_exchange_strong(rendered, written, std::memory_order_relaxed);
}

}  // namespace

bool ZSignalGenerator::RenderLocked(bool tryRender) {
  const int32_t mode = LoadShared(Mode);
  if (mode != kModeNormal && mode != kModeHarmonics) return true;  // the table stays as it was
  // A table that is neither shown nor pinned by a reader. With one reader
  // there is always one; several readers that each keep an older table
  // pinned make a waiting render wait for the first to let go, and a
  // non-waiting one give up.
  int32_t k = FreeTable();
  while (k < 0) {
    if (tryRender) return false;
    std::this_thread::yield();
    k = FreeTable();
  }
  tableCurves_.tryCompile = tryRender;
  float* back = waveTables_[k] + 1;
  if (mode == kModeHarmonics) {
    if (HarmonicsChanged.exchange(false, std::memory_order_relaxed)) RenderHarmonics(CurrentHarmonics);
    SynthesizeFromHarmonics(back, CurrentHarmonics);
  } else {
    HarmonicsChanged.store(false, std::memory_order_relaxed);
    // A snapshot: the bound parameters' processing side may write the
    // committed copy's fields under the plug-in's locks meanwhile. The
    // render's write-backs (Shape clamped, CustomDepth 0 without a custom
    // sample) reach the copy after it, unless a newer value came
    // meanwhile: one compare-exchange each, no wait.
    ZShapeSettings s;
    CopyShared(s, RenderSettings);
    const double shape = s.Shape, customDepth = s.CustomDepth;
    RenderShapeWith(back, s, tableCurves_);
    WriteBack(RenderSettings.Shape, shape, s.Shape);
    WriteBack(RenderSettings.CustomDepth, customDepth, s.CustomDepth);
  }
  WriteGuards(back);
  published_.store(k, std::memory_order_seq_cst);
  tableSequence_.fetch_add(1, std::memory_order_acq_rel);
  return true;
}

int32_t ZSignalGenerator::PinTable() const {
  for (;;) {
    const int32_t k = published_.load(std::memory_order_seq_cst);
    readers_[k].fetch_add(1, std::memory_order_seq_cst);
    // Still shown after the pin: no render picked it since (a render picks
    // only a table that is not shown), and none will while it is pinned.
    if (published_.load(std::memory_order_seq_cst) == k) return k;
    readers_[k].fetch_sub(1, std::memory_order_release);
  }
}

void ZSignalGenerator::UnpinTable(int32_t pin) const { readers_[pin].fetch_sub(1, std::memory_order_release); }

void ZSignalGenerator::RenderTable() {
  {
    ZLockGuard guard(Lock, true, 1);
    RenderLocked(false);
  }
  ZSignalGeneratorPayload payload{nullptr, this, 0};
  events_[kTableRenderedEvent].ExecuteDeferred(&ZGlobalPendingEvents(), &payload);
}

bool ZSignalGenerator::TryRenderTable() {
  ZLock* lock = Lock;
  if (lock != nullptr && !lock->Lock(false, 1, false)) return false;
  // The smoother is shared with RenderInto, which holds its lock without
  // the generator's: taken here for the whole render, or no render.
  const bool smooths =
      LoadShared(Mode) == kModeNormal &&
      std::atomic_ref<double>(RenderSettings.Smoothness).load(std::memory_order_relaxed) > 1e-10;
  if (smooths && !smootherLock_.Lock(false, 1, false)) {
    if (lock != nullptr) lock->Unlock(1);
    return false;
  }
  const bool rendered = RenderLocked(true);
  if (smooths) smootherLock_.Unlock(1);
  if (lock != nullptr) lock->Unlock(1);
  if (rendered) tableRenderedNotice_.store(true, std::memory_order_release);
  return rendered;
}

void ZSignalGenerator::RenderInto(float* dst) {
  // The harmonics synthesis shares the FFT work buffer with the table's
  // render, and the shape render its smoother and scratch: a block's render
  // tries Lock and leaves its table for the next block while this holds it.
  const ZLockGuard guard(Lock, true, 1);
  const int32_t mode = LoadShared(Mode);
  if (mode == kModeHarmonics) {
    if (HarmonicsChanged.exchange(false, std::memory_order_relaxed)) RenderHarmonics(EditedHarmonics);
    SynthesizeFromHarmonics(dst, EditedHarmonics);
  } else if (mode == kModeNormal) {
    // A copy: the render's write-backs (Shape clamped, CustomDepth 0
    // without a sample) must not reach the user's settings, which a paint
    // would otherwise change and a later save would store.
    // Field by field: host values write Settings meanwhile.
    ZShapeSettings s;
    CopyShared(s, Settings);
    RenderShape(dst, s);
  }
}

void ZSignalGenerator::CompileCurve(ZEnvelopeCurve& curve, const ZEnvelope& envelope, bool tryCompile) {
  try {
    if (tryCompile)
      curve.TryCompile(envelope, false, false);
    else
      curve.Compile(envelope, false, false);
  } catch (const ZException&) {
    // An unknown point type: the curve is a constant until the envelope is
    // mended; the table still renders.
  }
}

// ---- the shape render

void ZSignalGenerator::RenderShape(float* dst, ZShapeSettings& s) { RenderShapeWith(dst, s, previewCurves_); }

void ZSignalGenerator::RenderShapeWith(float* dst, ZShapeSettings& s, RenderCurves& curves) {
  s.Shape = std::clamp(FiniteOr(s.Shape, ZShapeSettings::kDefaultShape), 0.0, 15.0);
  if (!LoadShared(CustomSample)) s.CustomDepth = 0.0;
  ZScopedScratchBuffer scratch(3 * kN * static_cast<int32_t>(sizeof(float)));
  float* s0 = scratch.Data();
  float* s1 = s0 + kN;
  float* s2 = s1 + kN;
  MixSources(s0, s1, s2, s, curves);
  ApplyWarps(s0, s1, s2, s);
  AddHarmonics(s0, s1, s2, s);
  if (LoadShared(TransformEnable)) ApplyPhaseTransform(s0, s1, s2, curves);
  if (s.Smoothness > 1e-10) Smooth(s0, s.Smoothness);
  Finish(dst, s0, s, curves);
}

void ZSignalGenerator::RenderEnvelopeInto(float* out, RenderCurves& curves) {
  CompileCurve(curves.envelope, Envelope, curves.tryCompile);
  curves.envelope.EvaluateUniform(out, 0.0, 1.0 / kN, kN);
}

// Step 3: the shape blend, the envelope, the steps and the custom sample,
// each crossfaded over the result so far. Terms whose weight is negligible
// are not computed and count as zero.
void ZSignalGenerator::MixSources(float* s0, float* s1, float* s2, ZShapeSettings& s, RenderCurves& curves) {
  const double ed = s.EnvelopeDepth, sd = s.StepDepth, cd = s.CustomDepth;
  const bool edOn = ed >= kOn, edFull = ed >= kFull;
  const bool sdOn = sd >= kOn, sdFull = sd >= kFull;
  const bool custom = LoadShared(CustomSample);
  const bool customOn = custom && cd >= kOn;
  if (custom && cd >= kFull) {
    std::memcpy(s0, CustomSampleTable, sizeof CustomSampleTable);
    return;
  }
  const int32_t k = s.Shape >= 15.0 ? 14 : static_cast<int32_t>(s.Shape);
  const double blendWeight = s.Shape >= 15.0 ? 1.0 : s.Shape - k;
  shapeBlend_.store(blendWeight, std::memory_order_relaxed);
  const float* a = ShapeTable(k);
  const float* b = ShapeTable(k + 1);
  auto blend = [&](float* out) {
    zkernel::WeightedSum(out, a, b, kN, static_cast<float>(1.0 - blendWeight), static_cast<float>(blendWeight));
  };
  if (!customOn) {
    if (sdFull) {
      RenderSteps(s, s0, sd);
      return;
    }
    if (edFull && sdOn) {
      RenderEnvelopeInto(s1, curves);
      RenderSteps(s, s2, sd);
      zkernel::WeightedSum(s0, s2, s1, kN, static_cast<float>(sd), static_cast<float>(1.0 - sd));
      return;
    }
    if (edFull && !sdOn) {
      RenderEnvelopeInto(s0, curves);
      return;
    }
    if (!edOn && !sdOn) {
      blend(s0);
      return;
    }
  }
  if (edFull || sdFull)
    std::fill_n(s0, kN, 0.0f);
  else
    blend(s0);
  if (edOn && !sdFull) {  // under full steps the envelope's weight is negligible
    RenderEnvelopeInto(s1, curves);
    zkernel::WeightedSum(s0, s0, s1, kN, static_cast<float>(1.0 - ed), static_cast<float>(ed));
  }
  if (sdOn) {
    RenderSteps(s, s1, sd);
    zkernel::WeightedSum(s0, s0, s1, kN, static_cast<float>(1.0 - sd), static_cast<float>(sd));
  }
  if (customOn)
    zkernel::WeightedSum(s0, s0, CustomSampleTable, kN, static_cast<float>(1.0 - cd), static_cast<float>(cd));
}

void ZSignalGenerator::RenderSteps(const ZShapeSettings& s, float* out, double depth) const {
  // Clamped so that every entry is written: a count outside 1..32 would
  // leave scratch from an earlier borrower in the table.
  const int32_t n = std::clamp(LoadShared(StepItemCount), 1, ZShapeSettings::kMaxSteps);
  const bool baseLowest = LoadShared(StepBaseLowest);
  int32_t start = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t end = static_cast<int32_t>((int64_t{i} + 1) * kN / n);
    const int32_t len = end - start;
    const double level = s.Steps[i] * depth;
    const int32_t t = LoadShared(Types[i]);
    if (t <= 0 || t >= kSegmentShapeCount) {  // flat, also for a type outside the tables
      std::fill(out + start, out + end, static_cast<float>(level));
    } else {
      const float* curve = SegmentTable(t);
      // Curve entry (k × 1024) / len, kept as quotient and remainder from
      // one k to the next: no division per entry (len is at least 256, so
      // the quotient grows by at most 4).
      int32_t quotient = 0, remainder = 0;
      for (int32_t k = 0; k < len; ++k) {
        const double c = curve[quotient];
        out[start + k] = baseLowest ? static_cast<float>((level + 1.0) * c) - 1.0f : static_cast<float>(level * c);
        remainder += kSegmentSize;
        while (remainder >= len) {
          remainder -= len;
          ++quotient;
        }
      }
    }
    start = end;
  }
}

// Steps 4 to 7: rotation, the cubic and the power warp, and the move of
// the point between the half cycles.
void ZSignalGenerator::ApplyWarps(float* s0, float* s1, float* s2, const ZShapeSettings& s) {
  const double phase = FiniteOr(s.Phase, 0.0);
  if (std::abs(phase) >= kAmount && std::abs(phase) < 2.0) {
    const auto v = static_cast<int32_t>(std::lround(phase * kN));
    const int32_t r = v < 0 ? v + kN : v;
    if (r >= 1 && r <= kN - 1) {
      std::memcpy(s1, s0, sizeof(float) * kN);
      std::memcpy(s0 + r, s1, sizeof(float) * static_cast<size_t>(kN - r));
      std::memcpy(s0, s1 + kN - r, sizeof(float) * static_cast<size_t>(r));
    }
  }
  const double skew = FiniteOr(s.Skew, 0.0);
  if (std::abs(skew) >= kAmount) {
    std::memcpy(s1, s0, sizeof(float) * kN);
    const double g = std::exp2(skew * std::log2(3.0));
    const double c3 = 2.0 * g - 2.0, c2 = 3.0 - 3.0 * g;
    for (int32_t i = 0; i < kN; ++i) {
      const double t = i / 8191.0;
      const double w = (c3 * t + c2) * t * t + g * t;
      // Beyond a skew of about 2 the cubic leaves 0..1: its positions are
      // held inside the cycle.
      s2[i] = ClampPosition(static_cast<float>(w) * 8191.0f);
    }
    ReadAtPositions(s0, s1, s2);
  }
  const double fullSkew = FiniteOr(s.FullSkew, 0.0);
  if (std::abs(fullSkew) >= kAmount) {
    std::memcpy(s1, s0, sizeof(float) * kN);
    PowerWarpPositions(s2, std::pow(10.0, std::abs(fullSkew)), fullSkew < 0.0);
    ReadAtPositions(s0, s1, s2);
  }
  // Beyond ±1 the second half would start outside the cycle.
  const double halve = std::clamp(FiniteOr(s.Halve, 0.0), -1.0, 1.0);
  if (std::abs(halve) >= kAmount) {
    const auto n = static_cast<int32_t>(halve * 4094.0);
    if (n != 0) {
      const int32_t m = 4096 + n;  // where the second half now starts
      std::memcpy(s1, s0, sizeof(float) * kN);
      const double firstStep = 4095.0 / (m - 1);
      for (int32_t k = 1; k < m - 1; ++k) s0[k] = ReadHalf(s1, 0, 4095, k * firstStep);
      s0[0] = s1[0];
      s0[m - 1] = s1[4095];
      const double secondStep = 4095.0 / (8191 - m);
      for (int32_t k = 1; k < 8191 - m; ++k) s0[m + k] = ReadHalf(s1, 4096, 8191, k * secondStep);
      s0[m] = s1[4096];
      s0[8191] = s1[8191];
    }
  }
}

// Step 8: harmonic h is the cycle itself played h times per cycle, started
// its phase late, at its level. A phased harmonic first moves the cycle by
// its fraction of an entry (one pass into s2), then reads it h times per
// cycle from the whole offset: one read per entry and harmonic.
void ZSignalGenerator::AddHarmonics(float* s0, float* s1, float* s2, const ZShapeSettings& s) {
  bool any = false;
  for (double level : s.Harmonic) any = any || std::abs(level) >= kAmount;
  if (!any) return;
  std::memcpy(s1, s0, sizeof(float) * kN);
  const double fundamentalLevel = LoadShared(Fundamental);
  if (std::abs(fundamentalLevel - 1.0) >= kAmount) {
    const auto fundamental = static_cast<float>(fundamentalLevel);
    for (int32_t j = 0; j < kN; ++j) s0[j] *= fundamental;
  }
  for (int32_t h = 2; h <= 8; ++h) {
    const double a = s.Harmonic[h - 2];
    if (!(std::abs(a) >= kAmount)) continue;
    const auto af = static_cast<float>(a);
    const double ph = std::fmod(s.HarmonicPhase[h - 2], 1.0);
    if (std::abs(ph) >= kAmount) {
      const double o = ph * kN;
      const auto i0 = static_cast<int32_t>(o);
      const auto f = static_cast<float>(o - i0);
      MoveByFraction(s2, s1, f);
      AddPlayedFaster(s0, s2, h, i0, af);
    } else {
      AddPlayedFaster(s0, s1, h, 0, af);
    }
  }
}

// Step 9: the phase read through the transform curve, at x = i / 8191.
void ZSignalGenerator::ApplyPhaseTransform(float* s0, float* s1, float* s2, RenderCurves& curves) {
  std::memcpy(s1, s0, sizeof(float) * kN);
  CompileCurve(curves.transform, Transform, curves.tryCompile);
  curves.transform.EvaluateUniform(s2, 0.0, 1.0 / 8191.0, kN);
  zkernel::ClampRange(s2, s2, kN, 0.0f, 1.0f);
  for (int32_t i = 0; i < kN; ++i) s2[i] *= 8192.0f;
  ReadAtPositions(s0, s1, s2);
}

// Step 10: circular smoothing with a half-width of up to 256 entries.
void ZSignalGenerator::Smooth(float* s0, double smoothness) {
  ZLockRefGuard guard(smootherLock_);
  smoother_.SetWidth(std::clamp(256.0 * smoothness, 1.0, 256.0), 0.0);
  smoother_.Apply(s0, s0, kN, true);
}

// Steps 11 to 14: normalisation, the amplitude transform, post scale and
// offset with clamp or wrap, inversion.
void ZSignalGenerator::Finish(float* dst, const float* s0, const ZShapeSettings& s, RenderCurves& curves) {
  if (LoadShared(Normalize)) {
    // The peak skips entries that are not numbers.
    ScaleCycle(dst, s0, 1.0f / Larger(zvec::MaxAbs(s0, kN), 0.1f));
  } else {
    std::memcpy(dst, s0, sizeof(float) * kN);
  }
  if (LoadShared(AmplitudeTransformEnable)) {
    CompileCurve(curves.amplitude, AmplitudeTransform, curves.tryCompile);
    curves.amplitude.EvaluateArray(dst, dst, kN);
  }
  if (s.PostEnable) {
    const auto scale = static_cast<float>(s.PostScale);
    zkernel::ScaleAndOffset(dst, dst, kN, scale, static_cast<float>((1.0 + s.PostScale) * s.PostAdd));
    if (s.PostWrap)
      for (int32_t i = 0; i < kN; ++i) dst[i] -= 2.0f * std::nearbyint(dst[i] * 0.5f);
    else
      zkernel::ClampRange(dst, dst, kN, -1.0f, 1.0f);
  }
  if (LoadShared(Invert)) zkernel::NegateInPlace(dst, kN);
}
