#include "analysis/ZSpectrumAnalysisMethods.h"

#include <algorithm>
#include <cstring>

namespace {

int32_t BinsOf(int32_t fftSize) { return std::max(fftSize, 0) / 2; }

void FillValues(float* x, int32_t n, float value) { std::fill(x, x + n, value); }

void ZeroValues(ZAlignedArray<float>& a) {
  if (a.Count() > 0) std::memset(a.Data(), 0, static_cast<size_t>(a.Count()) * sizeof(float));
}

// Sizes a to exactly bins values (a fresh block, so a changed size never
// keeps stale bins).
void SizeValues(ZAlignedArray<float>& a, int32_t bins) {
  a.Free();
  a.SetCount(bins);
}

float LargestOf(const float* x, int32_t n) {
  float m = x[0];
  for (int32_t k = 1; k < n; ++k) m = std::max(m, x[k]);
  return m;
}

// sum += s when the frame is loud enough for a long-term average; true when
// it counted.
bool AddUnlessSilent(float* sum, const float* s, int32_t n) {
  if (n <= 0 || LargestOf(s, n) < ZSpectrumAnalysisMethod::kSilenceLimit) return false;
  for (int32_t k = 0; k < n; ++k) sum[k] += s[k];
  return true;
}

// out = sum / count, or the empty value before the first frame; the bins
// past the method's own are empty as well.
void WriteAverage(float* out, int32_t n, const ZAlignedArray<float>& sum, int32_t count) {
  const int32_t m = std::min(n, sum.Count());
  if (count < 1) {
    FillValues(out, m, ZSpectrumAnalysisMethod::kEmptyValue);
  } else {
    const float scale = 1.0f / static_cast<float>(count);
    for (int32_t k = 0; k < m; ++k) out[k] = sum[k] * scale;
  }
  if (m < n) FillValues(out + std::max(m, 0), n - std::max(m, 0), ZSpectrumAnalysisMethod::kEmptyValue);
}

}  // namespace

std::unique_ptr<ZSpectrumAnalysisMethod> ZSpectrumAnalysisMethod::Create(int32_t method) {
  switch (method) {
    case kLongTermAverage: return std::make_unique<ZSpectrumLongTermAverage>();
    case kFallingPeak: return std::make_unique<ZSpectrumDecayingPeak>();
    case kPeakHold: return std::make_unique<ZSpectrumPeakHold>();
    case kPeakToAverage: return std::make_unique<ZSpectrumPeakToAverage>();
    default: return std::make_unique<ZSpectrumMovingAverage>();
  }
}

// --- moving average ---------------------------------------------------------

void ZSpectrumMovingAverage::Setup(int32_t frames, int32_t fftSize, double /*frameRate*/) {
  const int32_t bins = BinsOf(fftSize);
  // A stored averaging length is untrusted: the ring never holds more than
  // kMaxRingValues values, however long the length asked for.
  const int32_t cap = std::max(1, kMaxRingValues / std::max(bins, 1));
  const int32_t f = std::clamp(frames, 1, cap);
  if (bins == sum_.Count() && f == frames_) return;
  SizeValues(sum_, bins);
  SizeValues(ring_, f * bins);
  frames_ = f;
  filled_ = 0;
  index_ = 0;
}

void ZSpectrumMovingAverage::Reset(bool /*logDomain*/) {
  filled_ = 0;
  index_ = 0;
  ZeroValues(sum_);
  ZeroValues(ring_);
}

void ZSpectrumMovingAverage::Add(const float* spectrum, int32_t n) {
  const int32_t bins = sum_.Count();
  if (bins == 0) return;
  const int32_t m = std::min(std::max(n, 0), bins);
  float* oldest = ring_.Data() + static_cast<size_t>(index_) * static_cast<size_t>(bins);
  float* sum = sum_.Data();
  // One pass: the frame leaving the ring is replaced by the new one. Bins
  // the caller did not hand in count as 0.
  for (int32_t k = 0; k < m; ++k) {
    sum[k] += spectrum[k] - oldest[k];
    oldest[k] = spectrum[k];
  }
  for (int32_t k = m; k < bins; ++k) {
    sum[k] -= oldest[k];
    oldest[k] = 0.0f;
  }
  index_ = index_ + 1 == frames_ ? 0 : index_ + 1;
  filled_ = std::min(filled_ + 1, frames_);
}

void ZSpectrumMovingAverage::Get(float* out, int32_t n) const { WriteAverage(out, n, sum_, filled_); }

// --- long-term average ------------------------------------------------------

void ZSpectrumLongTermAverage::Setup(int32_t /*frames*/, int32_t fftSize, double /*frameRate*/) {
  const int32_t bins = BinsOf(fftSize);
  if (bins == sum_.Count()) return;
  SizeValues(sum_, bins);
  count_ = 0;
}

void ZSpectrumLongTermAverage::Reset(bool /*logDomain*/) {
  ZeroValues(sum_);
  count_ = 0;
}

void ZSpectrumLongTermAverage::Add(const float* spectrum, int32_t n) {
  if (AddUnlessSilent(sum_.Data(), spectrum, std::min(n, sum_.Count()))) ++count_;
}

void ZSpectrumLongTermAverage::Get(float* out, int32_t n) const { WriteAverage(out, n, sum_, count_); }

// --- peaks ------------------------------------------------------------------

void ZSpectrumPeakBase::SizePeaks(int32_t fftSize) {
  const int32_t bins = BinsOf(fftSize);
  if (bins == peaks_.Count()) return;
  SizeValues(peaks_, bins);
  FillValues(peaks_.Data(), bins, kStartingPeak);
}

void ZSpectrumPeakBase::RaisePeaks(const float* spectrum, int32_t n) {
  float* peaks = peaks_.Data();
  const int32_t m = std::min(std::max(n, 0), peaks_.Count());
  for (int32_t k = 0; k < m; ++k) peaks[k] = std::max(peaks[k], spectrum[k]);
}

void ZSpectrumPeakBase::Reset(bool /*logDomain*/) { FillValues(peaks_.Data(), peaks_.Count(), kStartingPeak); }

void ZSpectrumPeakBase::Get(float* out, int32_t n) const {
  const int32_t m = std::min(std::max(n, 0), peaks_.Count());
  std::copy(peaks_.Data(), peaks_.Data() + m, out);
  if (m < n) FillValues(out + m, n - m, kEmptyValue);
}

void ZSpectrumDecayingPeak::Setup(int32_t /*frames*/, int32_t fftSize, double frameRate) {
  SizePeaks(fftSize);
  // A rate that is not positive and finite would make the peaks jump or
  // never fall: such a peak holds instead.
  step_ = frameRate > 0.0 && frameRate < 1e300 ? static_cast<float>(-1.0 / frameRate) : 0.0f;
}

void ZSpectrumDecayingPeak::Add(const float* spectrum, int32_t n) {
  float* peaks = peaks_.Data();
  for (int32_t k = 0; k < peaks_.Count(); ++k) peaks[k] += step_;
  RaisePeaks(spectrum, n);
}

void ZSpectrumPeakHold::Setup(int32_t /*frames*/, int32_t fftSize, double /*frameRate*/) { SizePeaks(fftSize); }

void ZSpectrumPeakHold::Add(const float* spectrum, int32_t n) { RaisePeaks(spectrum, n); }

// --- peak-to-average --------------------------------------------------------

void ZSpectrumPeakToAverage::Setup(int32_t /*frames*/, int32_t fftSize, double /*frameRate*/) {
  const int32_t bins = BinsOf(fftSize);
  if (bins == sum_.Count()) return;
  SizeValues(sum_, bins);
  SizeValues(peaks_, bins);
  FillValues(peaks_.Data(), bins, kStartingPeak);
  count_ = 0;
}

void ZSpectrumPeakToAverage::Reset(bool /*logDomain*/) {
  ZeroValues(sum_);
  count_ = 0;
  FillValues(peaks_.Data(), peaks_.Count(), kStartingPeak);
}

void ZSpectrumPeakToAverage::Add(const float* spectrum, int32_t n) {
  const int32_t m = std::min(std::max(n, 0), sum_.Count());
  if (AddUnlessSilent(sum_.Data(), spectrum, m)) ++count_;
  float* peaks = peaks_.Data();
  for (int32_t k = 0; k < m; ++k) peaks[k] = std::max(peaks[k], spectrum[k]);
}

void ZSpectrumPeakToAverage::Get(float* out, int32_t n) const {
  WriteAverage(out, n, sum_, count_);
  const int32_t m = std::min(std::max(n, 0), peaks_.Count());
  if (m == 0) return;
  for (int32_t k = 0; k < m; ++k) out[k] = peaks_[k] - out[k];
  // Lift the difference so its top sits at the highest peak.
  const float lift = LargestOf(peaks_.Data(), m) - LargestOf(out, m);
  for (int32_t k = 0; k < m; ++k) out[k] += lift;
}
