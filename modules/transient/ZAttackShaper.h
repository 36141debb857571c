// The transient shaper ("AttackShaper", class id and settings tag
// "ZAttackShaper", category "Dynamics"): follows the level of its main
// input (or of its side-chain) with a two-stage detector per channel, gives
// rising envelopes the Attack gain and falling ones the Sustain gain,
// optionally saturates the added attack and bends the attack gain through
// the drawn "Transformation" curve. Output "Normal" is the shaped signal,
// "Difference" only what shaping adds or removes, "Transients" the rises.
//
//   ResetForSetup    the detector sized for the channels, its windows given
//                    room for the Resolution set (where its ramp stands and
//                    where it ends), the envelope given the settings lock
//                    and its curve compiled (set-up side: may allocate)
//   ResetProcessing  UpdateCoefficients: the flags, times and gain-law
//                    coefficients from the parameters, the detector
//                    re-configured keeping its content (audio thread: no
//                    allocation; windows are cut to their room). A longer
//                    Resolution set outside a block grows them there (its
//                    change notice, for one a block brings): the block
//                    takes the larger rooms in (ZRoomOffer) and configures
//                    the detector again; a link edit that lets a block set
//                    a longer one grows them on the editing thread
//                    (ReachMayHaveGrown)
//   ProcessBasicPlugin  ProcessTransients on the module's own detector
//   voice protocol   ConstructVoiceState builds a ZTransientDetector,
//                    StartVoice sizes it (for the longest Resolution, 0.2 s
//                    x rate) and configures it, ProcessVoice runs
//                    ProcessTransients on it: a host keeps one per stream
//   Store            the parameters, the "Transformation" envelope (a
//                    missing one loads the identity line) and
//                    "TransformationEnabled", written only when on
//
// Audio thread, per block: the detector powers (one square per sample and
// channel, or the linked mixes), one kernel chosen from the options, the
// output gain. On the stack: 8 power blocks of up to 1024 samples (larger
// blocks borrow from the scratch pool).
#pragma once

#include <cstdint>
#include <memory>

#include "core/ZRoomOffer.h"
#include "dsp/envelope/ZEnvelope.h"
#include "dsp/envelope/ZEnvelopeCurve.h"
#include "modules/transient/ZTransientDetector.h"
#include "modules/transient/kernels/ZTransientKernels.h"
#include "params/ZByteSwitchParameter.h"
#include "params/ZFormattedParameters.h"
#include "params/ZListParameter.h"
#include "params/ZPercentParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZUnitParameters.h"
#include "plugin/ZAudioPlugin.h"

struct ZModuleType;
struct ZPluginDescription;

class ZAttackShaper : public ZAudioPlugin {
 public:
  static constexpr int32_t kMaxChannels = 8;
  // The longest Resolution, seconds: a voice's windows are reserved for it.
  static constexpr double kLongestResolution = 0.2;

  explicit ZAttackShaper(const ZPluginCreationRecord& record);
  ~ZAttackShaper() override;

  void DefineParameters() override;
  void Store(const ZStoreContext& context) override;
  void ResetForSetup() override;
  void ResetProcessing() override { UpdateCoefficients(); }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override;
  int32_t GetPluginTailSize() const override { return 0; }

  int32_t ConstructVoiceState(void* memory) override;
  bool StartVoice(const ZMIDINote& note, ZVoiceState* state) override;
  int32_t ProcessVoice(const ZProcessingContext* context, ZVoiceState* state, float** inputs, float** outputs,
                       int32_t samples, bool ownBuffers) override;

  // "AttackShaper": no macro controls or modulators of its own.
  static ZModuleType Type();
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginDescription& description);
  // "AttShEx" (settings id "AttackShaperEx"): the same module with them.
  static ZModuleType TypeEx();
  static std::unique_ptr<ZAudioPlugin> CreateEx(const ZPluginDescription& description);

  // Coefficients from the processing values, then the detector configured.
  void UpdateCoefficients();
  // The longest window the Resolution as set needs (both stages; where its
  // ramp stands and where it ends), samples.
  int32_t WindowRoomNeeded() const;
  // At set-up: the longest a block may ask for while the settings stay
  // (WindowRoomNeeded and what the links and the host may set the
  // Resolution to: ParameterReach).
  int32_t WindowRoomReached();
  // One block on a detector state: the detector powers of the main (or
  // side-chain) channels, the chosen kernel, the output gain.
  void ProcessTransients(ZTransientDetector& detector, const float* const* inputs, float* const* outputs,
                         int32_t n);
  // The options as this block resolves them.
  ZTransientKernelChoice KernelChoice(float saturation) const;
  // The routine those options choose (null: none). Audio thread.
  ZTransientKernel ChosenKernel(float saturation);
  // The powers the detector follows: one buffer per channel, or one shared
  // buffer when the channels are fully linked.
  static void BuildDetectorPowers(const float* const* sources, float* const* powers, int32_t channels, int32_t n,
                                  double link);
  // Rebuilds the curve after an edit or a load (user-interface thread,
  // under the processing lock).
  void CompileTransformation();

  ZByteSwitchParameter Basic;
  ZDecibelParameter OutputGain;
  ZDecibelParameter Attack;
  ZDecibelParameter Sustain;
  ZPercentParameter Saturation;
  ZByteSwitchParameter Advanced;
  ZSwitchParameter SideChain;
  ZTimeParameter Resolution;
  ZPercentParameter LinkChannels;
  ZListParameter DetectorMode;
  ZSwitchParameter GainCompenasation;  // spelled so: stored presets use the ID
  ZSwitchParameter LevelIndependent;
  ZSwitchParameter SampleRateIndependent;  // defined in multiband bands only
  ZListParameter Output;

  ZTransientDetector Detector;
  bool InsideMultiband = false;
  ZTransientCoefficients Coefficients;
  bool TransformationEnabled = false;
  ZEnvelope Transformation;
  ZEnvelopeCurve TransformationCurve;

 private:
  void TransformationChanged(ZEnvelopeChangedPayload*);
  int32_t LongestWindow() const;
  // Off the audio thread and outside a block: larger windows offered to
  // the block when the Resolution set (or, for a reach, the longest a
  // block may set: WindowRoomReached) needs more than they have or will
  // have.
  void GrowWindowRoom(bool reach);
  void ResolutionChanged(ZParameterEventPayload*) { GrowWindowRoom(false); }
  // A link edit may let a block set Resolution further.
  void ReachMayHaveGrown(const ZParameterBase& parameter) override;
  // Audio thread: the offered windows (the power stages', then the
  // envelope stages') taken in; whether there were any.
  bool TakeWindowRoom();

  // The rooms grown off the audio thread for the windows (the power
  // stages', then the envelope stages').
  ZRoomOffer<ZAlignedArray<float, 8>> roomOffer_;
  // The last options the block resolved and the routine they chose: the
  // options change far more rarely than blocks come, and comparing them
  // costs a third of the table's walk. It starts as a true pair (an output
  // outside the table chooses none), so no flag says whether it holds.
  ZTransientKernelChoice keptChoice_{.Output = -1};
  ZTransientKernel keptKernel_ = nullptr;
};
