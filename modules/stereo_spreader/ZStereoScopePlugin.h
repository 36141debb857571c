// The stereo spread module ("WidthSpreader", registry id "WidthSpr", class
// ZStereoScopePlugin, settings tag "ZWidthSpreader", category "Stereo"):
// widens a stereo signal without changing its mono sum. Two generators
// (spectral all-pass and delay-based) add a signal made from the mid to the
// left channel and subtract it from the right one; then a mid/side
// widening (no level compensation), the output gain and the panorama.
//
//   ResetForSetup    states zeroed; the delay lines sized for the longest
//                    delays (rate/20 and twice that) and emptied, so that
//                    later resets only shorten them (set-up side)
//   ResetProcessing  both generators reconfigured from the processing
//                    values (a change of Bands, Focus, either Min
//                    frequency, Frequency, Secondary ratio or either
//                    Enabled switch schedules it); audio thread, no
//                    allocation
//   ProcessBasicPlugin  copy, the enabled generators with their per-block
//                    ramps (Spread negated by Invert), widening, gain and
//                    pan; a disabled generator does not run and keeps its
//                    states
#pragma once

#include <cstdint>
#include <memory>

#include "modules/common/ZBlockRamp.h"
#include "modules/common/ZExpParameter.h"
#include "modules/common/ZWideningValue.h"
#include "modules/stereo_spreader/ZSpreadGenerators.h"
#include "params/ZByteSwitchParameter.h"
#include "params/ZFormattedParameters.h"
#include "params/ZIntegerParameter.h"
#include "params/ZPercentParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZUnitParameters.h"
#include "plugin/ZAudioPlugin.h"

struct ZModuleType;
struct ZPluginDescription;

class ZStereoScopePlugin : public ZAudioPlugin {
 public:
  explicit ZStereoScopePlugin(const ZPluginCreationRecord& record);

  void DefineParameters() override;
  void ResetForSetup() override;
  void ResetProcessing() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override;
  int32_t GetPluginTailSize() const override { return 2048; }

  static ZModuleType Type();
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginDescription& description);

  ZDecibelParameter Gain;
  ZWideningParameter Widening;
  ZPlainValueParameter Panorama;
  ZByteSwitchParameter SpectralEnabled;
  ZPercentParameter SpectralSpread;
  ZIntegerParameter SpectralBands;
  ZPercentParameter SpectralFocus;
  ZExpParameter SpectralMinFreq;
  ZPercentParameter SpectralSaturation;
  ZSwitchParameter SpectralInvert;
  ZByteSwitchParameter CombEnabled;
  ZPercentParameter CombSpread;
  ZExpParameter CombFreq;
  ZExpParameter CombMinFreq;
  ZFormattedParameter CombSecondaryRatio;
  ZPercentParameter CombSecondaryDepth;
  ZPercentParameter CombSaturation;
  ZSwitchParameter CombInvert;

  ZSpectralGenerator Spectral;
  ZSpectralGeneratorState SpectralState;
  ZDelayGenerator Comb;
  ZDelayGeneratorState CombState;

 private:
  ZRampSource spectralSpread_, spectralSaturation_, combSpread_, combDepth_, combSaturation_;
  // The count of the module's parameter moves at which the output gain and
  // panorama were found at rest at unity and centred (a stereo pair), where
  // their step leaves the block as it is (audio thread).
  uint32_t unityMoves_ = 0;
  bool unityKept_ = false;
};
