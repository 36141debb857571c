// A recorded sound shaping the generator: the custom-sample table of normal
// mode, and the analysis of a sample's period, or of the current shape,
// into the 256 harmonics of harmonics mode. User-interface or worker thread
// only: these allocate (the pitch detector, the period buffer) and wait for
// Lock.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZLock.h"
#include "core/ZValueText.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/pitch/ZFFTPitchDetector.h"
#include "modulation/generator/ZPeriodResampling.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "platform/vector/ZVectorComplex.h"
#include "platform/vector/ZVectorStats.h"
#include "system/ZScratchBufferPool.h"

namespace {

constexpr int32_t kAnalysisPoints = ZSignalGenerator::kTableSize;
constexpr int32_t kAnalysisHarmonics = ZHarmonicsRecord::kCount;
// The detector's frame is about 85 ms of the sample; a sample that claims
// an absurd rate would otherwise make it allocate without bound.
constexpr int32_t kLargestDetectorFrame = 65536;
// The smallest frame the detector's spectra can carry a pitch in.
constexpr int32_t kSmallestDetectorFrame = 4;
// The lowest pitch the analysis accepts; below, the sample is taken as
// unpitched.
constexpr double kLowestAnalysedPitchHz = 10.0;

// The power of two nearest to 0.0853 · rate (85.3 ms), the smaller on a tie.
int32_t DetectorFrameSize(double rate) {
  const double n = std::nearbyint(std::min(0.08533333333333333 * rate, double(kLargestDetectorFrame)));
  const auto target = int64_t(n);
  int64_t e = target;
  if (target >= 3) {
    e = 1;
    while (e < target) e *= 2;
  }
  const int64_t size = std::abs(e - target) < std::abs(e / 2 - target) ? e : e / 2;
  return int32_t(std::min<int64_t>(size, kLargestDetectorFrame));
}

// The pitch of s[0 .. count - 1] in Hz by a detector made for this one
// analysis; -1 when there is none.
double DetectSamplePitch(const float* s, int32_t available, double rate) {
  if (!(rate >= 1.0)) return -1.0;
  const int32_t size = DetectorFrameSize(rate);
  if (size < kSmallestDetectorFrame) return -1.0;
  auto detector = std::make_unique<ZFFTPitchDetector>();
  detector->Tracker().minFrequency = 20.0;
  detector->SetSampleRate(rate);
  detector->SetSize(size);
  detector->Setup();
  const auto fed = int32_t(std::max(double(kAnalysisPoints), std::min(std::nearbyint(rate), double(available))));
  detector->Feed(s, fed);
  return detector->Tracker().Pitch();
}

// The first i >= from, up to last, with s[i - 1] < level <= s[i]; -1 when
// there is none.
int32_t NextRisingCrossing(const float* s, int32_t from, int32_t last, float level) {
  for (int32_t i = std::max(from, 1); i <= last; ++i)
    if (s[i - 1] < level && level <= s[i]) return i;
  return -1;
}

}  // namespace

void ZSignalGenerator::AnalyzeTable(const float* table, float* magnitudes, float* phases) {
  ZScopedScratchBuffer scratch(int32_t((kAnalysisPoints + 2 * kAnalysisHarmonics) * sizeof(float)));
  float* spectrum = scratch.Data();
  float* m = spectrum + kAnalysisPoints;
  float* arg = m + kAnalysisHarmonics;
  {
    ZLockGuard guard(Lock, true, 1);
    std::copy_n(table, kAnalysisPoints, spectrum);
    FFTWorkSlot* slot = AcquireFFTWorkSlot();
    try {
      // A slot's first user allocates its work buffer, which may fail.
      SharedFFT().Forward(spectrum, spectrum, ZFFTLayout::Perm, FFTWork(slot));
    } catch (...) {
      ReleaseFFTWorkSlot(slot);
      throw;
    }
    ReleaseFFTWorkSlot(slot);
  }
  // Bins 1 .. 256: harmonic k + 1 at entries 2k + 2, 2k + 3.
  zvec::Magnitude(spectrum + 2, m, kAnalysisHarmonics);
  zvec::Phase(spectrum + 2, arg, kAnalysisHarmonics);
  if (Normalize) {
    const float lo = *std::min_element(m, m + kAnalysisHarmonics);
    const float hi = *std::max_element(m, m + kAnalysisHarmonics);
    if (double(hi) - double(lo) >= 1e-10) {
      const float scale = 1.0f / (hi - lo);
      for (int32_t k = 0; k < kAnalysisHarmonics; ++k) m[k] = (m[k] - lo) * scale;
    }
  } else {
    // A sine of amplitude A analyses to A.
    for (int32_t k = 0; k < kAnalysisHarmonics; ++k) m[k] *= 1.0f / 4096.0f;
    zkernel::ClampRange(m, m, kAnalysisHarmonics, 0.0f, 1.0f);
  }
  for (int32_t k = 0; k < kAnalysisHarmonics; ++k) {
    // The synthesis squares the magnitude back.
    const float magnitude = std::sqrt(m[k]);
    magnitudes[k] = magnitude;
    // The transform's phase is that of a cosine; the synthesis starts a
    // sine: (arg + 5π/2) modulo 2π, in cycles.
    float phase = 0.0f;
    if (magnitude > 0.001f) {
      const double p = std::fmod(double(arg[k]) + 7.853981633974483, 6.283185307179586) * 0.15915494309189535;
      phase = p >= 0.99999 ? 0.0f : float(p);
    }
    phases[k] = phase;
  }
  {
    // The mode and count are what a block's render reads.
    ZLockGuard guard(Lock, true, 1);
    Mode = kModeHarmonics;
    Count = kAnalysisHarmonics;
    SaveAsHostState();
  }
  RenderTable();
}

void ZSignalGenerator::ConvertShapeToHarmonics() {
  if (Mode != kModeNormal) return;
  // The shown table is whole until the next render but one; the analysis
  // copies it under Lock before any render of its own.
  AnalyzeTable(Table(), EditedHarmonics.Magnitudes, EditedHarmonics.Phases);
}

void ZSignalGenerator::SetCustomSample(ZSampleBuffer& sample) {
  if (sample.IsEmpty()) throw ZException(ZString("The specified sample is empty."), 0);
  sample.ResampleToLength(kTableSize, true, false);
  // The table and switch are what a block's render reads.
  ZLockGuard guard(Lock, true, 1);
  std::copy_n(sample.Channel(0), kTableSize, CustomSampleTable);
  const float peak = zvec::MaxAbs(CustomSampleTable, kTableSize);
  if (peak > 1.0f)
    for (float& v : CustomSampleTable) v /= peak;
  CustomSample = true;
}

void ZSignalGenerator::AnalyzeSample() {
  ZLockGuard guard(Lock, true, 1);
  const int32_t length = SampleBuffer.ChannelCount() > 0 ? SampleBuffer.Length() : 0;
  if (length < kTableSize) {
    AnalysisMessage = ZString("Sample was not loaded or is too short.");
    SampleAvailable = false;
    return;
  }
  // A stored position that is not a number starts at the beginning.
  const double position = std::isnan(SamplePosition) ? 0.0 : std::clamp(SamplePosition, 0.0, 1.0);
  const int32_t start = std::max(0, std::min(int32_t(std::trunc(length * position)), length - 2 * kTableSize));
  const float* s = SampleBuffer.Channel(0) + start;
  const int32_t available = length - start;
  const double rate = SampleBuffer.SampleRate();

  const double pitch = DetectSamplePitch(s, available, rate);
  if (!(pitch > kLowestAnalysedPitchHz)) {
    AnalysisMessage = ZString("Unable to detect the sample pitch.");
    SampleAvailable = false;
    return;
  }
  const double period = rate / pitch;
  const auto firstPeriod = int32_t(std::min(std::trunc(period), double(kTableSize)));

  // Periods run between rising crossings of the level at the first rising
  // zero crossing.
  int32_t l = NextRisingCrossing(s, 1, available - 1, 0.0f);
  if (l < 0) l = available;
  const float level = l < available ? s[l] : 0.0f;

  ZScopedScratchBuffer scratch(int32_t(2 * kTableSize * sizeof(float)));
  float* acc = scratch.Data();
  float* cur = acc + kTableSize;
  std::fill_n(acc, kTableSize, 0.0f);
  ZScopedScratchBuffer wide;  // the quick mode's copy of a period longer than the table
  double weight = SampleAveraging;
  int32_t taken = 0;
  int32_t lastLength = 0;
  while (weight > 0.1) {
    if (int64_t{l} + firstPeriod - 1 >= available) {
      lastLength = firstPeriod - 2;
      break;
    }
    // At least one sample on: with a period of under three samples the
    // search would otherwise find its own start and give a period of 0.
    const int32_t from = l + std::max(firstPeriod - 2, 1);
    // The period ends within half a period of where the pitch puts it. A
    // level taken on a steep edge (a sawtooth's overshoot) may not recur
    // there for many periods; the rising zero crossing, the same place of
    // the wave to a sample, then ends it. Only where neither lies in that
    // window does the search go on to the level's next crossing.
    const int32_t window = int32_t(std::min(double(available - 2), l + std::trunc(1.5 * period)));
    int32_t k = NextRisingCrossing(s, from, window, level);
    if (k < 0) k = NextRisingCrossing(s, from, window, 0.0f);
    if (k < 0) k = NextRisingCrossing(s, from, available - 2, level);
    if (k < 0) {
      lastLength = available - 1 - l;
      break;
    }
    const int32_t p = k - l;
    if (DetectionMode == 0) {
      float* work = cur;
      if (p > kTableSize) work = wide.Acquire(int32_t(int64_t{p} * int32_t(sizeof(float))));
      std::copy_n(s + l, p, work);
      StretchPeriodLinear(work, p);
      if (work != cur) std::copy_n(work, kTableSize, cur);
    } else if (DetectionMode == 1) {
      // The crossing sample's value stands in for a fractional crossing.
      ResamplePeriodCubic(s + l, p, cur, double(float(p) + level - 1.0f) / 8191.0);
    } else {
      // "Accurate by pitch", also for a stored mode out of range.
      ResamplePeriodCubic(s + l, p, cur, period / 8191.0);
    }
    zkernel::AddScaled(acc, cur, kTableSize, weight >= 1.0 ? 1.0f : float(weight));
    l = k;
    ++taken;
    weight -= 1.0;
    lastLength = p;
  }
  const float peak = zvec::MaxAbs(acc, kTableSize);
  if (peak > 1e-4f)
    for (int32_t i = 0; i < kTableSize; ++i) acc[i] /= peak;
  PeriodBuffer.SetFormat(1, rate, kTableSize, false);
  std::copy_n(acc, kTableSize, PeriodBuffer.Channel(0));
  AnalyzeTable(acc, SampleMagnitudes, SamplePhases);
  ZFormatter text(
      ZString("Sample was analyzed successfully.\nDetected pitch {0} Hz ({4}), length of a period {1} samples ({2}), "
              "analyzed {3}"));
  text.AddDouble(pitch)
      .AddInteger(lastLength)
      .AddString(FormatMilliseconds(lastLength / rate))
      .AddString(FormatMilliseconds(double(taken) * lastLength / rate))
      .AddString(FormatNoteName(pitch));
  AnalysisMessage = text.Result();
  SampleAvailable = true;
}
