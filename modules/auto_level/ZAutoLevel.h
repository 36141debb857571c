// The automatic gain module ("AutoLevel", class id and settings tag
// "ZAutoLevel", category "Dynamics", registry group "Utility"): makes the
// loudness of its main input follow that of its key (side-chain) input.
// The mean power of both is measured over a sliding window (optionally
// through the K-weighting pre-filter of ITU-R BS.1770), their ratio becomes
// a gain limited to +-Range dB, and the main signal is multiplied by it
// sample by sample.
// "Set output gain" freezes the current compensation into "GainOut" and
// stops the measurement.
//
//   ResetForSetup    the "Set" state remembered, windows cleared, the
//                    pre-filter designed, one filter state per channel for
//                    main and key, windows of max(1, Speed x rate) samples
//                    with room for the longest Speed, 10 s (set-up side:
//                    allocates; 2.1 MB of address space a window at
//                    48 kHz, 8.4 MB at 192 kHz, paged in as far as the
//                    longest window used)
//   ResetProcessing  the windows re-lengthed keeping their content (a new
//                    Speed), in the block that brings it; audio thread:
//                    within the room reserved, no allocation
//   ProcessBasicPlugin  the measurement and gain below; the key channels
//                    start at the bus stride. Without a separate key (its
//                    pointer is the first main one) nothing is measured and
//                    only the input and output gains act
//
// Audio thread: three scratch blocks (on the stack up to 1024 samples),
// two running means (one add and subtract per sample), the pre-filter
// cascade per channel when on, one square root pair per sample.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/ZFilterSection.h"
#include "dsp/ZRunningAverage.h"
#include "params/ZFormattedParameters.h"
#include "params/ZSwitchParameter.h"
#include "params/ZUnitParameters.h"
#include "plugin/ZAudioPlugin.h"

struct ZModuleType;
struct ZPluginDescription;

// The output gain that processing writes when "Set" switches.
class ZWritableDecibelParameter : public ZDecibelParameter {
 public:
  using ZDecibelParameter::ZDecibelParameter;
  // Value and processing value at once, limited to the range; the mirror
  // stays, so the next block ramps to it.
  void WriteNow(double dB) { ApplyScaledValue(dB); }
};

class ZAutoLevel : public ZAudioPlugin {
 public:
  explicit ZAutoLevel(const ZPluginCreationRecord& record);

  void DefineParameters() override;
  void ResetForSetup() override;
  void ResetProcessing() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override;
  int32_t GetPluginTailSize() const override { return 0; }

  static ZModuleType Type();
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginDescription& description);

  // The window length for the current Speed at the processing rate.
  int32_t WindowLength(double seconds) const;

  ZDecibelParameter GainIn;
  ZWritableDecibelParameter GainOut;
  ZDecibelParameter Range;
  ZTimeParameter Speed;
  ZSwitchParameter PsychoAcousticPrefiltering;
  ZSwitchParameter Set;
  ZSwitchParameter SideChainListen;

  ZRunningAverage MainWindow;
  ZRunningAverage KeyWindow;
  // High shelf, then high-pass: the K-weighting shape.
  ZFilterSection Prefilter[2];

 private:
  struct ChannelState {
    ZFilterSectionState sections[2];
  };
  // power[i] = the mean over the channels of each (weighted) sample
  // squared, through the window, at least 1e-10.
  void MeasurePower(const float* const* channels, int32_t m, ChannelState* states, ZRunningAverage& window,
                    bool weighted, float* power, float* work, int32_t n);

  std::vector<ChannelState> mainStates_;
  std::vector<ChannelState> keyStates_;
  bool setOn_ = false;
};
