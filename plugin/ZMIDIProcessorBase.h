// The MIDI processor base: note tallies with sustain and sostenuto, pedal
// and all-notes-off releases, and forwarding to a list of receivers.
//
// Every plug-in object is one (through ZMIDIProcessor); so are the
// modulators' triggers, child plug-ins and the arpeggiator, which a
// processor forwards to as its receivers. Virtual operations, each with the
// base behaviour a subclass extends and then calls:
//   Reset                    receivers reset, pedals up, tallies emptied
//   ProcessNote              the note hook of subclasses; nothing here
//   ProcessNoteLocked        ProcessNote under the lock
//   ProcessNoteEvent         forwarded, then counted (ProcessNotePerformCore)
//   ProcessAllNotesOff       every receiver, then a note-off per held note
//                            and a reset
//   ProcessSustainEvent      forwarded, then ProcessSustain
//   ProcessSostenutoEvent    DispatchToChildren, then ProcessSostenuto,
//                            under the lock
//   ResetAll                 receivers' ResetAll, then Reset
//   ProcessAllNotesOffEvent  forwarded on its channel, then ProcessAllNotesOff
//   ProcessAftertouch        forwarded
//   ProcessProgramChange     forwarded
//   ProcessVolume, ProcessPan, ProcessPitchBend   kept, then forwarded
//   ProcessMIDIController    forwarded, then volume, pan, pedals and the
//                            all-notes-off controllers; true when handled
//
// "Forwarded" means: to each receiver in list order whose enable byte is on,
// whose channel mask holds the channel (and, for notes, whose note range
// holds the note) and whose filter, when it has one, accepts.
//
// DispatchToChildren hands a sostenuto message to the receivers (the child
// processors) under the lock: a receiver is skipped when its enable byte is
// 0, then when its channel mask lacks bit (channel mod 32), then when its
// filter refuses; the others get ProcessSostenutoEvent with the values
// unchanged, so the message reaches every level of nesting in one call. The
// count is read again before every step; an exception from a filter or a
// receiver passes to the caller and the receivers after it go without.
//
// Threads: the operations run on the audio thread (the block loop) and take
// the processor's lock, when the owner gave one, with a waiting guard; the
// lock must let its holder enter again. The tallies live inside the object,
// so counting a note never allocates; each operation costs a few array
// steps per receiver, the releases 128 steps per channel in use. Receivers
// are added and removed on the user-interface thread under the same lock.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZString.h"

class ZLock;
class ZMIDIFilter;
struct ZMIDINote;

class ZMIDIProcessorBase {
 public:
  static constexpr int32_t kChannels = 16;
  static constexpr int32_t kNotes = 128;
  static constexpr uint8_t kNoPendingController = 255;

  ZMIDIProcessorBase();
  virtual ~ZMIDIProcessorBase();
  ZMIDIProcessorBase(const ZMIDIProcessorBase&) = delete;
  ZMIDIProcessorBase& operator=(const ZMIDIProcessorBase&) = delete;

  // --- the virtual operations, in order
  virtual void Reset();
  virtual void ProcessNote(ZMIDINote& note);
  virtual void ProcessNoteLocked(ZMIDINote& note);
  virtual void ProcessNoteEvent(ZMIDINote& note, bool notify);
  virtual void ProcessAllNotesOff(int32_t offset, double beat);
  virtual void ProcessSustainEvent(int32_t offset, double beat, int32_t channel, bool down, double value);
  virtual void ProcessSostenutoEvent(int32_t offset, double beat, int32_t channel, bool down, double value);
  virtual void ResetAll();
  virtual void ProcessAllNotesOffEvent(int32_t offset, double beat, int32_t channel);
  virtual void ProcessAftertouch(ZMIDINote& note);
  virtual void ProcessProgramChange(int32_t offset, double beat, int32_t channel, int32_t program);
  virtual void ProcessVolume(int32_t offset, double beat, int32_t channel, double value);
  // value -1..1
  virtual void ProcessPan(int32_t offset, double beat, int32_t channel, double value);
  // value -1..1
  virtual void ProcessPitchBend(int32_t offset, double beat, int32_t channel, double value);
  // value 0..1
  virtual bool ProcessMIDIController(int32_t offset, double beat, int32_t channel, int32_t number, double value);

  // --- the forwarding halves of ProcessNoteEvent and ProcessSustainEvent:
  // the message to the receivers that admit it, under the lock, without
  // this processor's own counting or pedal (the arpeggiator hands its
  // notes and the pedal on with them)
  void ForwardNote(const ZMIDINote& note);
  void ForwardSustain(int32_t offset, double beat, int32_t channel, bool down, double value);

  // --- counting (under the lock)
  // Counts a note on or off into the tallies, fills the record's out
  // fields and, with notify, hands it to ProcessNote; a tally that
  // contradicts itself resets the processor and its receivers instead.
  void ProcessNotePerformCore(ZMIDINote& note, bool notify);
  // The sostenuto message to the receivers that admit it.
  void DispatchToChildren(int32_t offset, double beat, int32_t channel, bool down, double value);
  // Pedal changes; a release sends the note-offs that the pedal held back.
  void ProcessSustain(int32_t offset, double beat, int32_t channel, bool down);
  void ProcessSostenuto(int32_t offset, double beat, int32_t channel, bool down);
  // The summaries of note n over all channels in use.
  void UpdateNoteSummary(int32_t note);

  // --- receivers (not owned; a receiver must leave the list before it goes)
  void AddReceiver(ZMIDIProcessorBase* receiver);
  void RemoveReceiver(ZMIDIProcessorBase* receiver);
  int32_t ReceiverCount() const { return receivers_.Count(); }
  ZMIDIProcessorBase* Receiver(int32_t index) const { return receivers_[index]; }

  // --- what this processor accepts as a receiver
  bool IsEnabled() const { return *enable_ != 0; }
  void SetEnabled(bool on) { enabled_ = on ? 1 : 0; }
  // Points the enable test at a switch of the owner's (null: back to the
  // processor's own byte). The byte must outlive the processor's use.
  void SetEnableSource(const uint8_t* source) { enable_ = source ? source : &enabled_; }
  uint32_t ChannelMask() const { return channelMask_; }
  void SetChannelMask(uint32_t mask) { channelMask_ = mask; }
  bool AcceptsChannel(int32_t channel) const {
    return channel >= 0 && channel < kChannels && (channelMask_ >> channel & 1u) != 0;
  }
  int32_t LowestNote() const { return lowestNote_; }
  int32_t HighestNote() const { return highestNote_; }
  void SetNoteRange(int32_t lowest, int32_t highest) {
    lowestNote_ = lowest;
    highestNote_ = highest;
  }
  ZMIDIFilter* Filter() const { return filter_; }
  // Not owned; null: every message passes.
  void SetFilter(ZMIDIFilter* filter) { filter_ = filter; }
  ZLock* Lock() const { return lock_; }
  // Not owned; must let its holder enter again. Null: no locking.
  void SetLock(ZLock* lock) { lock_ = lock; }

  const ZString& Name() const { return name_; }
  void SetName(const ZString& name) { name_ = name; }

  // --- options and state
  bool SustainOption() const { return sustainOption_ != 0; }
  void SetSustainOption(bool on) { sustainOption_ = on ? 1 : 0; }
  bool SostenutoOption() const { return sostenutoOption_ != 0; }
  void SetSostenutoOption(bool on) { sostenutoOption_ = on ? 1 : 0; }
  double PedalThreshold() const { return pedalThreshold_; }
  void SetPedalThreshold(double threshold) { pedalThreshold_ = threshold; }
  bool SustainHeld() const { return sustainHeld_ != 0; }
  bool SostenutoHeld() const { return sostenutoHeld_ != 0; }
  double LastVolume() const { return lastVolume_; }
  double LastPan() const { return lastPan_; }
  double LastPitchBend() const { return lastPitchBend_; }
  // The controller 0..31 waiting for its least significant pair, or 255.
  uint8_t PendingController() const { return pendingController_; }
  uint8_t PendingValue() const { return pendingValue_; }
  void SetPendingController(uint8_t number, uint8_t value) {
    pendingController_ = number;
    pendingValue_ = value;
  }
  int32_t BankNumber(int32_t channel) const { return bankNumber_[channel & 15]; }
  void SetBankNumber(int32_t channel, int32_t bank) { bankNumber_[channel & 15] = bank; }

  // --- tallies (channel 0..15, note 0..127)
  bool ChannelInUse(int32_t channel) const { return channelInUse_[channel & 15]; }
  int32_t HeldCount(int32_t channel, int32_t note) const { return channels_[channel & 15].held[note & 127]; }
  int32_t DeferredCount(int32_t channel, int32_t note) const {
    return channels_[channel & 15].deferred[note & 127];
  }
  int32_t LatchedCount(int32_t channel, int32_t note) const { return channels_[channel & 15].latched[note & 127]; }
  int32_t ChannelHeldTotal(int32_t channel) const { return channelHeld_[channel & 15]; }
  int32_t HeldNoteTotal(int32_t note) const { return heldPerNote_[note & 127]; }
  int32_t DeferredNoteTotal(int32_t note) const { return deferredPerNote_[note & 127]; }
  int32_t HeldTotal() const { return heldTotal_; }

 protected:
  // The receiver's enable byte is on and its channel mask holds the
  // channel (the note range and the filter are tested by the caller).
  bool Matches(const ZMIDIProcessorBase& receiver, int32_t channel) const {
    return receiver.IsEnabled() && receiver.AcceptsChannel(channel);
  }

 private:
  // A channel's tables are written first when the channel gets its first
  // note (ProvideChannel): every plug-in object carries them, and the
  // pages of a channel that never plays stay untouched.
  struct ChannelNotes {
    int32_t deferred[kNotes];  // note-offs the sustain pedal holds back
    int32_t latched[kNotes];   // counts the sostenuto pedal latched
    int32_t held[kNotes];
  };

  void ResetLocked();
  ChannelNotes& ProvideChannel(int32_t channel);
  // Lowers a held note k times, each time with a note-off to ProcessNoteLocked.
  void ReleaseHeld(int32_t offset, double beat, int32_t channel, int32_t note, int32_t k);

  uint8_t enabled_ = 1;
  const uint8_t* enable_ = &enabled_;
  ZString name_;
  double lastVolume_ = 0.5;
  double lastPan_ = 0;
  double lastPitchBend_ = 0;
  ZArray<ZMIDIProcessorBase*> receivers_;
  uint32_t channelMask_ = 0xFFFFFFFFu;
  int32_t lowestNote_ = 0;
  int32_t highestNote_ = 127;
  uint8_t sustainOption_ = 1;
  uint8_t sostenutoOption_ = 1;
  uint8_t pendingController_ = kNoPendingController;
  uint8_t pendingValue_ = 0;
  double pedalThreshold_ = 0.5;
  uint8_t sustainHeld_ = 0;
  uint8_t sostenutoHeld_ = 0;
  bool channelInUse_[kChannels] = {};
  ChannelNotes channels_[kChannels];
  int32_t deferredPerNote_[kNotes];
  int32_t heldPerNote_[kNotes];
  int32_t channelHeld_[kChannels];
  int32_t heldTotal_ = 0;
  int32_t bankNumber_[kChannels];
  ZMIDIFilter* filter_ = nullptr;
  ZLock* lock_ = nullptr;
};
