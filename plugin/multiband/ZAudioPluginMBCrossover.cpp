// The crossover set-up of a multiband plug-in: band limits converted to
// frequencies, positions or levels, every crossover object (re)built for
// the type, the MIDI channel masks and the band limits' value types.
#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "plugin/multiband/ZAudioPluginMB.h"

namespace {

constexpr int32_t kMaxLimits = 64;
constexpr double kLog10Of20 = 0.4336766652213271 * 3.0;

// In dB this is 40 * log10(x): position 1 gives 0, 0.5 about -12 and 0.1 gives -40. The floor on x
// * x stops the result at -80 and keeps the logarithm away from zero.
double LevelOfPosition(double x) { return 8.685889638065037 * std::log(std::max(x * x, 0.0001)); }

// Elements already in the list are kept along with their state; empty places get a new object and
// surplus ones are destroyed.
template <typename T>
void Resize(std::vector<std::unique_ptr<T>>& list, int32_t count) {
  list.resize(static_cast<size_t>(std::max(count, 0)));
  for (auto& element : list)
    if (!element) element = std::make_unique<T>();
}

}  // namespace

// Rebuilds under the settings lock and lets no exception out: a ZException is dropped, anything
// else is reported.
void ZAudioPluginMB::ReInitializeCrossover(bool reset) {
  try {
    ZLockRefGuard guard(SettingsLock());
    // Cleared before the work, so a rebuild requested while this one runs stays pending.
    CrossoverRebuildPending = false;
    SetupCrossover(std::min(CrossoverType.Get(), static_cast<int32_t>(kCrossoverSerial)), reset);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginMB::ReInitializeCrossover");
  }
}

// Scaling by the rate keeps the window about equally long in time. A resolution of 0.5 gives 2^11
// = 2048 at 48 kHz and 4096 at 96 kHz; at 44.1 kHz the 1882 is rounded back to 2048.
int32_t ZAudioPluginMB::SpectralFFTSize() const {
  const double r = CSSpectralResolution.Value().Value();
  const double size = std::ldexp(1.0, 9 + static_cast<int32_t>(std::lrint(4.0 * r))) * CrossoverRate() / 48000.0;
  return NearestPowerOfTwo(static_cast<int32_t>(std::lrint(size)));
}

void ZAudioPluginMB::SetupCrossover(int32_t type, bool reset) {
  const int32_t n = std::clamp(BandCount, 1, std::max(BandProcessorCount(), 1));
  // A single band needs no split: it hears all MIDI channels, the crossover states are released
  // and ProcessBandInput applies just the gain. This also covers a plug-in without band
  // processors, where Band(0) must not be touched.
  if (n < 2) {
    if (BandProcessorCount() > 0) Band(0).SetChannelMask(0xFFFFFFFFu);
    AnalogStates.clear();
    FIRStates.clear();
    SpectralCrossovers.clear();
    CrossoverLatency = 0;
    CurrentCrossoverType = type;
    AssignLimitValueTypes();
    return;
  }
  // MIDI channel k + 1 reaches band k alone; channels above the number of
  // band processors reach every band.
  const int32_t processors = BandProcessorCount();
  for (int32_t k = 0; k < n; ++k) {
    // Shifting a 32-bit value by 32 or more is undefined, hence the test. With four processors and
    // two bands in use the masks are 0xFFFFFFF1 and 0xFFFFFFF2, so channels 3 and 4 reach neither
    // band.
    const uint32_t above = processors >= 32 ? 0u : 0xFFFFFFFFu << processors;
    Band(k).SetChannelMask((1u << k) | above);
  }
  double limits[kMaxLimits] = {};
  const int32_t splits = std::min(n - 1, kMaxLimits);
  for (int32_t i = 0; i < splits; ++i) limits[i] = BandLimits[static_cast<size_t>(i)]->Value().Value();

  if (type <= kCrossoverHybrid) {
    SpectralCrossovers.clear();
    SetupFrequencyCrossover(type, reset, limits, n);
  } else {
    AnalogStates.clear();
    FIRStates.clear();
    // From kCrossoverSpectrum up the objects are kept, so that SetupSpectralCrossover can
    // configure them again instead of creating new ones.
    if (type < kCrossoverSpectrum) SpectralCrossovers.clear();
    CrossoverLatency = 0;
    CurrentCrossoverType = type;
    if (type != kCrossoverParallel && type != kCrossoverSerial) {
      double positions[kMaxLimits];
      // Maps the log10 frequency to a position over three decades: 20 Hz gives 0, 200 Hz one third
      // and 20 kHz 1.
      for (int32_t i = 0; i < splits; ++i) positions[i] = limits[i] / 3.0 - kLog10Of20 / 3.0;
      if (type == kCrossoverLevel) {
        double levels[kMaxLimits];
        for (int32_t i = 0; i < splits; ++i) levels[i] = LevelOfPosition(positions[i]);
        const double s = CrossoverLevelSlope.Value().Value();
        // The cube gives fine control at low settings and the 0.1 keeps the slope above zero at s
        // = 0; s = 0.5 gives 1.35.
        ZSpectralCrossover::SetSplitLevels(SplitLevels, n, levels, 10.0 * s * s * s + 0.1);
      } else if (type == kCrossoverPanorama || type == kCrossoverMidSide) {
        if (reset) PanoramaWeights.Reset();
        PanoramaWeights.Design(n, positions, type == kCrossoverMidSide);
      } else {
        SetupSpectralCrossover(type, positions, n);
      }
    }
  }
  // Must follow the set-up, since it goes by CurrentCrossoverType, which may differ from the type
  // asked for.
  AssignLimitValueTypes();
}

void ZAudioPluginMB::SetupFrequencyCrossover(int32_t type, bool reset, const double* limits, int32_t n) {
  const int32_t slope = std::clamp(CrossoverMode.Get(), 0, kCrossoverSlopeCount - 1);
  // The two lowest slopes of the analog LP type run as the plain analog crossover, without FIR
  // filters or latency.
  const int32_t kind = type == kCrossoverAnalogLP && slope < 2 ? kCrossoverAnalog : type;
  double frequencies[kMaxLimits];
  for (int32_t i = 0; i < n - 1; ++i) frequencies[i] = std::clamp(std::pow(10.0, limits[i]), 20.0, 20000.0);
  const double rate = CrossoverRate();
  if (kind == kCrossoverAnalog) {
    CrossoverLatency = 0;
    AnalogCrossover.Design(n, frequencies, rate, slope);
    // One state per channel slot, because ProcessBandInput indexes them by bus * stride + channel.
    Resize(AnalogStates, ChannelSlots());
    if (reset)
      for (auto& state : AnalogStates) state->Clear();
    FIRStates.clear();
    CurrentCrossoverType = kCrossoverAnalog;
    return;
  }
  if (!FIRCrossover) FIRCrossover = std::make_unique<ZFIRCrossover>();
  int32_t length = 0;
  if (kind == kCrossoverAnalogLP) {
    AnalogCrossover.Design(n, frequencies, rate, slope);
    // At 48 kHz slopes up to 4 give 2048 and slope 5 gives 4096; the length grows with the rate.
    length = NearestPowerOfTwo(static_cast<int32_t>(std::lrint((std::max(slope, 4) * 2048 - 6144) * rate / 48000.0)));
    FIRCrossover->DesignFromAnalog(n, AnalogCrossover, length);
  } else {
    length = NearestPowerOfTwo(static_cast<int32_t>(std::lrint(rate * 0.042666666666666665)));
    FIRCrossover->DesignLinearPhase(n, frequencies, rate, length, kind == kCrossoverHybrid);
  }
  // Half the filter length plus half the FFT size: 2048 and 4096 would give 3072 samples.
  CrossoverLatency = (length + FIRCrossover->Band(0).FftSize()) / 2;
  AnalogStates.clear();
  Resize(FIRStates, ChannelSlots());
  // Emptying the states drops the old signal; the loop below then sees a differing count and fills
  // them again, so it has to come second.
  if (reset)
    for (auto& states : FIRStates) states->Shrink(0, false);
  // A state per band, sized for the longest block: the blocks that split
  // the bands then never grow a queue, and a redesign in a block (same
  // band count and length) finds them sized.
  for (auto& states : FIRStates) {
    if (states->Count() != FIRCrossover->BandCount()) states->SetCount(FIRCrossover->BandCount(), true);
    states->Reserve(FIRCrossover->Band(0), LongestBlock());
  }
  CurrentCrossoverType = kind;
}

void ZAudioPluginMB::SetupSpectralCrossover(int32_t type, const double* positions, int32_t n) {
  ZSpectralCrossoverSettings settings;
  // The mode is the distance from kCrossoverSpectrum, so it depends on the order of the crossover
  // type constants.
  settings.mode = type - kCrossoverSpectrum;
  settings.channels = ChannelCount;
  settings.stride = BusChannelStride;
  settings.bandCount = std::min(n, ZSpectralCrossoverSettings::kMaxBands);
  settings.rate = CrossoverRate();
  settings.fftSize = SpectralFFTSize();
  const double r = CSSpectralResolution.Value().Value();
  settings.overlap = 0.6 + 0.3 * r;
  for (int32_t i = 0; i < settings.bandCount - 1; ++i) settings.splitLevels[i] = LevelOfPosition(positions[i]);
  const double s = CrossoverLevelSlope.Value().Value();
  settings.slope = 10.0 * s * s * s + 0.1;
  settings.tilt = CSSlope.Value().Value();
  const double m = CSSmoothing.Value().Value();
  // The square makes low settings finer: an FFT size of 2048 with m = 0.5 smooths over 128 bins.
  settings.smoothingBins = static_cast<int32_t>(std::lrint(settings.fftSize * m * m * 0.25));
  settings.transientWindow = CSTransientResolution.Value().Value();
  settings.transientRelease = CSTransientRelease.Value().Value();
  Resize(SpectralCrossovers, InputBuses());
  for (auto& crossover : SpectralCrossovers) {
    // Each bus starts from the same settings, whatever Configure does to its argument.
    ZSpectralCrossoverSettings copy = settings;
    crossover->Configure(copy);
  }
  // All buses are configured alike, so the first one's latency serves for all.
  CrossoverLatency = SpectralCrossovers.empty() ? 0 : SpectralCrossovers[0]->Latency();
}

// Chooses what the band limits stand for under the crossover in effect; types not listed, such as
// the analog and FIR ones, keep frequency.
void ZAudioPluginMB::AssignLimitValueTypes() {
  ZBandLimitValueType type = ZBandLimitValueType::kFrequency;
  switch (CurrentCrossoverType) {
    case kCrossoverLevel:
    case kCrossoverSpectrum:
      type = ZBandLimitValueType::kLevel;
      break;
    case kCrossoverPanorama:
      type = ZBandLimitValueType::kPanorama;
      break;
    case kCrossoverMidSide:
    case kCrossoverParallel:
    case kCrossoverTonalTransient:
    case kCrossoverSerial:
      type = ZBandLimitValueType::kPosition;
      break;
    default:
      break;
  }
  for (auto& limit : BandLimits) limit->SetValueType(type);
}
