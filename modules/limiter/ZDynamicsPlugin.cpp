/*
 * Runs a limiter stage: an engine applies the transfer curve with look-ahead, then comes optional
 * saturation and, outside the band products, a ceiling. ResetForSetup gives the channel states
 * their storage, ResetProcessing turns parameters into engine settings, and Process handles each
 * block, for the module's own state as well as for voices. Which parameters exist and how they are
 * read hangs on relative_, decided in DefineParameters. Look-ahead storage grows through
 * roomOffer_: GrowLookAheadRoom offers longer lines, and TakeLookAheadRoom fits them at a block or
 * a reset. The graph pointer Meters is shared with the editor under the meter lock.
 */
#include "modules/limiter/ZDynamicsPlugin.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZKeywordTable.h"
#include "core/ZValueText.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "gui/ZTimeGraph.h"
#include "modules/common/ZParameterRange.h"
#include "modules/limiter/ZDynamicsGainSource.h"
#include "params/ZBoundValue.h"
#include "plugin/ZPluginDescription.h"
#include "plugin/ZPluginEvents.h"
#include "plugin/modular/ZModuleType.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreValues.h"
#include "system/ZFrameworkGlobals.h"

namespace {

constexpr int32_t kMaxChannels = ZDynamicsEngine::kMaxChannels;
const ZHashedName kTrueHoldKey("TrueHold");
const ZHashedName kAttackModeKey("AttackMode");
const ZHashedName kReleaseModeKey("ReleaseMode");

ZString Named(const char* name) { return ZFrameworkGlobals::Instance().GetNamedText(ZString(name)); }

// A mode stored by name: a known name gives its index, another name
// `unknown`, a missing key `missing`.
void StoreMode(const ZStoreContext& context, const ZHashedName& key, int32_t& mode, int32_t missing,
               int32_t unknown) {
  // One routine for both directions. Saving clamps the index first, so a mode outside the table is
  // still written as one of its names.
  const ZKeywordTable& names = ZDynamicsSettings::CurveModeNames();
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    node.SetAttribute(key, ZVariant(ZString(names.Word(std::clamp(mode, 0, names.Count() - 1)))));
    return;
  }
  // Missing and unknown are told apart because a caller may want different modes for a node
  // without the key and for a name the table lacks.
  mode = node.HasAttribute(key) ? names.FindOr(node.GetAttributeText(key, ZString()), unknown) : missing;
}

bool IsEmptyNode(const ZDataNode& node) { return node.Attributes().Count() == 0 && node.SubItems().Count() == 0; }

// A sub-item stored by `store`, removed again when it ends up empty.
template <typename F>
void StoreSubItem(const ZStoreContext& context, const char* name, F&& store) {
  // The sub-item is provided before `store` runs, in either direction, so the emptiness test
  // afterwards is what keeps blank entries out of the node.
  ZDataNode* sub = context.node->ProvideSubItem(ZString(name));
  store(context.Nested(sub));
  if (IsEmptyNode(*sub)) sub->RemoveAndDelete();
}

}  // namespace

// Brings the state to the given number of channels and starts every one of them afresh, those that
// existed before included. The states are owned by `states`; `pointers` is the plain array the
// engine takes and has to be refilled whenever the owners change.
void ZDynamicsVoiceState::SetChannelCount(ZDynamicsEngine& engine, int32_t channels) {
  channels = std::clamp(channels, 0, kMaxChannels);
  while (static_cast<int32_t>(states.size()) < channels) states.push_back(std::make_unique<ZDynamicsEngineState>());
  // The loop above has already made enough states, so this resize can only drop surplus ones.
  // Growing by resize instead would leave null entries for the engine.
  states.resize(static_cast<size_t>(channels));
  pointers.resize(static_cast<size_t>(channels));
  for (int32_t c = 0; c < channels; ++c) {
    pointers[static_cast<size_t>(c)] = states[static_cast<size_t>(c)].get();
    engine.Reset(*pointers[static_cast<size_t>(c)]);
    engine.ConfigureState(*pointers[static_cast<size_t>(c)]);
  }
  shaperStates.assign(static_cast<size_t>(channels), WaveshaperChannelState{});
}

ZDynamicsPlugin::ZDynamicsPlugin(const ZPluginCreationRecord& record)
    : ZAudioPlugin(record),
      Threshold(ConstructDecibelValue(ZValueReference(0.0), -12.0, 12.0)),
      OutputGain(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)),
      Gain(ConstructDecibelValue(ZValueReference(0.0), -24.0, 24.0)),
      Ceiling(ConstructDecibelValue(ZValueReference(0.0), -24.0, 0.0)) {
  OwnState.waveshaper.SetType(0, 0.0, true);
  SetIdentity(ZString("ZCeilingStage"), ZString("Dynamics"), ZString("ZDynamicsCeiling"),
              ZString("ZDynamicsCeiling"));
  ClassId = ZString("ZCeilingStageX");
  CeilingEnabled = true;
  OutputCeiling = 1.0;
  ReportsGainReduction = true;
  ReportsLevelDetector = true;
  // The curve's three points, rewritten by every reset.
  for (ZEnvelope* e : {&settings_.transferA, &settings_.transferB})
    for (int32_t i = 0; i < 3; ++i) e->AddPoint(ZEnvelopePoint(0.0, 0.0, 0.0));
}

ZDynamicsPlugin::~ZDynamicsPlugin() = default;

void ZDynamicsPlugin::DefineParameters() {
  // Inside these two products the module works on a band with a relative threshold and an output
  // gain. Elsewhere it has an input gain, a ceiling, an absolute threshold and a full saturation
  // panel. ResetProcessing and Process branch on the same flag, so a parameter belonging to one
  // side must not be relied on in the other.
  relative_ = IsInsideProduct(ZString("ZCeilingStageMB")) || IsInsideProduct(ZString("ZLoudnessPusher"));
  meterDisplay_ = ModuleMeterOption && !VoiceInstance;
  TrueHold = true;
  AttackMode = ZDynamicsSettings::kFast;
  ReleaseMode = ZDynamicsSettings::kFast;
  Engine.InitSideChain(this);

  if (relative_) {
    ZDefineRange(Threshold, -12.0, 12.0, 0.0, 0.5);
    Threshold.InitContinuous(
        this, ZString("Threshold"), ZString("threshold"),
        ZString("<name>Threshold</name> determines the relative threshold of the band. Increase the value to limit "
                "the band less and vice versa. Please note that the processor performs additional processing and "
                "the real threshold value may be different."));
    ZDefineRange(OutputGain, -24.0, 24.0, 0.0, 0.5);
    OutputGain.InitContinuous(
        this, ZString("Output gain"), ZString("outputgain"),
        ZString("<name>Output gain</name> defines the gain applied to the output signal. If you set the ratio to "
                "1:1 and custom shape is disabled, then the plug-in works simply as a fast gain processor."));
    OutputGain.SetShortName(ZTinyString("Output"));
  } else {
    ZDefineRange(Gain, -24.0, 24.0, 0.0, 0.5);
    Gain.InitContinuous(
        this, ZString("Input gain"), ZString("gain"),
        ZString("<name>Input gain</name> defines gain applied to the incoming signal. If you set the ratio to 1:1 "
                "and custom shape is disabled, then the plug-in works simply as a fast gain processor."));
    Gain.SetShortName(ZTinyString("Input"));
    // The range ends at 0 dB, so the ceiling can lower the output but not raise it.
    ZDefineRange(Ceiling, -24.0, 0.0, 0.0, 1.0);
    Ceiling.InitContinuous(this, ZString("Ceiling"), ZString("ceiling"),
                           ZString("<name>Ceiling</name> defines gain applied to the output signal after the "
                                   "saturation. Therefore this defines the maximum level that the output can reach."));
    // This is not the linear level itself: ResetProcessing squares it, so 0.5 stands for a
    // threshold of 0.25, about -12 dB, and the lowest 0.01 for 0.0001, or -80 dB.
    ZDefineRange(Threshold1, 0.01, 1.0, 1.0, 1.0);
    Threshold1.InitContinuous(
        this, ZString("Threshold"), ZString("threshold1"),
        ZString("<name>Threshold</name> determines the minimal signal level above which the effect is applied."));
  }
  ZDefineRange(KneeSize, 0.0, 1.0, 1.0, 0.0);
  KneeSize.InitContinuous(this, ZString("Knee size"), ZString("kneesize1"),
                          ZString("<name>Knee size</name> defines size of the knee."));
  Advanced.Init(this, ZString("Advanced"), ZString("Advanced"),
                ZString("<name>Advanced panel</name> contains more advanced parameters defining how the plug-in "
                        "determines the level of the source signal, dynamic shape transformation etc."),
                false);
  ZDefineRange(Attack, 0.0, 0.1, 0.0, 0.0);
  Attack.InitContinuous(this, ZString("Attack"), ZString("attack"), Named("D_Attack"));
  ZDefineRange(Release, 0.001, 0.5, 0.001, 0.0);
  Release.InitContinuous(this, ZString("Release"), ZString("release"), Named("D_Release"));
  ZDefineRange(PeakHold, 0.0, 0.05, 0.0, 0.0);
  PeakHold.InitContinuous(this, ZString("Peak hold"), ZString("peakhold"), Named("D_PeakHold"));
  ZDefineRange(LookAheadRatio, 0.0, 4.0, 1.0, 0.0);
  LookAheadRatio.InitContinuous(this, ZString("Look-ahead"), ZString("LookAheadRatio"), Named("D_LookAhead"));
  LookAheadRatio.ChangeHostFlag(ZParameterBase::kHostStepped, true);
  static const char* const kShapeModes[] = {"Linear", "Squared", "Logarithmic"};
  // The chosen index goes to the engine unchanged as curveDomain, so the order of the names is
  // part of the behaviour.
  ShapeMode.InitList(this, ZString("Mode"), ZString("shapemode"), Named("D_ShapeMode"), 0);
  ShapeMode.Value().SetItems(kShapeModes, 3);
  static const char* const kCharacters[] = {"Crisp", "Clean"};
  Character.InitList(this, ZString("Character"), ZString("character"),
                     ZString("<name>Character</name> defines the sound character. <value>Crisp</value> provides "
                             "sharper results with some amount of saturation. <value>Clean</value> usually "
                             "provides more transparent results."),
                     0);
  // Index 1 makes ResetProcessing clear the kCenteredZone flag on the curve's corner point; index
  // 0 leaves it set.
  Character.Value().SetItems(kCharacters, 2);
  if (relative_) {
    ZDefineRange(Saturation, 0.0, 1.0, 0.0, 0.0);
    Saturation.InitContinuous(
        this, ZString("Saturation"), ZString("saturation"),
        ZString("<name>Saturation</name> controls the amount of saturation performed after the limiting.Saturation "
                "can smooth out the result adding some higher harmonics and can generally increase the overall "
                "loudness even more, however it distorts the signal too."));
  } else {
    SaturationPanel.Init(
        this, ZString("Saturation"), ZString("Saturation"),
        ZString("<name>Saturation panel</name> contains parameters of the saturation processor performed after the "
                "limiting.Saturation can smoothen the result adding some higher harmonics and generally increase "
                "the overall loudness even more, however it distorts the signal too."),
        false);
    ZDefineRange(Saturation, 0.0, 1.0, 0.0, 0.0);
    Saturation.InitContinuous(
        this, ZString("Dry/Wet"), ZString("saturation"),
        ZString("<name>Dry/wet</name> defines the ratio between dry and saturated signal."));
    ZDefineRange(SaturationThreshold, 1e-40, 1.0, 1e-40, 0.0);
    SaturationThreshold.InitContinuous(this, ZString("Threshold"), ZString("saturationthreshold"),
                                       ZString("<name>Threshold</name> determines the minimal signal level above "
                                               "which the saturation starts to apply."));
    static const char* const kModes[] = {"Soft 1", "Soft 2", "Soft 3", "Soft 4", "Clip 1",
                                         "Clip 2", "Clip 3", "Folder 1", "Folder 2"};
    SaturationMode.InitList(this, ZString("Mode"), ZString("saturationmode"),
                            ZString("<name>Mode</name> defines the saturation shape. Generally the later modes are "
                                    "more \"crunchy\"."),
                            0);
    // The index is handed straight to the waveshaper's SetType, so reordering these names would
    // change which shape each one selects.
    SaturationMode.Value().SetItems(kModes, 9);
  }
  // Starting the ramp memory at the current value keeps the first block from fading the saturation
  // in.
  lastSaturation_ = Saturation.Processing();
  // These three values make up the look-ahead formula. Another parameter that enters it would need
  // the same two listeners, and a place in ReachMayHaveGrown.
  for (ZParameterBase* p : {static_cast<ZParameterBase*>(&Attack), static_cast<ZParameterBase*>(&PeakHold),
                            static_cast<ZParameterBase*>(&LookAheadRatio)}) {
    p->OnProcessingValue.AddListener(this, &ZDynamicsPlugin::LatencyParameterChanged);
    p->OnChange.AddListener(this, &ZDynamicsPlugin::LookAheadSettingChanged);
  }
  ZAudioPlugin::DefineParameters();
}

// The look-ahead is the latency: the host hears of it a quarter of a second
// of audio later. A longer one gets its room.
void ZDynamicsPlugin::LatencyParameterChanged(ZParameterEventPayload*) {
  ZPluginEventPayload payload{nullptr, this, nullptr, this};
  OnLatencyChanged.ExecuteImmediately(&payload);
  // Asks for room for the present settings, not for everything modulation could reach;
  // ReachMayHaveGrown covers that larger case.
  GrowLookAheadRoom(false);
}

// The longer of attack and peak hold, scaled by the ratio and rounded to whole samples. With an
// attack of 0.01 s, a hold of 0.005 s, a ratio of 1 and 48000 Hz this is 480 samples. The two
// times are not added.
int32_t ZDynamicsPlugin::LookAheadSamples() const {
  const double samples =
      std::nearbyint(std::max(Attack.Processing(), PeakHold.Processing()) * LookAheadRatio.Processing() *
                     ProcessingRate());
  // Clamped before the cast, since converting a double beyond the integer range is undefined. A
  // NaN fails the comparison and gives 0.
  return samples > 0.0 ? static_cast<int32_t>(std::min(samples, 2147483647.0)) : 0;
}

namespace {

// The formula of LookAheadSamples for values handed in, so that the room can be worked out for
// settings that are not being processed yet. The two must stay in step, or the storage would be
// sized for another length than the one used.
int32_t LookAheadOf(double attack, double hold, double ratio, double rate) {
  const double s = std::nearbyint(std::max(attack, hold) * ratio * rate);
  return s > 0.0 ? static_cast<int32_t>(std::min(s, 2147483647.0)) : 0;
}

}  // namespace

// Takes the larger of the look-ahead at the processing values and the one at the parameters' own
// values. If processing still stands at 240 samples and the parameters ask for 480, the room is
// 480.
int32_t ZDynamicsPlugin::LookAheadRoomNeeded() const {
  const int32_t ends =
      LookAheadOf(Attack.Part().Value(), PeakHold.Part().Value(), LookAheadRatio.Part().Value(), ProcessingRate());
  return std::max(LookAheadSamples(), ends);
}

// Combines the upper ends that the three parameters can reach. At full reach and 48000 Hz that is
// max(0.1, 0.05) * 4 * 48000 = 19200 samples. The needed room is the lower bound, so the result
// covers the present settings too.
int32_t ZDynamicsPlugin::LookAheadRoomReached() {
  const int32_t reached = LookAheadOf(Attack.Part().FromNormalized(ParameterReach(Attack).hi),
                                      PeakHold.Part().FromNormalized(ParameterReach(PeakHold).hi),
                                      LookAheadRatio.Part().FromNormalized(ParameterReach(LookAheadRatio).hi),
                                      ProcessingRate());
  return std::max(LookAheadRoomNeeded(), reached);
}

void ZDynamicsPlugin::GrowLookAheadRoom(bool reach) {
  // When storage may not grow at this moment the request is simply dropped; Process goes on with
  // the delay that fits the existing lines.
  if (!MayGrowStorageNow()) return;
  roomOffer_.GrowFor(reach ? LookAheadRoomReached() : LookAheadRoomNeeded(), [this] { return OwnState.ChannelCount(); });
}

void ZDynamicsPlugin::ReachMayHaveGrown(const ZParameterBase& parameter) {
  // Compared by address, so the parameter must be this module's own object. Other parameters do
  // not influence the look-ahead and are ignored.
  if (&parameter == &Attack || &parameter == &PeakHold || &parameter == &LookAheadRatio) GrowLookAheadRoom(true);
}

// Moves offered storage into the channels' look-ahead lines and tells whether there was any.
// ProcessBasicPlugin uses the answer to decide on a reset, while ResetProcessing ignores it
// because it is setting the delay anyway.
bool ZDynamicsPlugin::TakeLookAheadRoom() {
  return roomOffer_.Take([this](int32_t c, ZAlignedArray<float>& room) {
    // The offer was made for the channel count of its time, so a channel that is gone by now is
    // skipped.
    if (c < OwnState.ChannelCount()) OwnState.pointers[static_cast<size_t>(c)]->lookAhead.AdoptStorage(room);
  });
}

// Prepares everything that depends on rate, channel count or block size, so that the blocks
// afterwards can work within storage that already exists. The base set-up goes first, and the
// curve and gain settings are left to ResetProcessing.
void ZDynamicsPlugin::ResetForSetup() {
  ZAudioPlugin::ResetForSetup();
  Engine.SetSideChainSampleRate(ProcessingRate());
  Engine.keepGain = true;
  Engine.updateLock = nullptr;
  // The look-ahead lines' storage for the look-ahead the settings ask for
  // (at least the one sample the engine keeps at a look-ahead of 0), so
  // that a reset on the audio thread only shortens them or grows them
  // within it; a longer one grows them off the audio thread. The lines
  // start again from nothing: the processing reset that follows every
  // set-up sets them to this look-ahead, and SetLength zeroes the samples
  // it takes. Storage of the same room stays; any other is made afresh.
  roomOffer_.Restart([this] {
    OwnState.SetChannelCount(Engine, ChannelCount);
    // Sized for the reach of the parameters rather than their present values, so that modulation
    // up to its upper end finds the room already there.
    const int32_t need = std::max(LookAheadRoomReached(), 1);
    const int32_t room = zarray::TargetCapacity(need, 0);
    for (ZDynamicsEngineState* state : OwnState.pointers) {
      // Lines of another capacity are released before Reserve. Otherwise a larger buffer from an
      // earlier set-up would stay and its capacity would differ from the room returned to the
      // offer.
      if (state->lookAhead.Capacity() != room) state->lookAhead.Release();
      state->lookAhead.Restart();
      state->lookAhead.Reserve(need);
    }
    return room;
  });
  // The engine's scratch and meter buffers sized for the longest block a
  // container hands down, so no block grows them.
  const int32_t block = std::max(EffectiveMaxBlockSize, std::max(HostMaxBlockSize, 1024));
  // The block is the largest of the two known limits and 1024: limits of 256 and 512 still reserve
  // for 1024 samples.
  Engine.Reserve(block, ChannelCount);
  for (ZDynamicsEngineState* state : OwnState.pointers) ZDynamicsGainStage::ReserveState(state->detector, block);
  if (meterDisplay_) {
    // The editor attaches and detaches the graph under the meter lock; the
    // set-up reads the pointer under it too (the lock is recursive, so the
    // graph's own Update takes it again).
    LockMeters();
    if (Meters != nullptr) {
      Meters->SetWidth(ChannelCount, ProcessingRate());
      Meters->Update();
    }
    UnlockMeters();
  }
}

// Rebuilds settings_ from the parameters' processing values, prepares the engine with it and then
// configures each channel state. It is also run from ProcessBasicPlugin when new look-ahead room
// was taken, so it may execute in the middle of playback.
void ZDynamicsPlugin::ResetProcessing() {
  ZDynamicsSettings& s = settings_;
  s.SetDefaults();
  s.sampleRate = ProcessingRate();
  s.Attack = Attack.Processing();
  s.Release = Release.Processing();
  s.PeakHold = PeakHold.Processing();
  s.TrueHold = TrueHold;
  s.AttackMode = AttackMode;
  s.ReleaseMode = ReleaseMode;
  s.ReleaseTimeMode = ZDynamicsSettings::kManual;
  s.mix = 1.0;
  // Each variant uses one of the two gains and leaves the other at 1. An input gain of 6 dB
  // becomes 10^(6/20), about 1.995.
  s.inputGain = relative_ ? 1.0 : std::pow(10.0, Gain.Processing() / 20.0);
  s.outputGain = relative_ ? std::pow(10.0, OutputGain.Processing() / 20.0) : 1.0;
  s.extraGain = 1.0;
  s.compensation = relative_ ? 0.0 : 1.0;
  s.invert = false;
  s.curveDomain = ShapeMode.Get();
  s.secondCurve = true;
  Engine.staticGain = false;

  double b = 1.0;
  if (relative_) {
    // Decibels are added before the conversion and the optional scale multiplies after it: -6 dB
    // with an offset of 0 gives about 0.501, and a scale of 0.5 brings that to about 0.251.
    b = std::pow(10.0, (Threshold.Processing() + ThresholdOffset) / 20.0);
    if (ThresholdScale != nullptr) b *= *ThresholdScale;
  } else {
    const double v = Threshold1.Processing();
    b = v * v;
  }
  // Kept besides the settings because the band variant's saturation in Process scales its curve to
  // the same threshold.
  threshold_ = b;
  s.Threshold = b;
  // Identity up to the threshold, flat above it; the knee rounds the corner.
  const double knee = KneeSize.Processing();
  for (ZEnvelope* e : {&s.transferA, &s.transferB}) {
    e->MinX = e->MinY = 0.0;
    e->MaxX = e->MaxY = 1.0;
    ZEnvelopePoint& first = e->Point(0);
    first.x = first.y = 0.0;
    first.Flags = ZEnvelopePoint::kDefaultFlags & ~(ZEnvelopePoint::kFixedX | ZEnvelopePoint::kFixedY);
    first.SmoothX1 = first.SmoothX2 = 0.0;
    ZEnvelopePoint& corner = e->Point(1);
    // Equal coordinates put the corner on the identity line, and the last point repeats its
    // height. With b = 0.25 and no knee, an input of 0.1 stays 0.1 and one of 0.8 comes out as
    // 0.25.
    corner.x = corner.y = b;
    corner.SmoothX1 = corner.SmoothX2 = knee;
    corner.Flags = ZEnvelopePoint::kDefaultFlags;
    if (Character.Get() == 1) corner.Flags = static_cast<uint8_t>(corner.Flags & ~ZEnvelopePoint::kCenteredZone);
    ZEnvelopePoint& last = e->Point(2);
    last.x = 1.0;
    last.y = b;
    last.Flags = ZEnvelopePoint::kDefaultFlags | ZEnvelopePoint::kFixedX;
    last.SmoothX1 = last.SmoothX2 = 0.0;
  }
  Engine.linkChannels = 0.0;
  // Offered room has to be taken before the capacity is read below, or a look-ahead that now fits
  // would still be refused.
  TakeLookAheadRoom();
  const int32_t lookAhead = LookAheadSamples();
  const int32_t room = OwnState.ChannelCount() > 0 ? OwnState.pointers[0]->lookAhead.Capacity() : lookAhead;
  // A look-ahead beyond the room is put off and the previous delay stays, cut to the room if need
  // be. With room for 512 samples, a delay of 480 and a request for 960, the delay remains 480
  // until longer lines arrive.
  Engine.lookAheadDelay = lookAhead <= room ? lookAhead : std::min(Engine.lookAheadDelay, room);
  // The engine is prepared first because ConfigureState sets up each channel from the engine's new
  // settings.
  Engine.Prepare(s);
  for (ZDynamicsEngineState* state : OwnState.pointers) Engine.ConfigureState(*state);
}

// Runs one block: engine from inputs to outputs, then saturation and ceiling in place on the
// outputs, then the meter feeds. The caller supplies the state, so the module and its voices share
// this code; `meters` is false for voices, which turns off all feeds.
void ZDynamicsPlugin::Process(ZDynamicsVoiceState& state, float* const* inputs, float* const* outputs, int32_t n,
                              bool meters) {
  // Bounded by the states present and by kMaxChannels, which is also the size of the buffer table
  // for the meters further down.
  const int32_t k = std::min({ChannelCount, state.ChannelCount(), kMaxChannels});
  if (n <= 0 || k <= 0) return;
  // The detector's levels are kept for the level meter only where a block
  // feeds it: asked here with the feed's own test (the feed asks again, so
  // a meter that starts being read meanwhile starts at the next block). A
  // voice's, or a level meter no slot fills, costs no copy of the levels.
  const bool feedsLevel = meters && ReportsLevelDetector && ParentPlugin != nullptr && ParentPlugin->TakesLevelFeed(this);
  // The gains likewise, for the gain-reduction feed that the parent takes
  // now or for the module's own display: a block that feeds neither forms
  // no gain buffers, and its ratios go in one pass over a pair's keys.
  const bool feedsGain =
      meters && ReportsGainReduction && ParentPlugin != nullptr && ParentPlugin->TakesGainReductionFeed(this);
  const bool displays = meters && meterDisplay_ && GainSource != nullptr;
  // Both flags must be set before Engine.Process, because they decide whether the buffers read by
  // the feeds below are formed at all.
  Engine.keepLevel = feedsLevel;
  Engine.keepGain = feedsGain || displays;
  Engine.Process(inputs, outputs, nullptr, n, k, state.pointers.data());

  const double d = Saturation.Processing();
  const double p = lastSaturation_;
  double start = d;
  double step = 0.0;
  // Spreads a changed amount over the block: from 0.2 to 0.6 in 400 samples the step is 0.001. A
  // difference under 1e-10 is not taken over into lastSaturation_, so tiny moves add up until they
  // count.
  if (std::fabs(d - p) >= 1e-10) {
    start = p;
    step = (d - p) / n;
    lastSaturation_ = d;
  }
  // The step is tested as well as the amount, since a block that fades to 0 still has to be shaped
  // on its way down.
  const bool saturate = step != 0.0 || std::fabs(d) >= 1e-10;
  ZWaveshaper& shaper = state.waveshaper;
  if (!relative_) {
    if (saturate) {
      const double s = SaturationThreshold.Processing();
      // The threshold is squared, as the main one is: 0.5 acts at 0.25.
      shaper.SetType(SaturationMode.Get(), s * s, true);
      for (int32_t c = 0; c < k; ++c)
        shaper.ProcessRamped(&state.shaperStates[static_cast<size_t>(c)], outputs[c], outputs[c], n, start, step);
    }
    // The ceiling's pow only when its value moved.
    const double ceilingDb = Ceiling.Processing();
    // Written as a negated equality so that a NaN in the stored value also counts as moved and
    // forces the gain to be worked out.
    if (!(ceilingDb == ceilingDb_)) {
      ceilingDb_ = ceilingDb;
      ceilingGain_ = static_cast<float>(std::min(std::pow(10.0, ceilingDb / 20.0), 1.0));
    }
    const float g = ceilingGain_;
    // Updated with each block, even when the decibel value stood still.
    OutputCeiling = g;
    // Clamped to full scale, then scaled: one pass, as clamp(g x, -g, g).
    // A stereo pair's full-scale clamp in one call.
    const bool scaled = std::fabs(g - 1.0f) >= 1e-10f;
    if (!scaled && k == 2) {
      zkernel::ClampRangePair(outputs[0], outputs[1], n, -1.0f, 1.0f);
    } else {
      // The clamp runs whether or not anything was saturated. With g = 0.5, a sample of 1.4 is
      // scaled to 0.7 and held at 0.5, while 0.6 simply becomes 0.3.
      for (int32_t c = 0; c < k; ++c) {
        if (scaled)
          zkernel::OffsetScaleClamp(outputs[c], outputs[c], n, 0.0f, g, -g, g);
        else
          zkernel::ClampRange(outputs[c], outputs[c], n, -1.0f, 1.0f);
      }
    }
  } else if (saturate) {
    // x -> (1 - a) x + a t f(x / t): the curve scaled to the threshold.
    shaper.SetType(0, 0.0, true);
    // The shaper is set to its full curve because the dry and wet mix is formed in the loop below,
    // where the amount can move with every sample.
    shaper.amount = 1.0f;
    shaper.squareAmount = 0.0f;
    const float t = static_cast<float>(threshold_);
    const float inverse = 1.0f / t;
    for (int32_t c = 0; c < k; ++c) {
      WaveshaperChannelState* ws = &state.shaperStates[static_cast<size_t>(c)];
      float* x = outputs[c];
      // Each channel starts the ramp again from the same value, so all channels receive the same
      // amount at the same sample. For t = 0.5, x = 0.4 and a = 0.25 the result is 0.3 + 0.125 *
      // f(0.8).
      double a = start;
      for (int32_t i = 0; i < n; ++i, a += step) {
        const float af = static_cast<float>(a);
        x[i] = (1.0f - af) * x[i] + af * t * shaper.ProcessSample(ws, x[i] * inverse);
      }
    }
  }

  // The engine may have formed fewer gains than there are channels, and c % m then repeats them:
  // with one gain both sides of a stereo pair read state 0, with two gains four channels read 0,
  // 1, 0, 1. The lower bound of 1 avoids a modulo by zero, the upper bound k keeps the index
  // within the states.
  const int32_t m = std::max(1, std::min(Engine.gainChannels, k));
  const float* buffers[kMaxChannels];
  if (feedsLevel) {
    for (int32_t c = 0; c < k; ++c) buffers[c] = state.pointers[static_cast<size_t>(c % m)]->detector.levelBuffer.Data();
    FeedLevelMeter(this, buffers, n, k);
  }
  // Without keepGain no gain buffers were formed for this block, so they must not be read.
  if (!Engine.keepGain) return;
  // The pointer table is reused, which is why the level feed has to come before this point.
  for (int32_t c = 0; c < k; ++c) buffers[c] = state.pointers[static_cast<size_t>(c % m)]->detector.gainBuffer.Data();
  // The pointer is read only while the lock is held: the editor detaches
  // the graph under it.
  if (displays && TryLockMeters()) {
    if (Meters != nullptr) {
      // The history source decides when there is one, otherwise the graph item. With neither, the
      // graph gets no feed.
      const bool needed = HistorySource != nullptr ? Meters->NeedsFeed(*HistorySource)
                                                   : GraphItem != nullptr && Meters->NeedsProcessing(*GraphItem);
      if (MetersShown && needed) GainSource->Feed(buffers, n, std::min(k, Meters->ChannelCount()));
    }
    // Released before the parent's feed, so the editor is not kept waiting for work that does not
    // touch the graph.
    UnlockMeters();
  }
  if (feedsGain) FeedGainReductionMeter(this, buffers, n, k);
}

// When offered lines are taken, the reset that follows reads their new capacity and can switch to
// the look-ahead that was put off. This happens before the block is processed, so one delay holds
// for the whole block.
void ZDynamicsPlugin::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) {
  // Lines grown for a look-ahead that waited for them take it now.
  if (TakeLookAheadRoom()) ResetProcessing();
  Process(OwnState, inputs, outputs, n, true);
}

// Lets the engine pass over the given number of samples without audio buffers. The smaller of the
// two channel counts keeps it within the pointer array.
void ZDynamicsPlugin::ProcessSilence(int32_t samples) {
  Engine.ProcessSilence(samples, std::min(ChannelCount, OwnState.ChannelCount()), OwnState.pointers.data());
}

void ZDynamicsPlugin::ProcessUpdate() {
  try {
    ZAudioPlugin::ProcessUpdate();
    if (meterDisplay_ && Meters != nullptr && HasEditor()) Meters->UpdateDisplay();
  } catch (...) {
    // The exception is reported and ends here instead of reaching the caller of the update.
    ZReportSystemException("ZDynamicsPlugin::ProcessUpdate");
  }
}

void ZDynamicsPlugin::SetupGUI() {
  ZAudioPlugin::SetupGUI();
  if (meterDisplay_ && Meters != nullptr) Meters->Update();
}

// Loads or saves, depending on the context. The modes come before the custom shapes because on
// loading it is the mode just read that decides whether a shape is read.
void ZDynamicsPlugin::Store(const ZStoreContext& context) {
  ZAudioPlugin::Store(context);
  Engine.Store(context, true);
  StoreBool(context, kTrueHoldKey, TrueHold, true);
  StoreMode(context, kAttackModeKey, AttackMode, ZDynamicsSettings::kFast, ZDynamicsSettings::kFast);
  // A node without this key loads as kSlow, although DefineParameters starts a new module with
  // kFast; an unknown name gives kFast.
  StoreMode(context, kReleaseModeKey, ReleaseMode, ZDynamicsSettings::kSlow, ZDynamicsSettings::kFast);
  StoreSubItem(context, "CustomShapes", [&](const ZStoreContext& shapes) {
    // A shape is stored only while its mode uses it. With both modes below kCustom the
    // CustomShapes item ends up empty and is removed again.
    if (AttackMode >= ZDynamicsSettings::kCustom)
      StoreSubItem(shapes, "CustomAttackShape", [&](const ZStoreContext& c) { Engine.attackShape.Store(c, false); });
    if (ReleaseMode >= ZDynamicsSettings::kCustom)
      StoreSubItem(shapes, "CustomReleaseShape", [&](const ZStoreContext& c) { Engine.releaseShape.Store(c, false); });
  });
  if (meterDisplay_)
    StoreSubItem(context, "ZDynamicsMeters2", [&](const ZStoreContext& c) { StoreMeters(c); });
}

// Sets or, with null, detaches the editor's graph. Settings that were loaded before the graph
// existed are handed to it once: the held flag is cleared under the same lock that publishes the
// pointer. Detaching leaves the held node as it is.
void ZDynamicsPlugin::AttachMeters(ZTimeGraph* graph) {
  LockMeters();
  Meters = graph;
  const bool handOver = graph != nullptr && heldMeters_.held;
  if (handOver) heldMeters_.held = false;
  UnlockMeters();
  // Read outside the lock the audio thread tries: the graph's own store
  // takes the locks it needs.
  if (handOver) graph->Store(ZStoreContext{0, &heldMeters_.node});
}

// Without the GUI's time graph the loaded node is held and written back as
// it came, so that a save before the editor opens loses nothing.
void ZDynamicsPlugin::StoreMeters(const ZStoreContext& context) {
  if (Meters != nullptr) {
    Meters->Store(context);
  } else {
    heldMeters_.Store(context);
  }
}

// With null memory this just reports the size, so a caller can allocate first and construct in a
// second call. The memory must have at least that size and suitable alignment. The new state has
// no channels until StartVoice gives it some.
int32_t ZDynamicsPlugin::ConstructVoiceState(void* memory) {
  if (memory != nullptr) ::new (memory) ZDynamicsVoiceState();
  return static_cast<int32_t>(sizeof(ZDynamicsVoiceState));
}

bool ZDynamicsPlugin::StartVoice(const ZMIDINote& note, ZVoiceState* state) {
  (void)note;
  // Every start goes through SetChannelCount, so a reused voice state carries nothing over from
  // the note before.
  if (state != nullptr) static_cast<ZDynamicsVoiceState*>(state)->SetChannelCount(Engine, ChannelCount);
  return true;
}

int32_t ZDynamicsPlugin::ProcessVoice(const ZProcessingContext* context, ZVoiceState* state, float** inputs,
                                      float** outputs, int32_t samples, bool ownBuffers) {
  (void)context, (void)ownBuffers;
  // Without a state there is nothing to run the engine on, and the outputs are left untouched.
  if (state == nullptr) return kVoiceUnsupported;
  Process(*static_cast<ZDynamicsVoiceState*>(state), inputs, outputs, samples, false);
  return kVoiceProcessed;
}

// Turns a normalized width into text along a fourth-root curve: 0 gives 20, 0.0625 gives 20 -
// 19.95 * 0.5 = 10.025 and 1 gives 0.05.
ZString ZDynamicsPlugin::BandWidthText(double x, bool percent) {
  if (percent) return FormatPercent(x);
  ZFormatter f(ZString("{0.2}"));
  f.AddDouble(20.0 - 19.95 * std::pow(std::clamp(x, 0.0, 1.0), 0.25));
  return f.Result();
}

double ZDynamicsPlugin::ParseBandWidth(const ZString& text, bool percent) {
  const double v = text.ToDouble();
  if (percent) return std::clamp(v * 0.01, 0.0, 1.0);
  // The inverse of the curve in BandWidthText: 10.025 gives 0.5, and 0.5^4 = 0.0625. Numbers
  // outside 0.05 to 20 are clamped to the ends, which also keeps the power from seeing a negative
  // base.
  return std::pow(std::clamp((20.0 - v) / 19.95, 0.0, 1.0), 4.0);
}

ZModuleType ZDynamicsPlugin::Type() {
  return ZModuleType(ZString("CeilingStage"), ZString("CeilingStage"), ZString(), ZString("Dynamics"),
                     &ZDynamicsPlugin::Create, ZString(), 1, 1, 0);
}

std::unique_ptr<ZAudioPlugin> ZDynamicsPlugin::Create(const ZPluginDescription& description) {
  auto module = std::make_unique<ZDynamicsPlugin>(
      ZPluginCreationRecord{description.Module(), ZString("CeilingStage"), ZString()});
  // Set after construction and before the module is handed over, so modules made through the
  // registry carry it from the start.
  module->Lightweight = true;
  return module;
}
