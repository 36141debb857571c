/*
 * Lets a counted note through to Trigger only if it passes a chain of early returns, and maps the
 * filter's fields to stored keys. The tests read the fields that Store fills, so a loaded setting
 * takes effect with the next note.
 */
#include "plugin/ZMIDITrigger.h"

#include "core/ZLock.h"
#include "params/ZStoreContext.h"
#include "plugin/ZMIDINote.h"
#include "plugin/ZPluginSettingsKeys.h"

ZMIDITrigger::ZMIDITrigger() { SetName(ZString("MIDI reset - (Re)Trigger")); }

void ZMIDITrigger::ProcessNote(ZMIDINote& note) {
  { ZLockGuard guard(Lock()); }
  if (!Enabled) return;
  if (note.Kind == ZMIDINote::kNoteOn) {
    if (!NoteOn) return;
    // The count already includes this note: 1 is the first on its channel, 2 is refused.
    if (NoteOnOnlyFirst && note.ChannelCount > 1) return;
  } else if (note.Kind == ZMIDINote::kNoteOff) {
    if (!NoteOff) return;
    // Here the count is what remains after the release, so 0 means the last note went up.
    if (NoteOffOnlyLast && note.ChannelCount != 0) return;
  } else {
    return;
  }
  if (note.Note < MinNote || note.Note > MaxNote) return;
  // The setting counts from 1 and the note from 0: setting 10 matches note channel 9.
  if (Channel > 0 && Channel != note.Channel + 1) return;
  const double v = note.Value;
  // Both ends admit 1e-10 of rounding error. The negated form also refuses a NaN, which fails
  // every comparison.
  if (!(MinVelocity - 1e-10 <= v && v - 1e-10 <= MaxVelocity)) return;
  Trigger();
}

void ZMIDITrigger::Store(const ZStoreContext& context) {
  // Qualified: in a batch beside the settings library's forms, the context
  // argument would find those too.
  namespace keys = zsettingskeys;
  static const ZHashedName kEnabled("Enabled"), kNoteOn("NoteOn"), kNoteOnOnlyFirst("NoteOnOnlyFirst"),
      kNoteOff("NoteOff"), kNoteOffOnlyLast("NoteOffOnlyLast"), kMinVelocity("MinVelocity"),
      kMaxVelocity("MaxVelocity"), kChannel("Channel"), kMinNote("MinNote"), kMaxNote("MaxNote"), kPhase("Phase"),
      kSingleShot("SingleShot"), kSingleShotReset("SingleShotReset");
  // Each last argument must equal the field's initialiser in the header, because a value at its
  // default is not written.
  keys::StoreSwitch(context, kEnabled, Enabled, 0);
  keys::StoreSwitch(context, kNoteOn, NoteOn, 1);
  keys::StoreSwitch(context, kNoteOnOnlyFirst, NoteOnOnlyFirst, 0);
  keys::StoreSwitch(context, kNoteOff, NoteOff, 0);
  keys::StoreSwitch(context, kNoteOffOnlyLast, NoteOffOnlyLast, 0);
  keys::StoreDouble(context, kMinVelocity, MinVelocity, 0.0);
  keys::StoreDouble(context, kMaxVelocity, MaxVelocity, 1.0);
  keys::StoreInteger(context, kChannel, Channel, 0);
  keys::StoreInteger(context, kMinNote, MinNote, 0);
  keys::StoreInteger(context, kMaxNote, MaxNote, 127);
  keys::StoreDouble(context, kPhase, Phase, 0.0);
  keys::StoreSwitch(context, kSingleShot, SingleShot, 0);
  keys::StoreSwitch(context, kSingleShotReset, SingleShotReset, 1);
}
