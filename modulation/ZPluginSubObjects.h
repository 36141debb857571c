// What the plug-in object needs of the sub-objects it creates from its
// configured counts: macro controls, modulators, MIDI and note controllers,
// the arpeggiator and the parameter lock.
//
//   ZPluginSubObject         owned by the plug-in, deleted through it
//     MIDIPart               its MIDI processor part, when it receives the
//                            plug-in's MIDI (modulators), else null
//     ParameterProvider      the provider that registers its parameters
//                            (modulators join the plug-in's first provider
//                            list), else null
//     Reset                  its running state back to the start
//   Block steps of the audio thread (nothing in the base; each kind
//   overrides its own):
//     IsRunning              modulator: its enable switch on and neither
//                            suspension flag set
//     IsActiveModulator      modulator: its enable switch on and at least
//                            one link (the plug-in's ModulatorsActive)
//     ProcessPending         modulator: finishes what a listener could not
//                            do without waiting (a restore of its targets)
//     ProcessModulator       modulator: one sub-block of the plug-in's
//                            inputs (null without inputs) for a channel count
//     ProcessDisplay         modulator: its display-side update (user-
//                            interface thread)
//     PrepareMacroBlock      macro control: starts or turns a timed switch,
//                            releases a trigger; whether it moves this block
//                            (kMacroMoves) and whether its link mode follows
//                            a parameter (kMacroFollows), in one call;
//                            kMacroRests where the answer holds while the
//                            plug-in's move count stays
//     NeedsBlockSteps        macro control: whether it can move per block
//                            (the plug-in's activity flag; any thread)
//     FollowSource           macro control: takes the followed value
//     AdvanceMotion          macro control: moves its switch or glide on
//     ProcessArpeggiator     arpeggiator: one sub-block
//     RestartFromArpeggiator modulator: the arpeggiator's step 0 restarts
//                            its oscillator phase (when it asks for that)
//   Lengths count processing-rate samples. The audio thread calls the block
//   steps under the plug-in's processing and settings locks; they must not
//   allocate, wait or throw.
//     state and links        what the plug-in's store, registration and
//                            relinking ask of them (defaults: nothing to
//                            store, no links, nothing changed)
//     ReleaseControls        forgets the editor controls bound to it (the
//                            editor's contents are going); nothing in the
//                            base
//     LinkReach              the normalized values its links may set a
//                            parameter to while its settings stay (a
//                            macro control's own; in the base the whole
//                            range of a parameter it drives)
//     AsMIDIController, AsNoteController  the MIDI learn objects' own
//                            types, else null
//     RoutesNotes, RoutingChannel  the arpeggiator's note road
//   ZPluginSubObjectFactory  makes them; variant is 90000 for modulators at
//                            or above the plug-in's variant index, else 0
//
// User-interface thread, while the plug-in is initialised, and the store
// under the plug-in's locks.
#pragma once

#include <cstdint>

class ZAudioPlugin;
class ZAudioPluginBase;
class ZMIDIControllerState;
class ZMIDINoteControllerState;
class ZMIDIProcessorBase;
class ZParameter;
class ZParameterBase;
class ZParameterProvider;
struct ZStoreContext;

// A span of normalized values, lo to hi.
struct ZParameterReach {
  double lo = 1.0;
  double hi = 0.0;
  void Take(double l, double h) {
    lo = l < lo ? l : lo;
    hi = h > hi ? h : hi;
  }
};

class ZPluginSubObject {
 public:
  virtual ~ZPluginSubObject() = default;
  virtual ZMIDIProcessorBase* MIDIPart() { return nullptr; }
  virtual ZParameterProvider* ParameterProvider() { return nullptr; }
  virtual void Reset() {}

  // --- block steps (audio thread; see the list above)
  virtual bool IsRunning() const { return false; }
  virtual bool IsActiveModulator() const { return false; }
  virtual void ProcessPending() {}
  // A modulator that listens to the side-chain input (its switch on).
  virtual bool UsesSideChain() const { return false; }
  virtual void ProcessModulator(const float* const* inputs, int32_t length, int32_t channels) {
    (void)inputs, (void)length, (void)channels;
  }
  virtual void ProcessDisplay() {}
  // The block set-up asks every macro control this once a block; one call
  // answers both questions (a bit set of the two below). kMacroRests adds
  // that the same call would give the same answer, and change nothing,
  // for as long as the plug-in's move count (ZParameterHost) stays; where
  // every macro control says so, later blocks keep the answer without
  // asking. A kind that never says so (the base) is asked every block.
  static constexpr uint32_t kMacroMoves = 1;
  static constexpr uint32_t kMacroFollows = 2;
  static constexpr uint32_t kMacroRests = 4;
  virtual uint32_t PrepareMacroBlock() { return 0; }
  // Macro control: linked, and in a mode whose timing may move it per block.
  virtual bool NeedsBlockSteps() const { return false; }
  virtual void FollowSource(int32_t length) { (void)length; }
  virtual void AdvanceMotion(int32_t length) { (void)length; }
  virtual void ProcessArpeggiator(int32_t length) { (void)length; }
  virtual void RestartFromArpeggiator() {}

  // --- set-up (under the plug-in's lock, in list order, before the empty
  // step of the running modulators): adapts the sub-object to the
  // plug-in's rate and channel count; nothing in the base.
  virtual void Setup() {}
  // --- the framework's tick (user-interface thread, editor or not): posts
  // what the audio thread left to be told, each at most once while one is
  // pending, and finishes what it could not do without allocating;
  // nothing in the base.
  virtual void PostNotices() {}

  // --- state and links
  // Settings keys (names, modes, links) and the parameter values, each on
  // the sub-object's own node; the arpeggiator stores everything in Store.
  virtual void StoreSettings(const ZStoreContext& context) { (void)context; }
  virtual void StoreParameters(const ZStoreContext& context) { (void)context; }
  virtual void Store(const ZStoreContext& context) { (void)context; }
  // A macro control worth a sub-item of its own in a written state.
  virtual bool IsWorthStoring() const { return false; }
  // A modulator with at least one link that reaches a parameter.
  virtual bool HasValidLinkTarget() const { return false; }
  // Links dropped and own parameters back to their defaults (a controller:
  // its target and name forgotten too).
  virtual void ResetToDefaults() {}
  virtual void ClearLinks() {}
  // Every link finds its target again by its stored name in the plug-in's
  // table; a link without a name loses its target.
  virtual void ResolveLinks(ZAudioPluginBase& plugin) { (void)plugin; }
  virtual bool IsLinkTarget(const ZParameterBase* parameter) const { return (void)parameter, false; }
  // The reach widened by the values its links may set the parameter to
  // (ZParameterReach::Take); the whole range for one it drives, unless it
  // knows better (a macro control does).
  virtual void LinkReach(const ZParameterBase* parameter, ZParameterReach& reach) const {
    if (IsLinkTarget(parameter)) reach.Take(0.0, 1.0);
  }
  // Rebuilds the sub-object's parameter objects; whether anything changed.
  virtual bool RebuildParameterObjects() { return false; }
  // A macro control's "Value" parameter, else null.
  virtual ZParameter* ValueParameter() { return nullptr; }
  // The number handed on to the arpeggiator's registration.
  virtual void SetRegistrationVariant(int32_t variant) { (void)variant; }

  // --- a macro control's value in the compact state
  virtual double GetValue() const { return 0.0; }
  // The value a host's state save writes: a host value still on its way to
  // the "Value" parameter (ZSavedValues.h) as that parameter will hold it,
  // else GetValue.
  virtual double SavedValue() const { return GetValue(); }
  // Clamped to the "Value" range; value and processing value set, then the
  // macro control refreshed.
  virtual void LoadValue(double value) { (void)value; }
  // Whether a load (a preset load when preset) sets this macro control.
  virtual bool TakesPartInLoad(bool preset) const { return (void)preset, true; }
  virtual bool ControlsOtherMultiParameters() const { return false; }
  virtual void Republish() {}
  // Pushes a macro control's value through its links again; notify fires
  // the targets' change notifications, jump makes them jump (no ramp).
  // Whether it ran.
  virtual bool ApplyToLinks(bool notify, bool jump) { return (void)notify, (void)jump, false; }
  // A macro control locked against updates (a bank switch skips it).
  virtual bool LockedAgainstUpdates() const { return false; }

  // --- the framework tick (while the audio thread may process): the work a
  // block step leaves there because it allocates, e.g. a modulator's pitch
  // detector re-sized for a new frame size. Nothing in the base.
  virtual void ServiceTick() {}

  // --- the editor
  virtual void ReleaseControls() {}

  // --- MIDI learn: the object as a MIDI controller or a note controller,
  // else null (read when the plug-in makes its controllers)
  virtual ZMIDIControllerState* AsMIDIController() { return nullptr; }
  virtual ZMIDINoteControllerState* AsNoteController() { return nullptr; }
  // --- the arpeggiator's road for the plug-in's input notes and pedal
  // (audio thread): whether it takes them now (its switch on), and its
  // Channel setting (0 "Off": the input reaches only the arpeggiator). Its
  // processor part is MIDIPart, which the plug-in does not list among its
  // receivers. None here.
  virtual bool RoutesNotes() const { return false; }
  virtual int32_t RoutingChannel() const { return 0; }
};

class ZPluginSubObjectFactory {
 public:
  enum Kind : int32_t {
    kMultiParameter,
    kModulator,
    kMIDIController,
    kNoteController,
    kArpeggiator,
    kParameterLock,
  };
  virtual ZPluginSubObject* Create(Kind kind, ZAudioPlugin& plugin, int32_t index, int32_t variant) = 0;

 protected:
  ZPluginSubObjectFactory() = default;
  ~ZPluginSubObjectFactory() = default;
};
