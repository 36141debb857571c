/*
 * Filters the MIDI events of one slot's module and plays extra notes into that module. Each Accept
 * method returns whether the event itself goes on, while generated notes go straight to the module
 * through ProcessNotePerformCore. What must last between calls lives elsewhere: velocity and tick
 * of the latest note-on per note number in the host, the last controller and pedal states in the
 * slot. ZModuleSlot::AssignRouting clears those two states.
 */
#include "plugin/modular/ZModularTriggerSink.h"

#include <algorithm>
#include <cmath>

#include "plugin/ZMIDINote.h"
#include "plugin/modular/ZAudioPluginWithModules.h"
#include "plugin/modular/ZModuleSlot.h"
#include "settings/ZSettingsTree.h"

namespace {

constexpr int32_t kTriggerNote = 60;

}  // namespace

bool ZModularTriggerSink::AcceptNote(const ZMIDINote& note) {
  ZModuleSlot& s = slot_;
  // At a probability of practically 1 no number is drawn. Otherwise a draw of 0x80000000 gives r =
  // 0.5, which drops the note at probability 0.25 and lets it go on at 0.75.
  if (s.TriggerProbability < 0.9999999999) {
    const uint32_t drawn = ZRandomState::Draw();
    const double r = drawn == 0xFFFFFFFFu ? 0.0 : drawn * (1.0 / 4294967296.0);
    if (r > s.TriggerProbability) return false;
  }
  if (note.Note < 0) return true;
  ZAudioPluginWithModules& host = s.ModularHost;
  // Recorded before TriggerNoteOn is consulted, so a note-on kept from the module still gives its
  // later note-off a velocity and a start tick.
  if (note.Kind == ZMIDINote::kNoteOn) {
    host.NoteOnVelocity[note.Note] = static_cast<float>(note.Value);
    host.NoteOnTime[note.Note] = host.CurrentTick();
    return s.TriggerNoteOn != 0;
  }
  if (note.Kind != ZMIDINote::kNoteOff || s.TriggerNoteOff == 0) return true;
  double velocity = note.Value;
  if (s.VelocityOverride != 0 || velocity < 1e-5) {
    if (s.TriggerVelocitySource == 1) {
      velocity = 1.0;
    } else if (s.TriggerVelocitySource == 2) {
      // With a change of 0.5 per second, 400 ticks give 0.2; with -0.5 they give -0.2, which wraps
      // to 0.8. Larger results are clamped below.
      const double elapsed = static_cast<double>(host.CurrentTick() - host.NoteOnTime[note.Note]);
      velocity = s.VelocityChangePerSecond * 0.001 * elapsed;
      if (velocity < 0.0) velocity += 1.0;
    } else {
      velocity = host.NoteOnVelocity[note.Note];
    }
    velocity = std::min(std::max(velocity, 0.0), 1.0);
  }
  ZAudioPlugin& module = *s.Module;
  ZMIDINote on = note;
  on.Kind = ZMIDINote::kNoteOn;
  on.Value = velocity;
  module.ProcessNotePerformCore(on, true);
  const uint8_t message[4] = {static_cast<uint8_t>(0x80 | (note.Channel & 0x0F)), static_cast<uint8_t>(note.Note),
                              static_cast<uint8_t>(std::lround(velocity * 127.0)), 0};
  module.ScheduleMIDIEvent(static_cast<int32_t>(std::lround(module.ProcessingRate())), message);
  return false;
}

void ZModularTriggerSink::NoteToModule(int32_t channel, bool on) {
  ZMIDINote note;
  note.Channel = static_cast<int8_t>(channel & 0x0F);
  note.Note = kTriggerNote;
  note.Kind = on ? ZMIDINote::kNoteOn : ZMIDINote::kNoteOff;
  note.Value = 1.0;
  slot_.Module->ProcessNotePerformCore(note, true);
}

bool ZModularTriggerSink::AcceptController(int32_t channel, int32_t number, double value) {
  ZModuleSlot& s = slot_;
  if (number != s.TriggerController) return true;
  const uint8_t state = value >= 0.5 ? 1 : 0;
  // Only crossings of 0.5 act: the values 0.6, 0.9, 0.3 trigger at 0.6 and 0.3. The controller
  // itself is passed on in every case.
  if (state == s.ControllerState) return true;
  s.ControllerState = state;
  if (s.TriggerControllerOn != 0) NoteToModule(channel, state != 0);
  if (s.TriggerControllerOff != 0) NoteToModule(channel, value < 0.5);
  return true;
}

bool ZModularTriggerSink::AcceptSustain(int32_t channel, bool down, double value) {
  (void)value;
  ZModuleSlot& s = slot_;
  const uint8_t state = down ? 1 : 0;
  if (state == s.SustainState) return true;
  s.SustainState = state;
  if (s.TriggerSustainOn != 0) NoteToModule(channel, down);
  if (s.TriggerSustainOff != 0) NoteToModule(channel, !down);
  return true;
}
