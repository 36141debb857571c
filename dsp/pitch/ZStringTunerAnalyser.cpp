/*
 * Turns each spectrum frame into a detected flag and a deviation per string slot. Fed samples come
 * back as spectra through OnSpectrum; ProcessFrame reduces a spectrum to peak records and lets the
 * slots claim them in ascending slot order, so an earlier slot's claims influence the later ones.
 * Fed samples are only counted until Setup has set a rate. UpdateNoteFrequencies must run after
 * construction, after Restart and after a change of note or reference pitch, since a slot without
 * a positive target is skipped.
 */
#include "dsp/pitch/ZStringTunerAnalyser.h"

#include <algorithm>
#include <cmath>

#include "dsp/pitch/ZSpectralPeaks.h"
#include "dsp/pitch/ZTunerPitchDetector.h"

namespace {
// The six middle slots hold the standard guitar tuning, E2 (40) to E4 (64); the outer two start
// empty.
constexpr int32_t kDefaultNotes[ZStringTunerAnalyser::kSlots] = {-1, 40, 45, 50, 55, 59, 64, -1};
// Below this largest peak magnitude a frame holds no strings.
constexpr float kMinPeakMagnitude = 10.0f;
}  // namespace

ZStringTunerAnalyser::ZStringTunerAnalyser() {
  SetOverlap(0.875);
  tracker_.minFrequency = 20.0;
  tracker_.maxFrequency = 20000.0;
  for (int32_t k = 0; k < kSlots; ++k) slots_[k].note = kDefaultNotes[k];
}

void ZStringTunerAnalyser::Setup(double sampleRate) {
  if (!(sampleRate >= 1.0)) return;
  sampleRate_ = sampleRate;
  const int32_t n = TunerFrameSize(kFrameSeconds * sampleRate);
  if (n != Size()) {
    SetSize(n);
    ZSpectralProcessor::Setup();
  }
  // Runs even when the frame size is unchanged, because the rate may differ: 44.1 and 48 kHz both
  // give 16384.
  tracker_.Setup(Overlap(), sampleRate, n);
  const int32_t h = n / 2;
  peaks_.SetCount(std::max(h, 1));
  bounds_.SetCount(h + 1);
  smoothed_.SetCount(std::max(h, 1));
  std::fill(smoothed_.Data(), smoothed_.Data() + smoothed_.Count(), 0.0f);
  Reset();
  ClearDetected();
}

void ZStringTunerAnalyser::Restart() {
  for (int32_t k = 0; k < kSlots; ++k) {
    Slot& slot = slots_[k];
    slot.note = kDefaultNotes[k];
    slot.target = -1.0;
    slot.detected.store(0, std::memory_order_relaxed);
    slot.shown.store(0.0, std::memory_order_relaxed);
    slot.lastRaw = 0.0;
  }
  ReferencePitch = 440.0;
  // A constructed analyser has no rate; FeedBlock feeds only once one is
  // set, so the kept frame size takes nothing before the next Setup.
  sampleRate_ = 0.0;
  recordCount_ = 0;
  fed_.store(0, std::memory_order_relaxed);
  frames_.store(0, std::memory_order_relaxed);
  // As a constructed analyser's first Setup leaves them.
  std::fill(peaks_.Data(), peaks_.Data() + peaks_.Count(), 0);
  std::fill(bounds_.Data(), bounds_.Data() + bounds_.Count(), 0);
  Reset();
}

// With a reference of 440, note 40 gives 440 * 2^(-29 / 12), about 82.41 Hz. An empty slot gets
// -1, which ProcessFrame skips.
void ZStringTunerAnalyser::UpdateNoteFrequencies() {
  for (Slot& slot : slots_)
    slot.target = slot.note >= 0 ? ReferencePitch * std::exp2((slot.note - 69) / 12.0) : -1.0;
}

void ZStringTunerAnalyser::FeedBlock(const float* samples, int32_t count) {
  if (sampleRate_ > 0.0) Feed(samples, count);
  fed_.fetch_add(count, std::memory_order_relaxed);
}

int32_t ZStringTunerAnalyser::SlotsInUse() const {
  int32_t n = 0;
  for (int32_t k = 0; k < kSlots; ++k) n += InUse(k) ? 1 : 0;
  return n;
}

int32_t ZStringTunerAnalyser::SlotsDetected() const {
  int32_t n = 0;
  // ProcessFrame leaves the flag of a slot without a target as it was, so the InUse test keeps an
  // emptied slot out of the count.
  for (int32_t k = 0; k < kSlots; ++k)
    n += InUse(k) && slots_[k].detected.load(std::memory_order_relaxed) != 0 ? 1 : 0;
  return n;
}

void ZStringTunerAnalyser::ClearDetected() {
  for (Slot& slot : slots_) slot.detected.store(0, std::memory_order_relaxed);
}

void ZStringTunerAnalyser::OnSpectrum(int32_t size, float* spectrum) {
  if (size != tracker_.Size()) return;
  ProcessFrame(spectrum);
}

int32_t ZStringTunerAnalyser::Nearest(double s) const {
  if (recordCount_ < 1) return -1;
  // The first record above s, then downwards while a record could still
  // be nearer: a used record's distance only grows, so one farther below
  // than the best distance found cannot win. Ties keep the lower record,
  // as an ascending search would.
  const Record* begin = records_;
  const Record* end = records_ + recordCount_;
  // The binary search relies on ascending frequencies; ProcessFrame appends the records in bin
  // order.
  const Record* above = std::upper_bound(begin, end, s, [](double v, const Record& r) { return v < r.frequency; });
  int32_t i = above == end ? recordCount_ - 1 : static_cast<int32_t>(above - begin);
  int32_t best = -1;
  double bestDistance = 0.0;
  for (; i >= 0; --i) {
    const Record& r = records_[i];
    const double distance = std::fabs(r.frequency - s);
    if (best >= 0 && r.frequency < s && s - r.frequency > bestDistance) break;
    // A claimed record 3 Hz away counts as 6 and loses to a free one 5 Hz below s.
    const double weighted = r.used ? 2.0 * distance : distance;
    if (best < 0 || weighted <= bestDistance) {
      best = i;
      bestDistance = weighted;
    }
  }
  return best;
}

// The candidate fixes the fundamental: 1568 Hz taken as partial 8 means 196 Hz, so harmonic 3 is
// sought at 588 Hz and must lie less than 29.4 Hz away. The error is the sum of these relative
// misses.
double ZStringTunerAnalyser::TestCandidate(int32_t c, int32_t d, int32_t* chosen) const {
  const double h = records_[c].frequency;
  double levelSum = records_[c].level;
  double error = 0.0;
  chosen[d - 1] = c;
  for (int32_t r = 1; r <= kHarmonics; ++r) {
    if (r == d) continue;
    const double s = r * h / d;
    const int32_t j = Nearest(s);
    if (j < 0) return -1.0;
    const double distance = std::fabs(records_[j].frequency - s);
    // Bands of 5 % stay apart up to harmonic 8 (7.35 against 7.6 fundamentals), so no record can
    // stand for two harmonics.
    if (distance >= kHarmonicTolerance * s) return -1.0;
    chosen[r - 1] = j;
    levelSum += records_[j].level;
    error += distance / s;
  }
  return levelSum >= kHarmonics * kMinHarmonicLevel ? error : -1.0;
}

void ZStringTunerAnalyser::ProcessFrame(const float* spectrum) {
  const int32_t h = tracker_.Size() / 2;
  if (h < 1) return;
  frames_.fetch_add(1, std::memory_order_relaxed);
  tracker_.AnalyzeSpectrum(spectrum, 0, h);
  const float* m = tracker_.Magnitudes();
  const double* frequencies = tracker_.Frequencies();
  const int32_t count = FindSpectralPeaks(m, h, peaks_.Data(), bounds_.Data(), h);
  SmoothSpectrum(smoothed_.Data(), m, h, sampleRate_);

  float largest = 0.0f;
  for (int32_t i = 0; i < count; ++i) largest = std::max(largest, m[peaks_[i]]);
  // Also a frame with a NaN (the comparison fails) ends here.
  if (count == 0 || !(largest >= kMinPeakMagnitude)) {
    ClearDetected();
    return;
  }
  recordCount_ = 0;
  const double floor = kPeakThreshold * largest;
  for (int32_t i = 0; i < count && recordCount_ < kMaxRecords; ++i) {
    const float v = m[peaks_[i]];
    if (v < floor) continue;
    records_[recordCount_++] = Record{frequencies[peaks_[i]], std::max(static_cast<double>(v) / largest, 1e-10), false};
  }
  if (recordCount_ < kHarmonics) {
    ClearDetected();
    return;
  }

  for (int32_t k = 0; k < kSlots; ++k) {
    Slot& slot = slots_[k];
    const double target = slot.target;
    if (!(target > 0.0)) continue;
    const int32_t d = k <= 2 ? 1 : kHarmonics;
    // Slot 3 with a target of 146.83 Hz searches around 1174.7 Hz, from about 1108.7 to 1244.5 Hz:
    // one semitone either side.
    const double lo = target * d * kSemitoneBelow;
    const double hi = target * d * kSemitoneAbove;
    int32_t winner[kHarmonics];
    int32_t chosen[kHarmonics];
    int32_t found = -1;
    double bestError = 0.0;
    // The first pass offers free candidates only. The second runs when that found nothing and
    // admits claimed ones, so strings an octave apart can share partials.
    for (int32_t pass = 0; pass < 2 && found < 0; ++pass) {
      for (int32_t c = 0; c < recordCount_; ++c) {
        const Record& r = records_[c];
        if (r.frequency < lo || r.frequency >= hi || (pass == 0 && r.used)) continue;
        const double error = TestCandidate(c, d, chosen);
        if (error < 0.0 || (found >= 0 && !(error < bestError))) continue;
        found = c;
        bestError = error;
        // TestCandidate overwrites chosen even when it rejects the candidate, so the best set is
        // copied out here.
        std::copy(chosen, chosen + kHarmonics, winner);
      }
    }
    if (found < 0) {
      slot.detected.store(0, std::memory_order_relaxed);
      continue;
    }
    double deviations[kHarmonics];
    for (int32_t i = 0; i < kHarmonics; ++i)
      deviations[i] = 12.0 * std::log2(records_[winner[i]].frequency / (i + 1) / target);
    std::sort(deviations, deviations + kHarmonics);
    // Index 4 of the eight sorted values, the upper of the two middle ones; a few stray harmonics
    // barely move it.
    const double v = deviations[(kHarmonics + 1) / 2];
    // Compared before lastRaw is replaced. After a raw 0.20, a 0.25 is shown; a following 0.50
    // leaves 0.25 on show, though the slot still counts as detected.
    if (std::fabs(v - slot.lastRaw) < 0.1) slot.shown.store(v, std::memory_order_relaxed);
    slot.lastRaw = v;
    slot.detected.store(1, std::memory_order_relaxed);
    for (const int32_t i : winner) records_[i].used = true;
  }
}
