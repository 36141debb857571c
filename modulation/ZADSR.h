// The envelope generator of the envelope modulators: from fourteen
// settings (ZADSREnvelopeSettings) it builds a stage envelope (delay,
// attack, hold, decay, sustain, release; ZADSRStageEnvelope) or one of a
// drawn attack and a drawn release shape, with stage times quantised to
// the tempo, compiles it into its prototype voice, and starts, releases and
// steps the voices that the modulators hold. A tremolo, whose waveform its
// own signal generator draws, can be laid over the sustain (optionally the
// decay and the release too), free or synced to a note length.
//
// Threads:
//   - Audio thread: Rebuild, BuildEnvelope, SetTempo, NoteOn, NoteOff and
//     Advance. None waits, allocates or throws: Rebuild tries Lock once
//     and refills the working envelope within the point room it was given
//     (16 points from construction; GrowEnvelopeRoom for larger drawn
//     shapes); short of lock or room it leaves RebuildPending set and the
//     prototype as it was. A tempo change leaves a notice that
//     PostPendingEvents posts.
//   - User-interface thread: the rest. StoredSettings and the other
//     settings fields are written under Lock (the plug-in's settings lock,
//     which the block step holds, so the audio thread's try re-enters it);
//     CommitStagedSettings and MarkChanged hand an edit to the next block.
//   - NoteOn, NoteOff and Advance work on the voice's own copies and take
//     no lock; the tremolo's table is pinned for the step (two atomics).
//
// Advance(owner, voice, dt), the step itself, is a static kernel over what
// it reads of its generator (ZADSRVoiceOwner), so it can be measured and
// tested alone:
//   Advance(owner, voice, dt) -> the voice's level after moving it dt on:
//     delay      a negative position grows by dt; the level is 0
//     running    level v = the curve at the position; the position grows
//                by dt up to the release position; from the modulation
//                start on (when the owner modulates before the sustain)
//                the modulation is applied
//     sustain    at or above the sustain position the position stays; the
//                modulation is applied whatever the owner's flag
//     released   the position grows by dt; level = release scale * v, less
//                the modulation when the owner modulates during the
//                release (its fade growing while fading in, else falling
//                at the fade-out rate), limited to at least 0
//   Applying the modulation before the release: m = depth * fade * w,
//   where w is the table at the phase (linear between entries); v - m,
//   the phase grows by rate * dt, the fade by the fade-in rate up to 1; the
//   level is then limited to at least 0.
//   An armed release countdown falls by dt; below 0 the voice releases: the
//   position jumps to the release position and the release scale makes the
//   release part of the curve start from the voice's level, (v + m) / r
//   (v / r when the owner does not modulate during the release) for the
//   curve's level r there; 1 when r is not above 1e-5.
//
// The phase is kept in [0, 1) after every step (and a phase outside it is
// read as its fraction), so that the table index never overflows or goes
// negative however long the voice runs or whichever sign its rate has.
//
// Audio thread: no lock, no allocation; one curve evaluation per step in
// the common case (the curve's cursor resumes where the last step ended),
// two on the step that releases. Inline: the modulators step their voices
// once per sample in a loop, and out of line the call and the voice's
// fields reloaded around it cost about as much as the step itself.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/ZEvent.h"
#include "dsp/envelope/ZEnvelope.h"
#include "modulation/ZADSREnvelopeSettings.h"
#include "modulation/ZADSRVoice.h"
#include "modulation/ZEnvelopePointRoom.h"
#include "modulation/ZNotifyingOwner.h"
#include "presets/ZPresetOwner.h"

class ZADSR;
class ZADSRParameterGroup;
class ZDataNode;
class ZLock;
class ZPresetManagerInterface;
class ZSignalGenerator;
struct ZStoreContext;

// Payload of the change events: {pending list, generator, 0}.
struct ZADSRPayload {
  ZPendingEventList* List = nullptr;
  ZADSR* Generator = nullptr;
  intptr_t Data = 0;
};

// What a voice's step reads of its modulator, filled once per block.
struct ZADSRVoiceOwner {
  static constexpr int32_t kTableSize = 8192;
  bool TremoloInDecayStage = false;
  bool TremoloInReleaseStage = false;
  // The modulation shape: kTableSize entries and the one after them (the
  // signal generator's table, pinned for the block). Null: no modulation.
  const float* Table = nullptr;
};

class ZADSR : public ZEventReceiver, public ZPresetOwner, public ZNotifyingOwner {
 public:
  // One change event per setting, in the settings' order, then one spare
  // and the tempo's.
  static constexpr int32_t kChangeEventCount = 16;
  static constexpr int32_t kTempoChangedEvent = 15;
  static constexpr int32_t kInitialRoom = 16;  // points of the working envelopes

  // The defaults; the tremolo generator made and rendered; room for 16
  // points in the working envelope, the release copy and the prototype's
  // curve. Allocates.
  ZADSR();
  ~ZADSR() override;
  ZADSR(const ZADSR&) = delete;
  ZADSR& operator=(const ZADSR&) = delete;

  // --- audio thread
  // Builds the prototype from EffectiveSettings (a staged commit first),
  // compiles its curve and sets its tremolo steps. Clears RebuildPending;
  // false, with RebuildPending set again and the prototype unchanged, when
  // Lock is busy or a drawn shape does not fit the room.
  bool Rebuild();
  // The voice's stage boundaries, TremoloActive and ReleaseStep, and the
  // envelope refilled (within the room when it is WorkingEnvelope; any
  // other envelope is refilled by allocating). Tries Lock; false when busy
  // or short of room, and nothing changed.
  bool BuildEnvelope(ZADSRVoice& voice, ZEnvelope& envelope, const ZADSREnvelopeSettings& settings);
  // Tempo in beats per minute (negative when the host gives none). On a
  // change of 1e-10 or more: a rebuild under stage quantisation and the
  // tempo notice. Then the voice's tremolo steps from EffectiveSettings.
  void SetTempo(ZADSRVoice& voice, double tempo);
  // Starts or retriggers the voice `offset` units later (a negative or bad
  // offset counts as 0). Its curve copy allocates nothing when the voice
  // was given room with ReserveVoice.
  void NoteOn(ZADSRVoice& voice, double offset);
  // Arms the release `offset` units later, or that long after the decay
  // when ImmediateRelease is clear.
  void NoteOff(ZADSRVoice& voice, double offset);
  // The level, then the voice moved on (a negative or bad step counts as 0).
  double Advance(ZADSRVoice& voice, double samples);
  static double Advance(const ZADSRVoiceOwner& owner, ZADSRVoice& voice, double dt);

  // --- user-interface thread
  // Lock for the generator, its tremolo generator (its own lock when null).
  void SetLock(ZLock* lock);
  // A voice's curve given room for the prototype's, so NoteOn allocates
  // nothing. Allocates.
  void ReserveVoice(ZADSRVoice& voice) const;
  // After a drawn shape changed: room for both shapes' points in the
  // working envelopes and the prototype's curve. Waits for Lock; allocates.
  void GrowEnvelopeRoom();
  // The preset randomizer's follow-up: two times in three (a draw not
  // divisible by 3) the tremolo is switched off. Waits for Lock.
  void PostProcessRandom();
  void AfterRandomize() override { PostProcessRandom(); }
  // The tempo notice posted on the tempo's change event, at most one
  // payload pending. Framework tick.
  void PostPendingEvents();
  // The manager is owned from here on and told the file type "ZADSR".
  void AdoptPresetManager(std::unique_ptr<ZPresetManagerInterface> manager);
  ZPresetManagerInterface* PresetManager() const { return presets_.get(); }
  ZEvent<ZADSRPayload>& ChangeEvent(int32_t index) { return changeEvents_[index]; }

  // --- storage (ZADSRStore.cpp), user-interface thread
  // Saves (context flag bit 0) or loads every setting on the context's
  // node: only what differs from a new generator is written, and a
  // missing key loads that default. Each loaded number is held in its
  // parameter's range (a number that is not finite loads its default). A
  // load commits the settings, grows the room for drawn shapes, rebuilds
  // and posts the fourteen settings' change events; one that raises
  // (the tremolo shape's settings layer) leaves every setting as it was.
  // Holds Lock for its whole run.
  void Store(const ZStoreContext& context);
  // The generator's own presets: SaveToPreset asks for the preset's name
  // and information (quiet: no questions, the answer is yes) and stores
  // only when that succeeds; it answers whether it stored. LoadFromPreset
  // loads at once.
  bool SaveToPreset(ZDataNode& preset, bool quiet = true);
  void LoadFromPreset(ZDataNode& preset);
  bool SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                  const ZString& name) override;
  bool LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) override;
  const ZSignalGenerator& TremoloShape() const { return *TremoloGenerator; }

  // --- what the parameters tell (any thread, no wait)
  void MarkChanged() override { RebuildPending.store(true, std::memory_order_release); }
  // EffectiveSettings = StoredSettings under Lock, or at the next Rebuild
  // when Lock is busy.
  void CommitStagedSettings() override;

  // --- fields
  ZADSREnvelopeSettings EffectiveSettings;  // what the envelope is built from
  ZADSREnvelopeSettings StoredSettings;     // what the parameters edit and the store keeps
  ZADSRVoice Prototype;
  double SampleRate = 0.0;
  double Tempo = 120.0;
  int32_t TempoSync = 0;  // tremolo: 0 free, else a ZADSRTremoloRate sync entry
  ZEnvelope WorkingEnvelope;
  bool CustomShape = false;  // the drawn shapes replace the stages
  ZEnvelope EnvelopeAttack;   // X 0..1: (0, 0), (0.5, 1), (1, 0.5)
  ZEnvelope EnvelopeRelease;  // X 0..1: (0, 1), (1, 0)
  ZLock* Lock = nullptr;  // borrowed; null: no locking
  bool ImmediateRelease = true;
  bool TremoloInDecayStage = false;
  bool TremoloInReleaseStage = false;
  bool TremoloRandomPhase = false;
  bool TremoloBySustain = false;
  int32_t ADSRTempoSync = 0;  // a ZADSRStageSync mode
  std::unique_ptr<ZSignalGenerator> TremoloGenerator;
  ZADSRParameterGroup* Parameters = nullptr;  // borrowed; set by the group
  std::atomic<bool> RebuildPending{false};
  // Set once its parameter set has entered the host table
  // (ZADSRParameters::RegisterParameters).
  uint8_t ParametersRegistered = 0;

 private:
  bool BuildLocked(ZADSRVoice& voice, ZEnvelope& envelope, const ZADSREnvelopeSettings& settings);
  // The drawn shapes' defaults over their X ranges (the release's 0..1).
  void ResetDrawnShapes();
  // The event's deferred notice, unless none listens or one is pending.
  void PostChangeEvent(int32_t index);
  // The steps of Store.
  void StoreSettings(const ZStoreContext& context);
  void StoreTremoloShape(const ZStoreContext& context);
  void HoldLoadedInRange();
  // The attack position whose level is `level` (retrigger).
  double AttackPositionOf(ZADSRVoice& voice, double level);

  ZEnvelope releaseCopy_;  // the release shape laid out, its room kept
  ZEnvelopePointRoom workingRoom_;
  ZEnvelopePointRoom releaseRoom_;
  int32_t curveRoom_ = kInitialRoom;
  std::unique_ptr<ZPresetManagerInterface> presets_;
  ZEvent<ZADSRPayload> changeEvents_[kChangeEventCount];
  std::atomic<bool> tempoNotice_{false};
  std::atomic<bool> commitPending_{false};
};

// The step's parts (not for other use).
namespace zadsr {

// p brought into [0, 1) (0 for a number that is not finite). A phase that
// already lies there, as every step leaves it, costs two compares; the
// floor is for phases set from outside.
inline double WrapPhase(double p) {
  if (p >= 0.0 && p < 1.0) return p;
  p -= std::floor(p);
  return p >= 0.0 && p < 1.0 ? p : 0.0;
}

// The table at phase p, linear between entries, in float as the table
// holds it.
inline float ShapeAt(const float* table, double p) {
  const double x = WrapPhase(p) * ZADSRVoiceOwner::kTableSize;
  int32_t i = static_cast<int32_t>(x);
  const float frac = static_cast<float>(x - i);
  i &= ZADSRVoiceOwner::kTableSize - 1;  // x may round up to the table size
  return table[i] + (table[i + 1] - table[i]) * frac;
}

inline double ModulationAmount(const ZADSRVoiceOwner& owner, const ZADSRVoice& v) {
  return v.TremoloDepth * v.TremoloFade * ShapeAt(owner.Table, v.TremoloPhase);
}

// A moved phase outside [0, 1): one wrap when the step moved less than a
// cycle, the general wrap otherwise.
inline double WrapMovedPhase(double p) {
  if (p >= 1.0)
    p -= 1.0;
  else if (p < 0.0)
    p += 1.0;
  return WrapPhase(p);
}

// The phase moved on and kept in [0, 1). A step that stays inside, the
// common case, costs two compares.
inline void AdvancePhase(ZADSRVoice& v, double dt) {
  const double p = v.TremoloPhase + v.TremoloStep * dt;
  v.TremoloPhase = p >= 0.0 && p < 1.0 ? p : WrapMovedPhase(p);
}

// The released voice's step (the level v at the position already read).
inline double AdvanceReleased(const ZADSRVoiceOwner& owner, ZADSRVoice& v, double dt, double level) {
  v.Position += dt;
  double result = v.ReleaseScale * level;
  if (v.TremoloActive && owner.Table != nullptr && owner.TremoloInReleaseStage) {
    result -= ModulationAmount(owner, v);
    AdvancePhase(v, dt);
    if (v.FadingIn) {
      v.TremoloFade += v.FadeInStep * dt;
      if (v.TremoloFade >= 1.0) {
        v.TremoloFade = 1.0;
        v.FadingIn = false;
      }
    } else {
      const double fade = v.TremoloFade - v.ReleaseStep * dt;
      v.TremoloFade = fade > 0.0 ? fade : 0.0;
    }
    if (result < 0.0) result = 0.0;
  }
  return result;
}

// The step that releases the voice: the position jumps to the release
// start, whose curve level scales the release part from the voice's level.
inline void Release(const ZADSRVoiceOwner& owner, ZADSRVoice& v, double level, double m) {
  v.Released = true;
  v.Position = v.ReleaseStart;
  const double r = v.Curve.Evaluate(v.ReleaseStart);
  const double from = owner.TremoloInReleaseStage ? level + m : level;
  v.ReleaseScale = r > 1e-5 ? from / r : 1.0;
}

}  // namespace zadsr

// Before the release every update of the voice (position, tremolo phase
// and fade, countdown) is made before the curve is evaluated, so that the
// fields are read once and none is read again after the call (it may
// change the voice as far as the compiler knows); only the modulation
// amount and two flags live across it, and the next step's reads no longer
// wait on stores made after it. Cost: about 94 instructions a step besides
// the evaluation's 49 (98 when the voice was read again after the call).
// The values are the same: the evaluation moves only the curve's cursor.
inline double ZADSR::Advance(const ZADSRVoiceOwner& owner, ZADSRVoice& v, double dt) {
  const double position = v.Position;
  if (position < 0.0) {
    v.Position = position + dt;
    return 0.0;
  }
  if (v.Released) return zadsr::AdvanceReleased(owner, v, dt, v.Curve.Evaluate(position));

  bool apply = v.TremoloActive && owner.Table != nullptr;
  if (position < v.DecayEnd) {
    const double next = position + dt;
    const double moved = next < v.ReleaseStart ? next : v.ReleaseStart;
    v.Position = moved;
    apply = apply && owner.TremoloInDecayStage && moved >= v.HoldEnd;
  }
  double m = 0.0;
  if (apply) {
    m = zadsr::ModulationAmount(owner, v);
    zadsr::AdvancePhase(v, dt);
    const double fade = v.TremoloFade + v.FadeInStep * dt;
    v.TremoloFade = fade < 1.0 ? fade : 1.0;
  }
  bool releasing = false;
  if (v.NoteOffPending) {
    const double countdown = v.ReleaseCountdown - dt;
    v.ReleaseCountdown = countdown;
    releasing = countdown < 0.0;
  }

  double level = v.Curve.Evaluate(position);
  if (apply) level -= m;
  if (releasing) zadsr::Release(owner, v, level, m);
  if (apply && level < 0.0) level = 0.0;
  return level;
}
