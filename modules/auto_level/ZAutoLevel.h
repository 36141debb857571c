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
//                    with room for the Speed set (where its ramp stands and
//                    where it ends), storage from a longer one handed back
//                    (set-up side: allocates)
//   ResetProcessing  the windows re-lengthed keeping their content (a new
//                    Speed), in the block that brings it; audio thread:
//                    within their room, no allocation. A longer Speed set
//                    outside a block grows the windows there (its change
//                    notice, for one a block brings): the block takes the
//                    larger rooms in (ZRoomOffer) and re-lengthens them;
//                    until then they keep their length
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

#include "core/ZRoomOffer.h"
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

  // The window length for a Speed at the processing rate.
  int32_t WindowLength(double seconds) const;
  // The longest window the Speed as set needs: where its ramp stands and
  // where it ends.
  int32_t WindowRoomNeeded() const;
  // At set-up: the longest window a block may ask for while the settings
  // stay (WindowRoomNeeded and what the links and the host may set the
  // Speed to: ParameterReach).
  int32_t WindowRoomReached();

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
  // Off the audio thread and outside a block: larger windows offered to
  // the block when the Speed set needs more than they have or will have.
  void GrowWindowRoom();
  void SpeedChanged(ZParameterEventPayload*) { GrowWindowRoom(); }
  // Audio thread: the offered windows taken in; whether there were any.
  bool TakeWindowRoom();
  // The windows at the Speed's length, keeping their content; a length
  // beyond their room waits for it.
  void FollowSpeed();

  // The rooms grown off the audio thread for the windows (main, key).
  ZRoomOffer<ZAlignedArray<float, 8>> roomOffer_;

  std::vector<ChannelState> mainStates_;
  std::vector<ChannelState> keyStates_;
  bool setOn_ = false;
};
