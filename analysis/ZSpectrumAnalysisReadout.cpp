// The display read-out of a channel entry: one method's spectrum on the
// 1024 display points, from one level or joined across the five.
#include <algorithm>
#include <cmath>

#include "analysis/ZDeharmonizeSpectrum.h"
#include "analysis/ZSpectrumAnalysis.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorMath.h"

namespace {

// Each level below the top is raised by e^this (about 1.372) per level.
constexpr float kLevelLift = 0.31622776f;
constexpr float kReadoutFloor = 1e-10f;

// Multiplies the points a .. b by j / m (rising) or 1 - j / m (falling),
// j = 0 .. m - 1, m = b - a + 1.
void FadeLogs(float* v, int32_t a, int32_t b, bool rising) {
  const int32_t m = b - a + 1;
  if (m <= 0) return;
  const float step = 1.0f / static_cast<float>(m);
  for (int32_t j = 0; j < m; ++j) {
    const float t = static_cast<float>(j) * step;
    v[a + j] *= rising ? t : 1.0f - t;
  }
}

}  // namespace

void ZSpectrumAnalysis::ReadBins(ZAnalyzerChannel& channel, const ZSpectrumAnalysisMethod& method,
                                 double deharmonize) {
  const int32_t count = channel.displayBins_.Count();
  float* bins = channel.displayBins_.Data();
  method.Get(bins, count);
  if (channel.logDomain_) zvec::Exp(bins, count);
  DeharmonizeSpectrum(bins, fft_.Size() / 2, deharmonize);
}

void ZSpectrumAnalysis::RenderDisplaySpectrum(ZAnalyzerChannel& channel, float* out, int32_t method,
                                              double deharmonize) {
  ZLockRefGuard guard(channel.Lock);
  const int32_t n = fft_.Size();
  const bool sized = n > 0 && channel.displayBins_.Count() == n / 2 + 1 && method >= 0 &&
                     method < ZSpectrumAnalysisMethod::kMethods;
  const int32_t levels = channel.superResolution_ ? ZAnalyzerChannel::kLevels : 1;
  bool present = sized;
  for (int32_t level = 0; present && level < levels; ++level) present = channel.Method(level, method) != nullptr;
  if (!present) {
    zvec::Zero(out, kDisplayPoints);
    return;
  }
  float* work = channel.displayWork_.Data();
  if (!channel.superResolution_) {
    ReadBins(channel, *channel.Method(0, method), deharmonize);
    mappings_[0].Process(channel.displayBins_.Data(), out, true, false, work);
    return;
  }

  // Joined: each level's logarithms, weighted up from 0 over the overlap
  // with the level above and down to 0 over the overlap with the level
  // below, summed and exponentiated: a geometric cross-fade.
  float spectrum[kDisplayPoints];
  zvec::Zero(out, kDisplayPoints);
  for (int32_t l = 0; l < ZAnalyzerChannel::kLevels; ++l) {
    const int32_t c = levelTable_[l];
    const int32_t e = levelTable_[ZAnalyzerChannel::kLevels + l];
    const int32_t* edge = levelTable_ + 2 * ZAnalyzerChannel::kLevels;
    ReadBins(channel, *channel.Method(l, method), deharmonize);
    zvec::Zero(spectrum, kDisplayPoints);
    mappings_[1 + l].Process(channel.displayBins_.Data(), spectrum + c, true, false, work);
    for (float& v : spectrum) v = std::log(std::max(v, kReadoutFloor));
    if (l > 0) zvec::AddConstant(static_cast<float>(l) * kLevelLift, spectrum + c, e - c + 1);
    if (l < ZAnalyzerChannel::kLevels - 1) FadeLogs(spectrum, edge[2 + l], edge[1 + l], true);
    if (l > 0) FadeLogs(spectrum, edge[1 + l], edge[l], false);
    zvec::Add(spectrum + c, out + c, e - c + 1);
  }
  zvec::Exp(out, kDisplayPoints);
}
