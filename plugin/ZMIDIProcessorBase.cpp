/*
 * Keeps per-channel counts of sounding notes and passes MIDI messages down a tree of receivers. A
 * note event goes to the receivers first and is then counted here; the counting step fills the
 * record's counts and hands it to the subclass hook. While a pedal is down, note-offs become
 * deferred or latched counts, and the pedal's release turns those into note-offs through the same
 * hook. The per-note and overall summaries are recomputed from the channel tables, so they follow
 * a change only once UpdateNoteSummary has run for that note. Operations nest their lock guards,
 * which is why the lock must be re-entrant.
 */
#include "plugin/ZMIDIProcessorBase.h"

#include <cstring>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "plugin/ZMIDIFilter.h"
#include "plugin/ZMIDINote.h"

namespace {

// Both ends are inclusive, so the range 60..60 admits exactly one note, and a lowest above the
// highest admits none.
bool InNoteRange(const ZMIDIProcessorBase& receiver, int32_t note) {
  return note >= receiver.LowestNote() && note <= receiver.HighestNote();
}

}  // namespace

// These arrays have no initialisers in the class, so they are cleared here. The large channels_
// tables are left unwritten; ProvideChannel clears each one on its first note. ResetLocked skips
// them too, because no channel is in use yet.
ZMIDIProcessorBase::ZMIDIProcessorBase() {
  std::memset(deferredPerNote_, 0, sizeof deferredPerNote_);
  std::memset(heldPerNote_, 0, sizeof heldPerNote_);
  std::memset(channelHeld_, 0, sizeof channelHeld_);
  std::memset(bankNumber_, 0, sizeof bankNumber_);
  ResetLocked();
}

ZMIDIProcessorBase::~ZMIDIProcessorBase() = default;

// --- receivers

void ZMIDIProcessorBase::AddReceiver(ZMIDIProcessorBase* receiver) {
  // A processor that forwarded to itself would never return.
  if (!receiver || receiver == this) return;
  ZLockGuard guard(lock_);
  for (ZMIDIProcessorBase* r : receivers_)
    if (r == receiver) return;
  receivers_.Add(receiver);
}

// AddReceiver refuses duplicates, so removing the first match is enough. A receiver that is not in
// the list changes nothing.
void ZMIDIProcessorBase::RemoveReceiver(ZMIDIProcessorBase* receiver) {
  ZLockGuard guard(lock_);
  for (int32_t i = 0; i < receivers_.Count(); ++i) {
    if (receivers_[i] == receiver) {
      receivers_.RemoveAt(i);
      return;
    }
  }
}

// --- reset

void ZMIDIProcessorBase::ResetLocked() {
  sustainHeld_ = 0;
  sostenutoHeld_ = 0;
  for (int32_t ch = 0; ch < kChannels; ++ch) {
    // Skipping unused channels keeps a reset from touching their tables. Clearing the flag makes
    // the next note go through ProvideChannel's first-use path again.
    if (!channelInUse_[ch]) continue;
    std::memset(&channels_[ch], 0, sizeof channels_[ch]);
    channelInUse_[ch] = false;
  }
  std::memset(deferredPerNote_, 0, sizeof deferredPerNote_);
  std::memset(heldPerNote_, 0, sizeof heldPerNote_);
  std::memset(channelHeld_, 0, sizeof channelHeld_);
  heldTotal_ = 0;
}

// Receivers that are switched off are passed over and keep their tallies and pedal state. The last
// volume, pan, pitch bend and the bank numbers survive a reset.
void ZMIDIProcessorBase::Reset() {
  ZLockGuard guard(lock_);
  for (ZMIDIProcessorBase* r : receivers_)
    if (r->IsEnabled()) r->Reset();
  ResetLocked();
}

void ZMIDIProcessorBase::ResetAll() {
  ZLockGuard guard(lock_);
  for (ZMIDIProcessorBase* r : receivers_)
    if (r->IsEnabled()) r->ResetAll();
  // Reset is virtual, so a subclass's own clean-up runs here as well.
  Reset();
}

// --- notes

void ZMIDIProcessorBase::ProcessNote(ZMIDINote& note) {
  (void)note;
  ZLockGuard guard(lock_);
}

// The hook is virtual, so a subclass that overrides only ProcessNote still has it run under the
// lock when a release arrives this way.
void ZMIDIProcessorBase::ProcessNoteLocked(ZMIDINote& note) {
  ZLockGuard guard(lock_);
  ProcessNote(note);
}

void ZMIDIProcessorBase::ProcessNoteEvent(ZMIDINote& note, bool notify) {
  ZLockGuard guard(lock_);
  // Forwarding comes before counting, so the receivers have finished with the note before this
  // processor's tallies change.
  ForwardNote(note);
  ProcessNotePerformCore(note, notify);
}

void ZMIDIProcessorBase::ForwardNote(const ZMIDINote& note) {
  ZLockGuard guard(lock_);
  for (ZMIDIProcessorBase* r : receivers_) {
    if (!Matches(*r, note.Channel) || !InNoteRange(*r, note.Note)) continue;
    if (r->filter_ && !r->filter_->AcceptNote(note)) continue;
    // Each receiver fills the out fields with its own counts.
    ZMIDINote copy = note;
    // Receivers are told to notify whatever this processor was asked, since notify governs only
    // its own hook.
    r->ProcessNoteEvent(copy, true);
  }
}

// The channel must already be 0..15; the index is not checked here. ProcessNotePerformCore does
// that before calling.
ZMIDIProcessorBase::ChannelNotes& ZMIDIProcessorBase::ProvideChannel(int32_t channel) {
  ChannelNotes& c = channels_[channel];
  if (!channelInUse_[channel]) {
    std::memset(&c, 0, sizeof c);
    channelInUse_[channel] = true;
  }
  return c;
}

void ZMIDIProcessorBase::ProcessNotePerformCore(ZMIDINote& note, bool notify) {
  // An exception from the subclass hook stops here rather than reaching the block loop. The
  // tallies are already updated by then, so the note stays counted.
  try {
    ZLockGuard guard(lock_);
    const int32_t channel = note.Channel;
    const int32_t n = note.Note;
    if (channel < 0 || channel >= kChannels || n < 0 || n >= kNotes) return;
    ChannelNotes& c = ProvideChannel(channel);
    int32_t& total = channelHeld_[channel];
    uint8_t pedalHeld = 0;
    if (note.Kind == ZMIDINote::kNoteOn) {
      ++c.held[n];
      ++total;
      pedalHeld = sustainHeld_;
    } else if (sustainHeld_) {
      ++c.deferred[n];
      pedalHeld = 1;
    } else if (c.latched[n] > 0 && c.latched[n] >= c.held[n]) {
      // The sostenuto pedal keeps this note until it is released.
      pedalHeld = 1;
    } else if (c.held[n] > 0) {
      --c.held[n];
      --total;
    }
    // A count never goes below zero, so a stray note-off without a matching note-on is harmless to
    // the tallies.
    if (c.held[n] < 0) c.held[n] = 0;
    if (total < 0) total = 0;
    note.NoteCount = c.held[n];
    note.ChannelCount = total;
    note.PedalHeld = pedalHeld;
    // The channel total is the sum over its notes, so it can't be smaller than one note's count.
    // If it is, the tallies have lost step and everything is reset; the hook is not called for
    // this note.
    if (total < c.held[n]) {
      ResetAll();
      return;
    }
    // The summaries are refreshed before the hook, so ProcessNote can read current totals.
    UpdateNoteSummary(n);
    if (notify) ProcessNote(note);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZMIDIProcessorBase::ProcessNotePerformCore");
  }
}

// Sums afresh over the channels instead of adjusting by one, so an earlier mismatch can't
// accumulate. Unused channels must be skipped, as their tables may never have been written.
void ZMIDIProcessorBase::UpdateNoteSummary(int32_t note) {
  ZLockGuard guard(lock_);
  const int32_t n = note & 127;
  int32_t deferred = 0;
  int32_t held = 0;
  int32_t total = 0;
  for (int32_t ch = 0; ch < kChannels; ++ch) {
    const ChannelNotes& c = channels_[ch];
    if (!channelInUse_[ch]) continue;
    deferred += c.deferred[n];
    held += c.held[n];
    total += channelHeld_[ch];
  }
  deferredPerNote_[n] = deferred;
  heldPerNote_[n] = held;
  heldTotal_ = total;
}

// Runs under the caller's lock, on a channel already in use. Counts stop at zero, yet k note-offs
// are sent regardless. Each record carries the counts after its own step: held 3 and k 2 send
// NoteCount 2, then 1.
void ZMIDIProcessorBase::ReleaseHeld(int32_t offset, double beat, int32_t channel, int32_t note, int32_t k) {
  ChannelNotes& c = channels_[channel];
  int32_t& total = channelHeld_[channel];
  for (int32_t i = 0; i < k; ++i) {
    if (c.held[note] > 0) --c.held[note];
    if (total > 0) --total;
    UpdateNoteSummary(note);
    ZMIDINote off;
    off.SampleOffset = offset;
    off.BeatPosition = beat;
    off.Channel = static_cast<int8_t>(channel);
    off.Note = static_cast<int8_t>(note);
    off.Kind = ZMIDINote::kNoteOff;
    off.Value = 0;
    off.NoteCount = c.held[note];
    off.ChannelCount = total;
    off.PedalHeld = 0;
    ProcessNoteLocked(off);
  }
}

// --- pedals

void ZMIDIProcessorBase::ProcessSustainEvent(int32_t offset, double beat, int32_t channel, bool down, double value) {
  ZLockGuard guard(lock_);
  ForwardSustain(offset, beat, channel, down, value);
  ProcessSustain(offset, beat, channel, down);
}

void ZMIDIProcessorBase::ForwardSustain(int32_t offset, double beat, int32_t channel, bool down, double value) {
  ZLockGuard guard(lock_);
  for (ZMIDIProcessorBase* r : receivers_) {
    if (!Matches(*r, channel)) continue;
    if (r->filter_ && !r->filter_->AcceptSustain(channel, down, value)) continue;
    r->ProcessSustainEvent(offset, beat, channel, down, value);
  }
}

void ZMIDIProcessorBase::ProcessSostenutoEvent(int32_t offset, double beat, int32_t channel, bool down,
                                               double value) {
  ZLockGuard guard(lock_);
  DispatchToChildren(offset, beat, channel, down, value);
  ProcessSostenuto(offset, beat, channel, down);
}

void ZMIDIProcessorBase::ProcessSustain(int32_t offset, double beat, int32_t channel, bool down) {
  (void)channel;
  try {
    ZLockGuard guard(lock_);
    // One pedal state serves all channels. With the option off, a pedal press counts as a release
    // and runs the loop below.
    sustainHeld_ = (sustainOption_ && down) ? 1 : 0;
    if (sustainHeld_) return;
    for (int32_t ch = 0; ch < kChannels; ++ch) {
      ChannelNotes& c = channels_[ch];
      if (!channelInUse_[ch]) continue;
      for (int32_t n = 0; n < kNotes; ++n) {
        if (c.deferred[n] <= 0) continue;
        // Notes the sostenuto pedal latched wait for that pedal.
        const int32_t k = c.deferred[n] - c.latched[n];
        // Cleared before the release because ReleaseHeld refreshes the summaries from this table.
        // With deferred 2 and latched 1, k is 1: one note-off goes out now, and the latched one is
        // left for the sostenuto pedal.
        c.deferred[n] = 0;
        if (k > 0) ReleaseHeld(offset, beat, ch, n, k);
      }
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZMIDIProcessorBase::ProcessSustain");
  }
}

void ZMIDIProcessorBase::ProcessSostenuto(int32_t offset, double beat, int32_t channel, bool down) {
  try {
    ZLockGuard guard(lock_);
    sostenutoHeld_ = (sostenutoOption_ && down) ? 1 : 0;
    if (sostenutoHeld_) {
      if (channel >= 0 && channel < kChannels && channelInUse_[channel]) {
        ChannelNotes& c = channels_[channel];
        // Takes a snapshot of this channel's counts at the moment of the press; notes played later
        // are not latched. A second press replaces the snapshot.
        std::memcpy(c.latched, c.held, sizeof c.latched);
      }
      return;
    }
    for (int32_t ch = 0; ch < kChannels; ++ch) {
      ChannelNotes& c = channels_[ch];
      if (!channelInUse_[ch]) continue;
      for (int32_t n = 0; n < kNotes; ++n) {
        if (c.latched[n] <= 0) continue;
        // Releases the sustain pedal still defers wait for that pedal.
        const int32_t k = c.latched[n] - c.deferred[n];
        c.latched[n] = 0;
        if (k > 0) ReleaseHeld(offset, beat, ch, n, k);
      }
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZMIDIProcessorBase::ProcessSostenuto");
  }
}

// --- all notes off

void ZMIDIProcessorBase::ProcessAllNotesOff(int32_t offset, double beat) {
  try {
    ZLockGuard guard(lock_);
    // No enable, channel or filter test here: every receiver in the list is silenced.
    for (ZMIDIProcessorBase* r : receivers_) r->ProcessAllNotesOff(offset, beat);
    for (int32_t ch = 0; ch < kChannels; ++ch) {
      ChannelNotes& c = channels_[ch];
      if (!channelInUse_[ch]) continue;
      int32_t& total = channelHeld_[ch];
      for (int32_t n = 0; n < kNotes; ++n) {
        c.deferred[n] = 0;
        c.latched[n] = 0;
        while (c.held[n] > 0) {
          // Held notes with an empty channel total contradict each other, so a full reset replaces
          // the remaining note-offs.
          if (total <= 0) {
            ResetAll();
            return;
          }
          --c.held[n];
          --total;
          ZMIDINote off;
          off.SampleOffset = offset;
          off.BeatPosition = beat;
          off.Channel = static_cast<int8_t>(ch);
          off.Note = static_cast<int8_t>(n);
          off.Kind = ZMIDINote::kNoteOff;
          off.NoteCount = c.held[n];
          off.ChannelCount = total;
          ProcessNoteLocked(off);
        }
        UpdateNoteSummary(n);
      }
      total = 0;
    }
    // Also raises both pedals and marks the channels unused.
    Reset();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZMIDIProcessorBase::ProcessAllNotesOff");
  }
}

void ZMIDIProcessorBase::ProcessAllNotesOffEvent(int32_t offset, double beat, int32_t channel) {
  ZLockGuard guard(lock_);
  for (ZMIDIProcessorBase* r : receivers_) {
    if (!Matches(*r, channel)) continue;
    if (r->filter_ && !r->filter_->AcceptAllNotesOff(channel)) continue;
    r->ProcessAllNotesOffEvent(offset, beat, channel);
  }
  // The channel chooses receivers in the loop above only; this call takes none, so notes on every
  // channel in use are ended.
  ProcessAllNotesOff(offset, beat);
}

// --- the other messages

void ZMIDIProcessorBase::ProcessAftertouch(ZMIDINote& note) {
  ZLockGuard guard(lock_);
  for (ZMIDIProcessorBase* r : receivers_) {
    if (!Matches(*r, note.Channel)) continue;
    if (r->filter_ && !r->filter_->AcceptAftertouch(note)) continue;
    // The operation takes a changeable record, so each receiver gets a copy and can't alter what
    // the next one sees.
    ZMIDINote copy = note;
    r->ProcessAftertouch(copy);
  }
}

void ZMIDIProcessorBase::ProcessProgramChange(int32_t offset, double beat, int32_t channel, int32_t program) {
  ZLockGuard guard(lock_);
  for (ZMIDIProcessorBase* r : receivers_) {
    if (!Matches(*r, channel)) continue;
    if (r->filter_ && !r->filter_->AcceptProgramChange(channel, program)) continue;
    r->ProcessProgramChange(offset, beat, channel, program);
  }
}

void ZMIDIProcessorBase::ProcessVolume(int32_t offset, double beat, int32_t channel, double value) {
  ZLockGuard guard(lock_);
  // Stored before forwarding, so the value is kept even when no receiver admits it or one throws.
  lastVolume_ = value;
  for (ZMIDIProcessorBase* r : receivers_) {
    if (!Matches(*r, channel)) continue;
    if (r->filter_ && !r->filter_->AcceptVolume(channel, value)) continue;
    r->ProcessVolume(offset, beat, channel, value);
  }
}

void ZMIDIProcessorBase::ProcessPan(int32_t offset, double beat, int32_t channel, double value) {
  ZLockGuard guard(lock_);
  lastPan_ = value;
  for (ZMIDIProcessorBase* r : receivers_) {
    if (!Matches(*r, channel)) continue;
    if (r->filter_ && !r->filter_->AcceptPan(channel, value)) continue;
    r->ProcessPan(offset, beat, channel, value);
  }
}

void ZMIDIProcessorBase::ProcessPitchBend(int32_t offset, double beat, int32_t channel, double value) {
  ZLockGuard guard(lock_);
  lastPitchBend_ = value;
  for (ZMIDIProcessorBase* r : receivers_) {
    if (!Matches(*r, channel)) continue;
    if (r->filter_ && !r->filter_->AcceptPitchBend(channel, value)) continue;
    r->ProcessPitchBend(offset, beat, channel, value);
  }
}

bool ZMIDIProcessorBase::ProcessMIDIController(int32_t offset, double beat, int32_t channel, int32_t number,
                                               double value) {
  try {
    ZLockGuard guard(lock_);
    bool handled = false;
    for (ZMIDIProcessorBase* r : receivers_) {
      if (!Matches(*r, channel)) continue;
      if (r->filter_ && !r->filter_->AcceptController(channel, number, value)) continue;
      // The call stands left of the ||, so it runs even when an earlier receiver has already
      // handled the message; swapped round, later receivers would be skipped.
      handled = r->ProcessMIDIController(offset, beat, channel, number, value) || handled;
    }
    switch (number) {
      case 7:
        ProcessVolume(offset, beat, channel, value);
        return true;
      case 10: {
        // Maps 0..1 onto -1..1: 0.5 gives 0 (centre) and 0.75 gives 0.5. The clamp covers values
        // outside the range.
        double pan = 2.0 * value - 1.0;
        pan = pan < -1.0 ? -1.0 : (pan > 1.0 ? 1.0 : pan);
        ProcessPan(offset, beat, channel, pan);
        return true;
      }
      case 64:
        // The threshold itself counts as down: at the default 0.5, a value of 0.5 presses the
        // pedal.
        ProcessSustainEvent(offset, beat, channel, value >= pedalThreshold_, value);
        return true;
      case 66:
        ProcessSostenutoEvent(offset, beat, channel, value >= pedalThreshold_, value);
        return true;
      case 123:
        ProcessAllNotesOff(offset, beat);
        return true;
      // In the MIDI standard this is Mono Mode On, which also ends sounding notes.
      case 126:
        ProcessAllNotesOffEvent(offset, beat, channel);
        return true;
      default:
        return handled;
    }
  } catch (const ZException&) {
    return false;
  } catch (...) {
    ZReportSystemException("ZMIDIProcessorBase::ProcessMIDIController");
    return false;
  }
}
