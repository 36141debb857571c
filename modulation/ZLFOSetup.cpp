// The modulator's set-up at every configuration of its plug-in, and the
// detector set-up that copies the current mode's detector settings into the
// equalizer (again from the block step when a detector time moved).
#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/ZEqualizer.h"
#include "core/ZLock.h"
#include "modulation/ZLFO.h"
#include "plugin/ZAudioPlugin.h"
#include "settings/ZSettingsTree.h"

namespace {

constexpr double kFrameRatePerSample = 2.0833333333333333e-05;  // 1 / 48000
constexpr double kInverseDrawRange = 2.3283064365386963e-10;    // 2^-32

// A draw of the framework's generator; the largest counts as 0.
uint32_t SetupDraw() {
  const uint32_t draw = ZRandomState::Draw();
  return draw == 0xFFFFFFFFu ? 0u : draw;
}

}  // namespace

int32_t ZLFO::PitchFrameSize(double rate, int32_t nominal) {
  if (!(rate >= 1.0) || nominal <= 0) return 0;
  const double e = std::nearbyint(rate * kFrameRatePerSample * nominal);
  if (!(e < 1073741824.0)) return 1073741824;
  double p = e;
  if (e >= 3.0) {
    p = 1.0;
    while (p < e) p *= 2.0;
  }
  return static_cast<int32_t>(std::fabs(e - p) < std::fabs(p / 2.0 - e) ? p : p / 2.0);
}

ZEqualizerOwner ZLFO::EqualizerOwner() const {
  ZAudioPlugin& owner = Plugin();
  return ZEqualizerOwner{&owner, owner.ChannelsHandled, owner.ProcessingRate(), owner.Lock()};
}

void ZLFO::Setup() {
  ZAudioPlugin& owner = Plugin();
  ZLock* lock = owner.Lock();
  Signal.Lock = lock != nullptr ? lock : &Signal.OwnLock;
  LFOPhase = 1.0;
  FollowerLevel = 0.0;
  EnvelopeValue = 0.0;

  const bool inputs = HasInputs();
  if (inputs) {
    if (Equalizer != nullptr) {
      Equalizer->Setup(EqualizerOwner());
      SizeFollowerDelay();
    } else if (Mode != kLFOShape && Mode != kLFORandomizer) {
      Equalizer = std::make_unique<ZEqualizer>(EqualizerOwner());
      SizeFollowerDelay();
    }
  }
  if (inputs) SetupMeterGraphs();

  ZADSR& adsr = Envelope.ADSR;
  adsr.SampleRate = owner.ProcessingRate();
  adsr.Lock = lock;
  if (adsr.TremoloGenerator != nullptr)
    adsr.TremoloGenerator->Lock = lock != nullptr ? lock : &adsr.TremoloGenerator->OwnLock;
  Envelope.GateState = 0;
  Envelope.PreviousTrigger = Envelope.Trigger.IsOn() ? 1 : 0;
  (void)adsr.Rebuild();
  SetupDetector();

  FollowerDetectorChanged.store(0, std::memory_order_relaxed);
  EnvelopeDetectorChanged.store(0, std::memory_order_relaxed);
  FollowerDelayGrow.store(0, std::memory_order_relaxed);
  Randomizer.BeatCounter = 0.0;
  const uint32_t key = SetupDraw();
  std::fill(Randomizer.Keys, Randomizer.Keys + 4, uint64_t{key});
  Randomizer.NoteValue = SetupDraw() * kInverseDrawRange;

  if (inputs) PitchFrames = PitchFrameSize(owner.ProcessingRate(), 1 << std::clamp(Pitch.FFTSize.Get(), 8, 14));
  // The level detection's buffers for the largest sub-block, the pitch
  // detector for the rate, room for the envelope voice's curve and the
  // voice at rest: nothing of it is made on the audio thread.
  if (inputs) {
    if (Equalizer != nullptr) Equalizer->ReserveLevelBuffers(owner.ChannelsHandled, owner.EffectiveMaxBlockSize);
    SetupPitchDetector(owner.ProcessingRate());
  }
  adsr.ReserveVoice(Envelope.Voice);
  RestEnvelopeVoice();
}

// Off the audio thread: the line's storage for the follower's Delay, so
// that the block step's detector set-up changes its length without
// allocating.
void ZLFO::SizeFollowerDelay() {
  if (Equalizer == nullptr) return;
  const int32_t wanted = FollowerDelaySamples();
  if (wanted > 0) Equalizer->followerDelay.Reserve(wanted);
}

int32_t ZLFO::FollowerDelaySamples() const {
  if (Mode == kLFOEnvelope) return 0;
  const double samples = std::trunc(Follower.Delay.Processing() * Plugin().ProcessingRate());
  if (!(samples > 0.0)) return 0;
  return samples < 1073741824.0 ? static_cast<int32_t>(samples) : 1073741824;
}

// Cost on the audio thread: the detector's configuration, the band-pass
// design and a pass over the delay line's history when its length changes;
// nothing is allocated there. A longer delay than the line holds is cut
// to its storage and leaves a grow request for the configuration side.
bool ZLFO::SetupDetector(bool tryOnly) {
  if (!HasInputs() || Equalizer == nullptr) return true;
  ZEqualizer& eq = *Equalizer;
  if (tryOnly) {
    ZTryLockGuard guard(eq.detectorLock);
    if (!guard.Held()) return false;
    ConfigureDetector();
    return true;
  }
  ZLockRefGuard guard(eq.detectorLock);
  ConfigureDetector();
  return true;
}

void ZLFO::ConfigureDetector() {
  ZEqualizer& eq = *Equalizer;
  ZAudioPlugin& owner = Plugin();
  const double rate = owner.ProcessingRate();
  ZDynamicsSettings& settings = eq.detectorSettings;
  settings.sampleRate = rate;
  const bool envelope = Mode == kLFOEnvelope;
  settings.Attack = envelope ? Envelope.Attack.Processing() : Follower.Attack.Processing();
  settings.Release = envelope ? Envelope.Release.Processing() : Follower.Release.Processing();
  settings.PeakHold = envelope ? Envelope.Hold.Processing() : Follower.Hold.Processing();
  settings.RMSLength = envelope ? Envelope.RMSLength.Processing() : Follower.RMSLength.Processing();
  settings.ReleaseTimeMode = envelope ? Envelope.ReleaseTimeMode : Follower.ReleaseTimeMode;
  eq.engine.Prepare(settings);
  (void)eq.engine.ZDynamicsDetector::ConfigureState(eq.detectorState);

  const int32_t wanted = FollowerDelaySamples();
  const int32_t room = eq.followerDelay.Capacity();
  if (wanted > room) FollowerDelayGrow.store(1, std::memory_order_release);
  (void)eq.followerDelay.SetLength(std::min(wanted, room));
  eq.UpdateBandLimits(rate);
}

// Configuration side, under the plug-in's lock.
void ZLFO::GrowFollowerDelay() {
  if (FollowerDelayGrow.exchange(0, std::memory_order_acq_rel) == 0) return;
  SizeFollowerDelay();
  FollowerDetectorChanged.store(1, std::memory_order_relaxed);
}
