// The modulator's block step: the clock (free, tempo-synced, a phase
// group's, restarted by the reset switch), the shape, the mode's value and
// the links. One value per sub-block; per-sample work only in the analysis
// of the audio modes.
#include <algorithm>
#include <cmath>

#include "modulation/ZLFO.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPhaseSyncGroup.h"

namespace {

constexpr int32_t kPhaseGroups = 4;
constexpr int32_t kMaxValues = 64;
// 20 / ln(10) and ln(10) / 20.
constexpr double kLogToDecibels = 8.685889638065037;
constexpr double kDecibelsToLog = 0.11512925464970228;

// A value that is not a finite number counts as 0.
double FiniteOrZero(double x) { return std::isfinite(x) ? x : 0.0; }

}  // namespace

float ZLFO::ShapeLookup(double x) const {
  const float* t = Signal.Table();
  const double y = FiniteOrZero(x) * ZSignalGenerator::kTableSize;
  const double whole = std::trunc(y);
  const float f = static_cast<float>(y - whole);
  // The remainder of a double is exact; a negative one wraps into the table.
  double wrapped = std::fmod(whole, static_cast<double>(ZSignalGenerator::kTableSize));
  if (wrapped < 0.0) wrapped += ZSignalGenerator::kTableSize;
  const int32_t i = static_cast<int32_t>(wrapped);
  return t[i] + f * (t[i + 1] - t[i]);
}

float ZLFO::ProjectOnShape(double v, const ZPhaseParameter& phase, const ZPhaseParameter& size) const {
  return ShapeLookup(v * size.Processing() + phase.Processing());
}

double ZLFO::MapFollowerLevel(double raw) const {
  const double m = Follower.LevelMin.Processing();
  const double M = std::max(Follower.LevelMax.Processing(), m + 1.0);
  const double u = std::exp(m * kDecibelsToLog);
  const double v = std::exp(M * kDecibelsToLog);
  const double level = FiniteOrZero(raw);
  double mapped;
  switch (Follower.FollowerMode) {
    case 0: mapped = (level - u) / (v - u); break;
    case 1: mapped = std::sqrt(std::clamp((level - u) / (v - u), 0.0, 1.0)); break;
    case 3: mapped = (level + u) / (v + u); break;
    default: mapped = (std::log(std::clamp(level, u, v)) * kLogToDecibels - m) / (M - m); break;
  }
  return std::clamp(FiniteOrZero(mapped), 0.0, 1.0);
}

// Cost: a few multiplies, one table read.
void ZLFO::AdvanceClock(int32_t n, double& increment) {
  ZAudioPlugin& owner = Plugin();
  const double rate = owner.ProcessingRate();
  double inc = rate > 0.0 ? Frequency.Processing() / rate : 0.0;
  if (!std::isfinite(inc) || inc < 0.0) inc = 0.0;
  Sync.UpdateRate();

  // A group outside 1..4 runs free.
  if (PhaseSyncGroup >= 1 && PhaseSyncGroup <= kPhaseGroups && !Sync.IsOn() && owner.SharedState != nullptr) {
    ZPluginSharedState& shared = *owner.SharedState;
    shared.activityWritten = true;
    (void)ZSyncPhaseGroup(shared.activity[PhaseSyncGroup - 1], LFOPhase, inc, n);
  }

  if (ZMIDITrigger::Enabled == 0) {
    Sync.GetPhaseAndIncrement(owner.Transport, LFOPhase, inc, rate);
  } else {
    // Notes own the phase: only the synced increment is taken.
    double ignored = LFOPhase;
    Sync.GetPhaseAndIncrement(owner.Transport, ignored, inc, rate);
    const uint8_t reset = MIDIResetParameter.IsOn() ? 1 : 0;
    if (reset != 0 && PreviousReset == 0) LFOPhase = ZMIDITrigger::Phase;
    PreviousReset = reset;
  }
  if (!std::isfinite(inc) || inc < 0.0) inc = 0.0;
  if (!std::isfinite(LFOPhase)) LFOPhase = 1.0;
  PhaseIncrement = inc;
  increment = inc;
  // A busy generator keeps the request for the next sub-block.
  if (Signal.RenderRequested.load(std::memory_order_acquire) && Signal.TryRenderTable())
    Signal.RenderRequested.store(false, std::memory_order_release);
}

void ZLFO::ProcessBlock(const float* const* channels, int32_t n, int32_t channelCount) {
  (void)channels, (void)channelCount;
  n = std::max(n, 0);
  double inc = 0.0;
  AdvanceClock(n, inc);

  double pos;
  if (ZMIDITrigger::Enabled != 0 && SingleShot != 0)
    pos = std::clamp(LFOPhase, 0.0, GetSingleShotEnd());
  else
    pos = LFOPhase - std::floor(LFOPhase);
  Signal.HighlightPosition = pos;
  // One atomic or; the framework's tick posts it.
  if (ZSignalGenerator::ShowHighlightPosition.load(std::memory_order_relaxed))
    Signal.NoteChanged(ZSignalGenerator::kPositionChangedEvent);
  const double lfo = ShapeLookup(pos);

  // Follower and pitch read audio; without an input they fall back to the
  // shape for good.
  if (!HasInputs() && (Mode == kLFOFollower || Mode == kLFOPitch)) Mode = kLFOShape;
  if (Mode == kLFOFollower || Mode == kLFOEnvelope || Mode == kLFOPitch)
    channels = SelectAnalysedInput(channels, n, channelCount);

  double values[kMaxValues];
  int32_t valueCount = 0;
  double h;
  switch (Mode) {
    case kLFOShape: h = lfo; break;
    case kLFOFollower: {
      // The analysis belongs to the equalizer, made off the audio thread;
      // until it exists the mode gives the shape. The output lags the
      // measurement by one call.
      if (Equalizer == nullptr) {
        h = lfo;
        break;
      }
      // A save holding the detector's settings leaves the change for the next block.
      if (FollowerDetectorChanged.exchange(0, std::memory_order_relaxed) != 0 && !SetupDetector(true))
        FollowerDetectorChanged.store(1, std::memory_order_relaxed);
      // FollowerLevel keeps the raw level; the mapping reads it.
      if (n > 0 && channels != nullptr)
        (void)DetectLevel(channels, n, channelCount, Follower.FollowerMode == kFollowerDirect,
                          Follower.BandPassMin.Processing(), Follower.BandPassMax.Processing(),
                          Follower.BandPassQ.Processing(), Follower.Maximize != 0);
      const double level = MapFollowerLevel(FollowerLevel);
      const double x = Follower.Project != 0 ? ProjectOnShape(level, Follower.PhaseShift, Follower.IntervalSize)
                                             : std::clamp(2.0 * level - 1.0, -1.0, 1.0);
      h = x + (lfo - x) * Follower.LFOModulation.Processing();
      if (channels != nullptr) FeedFollowerMeters(channels, n, h);
      break;
    }
    case kLFORandomizer:
      valueCount = RunRandomizer(lfo, n, values);
      h = values[0];
      break;
    case kLFOEnvelope: {
      if (EnvelopeDetectorChanged.exchange(0, std::memory_order_relaxed) != 0) {
        (void)Envelope.ADSR.Rebuild();
        if (!SetupDetector(true)) EnvelopeDetectorChanged.store(1, std::memory_order_relaxed);
      }
      const double tempo = Plugin().Transport.Tempo;
      const double value = RunEnvelope(channels, n, channelCount, channels != nullptr && HasInputs(), tempo);
      const double x = Envelope.Project != 0 ? ProjectOnShape(value, Envelope.PhaseShift, Envelope.IntervalSize)
                                             : std::clamp(2.0 * value - 1.0, -1.0, 1.0);
      h = x + (lfo - x) * Envelope.LFOModulation.Processing();
      FeedEnvelopeOutput(channels, n, h);
      break;
    }
    case kLFOPitch: {
      const double x = DetectPitch(channels, channels != nullptr ? n : 0, false);
      h = x + (lfo - x) * Pitch.LFOModulation.Processing();
      break;
    }
    default: h = 0.0; break;
  }
  if (valueCount <= 1) valueCount = 0;

  LFOPhase += static_cast<double>(n) * inc;
  DriveLinks(FiniteOrZero(h), values, valueCount);
}
