// What starts and releases a modulator's envelope voice: MIDI notes, the
// audio gate and the Trigger switch, and the note handler that also
// restarts the phase and draws the randomizer's note value. Audio thread
// only; the gate state, the previous switch value and the voice need no
// lock.
#include <cmath>
#include <cstdint>

#include "modulation/ZLFO.h"
#include "plugin/ZMIDINote.h"
#include "settings/ZSettingsTree.h"

namespace {

constexpr double kDecibelToLn = 0.11512925464970228;  // ln(10) / 20

double EnvelopeUnit(double v) { return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0; }  // NaN gives 0

}  // namespace

void ZLFO::RestEnvelopeVoice() {
  ZADSRVoice& v = Envelope.Voice;
  v.Released = false;
  v.NoteOffPending = false;
  v.Finished = false;
  v.FadingIn = v.TremoloFade < 0.5;
  v.Position = -1e50;
  v.ReleaseCountdown = 1e50;
  v.ReleaseScale = 1.0;
  v.TremoloPhase = 0.0;
  v.TremoloFade = 0.0;
}

void ZLFO::RunEnvelopeAction(int32_t action, double offset) {
  ZADSR& generator = Envelope.ADSR;
  switch (action) {
    case kStartSingle:
    case kStart:
    case kStartLegato:
      generator.NoteOn(Envelope.Voice, offset);
      break;
    case kStartForced:
      RestEnvelopeVoice();
      generator.NoteOn(Envelope.Voice, offset);
      break;
    case kStopSingle:
    case kStop:
      generator.NoteOff(Envelope.Voice, offset);
      break;
    default:
      break;
  }
}

void ZLFO::ApplyEnvelopeAction(bool on) { RunEnvelopeAction(on ? Envelope.ActionOn : Envelope.ActionOff, 0.0); }

void ZLFO::RunAudioGate(const float* const* channels, int32_t samples, int32_t channelCount) {
  ZLFOEnvelope& e = Envelope;
  // Compared in the level's own precision, so a level equal to a
  // threshold crosses neither way.
  const auto on = static_cast<float>(std::exp(e.ThresholdOn.Processing() * kDecibelToLn));
  const auto off = static_cast<float>(std::exp(e.ThresholdOff.Processing() * kDecibelToLn));
  const float* a = DetectLevel(channels, samples, channelCount, false, e.BandPassMin.Processing(),
                               e.BandPassMax.Processing(), e.BandPassQ.Processing(), false);
  if (a == nullptr) return;
  const bool wasOpen = e.GateState > 0;
  bool open = wasOpen;
  if (!wasOpen) {
    for (int32_t i = 0; i < samples; ++i)
      if (a[i] > on) {
        open = true;
        break;
      }
  } else {
    for (int32_t i = 0; i < samples; ++i)
      if (a[i] < off) {
        open = false;
        break;
      }
  }
  FeedEnvelopeLevel(a, samples);
  if (open != wasOpen) ApplyEnvelopeAction(open);
  e.GateState = open ? 1 : 0;
}

void ZLFO::CheckTriggerSwitch() {
  const int32_t b = Envelope.Trigger.IsOn() ? 1 : 0;
  if (b != Envelope.PreviousTrigger) ApplyEnvelopeAction(b != 0);
  Envelope.PreviousTrigger = b;
}

double ZLFO::RunEnvelope(const float* const* channels, int32_t samples, int32_t channelCount, bool audioInput,
                         double tempo) {
  ZADSR& generator = Envelope.ADSR;
  if (generator.RebuildPending.load(std::memory_order_acquire)) generator.Rebuild();
  if (samples >= 1 && Envelope.TriggerSource == 1 && audioInput)
    RunAudioGate(channels, samples, channelCount);
  else
    FeedEnvelopeSilence(samples);
  CheckTriggerSwitch();
  generator.SetTempo(generator.Prototype, tempo);
  if (generator.RebuildPending.load(std::memory_order_acquire)) generator.Rebuild();
  EnvelopeValue = EnvelopeUnit(generator.Advance(Envelope.Voice, samples));
  return EnvelopeValue;
}

// The notes held after the event that the envelope listens to. Notes it
// ignores (another channel, outside the range) must not keep it from
// starting or releasing. Cost: at most 128 additions, only with a note
// range.
int32_t ZLFO::EnvelopeHeldNotes() const {
  const ZLFOEnvelope& e = Envelope;
  const int32_t lo = e.MIDINoteMin < 0 ? 0 : e.MIDINoteMin;
  const int32_t hi = e.MIDINoteMax > 127 ? 127 : e.MIDINoteMax;
  const bool anyChannel = e.MIDIChannel < 1;
  if (lo == 0 && hi == 127) return anyChannel ? HeldTotal() : ChannelHeldTotal(e.MIDIChannel - 1);
  int32_t held = 0;
  for (int32_t k = lo; k <= hi; ++k) held += anyChannel ? HeldNoteTotal(k) : HeldCount(e.MIDIChannel - 1, k);
  return held;
}

void ZLFO::Trigger() { LFOPhase = ZMIDITrigger::Phase; }

void ZLFO::ProcessNote(ZMIDINote& note) {
  if (!Enabled.IsOn()) return;
  ZMIDITrigger::ProcessNote(note);
  if (note.Kind != ZMIDINote::kNoteOn && note.Kind != ZMIDINote::kNoteOff) return;
  const bool on = note.Kind == ZMIDINote::kNoteOn;

  if (Mode == kLFORandomizer && on && Randomizer.Mode == 2) {
    const uint32_t draw = ZRandomState::Draw();
    Randomizer.NoteValue = draw == 0xffffffffu ? 0.0 : static_cast<double>(draw) * 0x1p-32;
  }

  ZLFOEnvelope& e = Envelope;
  if (Mode != kLFOEnvelope || e.TriggerSource != 0) return;
  if (e.MIDIChannel >= 1 && note.Channel != e.MIDIChannel - 1) return;
  if (note.Note < e.MIDINoteMin || note.Note > e.MIDINoteMax) return;
  const int32_t held = EnvelopeHeldNotes();
  const auto offset = static_cast<double>(note.SampleOffset);
  if (on) {
    const int32_t a = e.ActionOn;
    if (a == kStartSingle || a == kStopSingle) {
      if (held > 1) return;
      const int32_t k = e.GateState;
      e.GateState = k + 1;
      if (k == 0) RunEnvelopeAction(a, offset);
    } else if (a == kStartLegato) {
      if (held >= 2) RunEnvelopeAction(a, offset);
    } else {
      e.GateState = 0;
      RunEnvelopeAction(a, offset);
    }
  } else {
    const int32_t a = e.ActionOff;
    if (a == kStartSingle || a == kStopSingle) {
      if (held > 0) return;
      const int32_t k = e.GateState;
      e.GateState = k >= 2 ? k - 1 : 0;
      if (k <= 1) RunEnvelopeAction(a, offset);
    } else {
      e.GateState = 0;
      RunEnvelopeAction(a, offset);
    }
  }
}
