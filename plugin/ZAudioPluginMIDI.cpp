// The plug-in's MIDI handlers: what a decoded message does to the learned
// MIDI controllers and note controllers, and the arpeggiator's road for
// input notes and the sustain pedal. The controllers' members are read
// inline (modulation/ZMIDIControllerState.h, ZMIDINoteControllerState.h): this
// library calls nothing of theirs but their sub-object hooks.
//
// Channel rule: a MIDI controller on channel setting 0 follows controller,
// aftertouch and pitch-bend messages of any channel, or only the last
// note-on's channel while SingleChannel is on and a note-on has arrived;
// setting k follows channel k - 1. Notes skip the SingleChannel test.
//
// Audio thread, under the settings lock the block's dispatch holds; the
// lists change only under set-up and load, which hold the processing lock
// the block only tries. Cost per message: one walk of each list, a few
// compares per controller, and per applied controller one ramp point or
// one parameter set.
#include <cstdint>

#include "core/ZException.h"
#include "modulation/ZMIDIControllerState.h"
#include "modulation/ZMIDIControllerMapping.h"
#include "modulation/ZMIDINoteControllerState.h"
#include "modulation/ZPluginSubObjects.h"
#include "params/ZParameter.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZMIDINote.h"

namespace {

constexpr uint8_t kControlChange = 0xB0;
// The fourth byte of the messages the plug-in makes itself.
constexpr uint8_t kOwnMessage = 1;

bool ControllerChannelMatches(const ZAudioPlugin& plugin, int32_t setting, int32_t channel) {
  if (setting != 0) return setting == channel + 1;
  return !plugin.SingleChannel || plugin.LastNoteChannel < 0 || plugin.LastNoteChannel == channel;
}

bool NoteChannelMatches(int32_t setting, int32_t channel) { return setting == 0 || setting == channel + 1; }

// The macro controls' road: the value, and the processing value at once
// when the value moved.
// The learned controller's value, newer than a host value that waits for
// the row.
void SetLearnedTarget(ZAudioPlugin& plugin, int32_t row, ZParameter& target, double t) {
  plugin.ForgetWaitingHostValue(row);
  if (target.SetNormalized(t)) target.SetProcessingNormalized(t);
}

// What a note gives a controller that follows one of the note items; false
// for the other items and for note-offs of the "(on)" items.
bool NoteItemValue(int32_t number, const ZMIDINote& note, double& x) {
  const bool on = note.Kind == ZMIDINote::kNoteOn;
  switch (number) {
    case zmidiitems::kVelocity:
      x = note.Value;
      return true;
    case zmidiitems::kVelocityOn:
      x = note.Value;
      return on;
    case zmidiitems::kNoteOnOff:
      x = on ? 1.0 : 0.0;
      return true;
    case zmidiitems::kNoteIndex:
      x = note.Note / 127.0;
      return true;
    case zmidiitems::kNoteIndexOn:
      x = note.Note / 127.0;
      return on;
    default:
      return false;
  }
}

// Applies x to every enabled MIDI controller that follows `number` on the
// message's channel; the count is read again after each application.
void ApplyToControllers(ZAudioPlugin& plugin, int32_t number, double x, int32_t channel) {
  const int32_t* map = plugin.MainControllerMap();
  for (size_t i = 0; i < plugin.ControllerList.size(); ++i) {
    ZMIDIControllerState& c = *plugin.ControllerList[i];
    if (!c.IsOn() || ZMIDIControllerState::FollowedNumber(c.Item(), map) != number) continue;
    if (!ControllerChannelMatches(plugin, c.Channel, channel)) continue;
    plugin.ApplyMIDIController(c, x, channel, number);
  }
}

// A note controller's target: ramped through the MIDI road, then the value.
void SetNoteTarget(ZAudioPlugin& plugin, int32_t row, double x) {
  if (row < 0 || row >= plugin.TableSize()) return;
  // Newer than a host value that waits for the row.
  plugin.ForgetWaitingHostValue(row);
  plugin.SetParameterFromMIDI(row, x);
  plugin.Row(row).parameter->SetNormalized(x);
}

double TargetNormalized(ZAudioPlugin& plugin, int32_t row) {
  return plugin.Row(row).parameter->GetNormalized();
}

// One note through one note controller, by its mode.
void ApplyNoteController(ZAudioPlugin& plugin, ZMIDINoteControllerState& n, const ZMIDINote& note) {
  const bool on = note.Kind == ZMIDINote::kNoteOn;
  const int32_t key = note.Note;
  const int32_t row = n.TargetIndex;
  const double low = n.Value.Processing();
  const double high = n.MaxValue.Processing();
  switch (n.NoteMode) {
    case ZMIDINoteControllerState::kKey:
    case ZMIDINoteControllerState::kLinear:
    case ZMIDINoteControllerState::kLogarithmic: {
      if (!on) return;
      double x;
      if (n.MapNote(key, plugin.LastPitchBend(), x)) SetNoteTarget(plugin, row, x);
      plugin.LastNote = key;
      return;
    }
    case ZMIDINoteControllerState::kOnOff:
    case ZMIDINoteControllerState::kOnOffAllOctaves: {
      const bool match = n.NoteMode == ZMIDINoteControllerState::kOnOff ? key == n.Note : key % 12 == n.Note % 12;
      if (match) SetNoteTarget(plugin, row, on ? high : low);
      return;
    }
    case ZMIDINoteControllerState::kSwitch:
    case ZMIDINoteControllerState::kSwitchAllOctaves: {
      const bool match = n.NoteMode == ZMIDINoteControllerState::kSwitch ? key == n.Note : key % 12 == n.Note % 12;
      if (!on || !match || row < 0 || row >= plugin.TableSize()) return;
      SetNoteTarget(plugin, row, TargetNormalized(plugin, row) >= 0.5 ? low : high);
      return;
    }
    case ZMIDINoteControllerState::kVelocity:
    case ZMIDINoteControllerState::kVelocityOn:
    case ZMIDINoteControllerState::kVelocityOff: {
      if (key < n.NoteMin || key > n.NoteMax) return;
      if (n.NoteMode == ZMIDINoteControllerState::kVelocityOn && !on) return;
      if (n.NoteMode == ZMIDINoteControllerState::kVelocityOff && on) return;
      SetNoteTarget(plugin, row, low + (high - low) * note.Value);
      return;
    }
    default:
      return;
  }
}

}  // namespace

void ZAudioPlugin::ApplyMIDIController(ZMIDIControllerState& c, double x, int32_t channel, int32_t number) {
  const int32_t row = c.TargetIndex;
  ZParameter* target = row >= 0 && row < TableSize() ? Row(row).parameter : nullptr;
  const bool press = x >= 0.5;
  if (c.Toggle) {
    // Without Trigger only the press that follows a release flips.
    if (!c.Trigger) {
      const bool wasPressed = c.ToggleState;
      c.ToggleState = press;
      if (wasPressed || !press) return;
    }
    if (target != nullptr) SetLearnedTarget(*this, row, *target, target->GetNormalized() < 0.5 ? 1.0 : 0.0);
    return;
  }
  const double v = c.Value.Processing();
  const double m = c.MaxValue.Processing();
  const double r = c.Range.Processing();
  const double sign = c.Invert.IsOn() ? -1.0 : 1.0;
  if (c.Trigger) {
    // Only a control change can come back as its own release; the other
    // items release with their next message below 0.5.
    if (press && number >= 0 && number <= 127) {
      const uint8_t release[4] = {static_cast<uint8_t>(kControlChange | (channel & 0x0F)), static_cast<uint8_t>(number), 0,
                                  kOwnMessage};
      ScheduleOwnMIDIEvent(kTriggerReleaseSamples, release);
    }
    const double t = zmidimap::Clamp01(zmidimap::LinkModeValue(c.LinkMode, v, m, r, sign * (press ? 1.0 : -1.0)));
    if (target != nullptr) SetLearnedTarget(*this, row, *target, t);
    return;
  }
  const double t = zmidimap::Clamp01(zmidimap::LinkModeValue(c.LinkMode, v, m, r, sign * (2.0 * x - 1.0)));
  if (target == nullptr) return;
  if (c.Interpolated) {
    ForgetWaitingHostValue(row);
    SetParameterFromMIDI(row, t);
    target->SetNormalized(t);
  } else {
    SetLearnedTarget(*this, row, *target, t);
  }
}

bool ZAudioPlugin::ProcessMIDIController(int32_t offset, double beat, int32_t channel, int32_t number,
                                         double value) {
  try {
    ZMIDIProcessorBase::ProcessMIDIController(offset, beat, channel, number, value);
    if (ControllersEnabled) ApplyToControllers(*this, number, value, channel);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPlugin::ProcessMIDIController");
  }
  return true;
}

void ZAudioPlugin::ProcessAftertouch(ZMIDINote& note) {
  try {
    ZMIDIProcessorBase::ProcessAftertouch(note);
    if (ControllersEnabled) ApplyToControllers(*this, zmidiitems::kAftertouch, note.Value, note.Channel);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPlugin::ProcessAftertouch");
  }
}

void ZAudioPlugin::ProcessPitchBend(int32_t offset, double beat, int32_t channel, double value) {
  try {
    ZMIDIProcessorBase::ProcessPitchBend(offset, beat, channel, value);
    if (ControllersEnabled) ApplyToControllers(*this, zmidiitems::kPitchBend, value * 0.5 + 0.5, channel);
    if (!NoteControllersEnabled || HeldNoteCount <= 0) return;
    // The held note follows the bend.
    for (size_t i = 0; i < NoteControllerList.size(); ++i) {
      ZMIDINoteControllerState& n = *NoteControllerList[i];
      if (!n.IsOn() || !NoteChannelMatches(n.Channel, channel) || !n.FollowsPitch()) continue;
      double x;
      if (n.MapNote(LastNote, LastPitchBend(), x)) SetNoteTarget(*this, n.TargetIndex, x);
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPlugin::ProcessPitchBend");
  }
}

void ZAudioPlugin::ProcessNote(ZMIDINote& note) {
  try {
    ZMIDIProcessorBase::ProcessNote(note);
    if (note.Kind == ZMIDINote::kPressure) return;
    const bool on = note.Kind == ZMIDINote::kNoteOn;
    if (on) LastNoteChannel = note.Channel;
    if (ControllersEnabled) {
      const int32_t* map = MainControllerMap();
      for (size_t i = 0; i < ControllerList.size(); ++i) {
        ZMIDIControllerState& c = *ControllerList[i];
        if (!c.IsOn() || !NoteChannelMatches(c.Channel, note.Channel)) continue;
        const int32_t number = ZMIDIControllerState::FollowedNumber(c.Item(), map);
        double x;
        if (NoteItemValue(number, note, x)) ApplyMIDIController(c, x, note.Channel, number);
      }
    }
    if (!NoteControllersEnabled) return;
    HeldNoteCount = on ? HeldNoteCount + 1 : (HeldNoteCount > 0 ? HeldNoteCount - 1 : 0);
    for (size_t i = 0; i < NoteControllerList.size(); ++i) {
      ZMIDINoteControllerState& n = *NoteControllerList[i];
      if (n.IsOn() && NoteChannelMatches(n.Channel, note.Channel)) ApplyNoteController(*this, n, note);
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPlugin::ProcessNote");
  }
}

// With the arpeggiator on, input notes go to it; its Channel setting above
// 0 lets them take the plug-in's own road as well.
void ZAudioPlugin::ProcessNoteEvent(ZMIDINote& note, bool notify) {
  ZPluginSubObject* arp = OwnArpeggiator.get();
  ZMIDIProcessorBase* part = arp != nullptr && notify && arp->RoutesNotes() ? arp->MIDIPart() : nullptr;
  if (part == nullptr) {
    ZMIDIProcessorBase::ProcessNoteEvent(note, notify);
    return;
  }
  if (arp->RoutingChannel() > 0) {
    ZMIDINote own = note;
    ZMIDIProcessorBase::ProcessNoteEvent(own, notify);
  }
  part->ProcessNotePerformCore(note, notify);
}

// With the arpeggiator on and its Channel "Off", the receivers never see
// the pedal down: the arpeggiator holds the notes for them.
void ZAudioPlugin::ProcessSustainEvent(int32_t offset, double beat, int32_t channel, bool down, double value) {
  ZPluginSubObject* arp = OwnArpeggiator.get();
  ZMIDIProcessorBase* part = arp != nullptr && arp->RoutesNotes() ? arp->MIDIPart() : nullptr;
  if (part == nullptr) {
    ZMIDIProcessorBase::ProcessSustainEvent(offset, beat, channel, down, value);
    return;
  }
  if (arp->RoutingChannel() > 0) {
    ZMIDIProcessorBase::ProcessSustainEvent(offset, beat, channel, down, value);
    part->ProcessSustain(offset, beat, channel, down);
    return;
  }
  ForwardSustain(offset, beat, channel, false, 0.0);
  part->ProcessSustain(offset, beat, channel, down);
  ProcessSustain(offset, beat, channel, down);
}
