// The bass enhancer module ("LowBooster", class id and settings tag
// "ZLowBooster", category "Special"): a two-band crossover at the Range
// keeps the high band and Dry bass of the low band; the mean low band of
// all channels feeds up to three synthesis stages, "Bass" at the input's
// pitch, "Sub" one octave and "Sub2" two octaves below (both through the
// octave dividers, with twice the Wet gain), whose sum is optionally
// high-passed ("Wet HP") and added to every channel after the High band
// level.
//
//   ResetForSetup    crossover states for the channels, every filter and
//                    divider state zeroed; with Linear-phase on, the bank
//                    built for the rate (set-up side: may allocate)
//   ResetProcessing  the crossover designed for the effective frequency
//                    and slope, the wet high-pass, and the linear-phase
//                    bank: a bank built by the Linear-phase or Separation
//                    change is swapped in here, an active one is redesigned
//                    in its own storage. Audio thread: no allocation, no
//                    free (a replaced bank waits for the next change)
//   ProcessBasicPlugin  the road below, on the output channels in place
//
// The analog crossover runs in its chained form on every road, so that the
// stereo and channel roads keep one filter history: both bands of a block
// in one loop (both channels of a stereo pair together), or the low band
// alone for Solo bass (the same record in both forms).
//
// Audio thread per block: the crossover (or two FFT filters per channel),
// the enabled stages once on the mono signal (Bass and Sub in one call,
// sharing the low-pass loop at equal tones; Bass alone runs its low-pass
// and the wet high-pass as one cascade), four gain passes; three
// scratch blocks (stack up to 1024 samples).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/ZFilterSection.h"
#include "dsp/ZKeptExponential.h"
#include "dsp/crossover/ZAnalogCrossover.h"
#include "dsp/crossover/ZFIRCrossover.h"
#include "dsp/spectral/ZFFTFilter.h"
#include "modules/bass_enhancer/ZBassGenerator.h"
#include "modules/bass_enhancer/ZRangeFrequencyParameter.h"
#include "params/ZByteSwitchParameter.h"
#include "params/ZFormattedParameters.h"
#include "params/ZFrequencyOffParameters.h"
#include "params/ZListParameter.h"
#include "params/ZPercentParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZUnitParameters.h"
#include "plugin/ZAudioPlugin.h"

struct ZModuleType;
struct ZPluginDescription;

// A linear-phase two-band bank with one pair of filter states per channel,
// built whole on a set-up or user-interface thread.
struct ZBassLinearPhase {
  // Designs the bank from the analog crossover for length taps and sizes
  // the states for channels and blocks of up to maxBlock. Allocates.
  void Build(ZAnalogCrossover& analog, int32_t length, int32_t channels, int32_t maxBlock);
  // Every state back to its start (no allocation).
  void ClearStates();
  // (taps + FFT size) / 2 of the low band.
  int32_t Latency() const;

  ZFIRCrossover bank;
  std::vector<std::unique_ptr<ZFFTFilterStates>> states;
  int32_t length = 0;
};

class ZLowBooster : public ZAudioPlugin {
 public:
  explicit ZLowBooster(const ZPluginCreationRecord& record);

  void DefineParameters() override;
  void ResetForSetup() override;
  void ResetProcessing() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override;
  int32_t GetPluginLatency() const override;
  int32_t GetPluginTailSize() const override { return 1024; }

  static ZModuleType Type();
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginDescription& description);

  // The impulse length of the linear-phase bank at a rate: the power of two
  // nearest to 0.17067 x rate (8192 at 44.1 and 48 kHz).
  static int32_t LinearPhaseLength(double sampleRate);

  ZDecibelParameter GainIn;
  ZDecibelParameter GainOut;
  ZRampedGainParameter HighBand;
  ZRampedGainParameter Dry;
  ZRampedGainParameter Wet;
  ZStoredLogFrequencyOffLowParameter WetHP;
  ZByteSwitchParameter Crossover;
  ZRangeFrequencyParameter Range;
  ZListParameter Separation;
  ZSwitchParameter LinearPhase;
  ZSwitchParameter SoloBass;
  ZSwitchParameter Range20kHz;
  ZByteSwitchParameter BassEnabled;
  ZPercentParameter BassLevel;
  ZPercentParameter BassTone;
  ZPercentParameter BassSaturation;
  ZByteSwitchParameter SubEnabled;
  ZPercentParameter SubLevel;
  ZPercentParameter SubTone;
  ZPercentParameter SubSaturation;
  ZByteSwitchParameter Sub2Enabled;
  ZPercentParameter Sub2Level;
  ZPercentParameter Sub2Tone;
  ZPercentParameter Sub2Saturation;

  bool LinearPhaseActive = false;
  double CrossoverFrequency = 100.0;
  bool WetHighPassActive = false;

  ZAnalogCrossover IIRCrossover;
  std::vector<std::unique_ptr<ZAnalogCrossoverState>> CrossoverStates;
  ZFilterSection WetHighPass{};
  ZFilterSectionState WetHighPassState{};
  ZBassGenerator Bass;
  ZBassGenerator Sub;
  ZBassGenerator Sub2;
  ZOctaveDivider SubDivider;
  ZOctaveDivider Sub2Divider;
  // The tones' frequency factors 2^tone, kept while each tone rests.
  ZKeptExponential BassToneFactor, SubToneFactor, Sub2ToneFactor;

  const ZBassLinearPhase* ActiveLinearPhase() const { return linearPhase_.get(); }

 private:
  // The effective crossover frequency from Range and Range to 20kHz.
  double EffectiveFrequency() const;
  bool WantsLinearPhase() const { return LinearPhase.IsOn() && Separation.Get() >= 2; }
  int32_t MaxBlock() const;
  // Builds a bank for the current settings when the active one does not fit
  // and hands it to the next ResetProcessing (user-interface thread).
  void PrepareLinearPhase();
  void AnnounceLatencyDelayed();
  void LinearPhaseChanged(ZParameterEventPayload* payload);
  void SeparationChanged(ZParameterEventPayload* payload);

  std::unique_ptr<ZBassLinearPhase> linearPhase_;
  // Built by a change listener under the processing lock, taken by
  // ResetProcessing; the bank it replaces waits in retired_ until the next
  // change frees it off the audio thread.
  std::unique_ptr<ZBassLinearPhase> standby_;
  std::unique_ptr<ZBassLinearPhase> retired_;
};
