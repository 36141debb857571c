// The plug-in base object: the host parameter table and the names hosts see,
// the plug-in's own events, bus names and the base of its set-up.
//
// Construction and destruction
//   ZAudioPluginBase(record)   root part, the MIDI processor part (the
//                              plug-in's transport copy), then the table,
//                              locks and events
//                              with their initial values; connects the own
//                              listeners (GUI set-up, GUI hook, ramp reset,
//                              MIDI notification, parameters cleared,
//                              parameters registered)
//   Clear                      empties the own parameter list (the
//                              parameters live on) and the table
//
// Host parameter table
//   ReindexParameters(resolve) builds the table when it is empty: collects
//                              the rows, moves host-visible rows to the front
//                              (unless embedded), numbers them and connects
//                              the four listeners per row
//   ClearParameters            empties the table and its caches; never throws
//   CollectParameters          own list, second then first provider list
//   AdjustHostVisibility, ResolveParameterReferences, AfterParametersCleared
//                              hooks, empty here
//   RebuildParameters          ReindexParameters(true)
//   ParameterEdited            sends a moved value to the host, records undo
//   RegisterParameterGroup, RegisterProviderParameters,
//   RegisterChildParameter, RegisterParameterAs
//                              the registration helpers
//   GetParameterNamesDigest    MD5 of the host-visible full names, 32 upper
//                              hex digits; empty when embedded or unattached
//   CheckParameterNames(force) tells the host when the digest changed
//
// Names and lookup
//   GetParameterName(row, full)  display form "Gain (Band 2)" or full form
//   GetParameterFullName, GetPathName
//   FindParameterIndex         exact lookup, warning and a "Band 1 " retry
//   LookupParameterName        exact lookup only
//   FindParameterByName        exact, aliases, rewritten older forms,
//                              substring, similarity; -1 when nothing
//                              matches (also for the empty name)
//   FindRowOfParameter         the row of a parameter object, -1
//
// Set-up (Setup_Locked): transport copy reset, meter constants from the
// processing rate, values committed, pending ramps dropped, state marked
// changed, the GUI set-up posted for the next tick.
//
// Undo and redo (user-interface thread; recording only while the undo
// recording flag is on: an initialised root outside a store):
//   UndoStore(row, old)        records an edit; edits within 200 ms, or
//                              within 2 s of a row the step holds, merge
//   UndoStoreSettings(keepDuplicate)  a snapshot of the whole state (Store)
//   Undo, Redo                 one step back or forth; the current state is
//                              recorded before the first undo
//   ApplyUndoRecord            values straight to the parameters, or a
//                              snapshot loaded under the processing,
//                              settings and parameter locks, then
//                              AfterUndoSnapshotLoad
//   UpdateUndoControls         the undo and redo buttons follow the history
//
// Host interface and gestures:
//   HostInterface              the attached host interface object, null for
//                              a plug-in inside another one
//   TouchAutomation(row, g)    a row control's gesture: to the host
//                              interface, then touch begin [fires
//                              OnParameterTouched with a ZParameterTouchInfo],
//                              touch end [closes the undo merge step, so
//                              the next edit starts a step of its own], or
//                              a context request that
//                              opens the parameter menu unless a modifier of
//                              0x70 is held [no menu here]; a request the
//                              menu took gets gesture state -1
//   CurrentTick                the millisecond clock [MonotonicTick]
//
// Parameter changes from host and MIDI, and their ramps:
//   SetParameterFromHost(pos, row, v)  the value at once; the processing
//                              value at once (stepped, or before the first
//                              block after a set-up) or through
//                              SetParameterEdited. A busy lock never loses
//                              the value: it waits, exactly, in the row's
//                              word of the mailbox (ZPendingHostValues),
//                              whose processing value the audio thread
//                              moves (in the value's own block when it came
//                              there, else at the next block's start) and
//                              which the tick sets into the row
//                              (SetStalledHostValues); the host's queries
//                              and saves read it meanwhile. On a thread
//                              other than the one that processes, once one
//                              has, it takes no lock: the value goes to the
//                              mailbox the same way
//   SetParameterEdited(pos, row, v)    a ramp point at a positive position
//                              while sample-accurate and awake, else at once
//   SetParameterFromMIDI(row, v)       ramped over the edit-ramp length while
//                              blocks run (1025 ms window), else at once
//   RemoveParameterRamp, DiscardPendingRamps  records back to the pool
//   ScheduleMIDIEvent(offset, message) echoed when MIDI thru is on, then
//                              queued at its processing-rate position; a
//                              full queue (1025) refuses the new event
//   ScheduleOwnMIDIEvent       the plug-in's own message: queued, not echoed
//   MIDIQueue, DropMIDIEvents(n), ClearMIDIQueue  the block loop's access
//   InterpolationPrepare, InterpolationProcess, InterpolationFinish
//                              the block loop's three steps of the ramps
//   SetEventPosition(scale, offset)    host offsets to processing positions
//                              (the oversampling set-up)
//   RampsSampleAccurate, FirstBlockPending, EchoMIDIEvent
//                              what the plug-in object answers [true,
//                              false, nothing]
//
// Locks, in the order a waiting thread takes them: processing lock, settings
// lock, parameter lock. The audio thread only tries the processing lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZLock.h"
#include "core/ZLockWaits.h"
#include "core/ZString.h"
#include "core/ZThreadIdentity.h"
#include "params/ZSavedValues.h"
#include "plugin/ZChangeNoticeQueue.h"
#include "plugin/ZHostParameterEntry.h"
#include "plugin/ZHostParameterRows.h"
#include "plugin/ZMIDIEventQueue.h"
#include "plugin/ZMIDIProcessor.h"
#include "plugin/ZParameterHost.h"
#include "plugin/ZParameterRamp.h"
#include "plugin/ZPresetable.h"
#include "plugin/ZPublishedParameters.h"
#include "plugin/ZSortedArrays.h"
#include "plugin/ZUndoHistory.h"

class ZEnableableControl;
class ZAudioPluginInterface;
class ZParameter;
class ZParameterProvider;
class ZStringSet;
class ZWordSet;

class ZAudioPluginBase : public ZPresetable, public ZMIDIProcessor, public ZParameterHost, public ZHostParameterRows {
 public:
  using Parameter = ZHostParameterEntry;

  explicit ZAudioPluginBase(const ZPluginCreationRecord& record);
  ~ZAudioPluginBase() override;

  // --- lifecycle and set-up
  virtual void Initialize();
  virtual void Clear();
  virtual ZString GetInputBusName(int32_t bus) const;
  virtual ZString GetOutputBusName(int32_t bus) const;
  virtual void Setup_Locked();
  virtual void SetupGUI();
  virtual void SetupGUIHook() {}
  virtual void RequestRampReset();
  virtual void MIDINotificationHook() {}
  void EnsureScratchBufferSet();

  // --- the host parameter table
  void ReindexParameters(bool resolveReferences);
  void ClearParameters() noexcept;
  virtual void AfterParametersCleared() {}
  virtual void CollectParameters();
  virtual void AdjustHostVisibility() {}
  virtual void RebuildParameters();
  virtual void ResolveParameterReferences() {}
  // Atomic: the adapters read it on the audio thread while a load rebuilds
  // the table; the row calls check the row again under the parameter lock.
  virtual int32_t GetHostParameterCount() const { return hostVisibleCount_.load(std::memory_order_acquire); }
  virtual void ParameterEdited(int32_t row, double normalized);

  void RegisterParameterGroup(const std::vector<ZParameterBase*>& list, const ZString& basePrefix);
  void RegisterProviderParameters(const std::vector<ZParameterProvider*>& providers, const ZString& prefix);
  Parameter* RegisterChildParameter(const Parameter& childRow, const ZString& prefix);
  Parameter* RegisterParameterAs(ZParameter& parameter, const ZString& prefix, int32_t order, int32_t visibility,
                                 bool keepHigherOrder);

  ZString GetParameterNamesDigest() const;
  void CheckParameterNames(bool force);
  const ZString& StoredNamesDigest() const { return namesDigest_; }
  // Stores the current digest without telling the host (initialisation).
  void RememberParameterNamesDigest() { namesDigest_ = GetParameterNamesDigest(); }

  // --- host queries (never the audio thread): they never wait for the
  //     parameter lock. With a try of it held they read the row's newest
  //     value (a host value still on its way to the row, else the live row)
  //     and publish it on the way; while it is busy they answer from the
  //     published copy, or the value still on its way in the mailbox. A row
  //     that is not host-visible answers 0 / empty / false. Parse: the row's
  //     parser; false for no such row.
  double QueryNormalized(int32_t row);
  // What QueryNormalized will answer once the row holds normalized (its
  // step grid's value for a stepped row), for a host that reads back a
  // value it set before a block delivered it; normalized itself for a row
  // that is not host-visible. Waits for the table's lock: off the audio
  // thread only.
  double QuerySnappedNormalized(int32_t row, double normalized);
  // A reader read the row: a meter's row keeps its meters filling
  // (ZMeterActivity.h). Any thread, under the table's lock or on the audio
  // thread; a few loads and at most one relaxed read-modify-write.
  void NoteRowRead(int32_t row);
  // A follower (a macro control in meter mode) read the row: a meter's row
  // keeps its own meter filling, not its group's others. Same threads and
  // cost.
  void NoteRowFollowed(int32_t row);
  ZString QueryValueText(int32_t row);
  ZString QueryNormalizedText(int32_t row, double normalized);
  // The row's newest value: a host value still on its way to it (in this
  // plug-in's mailbox or in that of the child whose parameter the row
  // shows), as the row will hold it, else the row's own; for the roads
  // that keep or compare a row's value beside the host's (the A/B switch,
  // the editor's edits). Any row of the table (-1 for none). Waits for the
  // table's lock: off the audio thread only.
  double NewestRowValue(int32_t row);
  ZString QueryName(int32_t row);
  bool QueryParse(int32_t row, const ZString& text, double& normalized);
  ZPublishedParameters& Published() { return published_; }

  // --- names and lookup
  ZString GetParameterName(int32_t row, bool fullForm) const;
  ZString GetParameterFullName(int32_t row) const;
  ZString GetPathName() const;
  int32_t FindParameterIndex(const ZString& name);
  int32_t LookupParameterName(const ZString& name);
  int32_t FindParameterByName(const ZString& name, ZString* matchedName);
  int32_t FindRowOfParameter(const ZParameterBase* parameter);
  // Pairs of (older name, current name), tried before the rewrite rules.
  std::vector<ZString>& Aliases() { return aliases_; }

  // --- parameter changes from host and MIDI, ramps and the MIDI queue
  void SetParameterFromHost(int32_t position, int32_t row, double normalized);
  // A block's host values in one go (an adapter's parameter changes before
  // the block): the parameter, processing and settings locks are tried
  // once, at the first value, for all of them and let go when the batch
  // ends (or at Release, before anything that takes locks of its own, such
  // as a program change). While they are held a value costs its setting,
  // its published copy and a ramp point, no lock operation. With any of
  // them busy each value takes the path of SetParameterFromHost (kept for
  // the next block, never lost). Lock-free otherwise, no allocation.
  class HostValueBatch {
   public:
    explicit HostValueBatch(ZAudioPluginBase& plugin) : plugin_(plugin) {}
    ~HostValueBatch() { Release(); }
    HostValueBatch(const HostValueBatch&) = delete;
    HostValueBatch& operator=(const HostValueBatch&) = delete;
    void Set(int32_t position, int32_t row, double normalized);
    void Release();

   private:
    enum State : uint8_t { kOpen, kHeld, kBusy };
    bool Take();
    ZAudioPluginBase& plugin_;
    State state_ = kOpen;
  };
  // A host value kept for the row, as when the locks are busy: for a value
  // that arrives while the automation-sending counter is raised by
  // something other than the host's echo (a load, a rebuild, a send). On
  // the audio thread its processing value moves at once, at the position
  // (a host offset, or the end marker). Lock-free, no allocation.
  void ParkParameterFromHost(int32_t row, double normalized, int32_t position = ZParameterRamp::kEndOfBlock);
  // A value reached the row by a road other than the host's (the editor, a
  // load, undo, a macro or link): a host value that waits for the row is
  // older and goes, so it never overwrites the newer one. Lock-free, no
  // allocation (the audio thread's macros may run it).
  void ForgetWaitingHostValue(int32_t row) { pendingHost_.Forget(row); }
  // The same for an edit that took the stamp (params/ZSetStamps.h): only a
  // host value posted before it goes (into dropped); one posted while the
  // edit ran is newer and stays. Whether one went.
  bool ForgetOlderHostValue(int32_t row, uint64_t stamp, double& dropped) {
    return pendingHost_.Forget(row, stamp, &dropped);
  }

  // --- change notices of parameters set on the audio thread
  // The audio thread is the one that ran the last block (the adapters mark
  // it first thing in their audio call). Its notices wait in a lock-free
  // queue; DeliverChangeNotices posts them to OnChange under the global
  // lock: the editor's tick calls it, and so does every change notice on
  // another thread. Never call it on the audio thread (it waits for the
  // parameter lock and the global lock). Listeners hear the same events as
  // before, later; a full queue makes the next delivery post every row, and
  // a rebuild of the table drops what waits.
  // Each a load or store and one instruction for the caller's identity
  // (a child asks its parents too, one virtual call a level).
  void MarkAudioThread() { audioThread_.store(ZCurrentThread(), std::memory_order_relaxed); }
  virtual bool OnAudioThread() const { return ZSameThread(audioThread_.load(std::memory_order_relaxed), ZCurrentThread()); }
  // Whether a thread is marked (a block's, or a flush's before any block):
  // from then on a call on any other thread may meet a block.
  bool AudioThreadMarked() const { return audioThread_.load(std::memory_order_relaxed) != pthread_t{}; }
  // Inline for the plug-in's own thread mark, nearly every notice (see
  // ZAudioPluginRamps.cpp); final, so that a caller holding the plug-in
  // reaches it without the indirect call.
  bool QueueChangeNotice(ZParameterBase& parameter) final {
    if (!ZAudioPluginBase::OnAudioThread()) return QueueChangeNoticeOffMark(parameter);
    PostChangeNotice(parameter);
    return true;
  }
  // For a caller with several notices at once (a slot's meters): whether
  // QueueChangeNotice would queue on this thread now, and the queueing
  // itself once that is known.
  bool QueuesChangeNotices() const { return ZAudioPluginBase::OnAudioThread() || OnAudioThread(); }
  void QueueChangeNoticeOnThread(ZParameterBase& parameter) { PostChangeNotice(parameter); }
  // NotifyValueChanged of a parameter most likely owned by this plug-in (a
  // module's own meters, a slot's in its host, a macro's value): the same
  // notice, with this plug-in's queue reached inline; any other owner
  // through NotifyValueChanged's indirect call.
  void NotifyOwnedChange(ZParameterBase& parameter) {
    if (parameter.Owner() != static_cast<ZParameterHost*>(this)) {
      parameter.NotifyValueChanged();
    } else if (!QueueChangeNotice(parameter)) {
      parameter.PostChangeNow();
    }
  }
  void DeliverChangeNotices();
  bool ChangeNoticesWaiting() const { return changeNotices_.AnyWaiting(); }
  // The topmost plug-in of this one's graph hears that something waits for
  // the tick (a change notice, a host value still to be set): the tick
  // takes the graph's locks only then. One release store on the top's
  // flag, after a walk up the parents (one or two loads in a graph).
  void MarkGraphWork() {
    ZAudioPluginBase* top = this;
    while (top->parent_ != nullptr) top = top->parent_;
    top->graphWork_.store(true, std::memory_order_release);
  }
  // Whether anything was marked since the last call (on the graph's top).
  bool TakeGraphWork() { return graphWork_.exchange(false, std::memory_order_acq_rel); }
  // The tick's part in the host values that wait (set off the audio thread,
  // or met the table busy): each is set into its row here, on the tick's
  // thread (the user-interface side, under its lock), under the table's
  // lock (tried; busy, the graph is marked again), whether or not blocks
  // run; its processing value follows at the next block, where the blocks
  // have not moved it already. Nothing to do costs two loads.
  void SetStalledHostValues();
  // The host values still to be set that wait in this plug-in's mailbox,
  // with their rows' parameters, appended where the parameter is not listed
  // yet (a parent's waiting value for a child's row is newer than the
  // child's own). Lock-free, for a save on the user-interface side (which
  // reads the rows without the table's lock too); allocates.
  void CollectWaitingHostValues(std::vector<ZSavedValues::Entry>& values) const;
  virtual void SetParameterEdited(int32_t position, int32_t row, double normalized);
  void SetParameterFromMIDI(int32_t row, double normalized);
  virtual void RemoveParameterRamp(int32_t row);
  virtual void DiscardPendingRamps();
  void ScheduleMIDIEvent(int32_t offset, const uint8_t message[4]);
  // A message the plug-in makes for its own handling (a trigger's release):
  // queued like ScheduleMIDIEvent, offset in host samples from the event
  // being dispatched, but never echoed, since nobody played it. Audio
  // thread; no allocation.
  void ScheduleOwnMIDIEvent(int32_t offset, const uint8_t message[4]);
  ZMIDIQueueView MIDIQueue() { return midiQueue_.View(); }
  void DropMIDIEvents(int32_t n) { midiQueue_.DropFront(n); }
  void ClearMIDIQueue() { midiQueue_.Clear(); }
  int32_t InterpolationPrepare(int32_t blockLength, int32_t& maxSubBlock, int32_t fineLength);
  int32_t InterpolationProcess(int32_t length, int32_t maxNext);
  void InterpolationFinish();
  // No ramp pending and no host value waiting to be served (every block
  // without automation): then InterpolationPrepare only clears the jump
  // request and the end-of-block mark and gives min(maxSubBlock,
  // blockLength), which InterpolationPrepareIdle does inline, and
  // InterpolationProcess (giving maxNext) and InterpolationFinish do
  // nothing while no ramp is pending (RampsPending). A few loads each.
  bool InterpolationIdle() const {
    return !RampsPending() && !pendingHost_.AnyWaiting();
  }
  // The host values that wait, served where a block runs no interpolation
  // step, or before it: the first block after a set-up (before it clears the
  // set-up flag) and a sleeping block's control side. So they take their
  // processing value at once there, as the values the host hands in with
  // such a block do. The processing and settings locks are held. A load
  // when nothing waits.
  void ServeWaitingHostValues() {
    if (pendingHost_.AnyWaiting()) ServePendingHostValues();
  }
  int32_t InterpolationPrepareIdle(int32_t blockLength, int32_t maxSubBlock) {
    ClearJumpRequest();
    ramps_.EndOfBlock = false;
    return maxSubBlock < blockLength ? maxSubBlock : blockLength;
  }
  bool RampsPending() const { return ramps_.Head() != nullptr; }
  // Atomic: the oversampling set-up writes them under the processing lock,
  // the adapters schedule MIDI with them on the audio thread before it.
  void SetEventPosition(int32_t scale, int32_t offset) {
    eventScale_.store(scale, std::memory_order_relaxed);
    eventOffset_.store(offset, std::memory_order_relaxed);
  }
  int32_t EventPositionScale() const { return eventScale_.load(std::memory_order_relaxed); }
  int32_t EventPositionOffset() const { return eventOffset_.load(std::memory_order_relaxed); }
  const ZParameterRampList& PendingRamps() const { return ramps_; }
  // Sample-accurate events on and not asleep; the set-up flag; the MIDI
  // thru echo to the host.
  virtual bool RampsSampleAccurate() const { return true; }
  virtual bool FirstBlockPending() const { return false; }
  virtual void EchoMIDIEvent(int32_t offset, const uint8_t* message) { (void)offset, (void)message; }

  // --- undo and redo
  virtual void UndoStore(int32_t row, double oldNormalized);
  void UndoStoreSettings(bool keepDuplicate);
  void Undo();
  void Redo();
  void ApplyUndoRecord(const ZUndoStep& step);
  void UpdateUndoControls();
  bool UndoRecording() const { return undoRecording_; }
  void SetUndoRecording(bool on) { undoRecording_ = on; }
  // The flag itself: the plug-in object knows it as IsRoot.
  bool& UndoRecordingFlag() { return undoRecording_; }
  // Runs after undo or redo loaded a snapshot, still under the locks.
  virtual void AfterUndoSnapshotLoad() {}

  // --- host interface and gestures
  virtual void TouchAutomation(int32_t row, ZTouchGesture& gesture);
  virtual void OnParameterTouchBegin(int32_t row, double normalized);
  virtual void OnParameterTouchEnd(int32_t row, double normalized);
  virtual bool OpenParameterMenu(int32_t row, void* source) { return (void)row, (void)source, false; }
  ZAudioPluginInterface* HostInterface() const { return host_; }
  // Links this plug-in to its interface object (and the object back to it).
  void SetHostInterface(ZAudioPluginInterface* host);
  // The older names of the same link.
  ZAudioPluginInterface* HostConnection() const { return host_; }
  void SetHostConnection(ZAudioPluginInterface* host) { SetHostInterface(host); }

  // --- ZParameterHost
  void AddToParameterList(ZParameterBase* parameter) override;
  // A parameter with host flag 0x40 changed its processing value: the
  // state-changed bit and a reset request (lock-free, audio-safe).
  void MarkStateChanged() override {
    MarkStateChangedBit();
    RequestProcessingReset();
  }
  void RequestProcessingReset() { resetRequest_.store(true, std::memory_order_release); }
  bool ProcessingResetRequested() const { return resetRequest_.load(std::memory_order_acquire); }
  // Takes a pending reset request: true once per request.
  bool TakeProcessingReset() {
    return resetRequest_.load(std::memory_order_acquire) && resetRequest_.exchange(false, std::memory_order_acq_rel);
  }
  const char* InternParameterName(const ZString& fullName) override;
  ZHostParameterEntry* AppendHostParameter(ZParameter* parameter, const char* fullName) override;

  // --- ZHostParameterRows: every row of the table (final: a macro's links
  // ask for their target's row on the audio thread, without the indirect
  // calls)
  int32_t HostParameterCount() const final { return TableSize(); }
  ZParameterBase* HostParameterAt(int32_t row) const final;

  // --- fields
  int32_t TableSize() const { return static_cast<int32_t>(table_.size()); }
  Parameter& Row(int32_t i) { return *table_[static_cast<size_t>(i)]; }
  const Parameter& Row(int32_t i) const { return *table_[static_cast<size_t>(i)]; }
  ZLock& ParameterLock() { return parameterLock_; }
  ZLockWaits& ParameterLockWaits() { return parameterLock_.Waits(); }

  ZAudioPluginBase* ParentPlugin() const { return parent_; }
  void SetParentPlugin(ZAudioPluginBase* parent) { parent_ = parent; }

  // Raised around values sent to the host and loads and saves of the state;
  // never left below 0. While above 0 edits are not sent back or recorded.
  void RaiseAutomationSending() { sendingAutomation_.fetch_add(1, std::memory_order_acq_rel); }
  void LowerAutomationSending();
  int32_t AutomationSendingCount() const { return sendingAutomation_.load(std::memory_order_acquire); }

  bool TableEnabled() const { return tableEnabled_; }
  void SetTableEnabled(bool on) { tableEnabled_ = on; }
  bool UpdatesSuspended() const { return updatesSuspended_; }
  void SetUpdatesSuspended(bool on) { updatesSuspended_ = on; }
  bool JumpRequested() const { return jumpRequested_.load(std::memory_order_acquire); }
  void ClearJumpRequest() { jumpRequested_.store(false, std::memory_order_release); }

  std::vector<ZParameterProvider*>& FirstProviders() { return firstProviders_; }
  std::vector<ZParameterProvider*>& SecondProviders() { return secondProviders_; }

  double ProcessingRate() const { return processingRate_; }
  void SetProcessingRate(double rate) { processingRate_ = rate; }
  int32_t ProcessingChannels() const { return processingChannels_; }
  void SetProcessingChannels(int32_t n) { processingChannels_ = n; }
  int32_t EditRampLength() const { return editRampLength_; }
  void SetEditRampLength(int32_t n) { editRampLength_ = n; }
  double MeterDecayPerSample() const { return meterDecay_; }
  double MeterFallPerSample() const { return meterFall_; }
  int32_t InputBuses() const { return inputBuses_; }
  int32_t OutputBuses() const { return outputBuses_; }
  void SetBusCounts(int32_t inputs, int32_t outputs) { inputBuses_ = inputs, outputBuses_ = outputs; }
  int32_t ChannelsPerBus() const { return channelsPerBus_; }

  // The millisecond tick of the last processed block (recorded by the block
  // loop) and the clock it is compared with.
  uint32_t LastBlockTick() const { return lastBlockTick_.load(std::memory_order_relaxed); }
  void SetLastBlockTick(uint32_t tick) { lastBlockTick_.store(tick, std::memory_order_relaxed); }
  virtual uint32_t CurrentTick() const { return MonotonicTick(); }
  // Milliseconds between two readings of the tick, either way round and
  // across its 32-bit wrap; SinceLastBlock measures now against the last
  // processed block.
  static int64_t TickDistance(uint32_t a, uint32_t b) {
    const uint32_t d = a - b;
    const uint32_t back = 0u - d;
    return static_cast<int64_t>(d < back ? d : back);
  }
  int64_t SinceLastBlock() const { return TickDistance(CurrentTick(), LastBlockTick()); }
  // The system's millisecond tick: CLOCK_MONOTONIC in ms, wrapping at 32 bits.
  static uint32_t MonotonicTick();

  ZUndoHistory& UndoHistory() { return undo_; }
  void SetUndoControls(ZEnableableControl* undo, ZEnableableControl* redo) { undoControl_ = undo, redoControl_ = redo; }

  ZEvent<ZPluginEventPayload> OnParametersCleared;
  ZEvent<ZPluginEventPayload> OnParametersRegistered;
  ZEvent<ZPluginEventPayload> OnLatencyChanged;
  ZEvent<ZPluginEventPayload> OnMaxBlockSizeRequest;
  ZEvent<ZPluginEventPayload> OnGUISetupRequest;
  ZEvent<ZPluginEventPayload> OnGUIHookRequest;
  ZEvent<ZPluginEventPayload> OnRampResetRequest;
  ZEvent<ZPluginEventPayload> OnParameterTouched;
  ZEvent<ZPluginEventPayload> OnMIDINotification;
  ZEvent<ZPluginEventPayload> OnEditorRefresh;

  // A child's OnParametersRegistered, with the parent as receiver: fires the
  // parent's own event unless the parent's updates are suspended.
  void ChildParametersListener(ZPluginEventPayload* payload);
  // Re-delivers a child's OnParametersCleared on this plug-in's event.
  void ForwardParametersCleared(ZPluginEventPayload* payload);
  void ForwardLatencyChanged(ZPluginEventPayload* payload);
  void ForwardMaxBlockSizeRequest(ZPluginEventPayload* payload);

 protected:
  // Fires an own event at once with this plug-in as sender.
  void FireNow(ZEvent<ZPluginEventPayload>& event);

 private:
  void GUISetupListener(ZPluginEventPayload*) { SetupGUI(); }
  void GUIHookListener(ZPluginEventPayload*) { SetupGUIHook(); }
  void RampResetListener(ZPluginEventPayload*) { RequestRampReset(); }
  void MIDINotificationListener(ZPluginEventPayload*) { MIDINotificationHook(); }
  void ParametersClearedListener(ZPluginEventPayload* payload);
  void ParametersRegisteredListener(ZPluginEventPayload* payload);
  void Forward(ZEvent<ZPluginEventPayload>& target, ZPluginEventPayload* payload);

  // --- parameter ramps
  void ApplyHostValue(int32_t position, int32_t row, double normalized, bool settingsHeld = false,
                      bool waited = false);
  void ApplyHostValueAtOnce(int32_t row, bool settingsHeld);
  void SetProcessingValue(int32_t position, int32_t row, double normalized);
  ZAudioPluginBase* OwnerOfRow(int32_t row, int32_t& ownRow);
  void PostProcessingChange(int32_t row, double normalized, bool waited = false);
  // A host row's newest value, under the table's lock: a host value still to
  // be set for it (in this plug-in's mailbox or in that of the child whose
  // parameter the row shows), as the row will answer it, else the row's
  // own value.
  double NewestNormalized(int32_t row);
  void ServePendingHostValues();
  // The audio thread's serve while another thread holds the table's lock.
  void ServeWaitingProcessingValues();
  void PlaceWaitingProcessingValue(int32_t position, int32_t row, double normalized);
  void FollowWaitingValue(int32_t position, int32_t row, double normalized, bool waited);
  void FollowOwnRow(int32_t position, int32_t row, double normalized, bool waited);
  bool ProcessingValuePlaced(int32_t row, double normalized, bool settingsHeld);
  void AddRampPoint(int32_t position, int32_t row, double normalized);
  // QueueChangeNotice off the plug-in's own thread mark.
  bool QueueChangeNoticeOffMark(ZParameterBase& parameter);
  void PostChangeNotice(ZParameterBase& parameter) {
    if (changeNotices_.Post(&parameter, parameter.ChangeNoticeTicket())) MarkGraphWork();
  }

  void PublishRows();
  void MoveWaitingHostValues();
  void BuildNameIndex();
  void BuildParameterIndex();
  void BuildWordSets();
  int32_t SimilarityMatch(const ZString& name);

  ZAudioPluginInterface* host_ = nullptr;
  ZAudioPluginBase* parent_ = nullptr;
  double meterDecay_ = 0.0;
  double meterFall_ = 0.0;
  uint8_t setupFlags_ = 0x02;
  int32_t channelsPerBus_ = 2;
  int32_t inputBuses_ = 1;
  int32_t outputBuses_ = 1;
  int32_t processingChannels_ = 1;
  double processingRate_ = 0.0;
  // What every block reads of the base, kept together after the layout
  // above so that a block touches a few cache lines of the object rather
  // than one per member (the ramp list's head and count, the pending
  // values' flag, the MIDI queue's counts, the thread mark).
  std::atomic<bool> jumpRequested_{false};
  std::atomic<bool> resetRequest_{false};
  std::atomic<uint32_t> lastBlockTick_{0};
  std::atomic<pthread_t> audioThread_{0};
  std::atomic<int32_t> eventScale_{1};
  std::atomic<int32_t> eventOffset_{0};
  ZMIDIEventQueue midiQueue_;
  ZParameterRampList ramps_;
  ZPendingHostValues pendingHost_;
  // Whether the table is whole: false from ClearParameters until the
  // rebuild is complete, written under the settings lock, so the audio
  // thread that holds it may read rows without the table's lock.
  std::atomic<bool> tableWhole_{false};
  // The rows' parameters (null for one already gone) and ID keys as
  // ClearParameters found them, so that the rebuild moves the host values
  // waiting for them to their new rows; remapPending_ while it is due.
  std::vector<std::pair<const ZParameterBase*, ZTinyString>> rowsBeforeRebuild_;
  bool remapPending_ = false;

  std::vector<std::unique_ptr<Parameter>> table_;
  std::unique_ptr<ZStringSet> namePool_;
  ZCountingCriticalSection parameterLock_;
  std::atomic<int32_t> hostVisibleCount_{0};
  std::atomic<int32_t> sendingAutomation_{0};
  int32_t editRampLength_ = 0;
  std::vector<ZParameterProvider*> firstProviders_;
  std::vector<ZParameterProvider*> secondProviders_;
  std::unique_ptr<ZSortedNameArray[]> nameIndex_;
  uint32_t nameBuckets_ = 0;
  int32_t nameIndexed_ = 0;
  std::unique_ptr<ZSortedKeyArray[]> parameterIndex_;
  uint32_t parameterBuckets_ = 0;
  int32_t parameterIndexed_ = 0;
  std::vector<std::unique_ptr<ZWordSet>> wordSets_;
  std::vector<ZString> aliases_;
  ZString namesDigest_;

  bool tableEnabled_ = true;
  bool updatesSuspended_ = false;
  ZUndoHistory undo_;
  ZEnableableControl* undoControl_ = nullptr;
  ZEnableableControl* redoControl_ = nullptr;
  bool undoRecording_ = false;

  // --- parameter ramps
  ZPublishedParameters published_;
  ZChangeNoticeQueue changeNotices_;
  ZCriticalSection deliveryLock_;
  // Set by MarkGraphWork on the graph's top, taken by its tick.
  std::atomic<bool> graphWork_{false};
};
