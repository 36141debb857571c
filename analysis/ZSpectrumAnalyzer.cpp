/*
 * Turns stored settings into a working analysis and routes audio blocks into the channel entries.
 * Update sizes the shared analysis core first and ApplySettings then configures the entries, an
 * order that matters because entries are checked against the FFT size just set. On the audio side
 * FeedSources chooses the signals, Feed chooses the entry and channels, and the inherited
 * FeedChannel analyses the samples. Source and channel mode are read as relaxed atomics, so a
 * change takes effect with a later block.
 */
#include "analysis/ZSpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>


namespace {

// Routing codes for the Source values when only one kind of source exists.
constexpr int32_t kInputOnlyModes[6] = {0, 1, 3, 3, 3, 3};
// Without an input the source counts through a shorter list: 0 becomes 1 (output), 1 becomes 2
// (side chain), 2 becomes 5 (both, in separate entries), and anything higher falls back to the
// output.
constexpr int32_t kSideChainOnlyModes[6] = {1, 2, 5, 1, 1, 1};

}  // namespace

ZSpectrumAnalyzer::ZSpectrumAnalyzer()
    : DisplaySettings{
          {1.0f, 1, true, true, ZColor(0xFF000F25u), ZColor(0xFF00347Fu)},
          {1.0f, 1, false, false, ZColor(0xFF051D00u), ZColor(0xFF1B7F00u)},
          {1.0f, 1, false, false, ZColor(0xFF280000u), ZColor(0xFFBF0000u)},
          {1.0f, 1, false, false, ZColor(0xFF281400u), ZColor(0xFFBF5000u)},
          {1.0f, 1, false, false, ZColor(0xFF281400u), ZColor(0xFFBF5000u)},
          {0.3f, 2, false, false, ZColor(0xFFBF0000u), ZColor(0xFFBF0000u)},
      } {
  Prefilter.MinX = kPrefilterMinX;
  Prefilter.MaxX = kPrefilterMaxX;
  Prefilter.MinY = -80.0;
  Prefilter.MaxY = 20.0;
  // Two points at 0 dB make a flat curve, which ComputePrefilter can skip at any depth above
  // 1e-10.
  Prefilter.AddPoint(ZEnvelopePoint(kPrefilterMinX, 0.0, 0.0));
  Prefilter.AddPoint(ZEnvelopePoint(kPrefilterMaxX, 0.0, 0.0));
  for (int32_t i = 0; i < kGradientColors; ++i) ColorGradient[i] = ZColor(kDefaultGradient[i]);
  UpdateSmoothing();
}

// Yields the routing code 0 .. 5 that FeedSources switches on, or -1, which feeds nothing. The
// range check must precede the table look-ups, since source is their index.
int32_t ZSpectrumAnalyzer::FeedMode(uint8_t capabilities, int32_t source) {
  const bool input = (capabilities & kInputSources) != 0;
  const bool side = (capabilities & kSideChainSources) != 0;
  if (!input && !side) return 1;  // only the output exists
  if (source < 0 || source > 5) return -1;
  if (input && side) return source;
  return input ? kInputOnlyModes[source] : kSideChainOnlyModes[source];
}

int32_t ZSpectrumAnalyzer::FftSizeToUse() const {
  if (SuperResolution) return kSuperResolutionFftSize;
  // Clamping before the shift keeps any stored exponent within the limits; 12, for example, gives
  // 4096.
  return 1 << std::clamp(FFTSizePow, kMinFftSizePow, kMaxFftSizePow);
}

void ZSpectrumAnalyzer::Update(double sampleRate, bool reconfigure) {
  // The negated comparison also refuses a NaN rate.
  if (!(sampleRate >= 1.0)) return;
  // Held across sizing and configuration; ApplySettings locks it again, so the lock has to be
  // re-entrant.
  ZLockGuard guard(OwnerLock);
  SetWindowType(WindowType);
  Setup(sampleRate, FftSizeToUse(), kTopFrequencyHz, TimeResolution);
  ApplySettings(reconfigure);
}

void ZSpectrumAnalyzer::Configure(ZAnalyzerChannel& entry, const ZAnalyzerChannelConfig& config) {
  ConfigureChannel(entry, config);
  // A method's Setup keeps its accumulated frames when its sizes are unchanged, so this reset is
  // what starts averages and peaks afresh.
  ResetChannel(entry);
}

void ZSpectrumAnalyzer::ApplySettings(bool reconfigure) {
  // The rate is 0 until the first Setup, and nothing can be configured before then.
  if (!(InputRate() >= 1.0)) return;
  const bool active = Enabled && EnabledToo;
  if (active || SonogramEnabled) ComputePrefilter();
  if (reconfigure) {
    ZLockGuard guard(OwnerLock);
    ZAnalyzerChannelConfig config;
    config.averageLength = AverageLength;
    // Fraction of a frame shared with the next: OverlapPow 0 gives 0, 1 gives 0.5 and 2 gives
    // 0.75.
    config.overlap = 1.0 - 1.0 / static_cast<double>(1 << std::clamp(OverlapPow, 0, kMaxOverlapPow));
    config.superResolution = SuperResolution;
    config.logDomain = LogAveraging;
    for (int32_t k = 0; k < ZSpectrumAnalysisMethod::kMethods; ++k)
      config.methodEnabled[k] = active && AnalysisMethodEnabled[k];
    // Copied before the sonogram forces the moving average on, so this records only the curves the
    // settings asked for.
    std::copy(std::begin(config.methodEnabled), std::end(config.methodEnabled), methodsInEffect_);
    channelModeInEffect_ = AnalyzerChannelMode.load(std::memory_order_relaxed);
    // The sonogram reads method 0 of entry 0.
    if (SonogramEnabled) config.methodEnabled[ZSpectrumAnalysisMethod::kMovingAverage] = true;
    if (SonogramEnabled || active || EnableWhenHidden.load(std::memory_order_relaxed))
      for (ZAnalyzerChannel& entry : entries_) Configure(entry, config);
    ApplyCurveVisibility(active);
    displayState_.sonogramVisible = SonogramEnabled;
    if (!SonogramEnabled)
      for (ZAnalyzerDisplay* display : displays_) display->ClearSonogram();
  }
  // An entry the feed may reach but that was never configured for this
  // size gets the fallback configuration now rather than on the audio
  // thread; until then its blocks are dropped.
  for (ZAnalyzerChannel& entry : entries_) {
    if (entry.Level(0).samples.Count() == FftSize()) continue;
    ZLockGuard guard(OwnerLock);
    Configure(entry, ZAnalyzerChannelConfig::Fallback());
  }
  SpectrumActive = active;
  SonogramActive = SonogramEnabled;
  displayState_.comparison.visible = ComparisonEnable;
  ApplyDisplaySettings();
}

// A flat curve at full depth leaves the gains as they are and unused; any
// other curve, or a depth of 0 (all gains exactly 1), is evaluated at the
// display points.
void ZSpectrumAnalyzer::ComputePrefilter() {
  // A NaN or infinite depth counts as 0 and leads to gains of 1.
  const double depth = std::isfinite(Depth) ? Depth : 0.0;
  if (depth > 1e-10 && Prefilter.IsFlatAt(0.0, 1e-10)) {
    prefilterInUse_ = false;
    return;
  }
  prefilterInUse_ = true;
  prefilterCurve_.Compile(Prefilter, false, false);
  // Dividing by 1023 intervals puts the first point on MinX and the last on MaxX.
  const double step = (Prefilter.MaxX - Prefilter.MinX) / (kDisplayPoints - 1);
  const float scale = static_cast<float>(depth) * 0.115129255f;  // ln 10 / 20
  for (int32_t i = 0; i < kDisplayPoints; ++i) {
    const float db = static_cast<float>(prefilterCurve_.Evaluate(Prefilter.MinX + i * step));
    // The sign makes the curve an attenuation: 20 dB at depth 1 gives a gain of 0.1, at depth 0.5
    // about 0.316.
    prefilterGains_[i] = std::exp(-db * scale);
  }
}

// --- feed (audio thread) ----------------------------------------------------------

void ZSpectrumAnalyzer::FeedBlock(const float* const* channels, int32_t samples, int32_t channelCount) {
  // One block stands in for all three sources, so codes 3 .. 5 feed both entries the same signal.
  FeedSources(channels, channels, channels, samples, channelCount);
}

void ZSpectrumAnalyzer::FeedSources(const float* const* input, const float* const* sideChain,
                                    const float* const* output, int32_t samples, int32_t channels) {
  if (!FeedOpen()) return;
  // Covers both feeds of a pair; Feed takes the lock again inside it.
  ZLockRefGuard guard(DataLock);
  switch (FeedMode(Capabilities, Source.load(std::memory_order_relaxed))) {
    case 0: Feed(input, samples, channels, -1); break;
    case 1: Feed(output, samples, channels, -1); break;
    case 2: Feed(sideChain, samples, channels, -1); break;
    case 3:
      Feed(input, samples, channels, 0);
      Feed(output, samples, channels, 1);
      break;
    case 4:
      Feed(input, samples, channels, 0);
      Feed(sideChain, samples, channels, 1);
      break;
    case 5:
      Feed(output, samples, channels, 0);
      Feed(sideChain, samples, channels, 1);
      break;
    default: break;
  }
}

// An entry of -1 means a single source, which may spread over both entries; 0 or 1 ties the signal
// to that entry.
void ZSpectrumAnalyzer::Feed(const float* const* signal, int32_t samples, int32_t channels, int32_t entry) {
  if (signal == nullptr || samples <= 0 || channels < 1 || entry < -1 || entry >= kEntries) return;
  const int32_t target = entry < 0 ? 0 : entry;
  // Mono ignores the channel mode, which also keeps signal[1] from being read.
  if (channels < 2) {
    FeedChannel(entries_[target], signal[0], samples);
    return;
  }
  ZLockRefGuard guard(DataLock);
  switch (AnalyzerChannelMode.load(std::memory_order_relaxed)) {
    case kLeft: FeedChannel(entries_[target], signal[0], samples); break;
    case kRight: FeedChannel(entries_[target], signal[1], samples); break;
    case kSeparate:
      // A single source puts left and right in entries 0 and 1. With paired sources each already
      // owns an entry, so its channels are mixed.
      if (entry < 0) {
        FeedChannel(entries_[0], signal[0], samples);
        FeedChannel(entries_[1], signal[1], samples);
      } else {
        FeedMixed(signal, samples, channels, target);
      }
      break;
    case kMix: FeedMixed(signal, samples, channels, target); break;
    default: break;
  }
}

// The mean of all channels, built on the stack a run at a time; runs of
// 1024 are a multiple of every input decimation factor, so the entry sees
// what one block would give. Cost: one multiply-add per sample and channel.
void ZSpectrumAnalyzer::FeedMixed(const float* const* signal, int32_t samples, int32_t channels, int32_t entry) {
  float mix[kMixChunk];
  const float scale = channels == 2 ? 0.5f : 1.0f / static_cast<float>(channels);
  for (int32_t done = 0; done < samples; done += kMixChunk) {
    const int32_t n = std::min(kMixChunk, samples - done);
    // The first channel assigns rather than adds, as mix starts uninitialised and later holds the
    // previous run.
    for (int32_t i = 0; i < n; ++i) mix[i] = signal[0][done + i] * scale;
    for (int32_t c = 1; c < channels; ++c)
      for (int32_t i = 0; i < n; ++i) mix[i] += signal[c][done + i] * scale;
    FeedChannel(entries_[entry], mix, n);
  }
}
