/*
 * Turns a settings record into a compiled prototype voice and starts, releases and steps the
 * voices copied from it. A commit brings edits into EffectiveSettings, Rebuild lays them out in
 * WorkingEnvelope and compiles the curve, and SetTempo fills in the tremolo steps. NoteOn then
 * copies the prototype, so a later rebuild does not alter the curve of a sounding voice. Rebuild
 * only tries Lock and on failure leaves RebuildPending set, so that a later call can repeat the
 * work.
 */
#include "modulation/ZADSR.h"

#include <algorithm>

#include "core/ZLock.h"
#include "modulation/ZADSRStageEnvelope.h"
#include "modulation/ZADSRTremoloRate.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "presets/ZPresetManagerInterface.h"
#include "settings/ZSettingsTree.h"

namespace {

constexpr double kTremoloOn = 1e-5;
constexpr double kRandomFadeInSeconds = 0.02;  // a random phase never starts at full depth
constexpr int32_t kStageAttackSearchSteps = 20;
constexpr int32_t kDrawnAttackSearchSteps = 40;

double FiniteOrDefault(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// Holds a lock when it can be had at once; a null lock counts as held.
class ZADSRTryGuard {
 public:
  // The null test has to come first: it short-circuits the call through the pointer.
  explicit ZADSRTryGuard(ZLock* lock) : lock_(lock), held_(lock == nullptr || lock->Lock(false, 1, false)) {}
  ~ZADSRTryGuard() {
    // held_ is also true for a null lock, hence the second test; a lock that was not obtained is
    // not given back.
    if (held_ && lock_ != nullptr) lock_->Unlock(1);
  }
  // A copy would unlock a second time what was locked once.
  ZADSRTryGuard(const ZADSRTryGuard&) = delete;
  ZADSRTryGuard& operator=(const ZADSRTryGuard&) = delete;
  bool Held() const { return held_; }

 private:
  ZLock* lock_;
  bool held_;
};

// The middle of [lo, hi] after `steps` halvings towards where the curve
// reaches `level` (the curve rises over the interval).
double BisectLevel(ZEnvelopeCurve& curve, double lo, double hi, double level, int32_t steps) {
  // With a straight rise over 0..480 and level 0.25, the middle 240 reads 0.5, so hi becomes 240,
  // then 120, and lo closes in on 120. A level above the curve ends near the first hi, one below
  // it near the first lo. Twenty halvings narrow 480 to less than 0.001.
  for (int32_t i = 0; i < steps; ++i) {
    const double m = 0.5 * (lo + hi);
    if (level > curve.Evaluate(m))
      lo = m;
    else
      hi = m;
  }
  return 0.5 * (lo + hi);
}

}  // namespace

// The two rooms are given envelopes that the class declares before them. Members are constructed
// in declaration order, so moving a room ahead of its envelope would hand it an unbuilt one.
ZADSR::ZADSR()
    : TremoloGenerator(std::make_unique<ZSignalGenerator>()),
      workingRoom_(WorkingEnvelope, kInitialRoom),
      releaseRoom_(releaseCopy_, kInitialRoom) {
  EnvelopeAttack.MinX = 0.0;
  EnvelopeAttack.MaxX = 1.0;
  EnvelopeAttack.ResetToLine(0.0, 0.5);
  EnvelopeAttack.Points.InsertAt(1, new ZEnvelopePoint(0.5, 1.0, 0.0));
  EnvelopeAttack.Changed();
  EnvelopeRelease.MinX = 0.0;
  EnvelopeRelease.MaxX = 1.0;
  EnvelopeRelease.ResetToLine(1.0, 0.0);
  Prototype.FadeInStep = ZADSRVoice::kUnbuilt;
  Prototype.ReleaseStep = ZADSRVoice::kUnbuilt;
  Prototype.Curve.ReserveFor(kInitialRoom);
  TremoloGenerator->Lock = &TremoloGenerator->OwnLock;
  EffectiveSettings = StoredSettings;
}

ZADSR::~ZADSR() = default;

void ZADSR::SetLock(ZLock* lock) {
  Lock = lock;
  TremoloGenerator->Lock = lock != nullptr ? lock : &TremoloGenerator->OwnLock;
}

void ZADSR::ReserveVoice(ZADSRVoice& voice) const { voice.Curve.ReserveFor(curveRoom_); }

// A drawn attack of 20 points and a release of 12 ask for 32 in the working envelope and the
// curve, and 16 in the release copy. Voices are not reached from here: each needs ReserveVoice
// again, or the curve copy in NoteOn may allocate.
void ZADSR::GrowEnvelopeRoom() {
  const ZLockGuard guard(Lock, true, 1);
  const int32_t drawn = EnvelopeAttack.Count() + EnvelopeRelease.Count();
  const int32_t room = std::max(kInitialRoom, drawn);
  workingRoom_.Grow(room);
  releaseRoom_.Grow(std::max(kInitialRoom, EnvelopeRelease.Count()));
  Prototype.Curve.ReserveFor(room);
  curveRoom_ = std::max(curveRoom_, room);
}

bool ZADSR::Rebuild() {
  // Cleared before the settings are read, so that an edit marked while the build runs sets the
  // flag again and is not lost.
  RebuildPending.store(false, std::memory_order_release);
  bool built = false;
  {
    const ZADSRTryGuard guard(Lock);
    if (guard.Held()) {
      // The exchange happens only with Lock held; a failed try leaves the commit pending for the
      // next call.
      if (commitPending_.exchange(false, std::memory_order_acq_rel)) EffectiveSettings = StoredSettings;
      built = BuildLocked(Prototype, WorkingEnvelope, EffectiveSettings);
      // The working envelope has no lock of its own (Lock is held): the
      // try always compiles, and within the reserved room.
      if (built) {
        Prototype.Curve.TryCompile(WorkingEnvelope, false, false);
        // The same tempo: the steps only, no second rebuild.
        SetTempo(Prototype, Tempo);
      }
    }
  }
  if (!built) RebuildPending.store(true, std::memory_order_release);
  return built;
}

bool ZADSR::BuildEnvelope(ZADSRVoice& voice, ZEnvelope& envelope, const ZADSREnvelopeSettings& settings) {
  const ZADSRTryGuard guard(Lock);
  return guard.Held() && BuildLocked(voice, envelope, settings);
}

bool ZADSR::BuildLocked(ZADSRVoice& voice, ZEnvelope& envelope, const ZADSREnvelopeSettings& settings) {
  ZADSRStageTimes t;
  // The envelope's address decides: the working envelope is refilled within its room and may fail,
  // which returns before any field of the voice is written.
  if (&envelope == &WorkingEnvelope) {
    const bool fitted = CustomShape ? ZADSRStageEnvelope::TryBuildDrawn(settings, ADSRTempoSync, Tempo, SampleRate,
                                                                        EnvelopeAttack, EnvelopeRelease, releaseCopy_,
                                                                        releaseRoom_, envelope, workingRoom_, t)
                                    : ZADSRStageEnvelope::TryBuild(settings, ADSRTempoSync, Tempo, SampleRate,
                                                                   envelope, workingRoom_, t);
    if (!fitted) return false;
  } else {
    t = CustomShape ? ZADSRStageEnvelope::BuildDrawn(settings, ADSRTempoSync, Tempo, SampleRate, EnvelopeAttack,
                                                     EnvelopeRelease, releaseCopy_, envelope)
                    : ZADSRStageEnvelope::Build(settings, ADSRTempoSync, Tempo, SampleRate, envelope);
  }
  voice.DelayEnd = t.DelayEnd;
  voice.AttackEnd = t.AttackEnd;
  voice.HoldEnd = t.HoldEnd;
  voice.DecayEnd = t.DecayEnd;
  voice.ReleaseStart = t.ReleaseStart;
  voice.ReleaseEnd = t.ReleaseEnd;
  voice.TremoloActive = settings.Tremolo > kTremoloOn;  // false for NaN
  // The fade lost per unit of position: a release of 2400 units gives 1/2400. The lower limit of 1
  // keeps an empty release from dividing by zero.
  voice.ReleaseStep = 1.0 / std::max(t.ReleaseEnd - t.ReleaseStart, 1.0);
  envelope.StepChangeCounter();
  return true;
}

void ZADSR::SetTempo(ZADSRVoice& voice, double tempo) {
  const double previous = Tempo;
  // Stored before the rebuild, because BuildLocked reads it and the SetTempo call inside Rebuild
  // must find no change, which ends the recursion.
  Tempo = tempo;
  // The difference of two NaN tempos is NaN and would count as a change on every call, the nested
  // one included.
  const bool bothNaN = std::isnan(previous) && std::isnan(tempo);
  if (!bothNaN && !(std::fabs(previous - tempo) < 1e-10)) {
    if (ADSRTempoSync != 0) Rebuild();
    tempoNotice_.store(true, std::memory_order_release);
  }
  // Neutral steps: a fade-in step of 1 makes NoteOn begin at full fade. This relies on BuildLocked
  // having set TremoloActive first.
  if (!voice.TremoloActive) {
    voice.TremoloStep = 0.0;
    voice.TremoloDepth = 0.0;
    voice.FadeInStep = 1.0;
    voice.ReleaseStep = 1.0;
    return;
  }
  const ZADSREnvelopeSettings defaults;
  const ZADSREnvelopeSettings& s = EffectiveSettings;
  voice.TremoloStep = ZADSRTremoloRate::Step(TempoSync, tempo, FiniteOrDefault(s.TremoloRate, defaults.TremoloRate),
                                             SampleRate);
  const double depth = FiniteOrDefault(s.Tremolo, defaults.Tremolo);
  // Scaled by the sustain, a depth of 0.4 at sustain 0.5 becomes 0.2.
  voice.TremoloDepth = TremoloBySustain ? depth * FiniteOrDefault(s.Sustain, defaults.Sustain) : depth;
  double fadeIn = std::max(FiniteOrDefault(s.TremoloFadeIn, 0.0), 0.0);
  if (TremoloRandomPhase) fadeIn = std::max(fadeIn, kRandomFadeInSeconds);
  const double fadeSamples = fadeIn * SampleRate;
  // At 48000 Hz a fade-in of 0.02 s is 960 samples and a step of 1/960; a fade below one sample,
  // or one that is not finite, gives 1.
  voice.FadeInStep = 1.0 / (std::isfinite(fadeSamples) ? std::max(fadeSamples, 1.0) : 1.0);
}

double ZADSR::AttackPositionOf(ZADSRVoice& voice, double level) {
  if (CustomShape) {
    // Bisection needs a rising curve, so a drawn attack that ends no higher than it starts
    // restarts at position 0.
    if (!(voice.Curve.Evaluate(0.0) < voice.Curve.Evaluate(voice.AttackEnd))) return 0.0;
    return BisectLevel(voice.Curve, voice.DelayEnd, voice.AttackEnd, level, kDrawnAttackSearchSteps);
  }
  if (std::fabs(FiniteOrDefault(EffectiveSettings.AttackShape, 0.0)) >= 1e-10)
    return BisectLevel(voice.Curve, voice.DelayEnd, voice.AttackEnd, level, kStageAttackSearchSteps);
  // A straight attack is inverted directly: from 0 to 480, level 0.25 lies at 120.
  return voice.DelayEnd + level * (voice.AttackEnd - voice.DelayEnd);
}

void ZADSR::NoteOn(ZADSRVoice& voice, double offset) {
  if (!(offset > 0.0) || !std::isfinite(offset)) offset = 0.0;
  voice.DelayEnd = Prototype.DelayEnd;
  voice.AttackEnd = Prototype.AttackEnd;
  voice.HoldEnd = Prototype.HoldEnd;
  voice.DecayEnd = Prototype.DecayEnd;
  voice.ReleaseStart = Prototype.ReleaseStart;
  voice.ReleaseEnd = Prototype.ReleaseEnd;
  voice.FadeInStep = Prototype.FadeInStep;
  voice.ReleaseStep = Prototype.ReleaseStep;
  voice.TremoloStep = Prototype.TremoloStep;
  voice.TremoloDepth = Prototype.TremoloDepth;
  voice.TremoloActive = Prototype.TremoloActive;
  voice.Curve.Assign(Prototype.Curve);

  double p;
  // A voice at rest, or a new envelope with a delay, starts from the top. An offset of 64 gives
  // position -64, which Advance counts up in silence.
  if (voice.DelayEnd >= 1.0 || voice.Finished || voice.Position >= voice.ReleaseEnd ||
      voice.Position <= ZADSRVoice::kIdleBelow) {
    p = -offset;
  } else if (voice.Position < voice.HoldEnd) {
    // A voice in its attack or hold carries on where it is. One still waiting takes the earlier
    // start: position -100 with offset 20 becomes -20.
    p = std::max(voice.Position, -offset);
  } else {
    // Past the hold, the voice re-enters the attack at its present level to avoid a jump. The zero
    // step reads that level without moving the voice, and must precede the resets below, since a
    // released voice's level depends on Released and ReleaseScale.
    p = AttackPositionOf(voice, Advance(voice, 0.0));
  }

  voice.FadingIn = voice.TremoloFade < 0.5;
  voice.Released = false;
  voice.NoteOffPending = false;
  voice.Finished = false;
  voice.ReleaseCountdown = ZADSRVoice::kNoRelease;
  voice.ReleaseScale = 1.0;
  voice.TremoloPhase = 0.0;
  voice.Position = p;
  if (TremoloRandomPhase) {
    const uint32_t draw = ZRandomState::Draw();
    // The draw is scaled by 2^-32, so 0x40000000 gives 0.25; the highest draw is mapped to 0.
    voice.TremoloPhase = draw == 0xFFFFFFFFu ? 0.0 : std::ldexp(static_cast<double>(draw), -32);
  }
  // A fade-in shorter than two samples is skipped.
  voice.TremoloFade = voice.FadeInStep > 0.5 ? 1.0 : 0.0;
}

void ZADSR::NoteOff(ZADSRVoice& voice, double offset) {
  // A repeated note-off must not restart a countdown that is already running.
  if (voice.Released || voice.NoteOffPending || voice.Finished) return;
  if (voice.Position >= voice.ReleaseEnd || voice.Position <= ZADSRVoice::kIdleBelow) {
    voice.Finished = true;
    return;
  }
  if (!(offset > 0.0) || !std::isfinite(offset)) offset = 0.0;
  voice.NoteOffPending = true;
  // Without immediate release the rest of the decay is waited out: decay end 2000, position 500
  // and offset 10 give 1510. Past the decay only the offset remains.
  voice.ReleaseCountdown = ImmediateRelease ? offset : std::max(0.0, voice.DecayEnd - voice.Position) + offset;
}

double ZADSR::Advance(ZADSRVoice& voice, double samples) {
  if (!(samples > 0.0) || !std::isfinite(samples)) samples = 0.0;
  const ZSignalTableView table(*TremoloGenerator);
  ZADSRVoiceOwner owner;
  owner.TremoloInDecayStage = TremoloInDecayStage;
  owner.TremoloInReleaseStage = TremoloInReleaseStage;
  // The pointer is valid only while the table view above lives, which spans the call below.
  owner.Table = table.Data();
  return Advance(owner, voice, samples);
}

void ZADSR::CommitStagedSettings() {
  const ZADSRTryGuard guard(Lock);
  if (guard.Held())
    EffectiveSettings = StoredSettings;
  else
    commitPending_.store(true, std::memory_order_release);
}

void ZADSR::PostProcessRandom() {
  const ZLockGuard guard(Lock, true, 1);
  if (ZRandomState::Draw() % 3 == 0) return;
  // Both records are cleared, or the next commit would bring the tremolo back. Sounding voices
  // keep their own TremoloActive.
  StoredSettings.Tremolo = 0.0;
  EffectiveSettings.Tremolo = 0.0;
  Prototype.TremoloActive = false;
}

void ZADSR::PostPendingEvents() {
  // Tested before the global lock, so a tick without a tempo change takes none. Several changes
  // between ticks merge into one event, and the notice is used up even when nobody listens.
  if (!tempoNotice_.exchange(false, std::memory_order_acq_rel)) return;
  ZGlobalLock lock;
  ZEvent<ZADSRPayload>& event = changeEvents_[kTempoChangedEvent];
  if (event.ListenerCount() == 0 || event.PendingCount() > 0) return;
  ZADSRPayload payload{nullptr, this, 0};
  event.ExecuteDeferred(&ZGlobalPendingEvents(), &payload);
}

void ZADSR::AdoptPresetManager(std::unique_ptr<ZPresetManagerInterface> manager) {
  presets_ = std::move(manager);
  if (presets_) presets_->SetType(this, "ZADSR", "");
}
