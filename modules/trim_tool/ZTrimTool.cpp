/*
 * Sets up a channel utility with stages for level, panorama, DC blocking, delay, RMS, envelope,
 * sample math, a user formula and left/right coding. The constructor makes the value objects and
 * binds the switches; DefineParameters then adds names, ranges, flags and listeners. ResetForSetup
 * sizes the state per channel and compiles the formula, while ResetProcessing turns the RMS and
 * envelope times into cached factors. The delay takes one of two forms, a line per channel or a
 * latency reported to the host, chosen by DelayReportLatency. The formula tree is swapped under
 * the processing lock.
 */
#include "modules/trim_tool/ZTrimTool.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "dsp/expression/ZExpressionParser.h"
#include "modules/common/ZParameterRange.h"
#include "params/ZBoundValue.h"
#include "params/ZUnitValues.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/modular/ZModuleType.h"
#include "system/ZFrameworkGlobals.h"

namespace {

constexpr uint8_t kResets = ZParameterBase::kHostMarksOwnerChanged;
constexpr uint8_t kFlag80 = 0x80;
constexpr uint32_t kPanoramaColour = 0xFF007F7D;

// The order and the number of entries both matter: the list parameters name their default by
// index, and DefineParameters passes each array's length to SetItems as a literal (6, 3 and 6), so
// an entry added or removed here needs that number changed too.
const char* const kAttenuationItems[] = {"-6dB / octave",  "-12dB / octave", "-18dB / octave",
                                         "-24dB / octave", "-30dB / octave", "-36dB / octave"};
const char* const kBaseItems[] = {"2", "e", "10"};
const char* const kCoderItems[] = {"Left+Right -> Mono+Stereo", "Mono+Stereo -> Left+Right", "Left+Right -> Mono",
                                   "Left+Right -> Stereo",      "Left+Right -> Left",        "Left+Right -> Right"};

std::unique_ptr<ZNumericValue> Percent(double def) {
  return std::make_unique<ZPercentValue>(ZValueReference(def), 0.0, 1.0);
}
std::unique_ptr<ZNumericValue> Time(double def, double max) {
  return std::make_unique<ZQuarticTimeValue>(ZValueReference(def), 0.0, max);
}

// A panel switch other than "Basic": off, collapsed until its state is
// stored otherwise.
void InitPanel(ZByteSwitchParameter& p, ZTrimTool* owner, const char* name, const char* id, const char* help) {
  p.InitWithDefault(owner, ZString(name), ZString(id), ZString(help), false, 0);
  // The two options are or-ed into those already present, so whatever InitWithDefault has set is
  // kept.
  p.SetSectionOptions(static_cast<uint8_t>(p.SectionOptions() | ZByteSwitchParameter::kKeepsCollapseState |
                                           ZByteSwitchParameter::kCollapsedByDefault));
  p.SetCollapseState(-1);
}

void InitTime(ZTimeParameter& p, ZTrimTool* owner, double max, double def, const char* name, const char* id,
              const ZString& help) {
  ZDefineRange(p, 0.0, max, def, 0.0);
  p.InitContinuous(owner, ZString(name), ZString(id), help);
}

void InitPercent(ZPercentParameter& p, ZTrimTool* owner, double def, const char* name, const char* id,
                 const char* help) {
  ZDefineRange(p, 0.0, 1.0, def, 0.0);
  p.InitContinuous(owner, ZString(name), ZString(id), ZString(help));
}

}  // namespace

// A name's position is its variable index. The constructor fills layout_ in this order and
// ResetForSetup fills each channel's set in the same order, so a formula parsed against layout_
// fits the sets. Slot constants such as kSR index the same order; moving a name means moving its
// constant.
const char* const ZTrimTool::kVariableNames[kVariableCount] = {"x",  "x1", "x2", "x3", "x4", "y1", "y2",
                                                               "y3", "y4", "p1", "p2", "SR", "N"};

// Ranges and defaults are given here to the value objects and again in DefineParameters through
// ZDefineRange; the two agree for each parameter (RMSLength has 0.01 and 1.0 in both), so a change
// to one has to be made in the other. DelaySamples differs: its value object works on the member
// delaySamplesValue_ and gets its range 0..10000 from Init.
ZTrimTool::ZTrimTool(const ZPluginCreationRecord& record)
    : ZAudioPlugin(record),
      Gain(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)),
      PanoramaLaw(ConstructDecibelValue(ZValueReference(6.0), -12.0, 12.0)),
      DCBlockerQuality(Percent(0.5)),
      DelaySamples(std::make_unique<ZIntegerValue>(&delaySamplesValue_)),
      DelayMilliseconds(Time(0.0, 10.0)),
      RMSLength(Time(0.01, 1.0)),
      RMSHold(Time(0.0, 1.0)),
      Attack(Time(0.01, 1.0)),
      Release(Time(0.1, 1.0)),
      Add(std::make_unique<ZBoundValue>(ZValueReference(0.0), -1.0, 1.0, "{0.2}")),
      Exp(Percent(0.0)),
      Log(Percent(0.0)),
      Param1(Percent(0.0)),
      Param2(Percent(0.0)) {
  SetIdentity(ZString("ZTrimTool"), ZString("Tools"));
  MultiParameterCount = 0;
  BindSwitches();
  for (int32_t i = 0; i < kVariableCount; ++i) layout_.Add(ZString(kVariableNames[i]), 0.0);
}

ZTrimTool::~ZTrimTool() = default;

// Ties each switch parameter to its own byte of the module's switch storage. The constructor calls
// this, so the bytes are bound before DefineParameters initialises the switches.
void ZTrimTool::BindSwitches() {
  InvertLeft.BindValue(SwitchByte(kInvertLeft));
  InvertRight.BindValue(SwitchByte(kInvertRight));
  SwapLeftRight.BindValue(SwitchByte(kSwapLeftRight));
  SilencePlaybackOn.BindValue(SwitchByte(kSilencePlaybackOn));
  SilencePlaybackOff.BindValue(SwitchByte(kSilencePlaybackOff));
  SilenceOnline.BindValue(SwitchByte(kSilenceOnline));
  SilenceOffline.BindValue(SwitchByte(kSilenceOffline));
  DCBlocker.BindValue(SwitchByte(kDCBlocker));
  DelayEnabled.BindValue(SwitchByte(kDelayEnabled));
  DelayReportLatency.BindValue(SwitchByte(kDelayReportLatency));
  RMSEnabled.BindValue(SwitchByte(kRMSEnabled));
  EnvelopeEnabled.BindValue(SwitchByte(kEnvelopeEnabled));
  MathEnabled.BindValue(SwitchByte(kMathEnabled));
  ExpressionEnabled.BindValue(SwitchByte(kExpressionEnabled));
  Coder.BindValue(SwitchByte(kCoder));
}

// Runs in three steps: each parameter gets its range and texts, then the host flags are set in one
// loop with exceptions after it, and last the listeners are attached. A parameter added here that
// feeds a cached factor also needs an entry in the flag lists near the end.
void ZTrimTool::DefineParameters() {
  const ZFrameworkGlobals& globals = ZFrameworkGlobals::Instance();
  Basic.Init(this, ZString("Basic"), ZString("Basic"),
             ZString("<name>Basic</name> shows the basic level, balance and polarity settings."), false);

  ZDefineRange(Volume, 0.0, 1.0, 1.0, 0.5);
  Volume.InitContinuous(this, ZString("Volume"), ZString("Volume"),
                        ZString("<name>Volume</name> defines the input volume adjustment, which is an alternative "
                                "to gain with a different range."));
  ZDefineRange(Gain, -24.0, 24.0, 0.0, 0.5);
  Gain.InitContinuous(this, ZString("Gain"), ZString("Gain"),
                      ZString("<name>Input gain</name> defines the input gain."));
  Gain.SetShortName(ZTinyString("Input"));
  ZDefineRange(Panorama, -1.0, 1.0, 0.0, 0.5);
  Panorama.InitContinuous(this, ZString("Panorama"), ZString("panorama"),
                          ZString("<name>Panorama</name> defines the output panorama."));
  ZDefineRange(PanoramaLaw, -12.0, 12.0, 6.0, 0.5);
  PanoramaLaw.InitContinuous(this, ZString("Panorama law"), ZString("panlaw2"), globals.GetNamedText(ZString("P_PanLaw")));
  ZDefineRange(PanoramaLeft, -1.0, 1.0, -1.0, 0.5);
  PanoramaLeft.InitContinuous(this, ZString("Panorama left"), ZString("panoramaleft"),
                              ZString("<name>Panorama left</name> places the left input channel in the stereo field."));
  ZDefineRange(PanoramaRight, -1.0, 1.0, 1.0, 0.5);
  PanoramaRight.InitContinuous(
      this, ZString("Panorama right"), ZString("panoramaright"),
      ZString("<name>Panorama right</name> places the right input channel in the stereo field."));
  ZDefineRange(VolumeLeft, 0.0, 2.0, 1.0, 0.5);
  VolumeLeft.InitContinuous(this, ZString("Volume left"), ZString("VolumeLeft"),
                            ZString("<name>Volume left</name> defines the volume of the left channel."));
  ZDefineRange(VolumeRight, 0.0, 2.0, 1.0, 0.5);
  VolumeRight.InitContinuous(this, ZString("Volume right"), ZString("VolumeRight"),
                             ZString("<name>Volume right</name> defines the volume of the right channel."));
  InvertLeft.InitSwitch(this, ZString("Invert left channel"), ZString("InvertLeft"),
                        ZString("<name>Invert left channel</name> inverts the polarity of the left channel."), false);
  InvertRight.InitSwitch(this, ZString("Invert right channel"), ZString("InvertRight"),
                         ZString("<name>Invert right channel</name> inverts the polarity of the right channel."),
                         false);
  SwapLeftRight.InitSwitch(this, ZString("Swap left and right"), ZString("SwapLeftRight"),
                           ZString("<name>Swap left and right</name> exchanges the left and right channels."), false);
  SilencePlaybackOn.InitSwitch(
      this, ZString("Silence when playback is ON"), ZString("SilencePlaybackOn"),
      ZString("<name>Silence when playback is ON</name> makes the output of the plugin silent while the host "
              "plays."),
      false);
  SilencePlaybackOff.InitSwitch(
      this, ZString("Silence when playback is OFF"), ZString("SilencePlaybackOff"),
      ZString("<name>Silence when playback is OFF</name> makes the output of the plugin silent while the host "
              "is stopped."),
      false);
  SilenceOnline.InitSwitch(
      this, ZString("Silence when REALTIME"), ZString("SilenceOnline"),
      ZString("<name>Silence when REALTIME</name> makes the output of the plugin silent when the playback mode is "
              "'realtime'. Professional hosts do NOT set this flag when rendering the final output in higher than "
              "realtime speed."),
      false);
  SilenceOffline.InitSwitch(
      this, ZString("Silence when OFFLINE"), ZString("SilenceOffline"),
      ZString("<name>Silence when OFFLINE</name> makes the output of the plugin silent when the playback mode is "
              "'offline'. Professional hosts set this flag when rendering the final output in higher than realtime "
              "speed."),
      false);

  InitPanel(DCBlocker, this, "DC blocker", "DCBlocker",
            "<name>DC blocker</name> removes the DC offset (the zero frequency) from the signal.");
  InitPercent(DCBlockerQuality, this, 0.5, "Quality", "DCBlockerQuality",
              "<name>Quality</name> defines the cut-off frequency of the DC blocker filter. There is no difference "
              "in CPU requirements, however higher quality causes a longer filter tail. This means, that after the "
              "audio signal finishes, the filter will decay for a longer time, which may be perceived as "
              "post-ringing.");
  DCBlockerAttenuation.Value().SetItems(kAttenuationItems, 6);
  DCBlockerAttenuation.InitList(this, ZString("Attenuation"), ZString("DCBlockerAttenuation"),
                                ZString("<name>Attenuation</name> defines the steepness of the DC blocker filter."),
                                0);

  InitPanel(DelayEnabled, this, "Delay", "DelayEnabled", "<name>Delay</name> delays the signal.");
  DelaySamples.Init(this, ZString("Samples"), ZString("DelaySamples"),
                    ZString("<name>Samples</name> defines the delay in samples, added to the delay in time."), 0,
                    10000, 0);
  // The value is held in seconds despite the parameter's name: TrimDelaySamples multiplies it by
  // the sampling rate directly, so the maximum of 10.0 stands for ten seconds, not ten
  // milliseconds.
  InitTime(DelayMilliseconds, this, 10.0, 0.0, "Milliseconds", "DelayMilliseconds",
           ZString("<name>Milliseconds</name> defines the delay in time, added to the delay in samples."));
  DelayReportLatency.InitSwitch(
      this, ZString("Report as latency"), ZString("DelayReportLatency"),
      ZString("<name>Report as latency</name> switches the delay into \"negative delay\", which means that the "
              "plugin will not actually perform any kind of delay processing, instead it will report the requested "
              "delay as latency assuming the host will compensate for it by delaying all other tracks, hence in a "
              "way shifting this track forward in time."),
      false);

  InitPanel(RMSEnabled, this, "RMS", "RMSEnabled", "<name>RMS</name> replaces the signal by its RMS level.");
  InitTime(RMSLength, this, 1.0, 0.01, "Length", "RMSLength",
           ZString("<name>Length</name> defines the length of the RMS window."));
  InitTime(RMSHold, this, 1.0, 0.0, "Hold", "RMSHold", globals.GetNamedText(ZString("D_PeakHold")));

  InitPanel(EnvelopeEnabled, this, "Envelope", "EnvelopeEnabled",
            "<name>Envelope</name> replaces the signal by its envelope.");
  InitTime(Attack, this, 1.0, 0.01, "Attack", "Attack", globals.GetNamedText(ZString("D_Attack")));
  InitTime(Release, this, 1.0, 0.1, "Release", "Release", globals.GetNamedText(ZString("D_Release")));

  InitPanel(MathEnabled, this, "Math", "MathEnabled", "<name>Math</name> applies mathematics to every sample.");
  ZDefineRange(Add, -1.0, 1.0, 0.0, 0.5);
  Add.InitContinuous(this, ZString("Add"), ZString("Add"),
                     ZString("<name>Add</name> increases every sample by the specified value. Note that this "
                             "basically adds a DC component."));
  InitPercent(Exp, this, 0.0, "Exp", "Exp",
              "<name>Exp</name> makes every sample y = x ^ base and mixes it with the original value. This "
              "operation inverts logarithm, however please note that these operations can be completely inverted "
              "only for positive input values.");
  InitPercent(Log, this, 0.0, "Log", "Log",
              "<name>Log</name> makes every sample y = log_base(x) and mixes it with the original value. This "
              "operation inverts exponential, however note that these operations can be completely inverted only "
              "for positive input values. Logarithm returns correct values when used for samples above zero only. "
              "For samples lower than or equal to 1E-20, it returns the same value as for 1E-20.");
  Base.Value().SetItems(kBaseItems, 3);
  Base.InitList(this, ZString("Base"), ZString("Base"),
                ZString("<name>Base</name> defines the base of the exponential and the logarithm."), 0);

  InitPanel(ExpressionEnabled, this, "Expression", "ExpressionEnabled",
            "<name>Expression</name> computes every sample with a mathematical expression.");
  ZString help(
      "<name>Expression</name> defines the mathematical expression to use. The expression is calculated on every "
      "sample and the output is limited to a range of -1 ... +1 to avoid problems with invalid formulas. Some "
      "hosts do not let keyboard events pass in which case you may need to edit the formula in a text editor and "
      "then copy & paste it into the plugin. The following variables are provided: <p><value>x</value> equals "
      "the current input sample.<p><value>x1,x2,x3,x4</value> are the previous input samples."
      "<p><value>y1,y2,y3,y4</value> are the previous output samples.<p><value>p1,p2</value> equal parameter "
      "values.<p><value>sr</value> equals the current sampling rate.<p><value>n</value> equals the index of "
      "current sample starting from the initialization.<p><p>");
  // The shared text on expressions goes between the list of variables and the two examples, which
  // is why the help is put together in pieces.
  help.Append(globals.GetNamedText(ZString("F_Expressions")));
  help.Append(ZString(
      "<p><p><example>Example 1: the following expression implements a special case of a biquad filter:<p>0.3*x "
      "+ 0.2*x1 - 0.3*x2 - 0.1*y1 + 0.4*y2</example><p><p><example>Example 2: the following expression "
      "implements a 1000Hz sine wave generator:<p>sin(1000 * 2 * pi * n / sr)</example>"));
  // The default formula returns the current input sample.
  Expression.Init(this, ZString("Expression"), ZString("Expression"), help, ZString("x"));
  InitPercent(Param1, this, 0.0, "Parameter 1", "Param1",
              "<name>Parameter 1</name> defines the variable <value>p1</value> (0..1), which may be used in the "
              "expression.");
  InitPercent(Param2, this, 0.0, "Parameter 2", "Param2",
              "<name>Parameter 2</name> defines the variable <value>p2</value> (0..1), which may be used in the "
              "expression.");

  InitPanel(Coder, this, "Coder", "Coder", "<name>Coder</name> converts between left/right and mid/side.");
  CoderMode.Value().SetItems(kCoderItems, 6);
  CoderMode.InitList(this, ZString("Mode"), ZString("CoderMode"),
                     ZString("<name>Mode</name> defines type of the encoding to perform. It lets you convert the "
                             "input into mid/side representation, so that you can use it in other plugins for "
                             "example. It also lets you audition the mid, side, left or right channels."),
                     0);

  // Only the stages that cache coefficients reset the module; the others
  // read their parameters every block.
  ZParameterBase* const keepBoth[] = {&Basic, &RMSHold, &Attack, &Release, &MathEnabled, &Expression, &Coder};
  // These get kResets alone, while the parameters of keepBoth get kResets and kFlag80. RMSLength,
  // for example, feeds the factors that ResetProcessing caches, and so do RMSHold, Attack and
  // Release from the other list.
  ZParameterBase* const keepReset[] = {&RMSEnabled, &RMSLength, &EnvelopeEnabled, &ExpressionEnabled};
  for (ZParameterBase* p : OwnParameters()) {
    bool reset = false, flag80 = false;
    for (ZParameterBase* k : keepBoth) flag80 = flag80 || k == p;
    // Starting from flag80 makes membership of keepBoth imply the reset flag as well. Attack ends
    // with both flags, RMSLength with kResets only and Gain with neither; the two calls below pass
    // false for the last case, which turns off a flag set earlier.
    reset = flag80;
    for (ZParameterBase* k : keepReset) reset = reset || k == p;
    p->ChangeHostFlag(kResets, reset);
    p->ChangeHostFlag(kFlag80, flag80);
  }
  // This has to follow the loop: PanoramaLaw is in neither list, so the loop has just turned its
  // kFlag80 off.
  PanoramaLaw.ChangeHostFlag(kFlag80 | ZParameterBase::kHostFineRamp, true);
  DelayMilliseconds.ChangeHostFlag(ZParameterBase::kHostFineRamp, true);
  for (ZParameter* p : {static_cast<ZParameter*>(&Panorama), static_cast<ZParameter*>(&PanoramaLaw),
                        static_cast<ZParameter*>(&PanoramaLeft), static_cast<ZParameter*>(&PanoramaRight)})
    p->SetColour(kPanoramaColour);

  // All four enter the delay's length or decide whether it is performed or reported, so a change
  // to one of them can alter both the latency and the room the lines need. DelayValueChanged
  // handles both.
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&DelayEnabled), static_cast<ZParameterBase*>(&DelaySamples),
                            static_cast<ZParameterBase*>(&DelayMilliseconds),
                            static_cast<ZParameterBase*>(&DelayReportLatency)})
  {
    p->OnProcessingValue.AddListener(this, &ZTrimTool::DelayValueChanged);
    p->OnChange.AddListener(this, &ZTrimTool::DelaySettingChanged);
  }
  Expression.OnChange.AddListener(this, &ZTrimTool::ExpressionChanged);
  ZAudioPlugin::DefineParameters();
}

namespace {

// Total delay in samples, never negative. The argument called milliseconds is in seconds: at a
// rate of 48000, a time of 0.01 and 32 samples give 480 + 32 = 512. The time part is rounded
// before the samples are added. The sum stays a double until it is capped at 2147483647, because
// converting a larger double to int32_t is undefined; a NaN fails the comparison and gives 0.
int32_t TrimDelaySamples(double rate, double milliseconds, int32_t samples) {
  const double total = std::nearbyint(rate * milliseconds) + samples;
  return total > 0.0 ? static_cast<int32_t>(std::min(total, 2147483647.0)) : 0;
}

}  // namespace

// Takes the time from the parameter's processing value, where TargetDelay takes it from the value
// of its part. The two can differ, so the functions that size the storage take the larger one.
int32_t ZTrimTool::RequestedDelay() const {
  return TrimDelaySamples(ProcessingRate(), DelayMilliseconds.Processing(), DelaySamples.Get());
}

int32_t ZTrimTool::TargetDelay() const {
  return TrimDelaySamples(ProcessingRate(), DelayMilliseconds.Part().Value(), DelaySamples.Get());
}

// The base class goes first, then everything kept per channel is sized to at least one channel.
// The delay storage is settled before GrowDelayLines sets the lengths, so that setting a length
// finds its room already there. The filter, RMS and envelope states all start from zero, and the
// formula is compiled last, once the variable sets stand ready.
void ZTrimTool::ResetForSetup() {
  ZAudioPlugin::ResetForSetup();
  const size_t m = static_cast<size_t>(std::max(ChannelCount, 1));
  ReserveDelayLines();
  GrowDelayLines();
  dcBlockers_.assign(m, ZDCBlockerState{});
  rmsStates_.assign(m, 0.0);
  envelopeStates_.assign(m, 0.0);
  // Sets of the same count that hold just the named variables keep their
  // names and storage (a load sets the module up again); their values start
  // at 0 as a new set's do.
  const bool keepSets = varSets_.size() == m && std::all_of(varSets_.begin(), varSets_.end(), [](const VariableSet& c) {
                          return c.set != nullptr && c.set->NameCount() == kVariableCount &&
                                 c.set->ValueCount() == kVariableCount;
                        });
  if (keepSets) {
    // Only the values are cleared. The storage does not move, so the slot pointers taken when the
    // set was built still point at their variables.
    for (VariableSet& c : varSets_) std::fill(c.set->Values(), c.set->Values() + kVariableCount, 0.0);
  } else {
    varSets_.clear();
    varSets_.resize(m);
    for (VariableSet& c : varSets_) {
      c.set = std::make_unique<ZExpressionVariables>();
      // Room for every variable first, so that the slots kept stay where the
      // adds put them.
      c.set->ReserveValues(kVariableCount);
      // Each slot keeps the address of its variable's value, so a variable can be written without
      // a search by name.
      for (int32_t i = 0; i < kVariableCount; ++i) c.slot[i] = c.set->Add(ZString(kVariableNames[i]), 0.0);
    }
  }
  // Needed on both paths: the fill above has cleared the rate in kept sets, and new sets were
  // given 0.
  for (VariableSet& c : varSets_) *c.slot[kSR] = ProcessingRate();
  CompileExpression(true);  // the set-up holds the processing lock
}

namespace {

// Factor of a one-pole smoother that falls to 1/e, about 37 %, after the given time. For 0.01 s at
// 48000, t is 480 and the factor exp(-1/480), about 0.9979. A time of zero would divide by zero,
// so it gives 0 instead: nothing of the old value is kept and the smoother follows at once.
double Coefficient(double seconds, double rate) {
  const double t = seconds * rate;
  return std::fabs(t) < 1e-10 ? 0.0 : std::exp(-1.0 / t);
}

}  // namespace

// Caches the factors so that the exponentials are not computed per sample. They depend on the rate
// as well as on the times, so a change of either needs this call again. The running states are
// left as they are; ResetForSetup is what clears them.
void ZTrimTool::ResetProcessing() {
  const double rate = ProcessingRate();
  rmsOld_ = Coefficient(RMSLength.Processing(), rate);
  // The two weights add up to 1, so a constant level passes through the average unchanged. A zero
  // RMSLength gives 0 and 1, which is no averaging.
  rmsNew_ = 1.0 - rmsOld_;
  rmsHold_ = Coefficient(RMSHold.Processing(), rate);
  attack_ = Coefficient(Attack.Processing(), rate);
  release_ = Coefficient(Release.Processing(), rate);
}

// Parses the current text into a new tree and swaps it in. Parsing comes before any lock is taken
// here. A text that does not parse yields a null tree, which replaces the previous formula rather
// than leaving it running. lockHeld must be true only when the caller already holds the processing
// lock.
void ZTrimTool::CompileExpression(bool lockHeld) {
  std::unique_ptr<ZExpressionNode> tree;
  try {
    tree = ZParseExpression(Expression.Text(), layout_);
  } catch (const ZException&) {
    tree.reset();  // the stage stays off
  }
  if (lockHeld) {
    // After the swap tree owns the old formula, which is deleted on return, still under the
    // caller's lock.
    std::swap(expression_, tree);
    return;
  }
  {
    // The lock covers just the exchange of two pointers, so processing never waits for the parser
    // or for a deletion.
    ZLockRefGuard processing(ProcessingLock());
    std::swap(expression_, tree);
  }
  // The old tree is deleted here, after the lock is left.
}

// Gives all lines the same length, which GetPluginTailSize relies on when it reads the first line
// alone. With the delay off, reported as latency or zero, the lines are left untouched.
void ZTrimTool::GrowDelayLines() {
  if (!DelayEnabled.IsOn() || DelayReportLatency.IsOn()) return;
  const int32_t d = RequestedDelay();
  if (d <= 0) return;
  for (int32_t c = 0; c < delays_.Count(); ++c) delays_[c].SetLength(d);
}

// The upper bound over the whole parameter range, whatever the switches say. At a rate of 48000
// that is 10 s and 10000 samples: 480000 + 10000 = 490000.
int32_t ZTrimTool::LongestDelay() const {
  return TrimDelaySamples(ProcessingRate(), DelayMilliseconds.Part().Max(), DelaySamples.Value().Max());
}

// Room for the settings as they stand now. A delay that is off or reported as latency needs no
// line, hence 0.
int32_t ZTrimTool::DelayRoomNeeded() const {
  if (!DelayEnabled.IsOn() || DelayReportLatency.IsOn()) return 0;
  return std::max(RequestedDelay(), TargetDelay());
}

// Room for the settings the parameters may still come to, not just the present ones. It is 0 if
// DelayEnabled cannot reach its on half or DelayReportLatency cannot leave it. A delay that is off
// now but can be switched on therefore still gets its room.
int32_t ZTrimTool::DelayRoomReached() {
  if (ParameterReach(DelayEnabled).hi < 0.5 || ParameterReach(DelayReportLatency).lo >= 0.5) return 0;
  // The reach is in normalized units, so the upper ends are converted to seconds and samples
  // first. Taking both upper ends together covers every combination of the two.
  const double seconds = DelayMilliseconds.Part().FromNormalized(ParameterReach(DelayMilliseconds).hi);
  const double samples = DelaySamples.Value().FromNormalized(ParameterReach(DelaySamples).hi);
  const int32_t reached = TrimDelaySamples(ProcessingRate(), seconds, static_cast<int32_t>(std::nearbyint(samples)));
  // The present delays are included so that the result is never below what DelayRoomNeeded would
  // return.
  return std::max({RequestedDelay(), TargetDelay(), reached});
}

// Lines of the same count keep storage of the room this set-up gives them
// (a set-up again at the same settings neither frees nor allocates); any
// other room is made afresh, nothing copied (the lines start again).
void ZTrimTool::ReserveDelayLines() {
  roomOffer_.Restart([this] {
    const int32_t m = std::max(ChannelCount, 1);
    if (delays_.Count() != m) {
      delays_.Free();
      delays_.SetCount(m);
    }
    const int32_t need = DelayRoomReached();
    // The comparison below uses the capacity that TargetCapacity derives from need, not need
    // itself, because a line may hold more than was asked for. Comparing with need would release
    // and allocate again at every set-up. With need 0 the room is 0 too, so lines that still hold
    // storage give it up and none is reserved.
    const int32_t room = need > 0 ? zarray::TargetCapacity(need, 0) : 0;
    for (int32_t c = 0; c < delays_.Count(); ++c) {
      if (delays_[c].Capacity() != room) delays_[c].Release();
      // Kept storage still holds samples from before, so each line is restarted whether or not it
      // was released.
      delays_[c].Restart();
      if (need > 0) delays_[c].Reserve(need);
    }
    return room;
  });
}

// Cost where it grows: one allocation per line, off the audio thread;
// for the reach, the walks of ParameterReach first.
void ZTrimTool::GrowDelayRoom(bool reach) {
  // When growth is not allowed at this moment the call ends without noting the request, so a later
  // call has to ask again. With reach true the room covers settings the parameters may come to,
  // with false only the present ones.
  if (!MayGrowStorageNow()) return;
  roomOffer_.GrowFor(reach ? DelayRoomReached() : DelayRoomNeeded(), [this] { return delays_.Count(); });
}

// Parameters are told apart by address. The four tested are exactly those DelayRoomReached reads,
// so a parameter added there must be added here, or its wider reach would not enlarge the lines.
void ZTrimTool::ReachMayHaveGrown(const ZParameterBase& parameter) {
  if (&parameter == &DelayEnabled || &parameter == &DelaySamples || &parameter == &DelayMilliseconds ||
      &parameter == &DelayReportLatency)
    GrowDelayRoom(true);
}

// The host hears of the new latency a quarter second of samples later, on
// the processing thread; a delay that needs more room gets it.
void ZTrimTool::DelayValueChanged(ZParameterEventPayload*) {
  // Raised for every value change of the four parameters, also while the delay is performed and
  // the reported latency stays 0.
  ZPluginEventPayload payload{nullptr, this, nullptr, this};
  OnLatencyChanged.ExecuteImmediately(&payload);
  GrowDelayRoom(false);
}

// Nonzero only when the delay is both on and reported. GrowDelayLines returns early in just that
// case, so a delay is either announced here or given to the lines. It uses the processing value,
// as the lines' length does.
int32_t ZTrimTool::GetPluginLatency() const {
  if (!DelayEnabled.IsOn() || !DelayReportLatency.IsOn()) return 0;
  return RequestedDelay();
}

// Number of samples the output may go on after the input ends. An active formula returns -1 in
// place of a count, since it may read its own previous outputs or the sample index and so has no
// known end. For the other stages the tails are added up, and the sum is capped before the
// conversion to int32_t.
int32_t ZTrimTool::GetPluginTailSize() const {
  if (ExpressionEnabled.IsOn() && expression_ != nullptr) return -1;
  const double rate = ProcessingRate();
  double tail = 0.0;
  // Reads the length the lines really have, not the requested one. The count is tested because
  // there are no lines before the first set-up.
  if (DelayEnabled.IsOn() && delays_.Count() > 0) tail += delays_[0].Length();
  if (DCBlocker.IsOn()) tail += 1024.0;
  // Four times the stage's times: after four time constants a one-pole smoother is down to e^-4,
  // about 2 %. With a hold of 0, a length of 0.01 s and a rate of 48000 this adds 1920 samples.
  if (RMSEnabled.IsOn()) tail += std::trunc((RMSHold.Processing() + RMSLength.Processing()) * rate * 4.0);
  if (EnvelopeEnabled.IsOn()) tail += std::trunc((Release.Processing() + Attack.Processing()) * rate * 4.0);
  return static_cast<int32_t>(std::min(tail, 2147483647.0));
}

// Describes the module for registration. The type carries the address of Create, so an instance
// can be made from the type alone.
ZModuleType ZTrimTool::Type() {
  return ZModuleType(ZString("TrimTool"), ZString("TrimTool"), ZString(), ZString("Utility"), &ZTrimTool::Create,
                     ZString(), 1, 1, 0);
}

// Passes the name "TrimTool" that Type also gives, so the two must be changed together.
// Lightweight is set once construction is complete, and the caller owns the result.
std::unique_ptr<ZAudioPlugin> ZTrimTool::Create(const ZPluginDescription& description) {
  auto module = std::make_unique<ZTrimTool>(ZPluginCreationRecord{description.Module(), ZString("TrimTool"), ZString()});
  module->Lightweight = true;
  return module;
}
