/*
 * Matches the level of the main input to that of a side-chain: the mean power of both is taken
 * over a sliding window, and the main signal is multiplied by the square root of their ratio,
 * limited by Range. Both windows share one length, derived from Speed and the processing rate. The
 * audio path changes that length only within storage the windows already have; larger storage
 * arrives through roomOffer_ and is taken at a reset or the start of a block. ResetForSetup has to
 * run first, since it designs the prefilter and creates the channel states. Switching Set on moves
 * the current gain into GainOut and stops the measuring.
 */
#include "modules/auto_level/ZAutoLevel.h"

#include <algorithm>
#include <cmath>

#include "core/ZLock.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "modules/common/ZParameterRange.h"
#include "params/ZBoundValue.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorLimit.h"
#include "platform/vector/ZVectorMath.h"
#include "plugin/ZBlockScratch.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/modular/ZModuleType.h"
#include "system/ZFrameworkGlobals.h"

namespace {

// Keeps the divisor in the gain above zero. As both powers get the same floor, silence on both
// sides gives a ratio of 1 and not an undefined one.
constexpr float kPowerFloor = 1e-10f;
// Also sizes the array of meter curves in ProcessBasicPlugin, whose channel count is capped to it.
constexpr int32_t kMaxChannels = 8;

}  // namespace

ZAutoLevel::ZAutoLevel(const ZPluginCreationRecord& record)
    : ZAudioPlugin(record),
      GainIn(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)),
      GainOut(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)),
      Range(ConstructDecibelValue(ZValueReference(40.0), 0.0, 60.0)),
      Prefilter{} {
  MainWindow.SetLength(1);
  KeyWindow.SetLength(1);
  SetIdentity(ZString("ZAutoLevel"), ZString("Dynamics"));
  SetBusCounts(2, 1);
  MaxChannels = kMaxChannels;
  ReportsGainReduction = true;
}

void ZAutoLevel::DefineParameters() {
  ZDefineRange(GainIn, -24.0, 24.0, 0.0, 0.5);
  GainIn.InitContinuous(this, ZString("Gain In"), ZString("GainIn"),
                        ZString("<name>Input gain</name> defines the input gain, power modification applied to "
                                "the input signal, but not the side-chain."));
  GainIn.SetShortName(ZTinyString("Input"));
  ZDefineRange(GainOut, -24.0, 24.0, 0.0, 0.5);
  GainOut.InitContinuous(this, ZString("Gain Out"), ZString("GainOut"),
                         ZString("<name>Output gain</name> defines the output gain."));
  GainOut.SetShortName(ZTinyString("Output"));
  GainOut.ChangeHostFlag(0x80, false);
  ZDefineRange(Range, 0.0, 60.0, 40.0, 0.0);
  Range.InitContinuous(this, ZString("Range"), ZString("Range"),
                       ZString("<name>Range</name> controls the maximum gain the plugin can perform."));
  ZDefineRange(Speed, 0.001, 10.0, 0.3, 0.0);
  Speed.InitContinuous(this, ZString("Speed"), ZString("Speed"),
                       ZString("<name>Speed</name> defines the time response of the plugin."));
  PsychoAcousticPrefiltering.InitSwitch(
      this, ZString("Psycho-acoustic prefiltering"), ZString("PsychoAcousticPrefiltering"),
      ZFrameworkGlobals::Instance().GetNamedText(ZString("D_PsychoAcousticPrefiltering")), false);
  Set.InitSwitch(this, ZString("Set output gain"), ZString("Set"),
                 ZString("<name>Set output gain</name> when enabled takes the current level compensation and sets "
                         "it as output gain. It also stops processing, so while Set is enabled, the level is kept "
                         "stable."),
                 false);
  SideChainListen.InitSwitch(
      this, ZString("Side-chain listen"), ZString("SideChainListen"),
      ZString("<name>Side-chain listen</name> replaces the output with the side-chain signal. It is useful to "
              "monitor if the signal driving the processor is the correct one."),
      false);
  Speed.OnProcessingValue.AddListener(this, &ZAutoLevel::SpeedChanged);
  Speed.OnChange.AddListener(this, &ZAutoLevel::SpeedChanged);
  // Only Speed resets the module.
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&GainIn), static_cast<ZParameterBase*>(&GainOut),
                            static_cast<ZParameterBase*>(&Range),
                            static_cast<ZParameterBase*>(&PsychoAcousticPrefiltering),
                            static_cast<ZParameterBase*>(&Set), static_cast<ZParameterBase*>(&SideChainListen)})
    p->ChangeHostFlag(ZParameterBase::kHostMarksOwnerChanged, false);
  ZAudioPlugin::DefineParameters();
}

// Turns seconds into whole samples: 0.5 s at 48000 Hz is 24000. Results below one sample, and NaN,
// become 1, so a window is never empty; the upper cap keeps the conversion to int32_t defined.
int32_t ZAutoLevel::WindowLength(double seconds) const {
  const double samples = std::trunc(seconds * ProcessingRate());
  return samples >= 1.0 ? static_cast<int32_t>(std::min(samples, 2147483647.0)) : 1;
}

// Takes the longer of the value now used for processing and the parameter's own value, since the
// two can differ and FollowSpeed may be asked for either.
int32_t ZAutoLevel::WindowRoomNeeded() const {
  return std::max(WindowLength(Speed.Processing()), WindowLength(Speed.Part().Value()));
}

// Adds the length at the top of the reach ParameterReach reports for Speed, so a later move up to
// there finds its room ready.
int32_t ZAutoLevel::WindowRoomReached() {
  return std::max(WindowRoomNeeded(), WindowLength(Speed.Part().FromNormalized(ParameterReach(Speed).hi)));
}

void ZAutoLevel::ResetForSetup() {
  ZAudioPlugin::ResetForSetup();
  // Taking over the switch as it stands means the first block sees no change of Set, and so leaves
  // a GainOut that was set earlier untouched.
  setOn_ = Set.IsOn();
  MainWindow.Reset();
  KeyWindow.Reset();
  const double rate = ProcessingRate();
  // The coefficients depend on the rate, so they are designed again at each setup.
  Prefilter[0].Design(ZFilterSectionType::HighShelf, 4.0, 1501.5, rate, 0.7072);
  Prefilter[1].Design(ZFilterSectionType::HighPass, 0.0, 38.05, rate, 0.5);
  constexpr double kPassbandGain = 1.0049859725991726;
  // Scaling the three numerator coefficients together multiplies the section's output by the gain
  // and leaves its frequency response otherwise unchanged. The block loop needs no extra multiply.
  Prefilter[1].b0 *= kPassbandGain;
  Prefilter[1].b1 *= kPassbandGain;
  Prefilter[1].b2 *= kPassbandGain;
  const size_t m = static_cast<size_t>(std::max(ChannelCount, 1));
  // Filter memory is kept per channel and separately for main and key, because the two signals run
  // through the same Prefilter coefficients.
  mainStates_.assign(m, ChannelState{});
  keyStates_.assign(m, ChannelState{});
  // Room for the Speed set: a later Speed within it is a length the
  // block's reset sets without allocating, a longer one grows the windows
  // off the audio thread. Storage from a longer window, or a higher rate,
  // goes back (the windows start again from silence anyway).
  roomOffer_.Restart([this] {
    const int32_t need = WindowRoomReached();
    const int32_t room = zarray::TargetCapacity(need, 8);
    const int32_t length = WindowLength(Speed.Processing());
    for (ZRunningAverage* window : {&MainWindow, &KeyWindow}) {
      // Storage above the target is freed before Reserve, so the window ends up with room for the
      // present need and not for an earlier, longer one.
      if (window->Capacity() > room) window->Free();
      window->Reserve(need);
      window->SetLength(length);
    }
    return room;
  });
}

void ZAutoLevel::GrowWindowRoom(bool reach) {
  // When storage may not grow at this moment nothing happens, and FollowSpeed keeps the old
  // length. The 2 is the number of arrays on offer, one for each window that TakeWindowRoom
  // serves.
  if (MayGrowStorageNow()) roomOffer_.GrowFor(reach ? WindowRoomReached() : WindowRoomNeeded(), [] { return 2; });
}

void ZAutoLevel::ReachMayHaveGrown(const ZParameterBase& parameter) {
  if (&parameter == &Speed) GrowWindowRoom(true);
}

bool ZAutoLevel::TakeWindowRoom() {
  return roomOffer_.Take([this](int32_t i, ZAlignedArray<float, 8>& room) {
    (i == 0 ? MainWindow : KeyWindow).AdoptStorage(room);
  });
}

void ZAutoLevel::FollowSpeed() {
  const int32_t length = WindowLength(Speed.Processing());
  // If either window is too small, both keep their length. Changing one alone would compare
  // averages taken over different times.
  if (length > MainWindow.Capacity() || length > KeyWindow.Capacity()) return;
  MainWindow.SetLengthKeep(length, false);
  KeyWindow.SetLengthKeep(length, false);
}

// Within the windows' room: no allocation.
void ZAutoLevel::ResetProcessing() {
  // New storage has to be adopted first, or FollowSpeed would still see the old capacity and
  // refuse the longer length.
  TakeWindowRoom();
  FollowSpeed();
}

// Leaves in power the windowed mean square across the channels, never below the floor. The
// channels are only read; work is overwritten for each of them. Two channels with squares 0.04 and
// 0.16 give 0.1 before the window.
void ZAutoLevel::MeasurePower(const float* const* channels, int32_t m, ChannelState* states, ZRunningAverage& window,
                              bool weighted, float* power, float* work, int32_t n) {
  zvec::Zero(power, n);
  for (int32_t c = 0; c < m; ++c) {
    if (weighted) {
      zkernel::ProcessFilterCascade(Prefilter, states[c].sections, 2, channels[c], work, n, false);
      zvec::Square(work, n);
    } else {
      zvec::Square(channels[c], work, n);
    }
    zkernel::AddInPlace(power, work, n);
  }
  if (m > 1) zkernel::Scale(power, power, n, 1.0f / static_cast<float>(m));
  window.Process(power, power, n);
  zvec::ThresholdBelow(kPowerFloor, power, n);
}

void ZAutoLevel::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) {
  if (n <= 0) return;
  // Windows grown for a Speed that waited for them take it now.
  if (TakeWindowRoom()) FollowSpeed();
  const int32_t m = std::min(ChannelCount, kMaxChannels);
  const float* const* keys = inputs + BusChannelStride;
  // A side-chain that points at the main input's own buffer counts as not connected. The gain
  // stage is then skipped and firstGain stays 1.
  const bool keyConnected = InputBuses() > 1 && keys[0] != nullptr && keys[0] != inputs[0];
  const bool set = Set.IsOn();
  const bool wasSet = setOn_;
  float firstGain = 1.0f;
  // While Set stays on, the input is copied without measuring, so the windows keep their contents
  // and only GainOut shapes the level.
  if (wasSet && set) {
    CopyChannels(inputs, outputs, n);
  } else {
    setOn_ = set;
    const double range = Range.Processing();
    const bool weighted = PsychoAcousticPrefiltering.IsOn();
    ApplyGain(GainIn, inputs, outputs, n, 1.0, false);
    // The size check keeps the block from using channel states that ResetForSetup has not yet
    // created for this many channels.
    if (keyConnected && static_cast<int32_t>(mainStates_.size()) >= m) {
      ZBlockScratch<3> scratch(n);
      float* p = scratch[0];
      float* k = scratch[1];
      // Measures outputs and not inputs, so GainIn, applied just above, counts in the main level
      // and not in the key's.
      MeasurePower(outputs, m, mainStates_.data(), MainWindow, weighted, p, scratch[2], n);
      MeasurePower(keys, m, keyStates_.data(), KeyWindow, weighted, k, scratch[2], n);
      // Range in decibels becomes a pair of factors: 40 gives 0.01 and 100. A key level of 0.5
      // against a main level of 0.1 asks for a gain of 5, which lies within them.
      const float lo = static_cast<float>(std::pow(10.0, -range / 20.0));
      const float hi = static_cast<float>(std::pow(10.0, range / 20.0));
      // g = sqrt(K) / sqrt(P), limited to the range.
      float* g = p;
      zkernel::SquareRoot(k, k, n);
      zkernel::SquareRoot(p, p, n);
      zvec::Divide(k, p, g, n);
      zvec::ThresholdBelow(lo, g, n);
      zvec::ThresholdAbove(hi, g, n);
      for (int32_t c = 0; c < m; ++c) zvec::Multiply(g, outputs[c], n);
      const float* curves[kMaxChannels];
      for (int32_t c = 0; c < m; ++c) curves[c] = g;
      FeedGainReductionMeter(this, curves, n, m);
      // Copied out because the scratch buffers end with this scope, while the Set handling below
      // still needs the gain.
      firstGain = g[0];
    }
  }
  ApplyGainInPlace(GainOut, outputs, n, 1.0);
  if (set != wasSet) {
    // Comes after GainOut has been applied, so the new value first counts in the next block. A
    // gain of 5 is written as about 13.98 dB; switching Set off writes 0. The limits above keep
    // firstGain positive, so the logarithm is finite.
    GainOut.WriteNow(set ? 20.0 * std::log10(static_cast<double>(firstGain)) : 0.0);
    GainOut.NotifyChanged(true, true, true);
  }
  // Done last, so the key is heard as it arrives, without the computed gain or GainOut.
  if (SideChainListen.IsOn() && keyConnected)
    for (int32_t c = 0; c < m; ++c) zvec::Copy(keys[c], outputs[c], n);
}

ZModuleType ZAutoLevel::Type() {
  return ZModuleType(ZString("AutoLevel"), ZString("AutoLevel"), ZString(), ZString("Utility"), &ZAutoLevel::Create,
                     ZString(), 2, 1, 0);
}

std::unique_ptr<ZAudioPlugin> ZAutoLevel::Create(const ZPluginDescription& description) {
  auto module =
      std::make_unique<ZAutoLevel>(ZPluginCreationRecord{description.Module(), ZString("AutoLevel"), ZString()});
  module->Lightweight = true;
  return module;
}
