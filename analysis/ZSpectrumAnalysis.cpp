#include "analysis/ZSpectrumAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/ZSpectrumReceiver.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "system/ZScratchBufferPool.h"

namespace {

// Quality factors of four second-order sections that together give an
// eighth-order Butterworth low-pass.
constexpr double kButterworth8Q[ZAnalyzerChannel::kFilterSections] = {2.5629154477, 0.8999762231, 0.6013448869,
                                                                       0.5097955791};
constexpr double kInputLowPassHz = 24900.0;
// The shortest window: 20 ms of the analysed signal.
constexpr double kShortestWindowSeconds = 0.02;
// Linear floor of the magnitudes before the logarithm: -200 dB.
constexpr float kMagnitudeFloor = 1e-10f;
// ln(10) / 20, for dB to a natural-log factor.
constexpr double kNepersPerDb = 0.11512925464970228;
// -log2(10^6): g = 2^(p x this) = 10^(-6p).
constexpr double kPeakLowering = -19.931568569324174;

// First and last display point of each level, then the cross-fade edges.
constexpr int32_t kLevelTable[ZSpectrumAnalysis::kLevelTableSize] = {613, 408, 203, 0,   0,    1023, 818, 613,
                                                                     408, 203, 1023, 818, 613, 408,  203, 0};

void DesignLowPass(ZFilterSection* sections, double frequencyHz, double rate) {
  for (int32_t k = 0; k < ZAnalyzerChannel::kFilterSections; ++k)
    sections[k].Design(ZFilterSectionType::LowPass, 0.0, frequencyHz, rate, kButterworth8Q[k]);
}

int32_t DecimationFor(double inputRate) {
  if (!(inputRate > ZSpectrumAnalysis::kDecimationThresholdHz)) return 1;
  const int64_t d = static_cast<int64_t>(std::min(inputRate, 1e9));
  const int64_t q = d / 50000;
  int64_t factor = q;
  if (d >= 150000) {
    factor = 1;
    while (factor < q) factor *= 2;
  }
  if (inputRate / static_cast<double>(factor) < 50000.0) factor /= 2;
  return static_cast<int32_t>(std::max<int64_t>(factor, 1));
}

int32_t PowerOfTwoFftSize(int32_t n) {
  int32_t size = ZSpectrumAnalysis::kMinFftSize;
  while (size < n && size < ZSpectrumAnalysis::kMaxFftSize) size *= 2;
  return size;
}

void SizeTo(ZAlignedArray<float>& a, int32_t n) {
  if (a.Count() == n) return;
  a.Free();
  a.SetCount(n);
}

}  // namespace

void ZSpectrumAnalysis::Setup(double inputRate, int32_t fftSize, int32_t topFrequencyHz, double timeResolution) {
  inputRate_ = inputRate;
  decimation_ = DecimationFor(inputRate);
  if (decimation_ > 1) DesignLowPass(inputFilter_, kInputLowPassHz, static_cast<float>(inputRate));
  analysisRate_ = inputRate / decimation_;

  const int32_t n = PowerOfTwoFftSize(fftSize);
  fft_.SetSize(n);

  const double t = std::isfinite(timeResolution) ? std::clamp(timeResolution, 0.0, 1.0) : 0.0;
  const int32_t shortest = static_cast<int32_t>(std::min<double>(n, analysisRate_ * kShortestWindowSeconds));
  const int32_t length =
      std::clamp(shortest + static_cast<int32_t>((1.0 - t) * (1.0 - t) * (n - shortest)), std::max(shortest, 1), n);
  if (length != window_.Size()) window_.Generate(length, window_.Type(), false);
  windowGain_ = window_.Sum() != 0.0f ? 1.0f / window_.Sum() : 1.0f;

  SizeTo(frame_, n);
  SizeTo(magnitudes_, n / 2);
  SizeTo(decimationBuffer_, kDecimationChunk);
  SizeTo(halfBandBuffer_, n);
  // A quarter of the level's rate: the half-band low-pass in front of each
  // decimation by two.
  DesignLowPass(halfBandFilter_, 1.0, 4.0);
  SetupMappings(n, topFrequencyHz);
  // The deharmonizing step of a read-out copies N / 2 bins into a pool
  // buffer above 1024 bins: one lent and given back now makes the pool
  // hold that size class, so a read-out on the audio thread (the
  // sonogram's) never allocates there.
  ZScratchBuffer* warm = ZScratchBufferPool::Acquire(static_cast<int32_t>(sizeof(float)) * (n / 2));
  ZScratchBufferPool::Release(warm);
}

void ZSpectrumAnalysis::SetupMappings(int32_t fftSize, int32_t topFrequencyHz) {
  std::copy(std::begin(kLevelTable), std::end(kLevelTable), levelTable_);
  const double top = std::max(static_cast<double>(topFrequencyHz), kLowestFrequencyHz);
  mappings_[0].SetSpectrum(fftSize, kDisplayPoints, analysisRate_, kLowestFrequencyHz, top);
  const float* f = mappings_[0].Frequencies();
  for (int32_t k = 0; k < ZAnalyzerChannel::kLevels; ++k) {
    const int32_t first = LevelFirst(k);
    const int32_t last = LevelLast(k);
    mappings_[1 + k].SetSpectrum(fftSize, last - first + 1, analysisRate_ / static_cast<double>(1 << k), f[first],
                                 f[last]);
  }
}

void ZSpectrumAnalysis::SetWindowType(int32_t type) {
  if (type != window_.Type()) window_.Generate(window_.Size(), type, false);
  windowGain_ = window_.Sum() != 0.0f ? 1.0f / window_.Sum() : 1.0f;
}

// --- configuration ------------------------------------------------------------

void ZSpectrumAnalysis::SetupMethods(ZAnalyzerChannel& channel, int32_t level, const ZAnalyzerChannelConfig& config) {
  for (int32_t k = 0; k < ZSpectrumAnalysisMethod::kMethods; ++k) {
    auto& method = channel.methods_[level][k];
    if (!config.methodEnabled[k]) {
      method.reset();
    } else if (!method) {
      method = ZSpectrumAnalysisMethod::Create(k);
    }
  }
}

void ZSpectrumAnalysis::ConfigureChannel(ZAnalyzerChannel& channel, const ZAnalyzerChannelConfig& config) {
  ZLockGuard guard(&channel.Lock);
  const int32_t n = fft_.Size();
  // Stored settings are untrusted: a length that is negative or not a
  // number averages nothing, and a keep of N would never finish a frame.
  const double length = std::isfinite(config.averageLength) ? std::max(config.averageLength, 0.0) : 0.0;
  const double overlap = std::isfinite(config.overlap) ? std::clamp(config.overlap, 0.0, 1.0) : 0.0;
  channel.averageLength_ = length;
  channel.keep_ = std::min(static_cast<int32_t>(n * overlap) & ~3, std::max(n - 4, 0));
  channel.superResolution_ = config.superResolution;
  channel.logDomain_ = config.logDomain;
  std::fill(std::begin(channel.inputFilterState_), std::end(channel.inputFilterState_), ZFilterSectionState{});
  SizeTo(channel.displayBins_, n / 2 + 1);
  SizeTo(channel.displayWork_, n / 2 + 1);

  const int32_t levels = config.superResolution ? ZAnalyzerChannel::kLevels : 1;
  const double hop = static_cast<double>(n - channel.keep_);
  for (int32_t level = 0; level < levels; ++level) {
    SetupMethods(channel, level, config);
    const double frameRate = analysisRate_ / static_cast<double>(1 << level) / hop;
    const double frames = std::clamp(std::trunc(frameRate * length), 1.0,
                                     static_cast<double>(ZSpectrumAnalysisMethod::kMaxRingValues));
    channel.SetupLevel(level, static_cast<int32_t>(frames), n, frameRate);
  }
  for (int32_t level = levels; level < ZAnalyzerChannel::kLevels; ++level) channel.ReleaseLevel(level);
}

void ZSpectrumAnalysis::ResetChannel(ZAnalyzerChannel& channel) {
  ZLockGuard guard(&channel.Lock);
  const int32_t levels = channel.superResolution_ ? ZAnalyzerChannel::kLevels : 1;
  for (int32_t level = 0; level < levels; ++level)
    for (auto& method : channel.methods_[level])
      if (method) method->Reset(channel.logDomain_);
}

// --- feed (audio thread) --------------------------------------------------------

void ZSpectrumAnalysis::FeedChannel(ZAnalyzerChannel& channel, const float* samples, int32_t count) {
  const int32_t n = fft_.Size();
  if (n == 0 || count <= 0 || channel.levels_[0].samples.Count() != n) return;
  if (decimation_ < 2) {
    AppendToLevel(channel, 0, samples, count);
    return;
  }
  // Filter, then keep samples 0, D, 2D, ... of the block; every block
  // starts its own phase, and a chunk is a multiple of D, so chunking keeps
  // that phase.
  float* buffer = decimationBuffer_.Data();
  const int32_t d = decimation_;
  for (int32_t done = 0; done < count; done += kDecimationChunk) {
    const int32_t chunk = std::min(kDecimationChunk, count - done);
    zkernel::ProcessFilterCascade(inputFilter_, channel.inputFilterState_, ZAnalyzerChannel::kFilterSections,
                                  samples + done, buffer, chunk, true);
    const int32_t kept = chunk / d;
    for (int32_t i = 0; i < kept; ++i) buffer[i] = buffer[i * d];
    AppendToLevel(channel, 0, buffer, kept);
  }
}

void ZSpectrumAnalysis::AppendToLevel(ZAnalyzerChannel& channel, int32_t level, const float* samples,
                                      int32_t count) {
  ZAnalyzerLevel& l = channel.levels_[level];
  const int32_t n = fft_.Size();
  while (count > 0) {
    const int32_t m = std::min(count, n - l.fill);
    std::memcpy(l.samples.Data() + l.fill, samples, static_cast<size_t>(m) * sizeof(float));
    l.fill += m;
    samples += m;
    count -= m;
    if (l.fill == n) ProcessFrame(channel, level);
  }
}

void ZSpectrumAnalysis::ProcessFrame(ZAnalyzerChannel& channel, int32_t level) {
  const int32_t n = fft_.Size();
  PassDown(channel, level);
  {
    // The display side reads the methods under the entry's lock; while it
    // does, this frame goes unanalysed rather than wait for it.
    ZTryLockGuard guard(channel.Lock);
    if (guard.Held()) AnalyseFrame(channel, level);
  }
  ZAnalyzerLevel& l = channel.levels_[level];
  const int32_t keep = channel.keep_;
  std::memmove(l.samples.Data(), l.samples.Data() + (n - keep), static_cast<size_t>(keep) * sizeof(float));
  l.fill = keep;
}

// The frame's newest N - keep samples, low-passed and halved in rate, go on
// to the next level, whose full frames are processed first.
void ZSpectrumAnalysis::PassDown(ZAnalyzerChannel& channel, int32_t level) {
  const int32_t n = fft_.Size();
  if (!channel.superResolution_ || level >= ZAnalyzerChannel::kLevels - 1) return;
  ZAnalyzerLevel& next = channel.levels_[level + 1];
  if (next.samples.Count() != n) return;
  ZAnalyzerLevel& l = channel.levels_[level];
  const float* input = l.samples.Data() + channel.keep_;
  float* filtered = halfBandBuffer_.Data();
  for (int32_t remaining = (n - channel.keep_) / 2; remaining > 0;) {
    const int32_t m = std::min(remaining, n - next.fill);
    zkernel::ProcessFilterCascade(halfBandFilter_, l.halfBandState, ZAnalyzerChannel::kFilterSections, input,
                                  filtered, 2 * m, true);
    float* out = next.samples.Data() + next.fill;
    for (int32_t i = 0; i < m; ++i) out[i] = filtered[2 * i];
    next.fill += m;
    if (next.fill == n) ProcessFrame(channel, level + 1);
    input += 2 * m;
    remaining -= m;
  }
}

void ZSpectrumAnalysis::AnalyseFrame(ZAnalyzerChannel& channel, int32_t level) {
  const int32_t n = fft_.Size();
  const int32_t length = std::min(window_.Size(), n);
  const float* samples = channel.levels_[level].samples.Data();
  const float* w = window_.Samples();
  float* frame = frame_.Data();
  for (int32_t i = 0; i < length; ++i) frame[i] = samples[i] * w[i];
  std::fill(frame + length, frame + n, 0.0f);
  fft_.Forward(frame);
  ProcessSpectrum(channel, frame, level);
  ++channel.levels_[level].frames;
  if (level == 0)
    for (ZSpectrumReceiver* receiver : channel.receivers_) receiver->OnSpectrum(channel);
}

void ZSpectrumAnalysis::ProcessSpectrum(ZAnalyzerChannel& channel, float* frame, int32_t level) {
  const int32_t half = fft_.Size() / 2;
  float* m = magnitudes_.Data();
  frame[1] = 0.0f;  // the packed Nyquist value is not shown
  m[0] = std::fabs(frame[0]) * windowGain_;
  for (int32_t k = 1; k < half; ++k) {
    const float re = frame[2 * k];
    const float im = frame[2 * k + 1];
    m[k] = std::sqrt(re * re + im * im) * windowGain_;
  }
  if (PeakDetection > 1e-10) DetectPeaks(m, half);
  if (channel.logDomain_)
    for (int32_t k = 0; k < half; ++k) m[k] = std::log(std::max(m[k], kMagnitudeFloor));
  for (auto& method : channel.methods_[level])
    if (method) method->Add(m, half);
}

// Keeps the level of every local peak above the threshold and lowers every
// other bin by 120 x PeakDetection dB: one scan.
void ZSpectrumAnalysis::DetectPeaks(float* m, int32_t half) const {
  float top = m[0];
  for (int32_t k = 1; k < half; ++k) top = std::max(top, m[k]);
  const float threshold = static_cast<float>(std::exp(PeakDetectionThreshold * kNepersPerDb) * top);
  const float g = static_cast<float>(std::exp2(PeakDetection * kPeakLowering));
  int32_t last = 0;
  if (2 * half >= 10) {
    const int32_t end = std::max(half, 5) - 2;
    for (int32_t k = 2; k < end; ++k) {
      const bool peak = m[k] > threshold && m[k] > m[k - 1] && m[k] > m[k + 1] && m[k - 1] > m[k - 2] &&
                        m[k + 1] > m[k + 2];
      if (!peak) continue;
      for (int32_t j = last; j < k; ++j) m[j] *= g;
      last = k + 1;
    }
  }
  for (int32_t j = last; j < half; ++j) m[j] *= g;
}
