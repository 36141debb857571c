/*
 * Splits the input into a low and a high band, returns the dry low band to its channel and feeds
 * the channels' mean low band to up to three synthesis stages, whose sum is added to the outputs.
 * ResetForSetup allocates, ResetProcessing designs the filters and picks the analog or the
 * linear-phase crossover, and ProcessBasicPlugin works with what they left. When a setting calls
 * for a new linear-phase bank, PrepareLinearPhase builds it outside the processing lock and passes
 * it on through standby_; the replaced bank comes back through retired_. Levels, tones and gains
 * are read block by block.
 */
#include "modules/bass_enhancer/ZLowBooster.h"

#include <algorithm>
#include <cmath>

#include "core/ZLock.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "dsp/kernels/ZRampKernels.h"
#include "modules/bass_enhancer/ZBassEnhancerConstants.h"
#include "modules/common/ZModuleSetup.h"
#include "params/ZBoundValue.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "plugin/ZBlockScratch.h"
#include "plugin/ZChannelCopy.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/modular/ZModuleType.h"
#include "plugin/multiband/ZCrossoverTypes.h"

namespace {

// 2^tone is computed as exp(tone x ln 2), so a tone of -1 halves a frequency and +1 doubles it.
constexpr double kLn2 = 0.6931471805599453;

// The texts for Level and Saturation serve all three stages, while the Tone text is handed in per
// stage because its wording differs.
const char* const kLevelHelp = "<name>Level</name> controls the level of synthesized bass signal added to the output.";
const char* const kSaturationHelp =
    "<name>Saturation</name> controls the amount of saturation/distortion produced by the integrated amp. When "
    "this is set to -100%, the amp is completely bypassed and generated signal is usually very clean. As such "
    "however it may quite low in loudness, since human perception of bass signals is quite bad. Therefore you "
    "would need to increase the level significantly, which usually ends up with very high output peak levels. "
    "With 0% the amp is fully functional, reducing the output peak level significantly and generating higher "
    "level harmonics making the output signal easy to reproduce and audition. By increasing the saturation above "
    "0% you enable additional higher harmonics generator, useful to further enrich the output signal. This "
    "however usually also increases output peak level.";

// Defines the four parameters of one stage. Their ids are the prefix plus a suffix, as Sub2 and
// Level give Sub2Level, so a changed prefix renames all four.
void DefineStage(ZLowBooster& m, ZByteSwitchParameter& enabled, ZPercentParameter& level, ZPercentParameter& tone,
                 ZPercentParameter& saturation, const char* name, const char* prefix, const char* enabledHelp,
                 const char* toneHelp, bool on, uint32_t colour) {
  const auto id = [prefix](const char* suffix) {
    ZString s(prefix);
    s.Append(ZString(suffix));
    return s;
  };
  enabled.InitWithDefault(&m, ZString(name), id("Enabled"), ZString(enabledHelp), !on, on ? 1 : 0);
  enabled.SetColour(colour);
  // A level of 0.5 gives a pre-gain of 10^0.5 = 3.16 and an amplitude of sqrt(0.5) = 0.71 before
  // the wet gain; a level of 0 silences the stage through the amplitude.
  ZDefineRange(level, 0.0, 1.0, 0.5);
  level.InitContinuous(&m, ZString("Level"), id("Level"), ZString(kLevelHelp));
  // Tone counts in octaves around the stage's base frequency.
  ZDefineRange(tone, -1.0, 1.0, 0.0);
  tone.InitContinuous(&m, ZString("Tone"), id("Tone"), ZString(toneHelp));
  ZDefineRange(saturation, -1.0, 1.0, 0.0);
  saturation.InitContinuous(&m, ZString("Saturation"), id("Saturation"), ZString(kSaturationHelp));
  saturation.ChangeHostFlag(ZParameterBase::kHostFineRamp, true);
}

// -24..24 dB at 0 dB, centred.
void DefineGain(ZLowBooster& m, ZDecibelParameter& p, const char* name, const char* id, const char* shortName,
                const char* title, const char* signal) {
  ZDefineRange(p, -24.0, 24.0, 0.0);
  p.Part().SetReferencePosition(0.5);
  ZString help("<name>");
  help.Append(ZString(title));
  help.Append(ZString("</name> defines the power modification applied to the "));
  help.Append(ZString(signal));
  help.Append(ZString(" signal."));
  p.InitContinuous(&m, ZString(name), ZString(id), help);
  p.SetShortName(ZTinyString(shortName));
}

// Clears the flag that the second loop in DefineParameters sets for the settings that need
// ResetProcessing.
void KeepsOwner(ZParameterBase& p) { p.ChangeHostFlag(ZParameterBase::kHostMarksOwnerChanged, false); }

}  // namespace

// --- the linear-phase bank

void ZBassLinearPhase::Build(ZAnalogCrossover& analog, int32_t taps, int32_t channels, int32_t maxBlock) {
  // The bank is designed before the states are touched, because they reserve their storage from
  // its first band.
  bank.DesignFromAnalog(2, analog, taps);
  length = taps;
  // One entry exists even for zero channels. Entries already there are kept and fitted to the new
  // bank.
  states.resize(static_cast<size_t>(std::max(channels, 1)));
  for (auto& s : states) {
    if (!s) s = std::make_unique<ZFFTFilterStates>();
    s->SetCount(2, true);
    s->Reserve(bank.Band(0), maxBlock);
    // Reused states may still hold earlier signal, so they are emptied too and the bank starts
    // from silence.
    s->ClearAll();
  }
}

void ZBassLinearPhase::ClearStates() {
  for (auto& s : states) s->ClearAll();
}

int32_t ZBassLinearPhase::Latency() const {
  // A bank not designed yet reports 0. Otherwise the delay is half the taps plus half the FFT
  // size: 8192 taps with an FFT of 16384, say, would give 12288 samples.
  if (bank.FilterCount() < 1) return 0;
  return (length + bank.Band(0).FftSize()) / 2;
}

// --- the module

ZLowBooster::ZLowBooster(const ZPluginCreationRecord& record)
    : ZAudioPlugin(record),
      GainIn(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)),
      GainOut(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)),
      Range(20.0, 20000.0, 1000.0) {
  SetIdentity(ZString("ZLowBooster"), ZString());
  MultiParameterCount = 4;
  ModulatorCount = 4;
}

void ZLowBooster::DefineParameters() {
  // These values hold until ResetProcessing has run: the analog road, no wet high-pass, and a
  // split of 100 Hz, which is also Range's default.
  LinearPhaseActive = false;
  CrossoverFrequency = 100.0;
  WetHighPassActive = false;

  DefineGain(*this, GainIn, "Gain In", "GainIn", "Input", "Input gain", "input");
  DefineGain(*this, GainOut, "Gain Out", "GainOut", "Output", "Output gain", "output");

  ZDefineRange(HighBand, 0.0, 1.0, 1.0);
  HighBand.InitContinuous(
      this, ZString("High band"), ZString("HighBand"),
      ZString("<name>High band</name> controls the volume of the high band, the frequencies above the "
              "<reference>Range</reference>. You can lower the level of these frequencies to give more emphasis "
              "on the bass, whether it is the dry input or synthesized bass."));
  ZDefineRange(Dry, 0.0, 1.0, 1.0);
  Dry.InitContinuous(this, ZString("Dry bass"), ZString("Dry"),
                     ZString("<name>Dry bass</name> defines the amount of bass dry signal allowed to go through."));
  ZDefineRange(Wet, 0.0, 1.0, 1.0);
  Wet.InitContinuous(this, ZString("Wet"), ZString("Wet"),
                     ZString("<name>Wet</name> defines the amount of synthesized signal allowed to go through. "
                             "This essentially controls all of the <reference>Level</reference> values for each "
                             "synthesized signals at once."));
  // The lowest value, also the default, means no filter: ResetProcessing switches the high-pass on
  // above 20 Hz.
  ZDefineRange(WetHP, 20.0, 200.0, 20.0);
  WetHP.InitContinuous(
      this, ZString("Wet HP"), ZString("WetHP"),
      ZString("<name>Wet HP</name> controls a high-pass filter processing the synthesized signal. It may be "
              "useful when the generator creates too much ultra-low-frequency content caused by transients for "
              "example."));
  WetHP.SetColour(0xFF007F1B);

  Crossover.Init(this, ZString("Crossover"), ZString("Crossover"),
                 ZString("<name>Crossover panel</name> contains parameters of the 2 band crossover, which extracts "
                         "the bass frequencies from the signal."),
                 false);
  ZDefineRange(Range, 20.0, 200.0, 100.0);
  // Range takes the address of Range20kHz before that switch is set up further down; both are
  // members of the module, so the address holds.
  Range.SetWideSwitch(&Range20kHz);
  Range.InitContinuous(
      this, ZString("Range"), ZString("Range"),
      ZString("<name>Range</name> controls the crossover split frequency, hence the maximum frequency being "
              "processed.Ideally there should be only one voice in the bass band, so you should set the range as "
              "low as possible, but high enough to keep some signal in it. If you set the range too low, there "
              "won't be any bass signal to process and the plugin won't generate any signal, or just some kind of "
              "low frequency rumble if the input is noisy for example. If you set it too high however, the bass "
              "signal may be too complex and since the algorithm is based on various filtering and amping, it is "
              "likely that the output will be severely disharmonic."));
  Separation.Value().SetItems(kCrossoverSlopeNames, kCrossoverSlopeCount);
  Separation.InitList(
      this, ZString("Separation"), ZString("Separation"),
      ZString("<name>Separation</name> controls the slope of the crossover. The higher it is, the cleaner the "
              "bass signal will be, however unless you use <reference>Linear-phase</reference> option, the "
              "crossover may cause severe phase shift, which usually sounds like some sort of smearing in time. "
              "Since linear-phase filtering induces latency, it may not be an option for realtime processing, in "
              "which case you need to keep the separation lower. Too high separation also requires very precise "
              "<reference>Range</reference> setting."),
      3);
  LinearPhase.InitSwitch(
      this, ZString("Linear-phase"), ZString("LinearPhase"),
      ZString("<name>Linear-phase</name> option enables the linear-phase crossover, meaning that the plugin will "
              "not cause any phase shift to the original signal, however it will induce latency, which is usually "
              "unacceptable for live use."),
      false, 0);
  SoloBass.InitSwitch(this, ZString("Solo bass"), ZString("SoloBass"),
                      ZString("<name>Solo bass</name> switch lets you audition just the lower band of the "
                              "crossover - the bass being processed."),
                      false, 1);
  Range20kHz.InitSwitch(
      this, ZString("Range to 20kHz"), ZString("Range20kHz"),
      ZString("<name>Range to 20kHz</name> extends the range to 20Hz..20kHz, hence full audible range. This "
              "makes ZLowBooster a bit of a creative tool, which can then be used on various signals, which are "
              "not really \"bassy\", but you still want to give them some sub sounds. Note that to make the "
              "output work well enough, you should filter everything above the fundamental out, so you may need "
              "to use a modulator in pitch detection mode to control the actual range."),
      false, 1);

  DefineStage(*this, BassEnabled, BassLevel, BassTone, BassSaturation, "Bass", "Bass",
              "<name>Bass panel</name> contains parameters of the bass enhancer. It essentially resynthesizes the "
              "original bass signal improving its clarity and providing higher harmonics, that are useful for "
              "playback on low-end user monitors and headphones, which are unable to translate the lowest "
              "frequencies.",
              "<name>Tone</name> controls the tone of the synthesized bass signal. It defines the frequency of the "
              "low-pass filter used by the algorithm. -100% means it will be placed one octave below the crossover "
              "point, the <reference>Range</reference>, making the produced sound cleaner. +100% means an octave "
              "above making the output richer in higher harmonics.",
              true, 0xFF007F1B);
  DefineStage(*this, SubEnabled, SubLevel, SubTone, SubSaturation, "Sub", "Sub",
              "<name>Sub panel</name> contains parameters of the subbass generator, traditionally called "
              "\"octaver\". It synthesizes a signal an octave below the original signal, which is useful for "
              "providing additional low frequency content and due to generated higher harmonics, it usually also "
              "improves clarity of the original bass signal. In order for this algorithm to work well with "
              "harmonic signals, such as bass, it is essential to make the input as clean as possible using the "
              "<reference>Crossover</reference> parameters.",
              "<name>Tone</name> controls the tone of the synthesized subbass signal. It defines the frequency of "
              "the low-pass filter used by the algorithm. -100% means it will be placed one octave below the "
              "crossover point, the <reference>Range</reference>, making the produced sound cleaner. +100% means "
              "an octave above making the output richer in higher harmonics.",
              false, 0xFF7F5D00);
  DefineStage(*this, Sub2Enabled, Sub2Level, Sub2Tone, Sub2Saturation, "Sub2", "Sub2",
              "<name>Sub2 panel</name> contains parameters of the subbass-2 generator. It synthesizes a signal 2 "
              "octaves below the original signal, which is useful for providing extremely low frequency content, "
              "especially desired in modern dance styles. In order for this algorithm to work well with harmonic "
              "signals, such as bass, it is essential to make the input as clean as possible using the "
              "<reference>Crossover</reference> parameters.",
              "<name>Tone</name> controls the tone of the synthesized subbass-2 signal. It defines the frequency of "
              "the low-pass filter used by the algorithm. -100% means it will be placed one octave below the "
              "predefined frequency, making the produced sound cleaner. +100% means an octave above making the "
              "output richer in higher harmonics.",
              false, 0xFF7F0000);

  // Processing reads these every block; only the crossover's settings,
  // the wet high-pass and the switches that shape the road reset it.
  for (ZParameterBase* p :
       {static_cast<ZParameterBase*>(&GainIn), static_cast<ZParameterBase*>(&GainOut),
        static_cast<ZParameterBase*>(&HighBand), static_cast<ZParameterBase*>(&Dry),
        static_cast<ZParameterBase*>(&Wet), static_cast<ZParameterBase*>(&BassEnabled),
        static_cast<ZParameterBase*>(&SubEnabled), static_cast<ZParameterBase*>(&Sub2Enabled),
        static_cast<ZParameterBase*>(&BassLevel), static_cast<ZParameterBase*>(&BassTone),
        static_cast<ZParameterBase*>(&BassSaturation), static_cast<ZParameterBase*>(&SubLevel),
        static_cast<ZParameterBase*>(&SubTone), static_cast<ZParameterBase*>(&SubSaturation),
        static_cast<ZParameterBase*>(&Sub2Level), static_cast<ZParameterBase*>(&Sub2Tone),
        static_cast<ZParameterBase*>(&Sub2Saturation)})
    KeepsOwner(*p);
  // A setting that a design in ResetProcessing depends on belongs in this list. Without the flag,
  // its change would not by itself bring the redesign.
  for (ZParameterBase* p :
       {static_cast<ZParameterBase*>(&WetHP), static_cast<ZParameterBase*>(&Crossover),
        static_cast<ZParameterBase*>(&Range), static_cast<ZParameterBase*>(&Separation),
        static_cast<ZParameterBase*>(&LinearPhase), static_cast<ZParameterBase*>(&SoloBass),
        static_cast<ZParameterBase*>(&Range20kHz)})
    p->ChangeHostFlag(ZParameterBase::kHostMarksOwnerChanged, true);

  // The stages start at the levels as set. LastLevel would otherwise be 0, and the first block
  // would ramp the pre-gain from 1 to 3.16 at the default level of 0.5.
  Bass.LastLevel = BassLevel.Processing();
  Sub.LastLevel = SubLevel.Processing();
  Sub2.LastLevel = Sub2Level.Processing();
  // Both settings bear on whether a bank is needed, so their listeners build it at the moment of
  // the change and leave it to ResetProcessing to swap it in.
  LinearPhase.OnChange.AddListener(this, &ZLowBooster::LinearPhaseChanged);
  Separation.OnChange.AddListener(this, &ZLowBooster::SeparationChanged);
  ZAudioPlugin::DefineParameters();
}

int32_t ZLowBooster::LinearPhaseLength(double sampleRate) {
  // About 171 ms of taps, taken to the nearest power of two: 48000 gives 8192 directly, 44100
  // gives 7526 and so 8192 as well, 96000 gives 16384.
  return NearestPowerOfTwo(static_cast<int32_t>(std::lrint(sampleRate * 0.17066666666666666)));
}

// The one source of the split frequency for the crossover designs. It is not capped here, so a
// caller that designs a filter with it must keep it below half the rate itself.
double ZLowBooster::EffectiveFrequency() const {
  const double f = Range.Processing();
  return Range20kHz.IsOn() ? ZRangeFrequencyParameter::Widened(f) : f;
}

// The block length that storage is reserved for, both in the analog crossover's work buffers and
// in the FFT states.
int32_t ZLowBooster::MaxBlock() const { return ZLongestBlock(*this); }

void ZLowBooster::ResetForSetup() {
  ZAudioPlugin::ResetForSetup();
  const size_t channels = static_cast<size_t>(std::max(ChannelCount, 1));
  CrossoverStates.resize(channels);
  // States from an earlier set-up are reused, with their memory zeroed. WorkBuffer is called for
  // its effect alone: the buffer gets its full size here, ahead of the blocks.
  for (auto& state : CrossoverStates) {
    if (!state) state = std::make_unique<ZAnalogCrossoverState>();
    state->SetBandCount(2);
    state->ZeroRecords();
    (void)state->WorkBuffer(MaxBlock());
  }
  // Filter, divider and shaper memory is cleared, but the stages keep LastLevel, so a level
  // changed in the meantime is still ramped in.
  WetHighPassState = ZFilterSectionState{};
  SubDivider.Reset();
  Sub2Divider.Reset();
  Bass.Reset();
  Sub.Reset();
  Sub2.Reset();
  // The set-up side builds the bank the settings ask for: a new rate or
  // channel count needs new storage.
  standby_.reset();
  retired_.reset();
  const int32_t length = LinearPhaseLength(ProcessingRate());
  // The bank is derived from the analog crossover, which must therefore be designed first. Without
  // linear phase that design is left to ResetProcessing, which makes it in either case.
  if (WantsLinearPhase() && ProcessingRate() > 0.0) {
    const double f = std::min(EffectiveFrequency(), 0.49 * ProcessingRate());
    IIRCrossover.Design(2, &f, ProcessingRate(), std::clamp(Separation.Get(), 0, kCrossoverSlopeCount - 1));
    if (!linearPhase_) linearPhase_ = std::make_unique<ZBassLinearPhase>();
    linearPhase_->Build(IIRCrossover, length, ChannelCount, MaxBlock());
  } else if (linearPhase_) {
    // Linear phase is not wanted or there is no rate yet, so the bank's storage is given back.
    linearPhase_.reset();
  }
}

void ZLowBooster::ResetProcessing() {
  const double rate = ProcessingRate();
  // Without a rate nothing can be designed, so the previous designs stay as they are.
  if (rate <= 0.0) return;
  const int32_t slope = std::clamp(Separation.Get(), 0, kCrossoverSlopeCount - 1);
  // CrossoverFrequency keeps the uncapped split for the stages' cut-offs, which are capped where
  // they are designed. The crossover itself takes at most 0.49 x rate: at a rate of 32000, a split
  // of 20000 becomes 15680.
  CrossoverFrequency = EffectiveFrequency();
  const double f = std::min(CrossoverFrequency, 0.49 * rate);
  IIRCrossover.Design(2, &f, rate, slope);

  const int32_t length = LinearPhaseLength(rate);
  // The waiting bank is taken over by moving pointers, so nothing is freed here. If retired_ still
  // holds a bank, the new one waits, since moving onto retired_ would free that bank on the spot.
  if (standby_ && !retired_) {
    retired_ = std::move(linearPhase_);
    linearPhase_ = std::move(standby_);
  }
  // A bank made for another rate may have the wrong length, and one made for fewer channels lacks
  // states that the block would index.
  const bool fits = linearPhase_ && linearPhase_->length == length &&
                    static_cast<int32_t>(linearPhase_->states.size()) >= ChannelCount;
  const bool wasActive = LinearPhaseActive;
  // When the bank is wanted but does not fit, the analog crossover runs in its place and the
  // latency reads 0.
  LinearPhaseActive = WantsLinearPhase() && fits;
  if (LinearPhaseActive) {
    // Same band count and length: the redesign reuses the bank's storage.
    linearPhase_->bank.DesignFromAnalog(2, IIRCrossover, length);
    // A bank that lay idle still holds signal from before its pause, which would be heard again.
    // One that stays active keeps its history, so a redesign does not interrupt the sound.
    if (!wasActive) linearPhase_->ClearStates();
  }

  const double w = WetHP.Processing();
  // 20 Hz, the bottom of the range, counts as off; the small margin keeps rounding from switching
  // the filter on.
  WetHighPassActive = w - 1e-10 > 20.0;
  if (WetHighPassActive)
    WetHighPass.Design(ZFilterSectionType::HighPass, 0.0, std::min(w, 0.49 * rate), rate, zbass::kButterworthQ);
}

// Builds a bank for the settings as they are and leaves it in standby_. Design and allocation, the
// long part, lie between two short holds of the processing lock.
void ZLowBooster::PrepareLinearPhase() {
  const double rate = ProcessingRate();
  if (rate <= 0.0 || !WantsLinearPhase()) return;
  const int32_t length = LinearPhaseLength(rate);
  {
    // ResetProcessing may swap linearPhase_, so it is read under the lock. ResetProcessing keeps a
    // bank that is switched off, so switching linear phase on again finds it here and builds
    // nothing if it still fits.
    ZLockRefGuard processing(ProcessingLock());
    if (linearPhase_ && linearPhase_->length == length &&
        static_cast<int32_t>(linearPhase_->states.size()) >= ChannelCount)
      return;
  }
  // A crossover of its own, because IIRCrossover belongs to the processing side and this code runs
  // without the lock.
  ZAnalogCrossover analog;
  const double f = std::min(EffectiveFrequency(), 0.49 * rate);
  analog.Design(2, &f, rate, std::clamp(Separation.Get(), 0, kCrossoverSlopeCount - 1));
  auto built = std::make_unique<ZBassLinearPhase>();
  built->Build(analog, length, ChannelCount, MaxBlock());
  // Declared outside the locked scope, so the old bank is freed after the lock has been released.
  std::unique_ptr<ZBassLinearPhase> old;
  {
    ZLockRefGuard processing(ProcessingLock());
    // Emptying retired_ is also what lets ResetProcessing take the new bank, as it swaps only
    // while retired_ is empty.
    old = std::move(retired_);
    standby_ = std::move(built);
  }
  // The new bank stays unused in standby_ until ResetProcessing runs, so a reset is asked for
  // here.
  RequestProcessingReset();
}

void ZLowBooster::AnnounceLatencyDelayed() {
  // A hosting container asks for the latency a quarter second later, when
  // the next block has taken the bank over. The payload's third field
  // marks the delay; it points at nothing that listeners read.
  static int delayedMarker = 1;
  ZPluginEventPayload payload{nullptr, this, nullptr, &delayedMarker};
  OnLatencyChanged.ExecuteImmediately(&payload);
}

void ZLowBooster::LinearPhaseChanged(ZParameterEventPayload*) {
  // The bank is built before the announcement, so it is already waiting when the latency is asked
  // for. Switching off is announced too, as the latency then falls to 0.
  PrepareLinearPhase();
  AnnounceLatencyDelayed();
}

// The slope decides whether the linear-phase bank runs at all.
void ZLowBooster::SeparationChanged(ZParameterEventPayload*) {
  PrepareLinearPhase();
  // With linear phase off the latency is 0 at any slope, so there is nothing to announce.
  if (LinearPhase.IsOn()) AnnounceLatencyDelayed();
}

int32_t ZLowBooster::GetPluginLatency() const {
  // The latency follows the road in use, not the switch, so it changes once ResetProcessing has
  // run.
  return LinearPhaseActive && linearPhase_ ? linearPhase_->Latency() : 0;
}

void ZLowBooster::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) {
  if (n <= 0) return;
  // Channels beyond the states made at set-up are left out of the split; they still take the gains
  // and the wet sum.
  const int32_t channels = std::min(ChannelCount, static_cast<int32_t>(CrossoverStates.size()));
  // The joint road needs the analog crossover, exactly two channels and separate output blocks,
  // since it writes both high bands in one loop.
  const bool pair = !LinearPhaseActive && channels == 2 && outputs[0] != outputs[1];
  // The input gain at rest at unity (the usual block) only copies:
  // ApplyGain's own choice, made inline without its call. The stereo
  // pair's crossover then reads the inputs themselves in place of that
  // copy (its ladder gives the same bits apart and in place), unless a
  // channel's input is the other channel's output.
  const float* const* source = outputs;
  if (!RestsAtUnity(GainIn, 1.0))
    ApplyGain(GainIn, inputs, outputs, n, 1.0, false);
  else if (pair && inputs[0] != outputs[1] && inputs[1] != outputs[0] && ChannelCount == 2)
    source = inputs;
  else
    zplugin::CopyChannelsIfDistinct(inputs, outputs, ChannelCount, n);

  // Both levels at rest (the usual block) are read from their kept answers,
  // without the virtual calls.
  double dryStart = 0.0;
  double dryStep = 0.0;
  // dryStep is a change per sample and stays 0 while Dry rests.
  if (!Dry.RestingBlockGain(1.0, &dryStart)) Dry.GetBlockRamp(n, &dryStart, &dryStep, 1.0);
  const float dry0 = static_cast<float>(dryStart);
  const float dryStepF = static_cast<float>(dryStep);
  ZWetRamp wet;
  // Asking for a ramp of one sample returns the whole change of the block as the step. That is
  // what ZWetRamp holds in delta, and Begin divides by n itself.
  wet.changed = !Wet.RestingBlockGain(1.0, &wet.start) && Wet.GetBlockRamp(1, &wet.start, &wet.delta, 1.0);

  const double rate = ProcessingRate();
  const bool solo = SoloBass.IsOn();
  ZBlockScratch<3> scratch(n);
  // bassSum collects the mono low band, work holds one channel's low band and later the divided
  // signal, and wetSum gathers the stages' output.
  float* bassSum = scratch[0];
  float* work = scratch[1];
  float* wetSum = scratch[2];

  // The dry part back into the channel and its bass into the sum, which
  // starts at 0.
  auto mixChannel = [&](float* x, const float* low) {
    // Solo overwrites x with the low band, because the high band is not computed then and x still
    // holds earlier signal.
    if (solo) {
      if (std::fabs(dryStepF) >= 1e-10f)
        zkernel::MultiplyByRamp(x, low, n, dry0, dryStepF);
      else if (std::fabs(dry0 - 1.0f) < 1e-10f)
        zvec::Copy(low, x, n);
      else
        zkernel::Scale(x, low, n, dry0);
    } else if (std::fabs(dryStepF) >= 1e-10f) {
      zkernel::AddScaledByRamp(x, low, n, dry0, dryStepF);
    } else if (std::fabs(dry0) >= 1e-10f) {
      // A dry level of 0 adds nothing, so x keeps the high band alone.
      zkernel::AddScaled(x, low, n, dry0);
    }
    // The sum takes the low band without the dry level, so the stages are still fed when Dry is at
    // 0.
    zkernel::AddInPlace(bassSum, low, n);
  };
  if (pair) {
    // A stereo pair through the crossover at once (bit for bit the
    // channel road, which runs them one after another): both bands of both
    // channels in one loop; the wet sum lends its block to the second
    // channel's low band until it is needed.
    ZAnalogCrossoverState& left = *CrossoverStates[0];
    ZAnalogCrossoverState& right = *CrossoverStates[1];
    float* low1 = wetSum;
    if (solo) {
      IIRCrossover.ProcessBandTwoChannels(left, right, 0, source[0], source[1], work, low1, n);
    } else {
      // The low bands go to scratch blocks and the high bands straight to the outputs, where the
      // dry part is then added.
      float* const bands0[2] = {work, outputs[0]};
      float* const bands1[2] = {low1, outputs[1]};
      IIRCrossover.ProcessBandsChainedTwoChannels(left, right, source[0], source[1], bands0, bands1, n);
    }
    // Both channels' constant dry parts in one call (each output the bits
    // of its own AddScaled; the low bands are blocks of their own). The
    // sum's first term is the low band plus 0 (x + 0 is 0 + x, a -0 made
    // +0 as the zeroed sum's add makes it), without the zeroing pass.
    if (!solo && !(std::fabs(dryStepF) >= 1e-10f) && std::fabs(dry0) >= 1e-10f) {
      zkernel::AddScaledPair(outputs[0], outputs[1], work, low1, n, dry0);
      zkernel::OffsetThenScale(bassSum, work, n, 0.0f, 1.0f);
      zkernel::AddInPlace(bassSum, low1, n);
    } else {
      // Solo and a ramped or zero dry level come here. mixChannel adds to bassSum, so the sum must
      // be cleared first.
      zvec::Zero(bassSum, n);
      mixChannel(outputs[0], work);
      mixChannel(outputs[1], low1);
    }
  } else {
    zvec::Zero(bassSum, n);
    for (int32_t c = 0; c < channels; ++c) {
      float* x = outputs[c];
      if (LinearPhaseActive) {
        ZFFTFilterStates& states = *linearPhase_->states[static_cast<size_t>(c)];
        // The low band has to be taken first, since the high band is then written over x, the
        // input of both.
        linearPhase_->bank.Band(0).Process(states[0], x, work, n);
        if (!solo) linearPhase_->bank.Band(1).Process(states[1], x, x, n);
      } else {
        ZAnalogCrossoverState& state = *CrossoverStates[static_cast<size_t>(c)];
        // As in the pair, the high band replaces the channel's signal while the low band goes to
        // work.
        float* const bands[2] = {work, x};
        if (solo)
          IIRCrossover.ProcessBand(state, 0, x, work, n);
        else
          IIRCrossover.ProcessBandsChained(state, x, bands, n);
      }
      mixChannel(x, work);
    }
  }
  // The Bass stage runs in wetSum and Sub2 in work, which holds the first
  // division; the Sub stage runs in work too when Sub2 is off, else in
  // bassSum (the mean low band is spent by then). With the Bass stage
  // alone, the mean goes straight to wetSum, where its copy would go.
  const bool bass = BassEnabled.IsOn();
  const bool sub = SubEnabled.IsOn();
  const bool sub2 = Sub2Enabled.IsOn();
  const bool bassAlone = bass && !sub && !sub2;
  const bool meanToWet = bassAlone && channels > 0;
  // The mean keeps the drive into the stages independent of the channel count: two equal channels
  // of 0.4 sum to 0.8 and come back as 0.4.
  if (channels > 0) zkernel::Scale(meanToWet ? wetSum : bassSum, bassSum, n, static_cast<float>(1.0 / channels));
  // The two sub stages get twice the wet gain of the Bass stage: with a wet gain of 0.5 and a
  // level of 0.25, Bass ends at an amplitude of 0.25 and Sub at 0.5.
  const ZWetRamp doubled{wet.changed, 2.0 * wet.start, 2.0 * wet.delta};
  const ZBassStageInput bassInput{BassLevel.Processing(), wet, BassSaturation.Processing(),
                                  BassToneFactor.Of(BassTone.Processing() * kLn2) * CrossoverFrequency};
  // This cut-off serves the first divider as well as the Sub stage. With a split of 100 Hz, a tone
  // of -1 gives 50 Hz, 0 gives 100 Hz and +1 gives 200 Hz.
  const double f1 = SubToneFactor.Of(SubTone.Processing() * kLn2) * CrossoverFrequency;
  const ZBassStageInput subInput{SubLevel.Processing(), doubled, SubSaturation.Processing(), f1};
  float* const subBlock = sub2 ? bassSum : work;
  // The copy must come before the divided signal overwrites bassSum below.
  if (bass && !meanToWet) zvec::Copy(bassSum, wetSum, n);
  // Sub2 divides the first divider's output once more, so that divider also runs with Sub off, and
  // the Sub tone still sets its low-pass.
  if (sub || sub2) {
    SubDivider.Process(bassSum, work, n, rate, f1);
    // Sub and Sub2 both start from the first division and work in place, so each needs its own
    // copy.
    if (sub && sub2) zvec::Copy(work, bassSum, n);
  }
  // bassSum is free to hold the Sub signal by now, so the two stages work on blocks that do not
  // overlap, as ProcessBassPair requires.
  if (bass && sub) {
    // Equal tones let the two stages share their low-pass loop.
    ProcessBassPair(Bass, wetSum, bassInput, Sub, subBlock, subInput, n, rate);
  } else if (bass && !sub2 && WetHighPassActive) {
    // Bass alone: its low-pass and the wet high-pass in one cascade.
    Bass.ProcessWithHighPass(wetSum, n, bassInput.level, wet, bassInput.saturation, rate, bassInput.cutoff,
                             WetHighPass, WetHighPassState);
  } else if (bass) {
    Bass.Process(wetSum, n, bassInput.level, wet, bassInput.saturation, rate, bassInput.cutoff);
  } else {
    // wetSum may still hold the second channel's low band, so it is cleared before the sub stages
    // add to it.
    zvec::Zero(wetSum, n);
    if (sub) Sub.Process(subBlock, n, subInput.level, doubled, subInput.saturation, rate, f1);
  }
  if (sub) zkernel::AddInPlace(wetSum, subBlock, n);
  if (sub2) {
    // Sub2's base is an octave below the split: with 100 Hz and a tone of 0 its cut-off is 50 Hz.
    const double f2 = Sub2ToneFactor.Of(Sub2Tone.Processing() * kLn2) * 0.5 * CrossoverFrequency;
    // work already holds the first division, so this second one brings an 80 Hz tone from 40 Hz
    // down to 20 Hz. It also overwrites work, which is why Sub was added to wetSum before.
    Sub2Divider.Process(work, n, rate, f2);
    Sub2.Process(work, n, Sub2Level.Processing(), doubled, Sub2Saturation.Processing(), rate, f2);
    zkernel::AddInPlace(wetSum, work, n);
  }
  // With Bass alone, ProcessWithHighPass has already run this filter; a second pass would filter
  // the signal twice and advance the shared state twice.
  if (WetHighPassActive && !bassAlone)
    zkernel::ProcessFilterSectionFloat(&WetHighPass, &WetHighPassState, wetSum, wetSum, n);

  // The wet sum is added after this gain, so HighBand does not scale the synthesized signal, while
  // GainOut at the end does.
  ApplyGainInPlace(HighBand, outputs, n, 1.0);
  // A stereo pair takes the wet sum in one call: at a gain of 1 the product
  // is the sum itself, so each channel gets the bits AddInPlace gives it.
  if (ChannelCount == 2 && outputs[0] != outputs[1])
    zkernel::AddScaledIntoPair(outputs[0], outputs[1], wetSum, n, 1.0f);
  else
    for (int32_t c = 0; c < ChannelCount; ++c) zkernel::AddInPlace(outputs[c], wetSum, n);
  ApplyGainInPlace(GainOut, outputs, n, 1.0);
}

// The id LowBooster stands here and again in the record that Create passes on, so a rename touches
// both places.
ZModuleType ZLowBooster::Type() {
  return ZModuleType(ZString("LowBooster"), ZString(), ZString(), ZString("Special"), &ZLowBooster::Create, ZString(),
                     1, 1, 0);
}

std::unique_ptr<ZAudioPlugin> ZLowBooster::Create(const ZPluginDescription& description) {
  auto module =
      std::make_unique<ZLowBooster>(ZPluginCreationRecord{description.Module(), ZString("LowBooster"), ZString()});
  module->Lightweight = true;
  return module;
}
