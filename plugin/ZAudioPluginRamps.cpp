// Parameter changes from the host and from MIDI, their ramps across the
// sub-blocks of a block, and the MIDI event queue.
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "params/ZParameter.h"
#include "plugin/ZAudioPluginBase.h"
#include "plugin/ZHostAutomationConstants.h"

namespace {

constexpr double kSameValue = 1e-8;
constexpr int32_t kEnd = ZParameterRamp::kEndOfBlock;

// A host or MIDI position in processing-rate samples; positive, below the
// end marker.
int32_t ToProcessingPosition(int32_t position, int32_t scale, int32_t offset) {
  const int64_t q = static_cast<int64_t>(position) * scale + offset;
  return static_cast<int32_t>(std::clamp<int64_t>(q, 1, kEnd - 1));
}

}  // namespace

// --- values from the host

// On a thread other than the one that processes, once one has (a host's
// user-interface thread, a flush there, beside its audio thread), no lock
// is taken: one held there would make a block that meets it pass its input
// through, or wait. The value goes to the row's word of the mailbox, where
// queries and saves read it; the next block moves the processing value at
// its start as for a value handed in with the block (ramped over that
// block, or at once for a stepped row), and the tick sets the row.
//
// Otherwise (the audio thread, or no block yet) it tries the parameter
// lock, then the processing lock; a busy lock does not lose the value: with
// the parameter lock busy the value waits in the mailbox (the table may be
// changing, so the row is not set) and, on the audio thread, its processing
// value moves now, at its position; with only the processing lock busy the
// value is set now and its processing value follows at the next block.
void ZAudioPluginBase::SetParameterFromHost(int32_t position, int32_t row, double normalized) {
  if (AudioThreadMarked() && !OnAudioThread()) {
    ParkParameterFromHost(row, normalized);
    return;
  }
  try {
    ZTryLockGuard parameterHeld(ParameterLock());
    if (!parameterHeld.Held()) {
      ParkParameterFromHost(row, normalized, position);
      return;
    }
    if (row < 0 || row >= TableSize()) return;
    if (HostConnection() != nullptr && row >= GetHostParameterCount()) return;
    ZTryLockGuard processingHeld(ProcessingLock());
    if (!processingHeld.Held()) {
      PostProcessingChange(row, normalized);
      return;
    }
    ServePendingHostValues();
    ApplyHostValue(position, row, normalized);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ScheduleAutomationEvent");
  }
}

// The three locks in one go, once per batch: any busy one sends every value
// of the batch down the path of SetParameterFromHost, which keeps it.
void ZAudioPluginBase::HostValueBatch::Set(int32_t position, int32_t row, double normalized) {
  if (state_ == kOpen) state_ = Take() ? kHeld : kBusy;
  ZAudioPluginBase& p = plugin_;
  if (state_ != kHeld) {
    p.SetParameterFromHost(position, row, normalized);
    return;
  }
  try {
    if (row < 0 || row >= p.TableSize()) return;
    if (p.HostConnection() != nullptr && row >= p.GetHostParameterCount()) return;
    p.ApplyHostValue(position, row, normalized, true);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ScheduleAutomationEvent");
  }
}

// Tries only, in the order the single value tries them, then serves the
// waiting values once. Elsewhere than on the audio thread (a flush from
// another thread) nothing is taken: each value takes the single value's
// path, into the mailbox while another thread processes.
bool ZAudioPluginBase::HostValueBatch::Take() {
  ZAudioPluginBase& p = plugin_;
  if (!p.OnAudioThread() || !p.ParameterLock().Lock(false, 1, false)) return false;
  if (!p.ProcessingLock().Lock(false, 1, false)) {
    p.ParameterLock().Unlock(1);
    return false;
  }
  if (!p.SettingsLock().Lock(false, 1, false)) {
    p.ProcessingLock().Unlock(1);
    p.ParameterLock().Unlock(1);
    return false;
  }
  try {
    p.ServePendingHostValues();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ScheduleAutomationEvent");
  }
  return true;
}

void ZAudioPluginBase::HostValueBatch::Release() {
  if (state_ == kHeld) {
    plugin_.SettingsLock().Unlock(1);
    plugin_.ProcessingLock().Unlock(1);
    plugin_.ParameterLock().Unlock(1);
  }
  state_ = kOpen;
}

// Published at once, so that the host's queries read back what it set;
// the tick hears that a value waits, and sets it into its row. On the audio
// thread the processing value moves now, at the value's position in this
// block.
void ZAudioPluginBase::ParkParameterFromHost(int32_t row, double normalized, int32_t position) {
  if (!pendingHost_.Post(row, normalized, true)) pendingHost_.RequestResync();
  published_.Publish(row, normalized);
  MarkGraphWork();
  if (OnAudioThread()) PlaceWaitingProcessingValue(position, row, normalized);
}

// The plug-in whose table holds the row's parameter as its own: a child
// whose parameters this plug-in shows, or this plug-in.
ZAudioPluginBase* ZAudioPluginBase::OwnerOfRow(int32_t row, int32_t& ownRow) {
  ownRow = row;
  ZParameter* p = Row(row).parameter;
  ZParameterHost* owner = p->Owner();
  if (owner == nullptr || owner == static_cast<ZParameterHost*>(this)) return this;
  auto* child = dynamic_cast<ZAudioPluginBase*>(owner);
  if (child == nullptr || p->Index() < 0 || p->Index() >= child->TableSize()) return this;
  ownRow = p->Index();
  return child;
}

// The parameter lock is held, the processing lock busy (or, from the tick,
// not to be taken): the value now, the processing value at the next block
// of the plug-in that owns the row. A value waiting for the row is older
// than this one, unless this one is it (waited).
void ZAudioPluginBase::PostProcessingChange(int32_t row, double normalized, bool waited) {
  const bool superseded = !waited && pendingHost_.Supersede(row, normalized);
  int32_t ownRow = row;
  ZAudioPluginBase* owner = OwnerOfRow(row, ownRow);
  const bool moved = Row(row).parameter->SetNormalized(normalized);
  published_.PublishHeld(row, Row(row).parameter->GetNormalized());
  pendingHost_.Settle(row, normalized);
  if (!moved && !superseded) return;
  if (!owner->pendingHost_.Post(ownRow, normalized, false)) owner->pendingHost_.RequestResync();
}

// Steps after the locks (the parameter lock is held): forwarding to a
// child's table, the value, then the processing value at once or through
// SetParameterEdited (directly with the settings lock held). A row of this
// plug-in's own, the usual case, costs one compare before the value.
//
// A value still to be set that waits for the row (it met the table busy)
// is older than this one, unless this one is it (waited: a serve of the
// mailbox): this one takes its place first, and the row's word empties once
// the row (or the child's table) holds it. So a save or a query without the
// table's lock finds the newest value at every step, in the word or in the
// row. Cost: two loads of the row's word when nothing waits.
void ZAudioPluginBase::ApplyHostValue(int32_t position, int32_t row, double normalized, bool settingsHeld,
                                      bool waited) {
  // An older value that waited may have moved the processing value already
  // (the audio thread places it in its block): this one moves it back even
  // where the row's value stays.
  const bool superseded = !waited && pendingHost_.Supersede(row, normalized);
  ZParameter* p = Row(row).parameter;
  const ZParameterHost* host = p->Owner();
  if (host != nullptr && host != static_cast<const ZParameterHost*>(this)) {
    int32_t ownRow = row;
    ZAudioPluginBase* owner = OwnerOfRow(row, ownRow);
    if (owner != this) {
      published_.PublishHeld(row, normalized);
      owner->SetParameterFromHost(position, ownRow, normalized);
      pendingHost_.Settle(row, normalized);
      return;
    }
  }
  const bool moved = p->SetNormalized(normalized);
  published_.PublishHeld(row, p->GetNormalized());
  pendingHost_.Settle(row, normalized);
  if (!moved && !superseded) return;
  if (p->HasHostFlag(ZParameterBase::kHostStepped) || FirstBlockPending()) {
    ApplyHostValueAtOnce(row, settingsHeld);
    return;
  }
  if (waited && ProcessingValuePlaced(row, normalized, settingsHeld)) return;
  if (settingsHeld)
    SetProcessingValue(position, row, normalized);
  else
    SetParameterEdited(position, row, normalized);
}

// A stepped parameter, or any before the first block: the processing value
// goes to the value without a ramp. The ramp goes under the settings lock,
// which the audio thread only tries: busy, the processing value follows at
// the next block's start.
void ZAudioPluginBase::ApplyHostValueAtOnce(int32_t row, bool settingsHeld) {
  ZParameter* p = Row(row).parameter;
  std::optional<ZTryLockGuard> settings;
  if (!settingsHeld && OnAudioThread()) {
    settings.emplace(SettingsLock());
    if (!settings->Held()) {
      if (!pendingHost_.Post(row, p->GetNormalized(), false)) pendingHost_.RequestResync();
      p->NotifyValueChanged();
      return;
    }
  }
  RemoveParameterRamp(row);
  p->SetProcessingNormalized(p->GetNormalized());
  p->NotifyValueChanged();
}

// Runs where the processing and settings locks are held (the block start,
// or a host value that got both locks). Host values are written under the
// parameter lock, so the waiting ones are served only when a try gets it;
// otherwise only their processing values follow. A value whose parameter
// value is already set follows the value as it stands now, so that a later
// edit in the editor is not overwritten by the older host value.
//
// The audio thread never writes a waiting value into its row: it moves the
// row's processing value (so the value is heard in this block) and leaves
// the value in the row's word, where every reader finds it first. The row
// takes it on the user-interface side (the tick, SetStalledHostValues),
// under the user-interface lock that every other road which writes a row
// (the editor's edits, macros, links, the A/B switch, loads, undo) holds
// too: so a waiting value is set either before such an edit, which then
// forgets it, or not at all, and the older host value never lands between
// an edit's write and its forget. The audio thread takes no lock of the
// user-interface side for it.
void ZAudioPluginBase::ServePendingHostValues() {
  if (!pendingHost_.AnyWaiting()) return;
  ZTryLockGuard parameterHeld(ParameterLock());
  if (!parameterHeld.Held()) {
    if (OnAudioThread()) ServeWaitingProcessingValues();
    return;
  }
  // Reached from a single host value, the settings lock may be another
  // thread's: the audio thread leaves the values to the next block then.
  // The block never waits: a contended try is one failed compare-and-swap.
  std::optional<ZTryLockGuard> settings;
  const bool audio = OnAudioThread();
  if (audio) {
    settings.emplace(SettingsLock());
    if (!settings->Held()) return;
  }
  pendingHost_.Serve([this, audio](int32_t row, double normalized, bool valueStillToSet) {
    if (valueStillToSet) {
      // A row outside the table the host sees is no row it may set.
      if (row >= TableSize() || (HostConnection() != nullptr && row >= GetHostParameterCount())) {
        pendingHost_.Settle(row, normalized);
        return;
      }
      if (audio)
        FollowWaitingValue(kEnd, row, normalized, true);
      else
        ApplyHostValue(kEnd, row, normalized, false, true);
      return;
    }
    if (row >= TableSize()) return;
    ZParameter* p = Row(row).parameter;
    if (p->HasHostFlag(ZParameterBase::kHostStepped) || FirstBlockPending()) {
      RemoveParameterRamp(row);
      p->SetProcessingNormalized(p->GetNormalized());
      return;
    }
    if (ProcessingValuePlaced(row, p->GetNormalized(), audio)) return;
    SetParameterEdited(kEnd, row, p->GetNormalized());
  });
  if (!pendingHost_.TakeResync()) return;
  for (int32_t row = 0; row < TableSize(); ++row) {
    // A row whose value still waits follows that value, not its own.
    double waiting = 0.0;
    if (pendingHost_.ValueWaiting(row, waiting)) continue;
    ZParameter* p = Row(row).parameter;
    if (std::fabs(p->GetProcessingNormalized() - p->GetNormalized()) < kSameValue) continue;
    if (p->HasHostFlag(ZParameterBase::kHostStepped))
      p->SetProcessingNormalized(p->GetNormalized());
    else
      SetParameterEdited(kEnd, row, p->GetNormalized());
  }
}

// The audio thread met the table's lock held by another thread (a save, a
// query, a delivery of change notices): a value set just before the block
// (a VST2 host's automation right before its audio call) is still heard in
// this block. The row's word already answers it to every reader, so only
// the processing value moves here, as a served value would move it (a ramp
// to the block's end, a stepped row at once); the row takes the value at a
// later serve that gets the lock, which finds the processing value there
// already. The rows are read without the table's lock only while the table
// is whole, which a rebuild changes only under the settings lock held here.
// Rows another plug-in owns (a child's) wait for the locked serve. No
// allocation; a load per 64 rows and a few per waiting value.
void ZAudioPluginBase::ServeWaitingProcessingValues() {
  ZTryLockGuard settings(SettingsLock());
  if (!settings.Held() || !tableWhole_.load(std::memory_order_acquire)) return;
  pendingHost_.ForEachMarkedValue(
      [this](int32_t row, double normalized) { FollowWaitingValue(kEnd, row, normalized, true); });
}

// A host value on the audio thread that met the table's lock held by
// another thread: it waits in the mailbox for its row, and its processing
// value moves now, at the value's own position in this block, as it moves
// where the lock is free (a point at offset 0 at once, a later one on a
// ramp to it). So what is heard never depends on what another thread does
// with the table meanwhile. With the settings lock busy too (a load or a
// set-up), the next block's serve moves it.
void ZAudioPluginBase::PlaceWaitingProcessingValue(int32_t position, int32_t row, double normalized) {
  ZTryLockGuard settings(SettingsLock());
  if (!settings.Held() || !tableWhole_.load(std::memory_order_acquire)) return;
  FollowWaitingValue(position, row, normalized, false);
}

// Whether a waited value's processing value was placed already by the
// audio thread (a ramp that ends at it): the serve that sets the row then
// leaves the ramp as it runs.
bool ZAudioPluginBase::ProcessingValuePlaced(int32_t row, double normalized, bool settingsHeld) {
  std::optional<ZTryLockGuard> tried;
  std::optional<ZLockRefGuard> waited;
  if (!settingsHeld) {
    if (OnAudioThread()) {
      tried.emplace(SettingsLock());
      if (!tried->Held()) return false;
    } else {
      waited.emplace(SettingsLock());
    }
  }
  const ZParameterRamp* r = ramps_.Find(row);
  return r != nullptr && r->LastValue() == normalized;
}

// The settings lock is held and the table whole. A waited value whose
// processing value was placed already (a ramp that ends at it, or the
// processing value at it) is not moved again: an end-of-block point would
// take the place of the value's own position.
//
// A waited value older than the row's latest edit (the edit runs on the
// user-interface side and drops it once its listeners ran) is not followed:
// the edit's own ramp, placed already, stays.
void ZAudioPluginBase::FollowWaitingValue(int32_t position, int32_t row, double normalized, bool waited) {
  if (row < 0 || row >= TableSize() || (HostConnection() != nullptr && row >= GetHostParameterCount())) return;
  ZParameter* p = Row(row).parameter;
  if (waited && pendingHost_.StampOf(row) < p->LastEditStamp()) return;
  const ZParameterHost* owner = p->Owner();
  if (owner != nullptr && owner != static_cast<const ZParameterHost*>(this)) {
    // A child's parameter: its own table's ramp, under its settings lock.
    int32_t ownRow = row;
    ZAudioPluginBase* child = OwnerOfRow(row, ownRow);
    if (child == this) return;
    ZTryLockGuard childSettings(child->SettingsLock());
    if (childSettings.Held() && child->tableWhole_.load(std::memory_order_acquire))
      child->FollowOwnRow(position, ownRow, normalized, waited);
    return;
  }
  FollowOwnRow(position, row, normalized, waited);
}

void ZAudioPluginBase::FollowOwnRow(int32_t position, int32_t row, double normalized, bool waited) {
  if (row < 0 || row >= TableSize()) return;
  ZParameter* p = Row(row).parameter;
  if (p->HasHostFlag(ZParameterBase::kHostStepped) || FirstBlockPending()) {
    const double target = p->SnapNormalized(normalized);
    if (ZParameterRamp* r = ramps_.Find(row)) ramps_.Release(r);
    if (std::fabs(p->GetProcessingNormalized() - target) >= kSameValue) p->SetProcessingNormalized(target);
    return;
  }
  if (waited)
    if (const ZParameterRamp* r = ramps_.Find(row); r != nullptr && r->LastValue() == normalized) return;
  SetProcessingValue(position, row, normalized);
}

// The tick (user-interface side, under its lock) sets every waiting value
// into its row, whether or not blocks run: the blocks move only the
// processing values (ServePendingHostValues). A block that meets the table
// held here still plays its own host values at their positions.
void ZAudioPluginBase::SetStalledHostValues() {
  if (!pendingHost_.AnyWaiting() || !pendingHost_.AnyValueWaiting()) return;
  try {
    ZTryLockGuard table(ParameterLock());
    if (!table.Held()) {
      MarkGraphWork();
      return;
    }
    pendingHost_.ForEachValue([this](int32_t row, double normalized) {
      if (row >= TableSize() || (HostConnection() != nullptr && row >= GetHostParameterCount())) {
        pendingHost_.Settle(row, normalized);
        return;
      }
      PostProcessingChange(row, normalized, true);
    });
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::SetStalledHostValues");
  }
}

void ZAudioPluginBase::CollectWaitingHostValues(std::vector<ZSavedValues::Entry>& values) const {
  pendingHost_.ForEachValue([this, &values](int32_t row, double normalized) {
    if (row >= TableSize()) return;
    const ZParameterBase* parameter = Row(row).parameter;
    for (const ZSavedValues::Entry& entry : values)
      if (entry.parameter == parameter) return;
    values.push_back({parameter, normalized});
  });
}

// --- change notices

// Lock-free and allocation-free on the audio thread; a parameter whose
// notice already waits costs a few loads (one notice per parameter is
// enough: its delivery runs the listeners, which read the value then). The
// parameters stay until the delivery: they go only with a rebuild of the
// table, and ClearParameters drops the waiting notices first (under the
// parameter lock, which the delivery holds too).
//
// The plug-in's own thread mark is asked first, inline (in the header): a
// hosted module's answer (its own mark, else its host's) is true whenever
// its own mark is, so only a module off its own mark pays the indirect
// call, here. Cost: a load and a compare for nearly every notice, a few
// meter notices a slot and block.
bool ZAudioPluginBase::QueueChangeNoticeOffMark(ZParameterBase& parameter) {
  if (!OnAudioThread()) {
    if (changeNotices_.AnyWaiting()) DeliverChangeNotices();
    return false;
  }
  PostChangeNotice(parameter);
  return true;
}

// The parameter lock first (the order of ClearParameters, which drops the
// notices under it), then the delivery lock: another thread that finds a
// delivery under way leaves the notices to it.
void ZAudioPluginBase::DeliverChangeNotices() {
  if (!changeNotices_.AnyWaiting()) return;
  try {
    ZLockRefGuard table(parameterLock_);
    ZTryLockGuard delivering(deliveryLock_);
    if (!delivering.Held()) return;
    changeNotices_.Drain([](ZParameterBase* parameter) { parameter->PostChangeNow(); },
                         [this] {
                           for (auto& row : table_) row->parameter->PostChangeNow();
                         });
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::DeliverChangeNotices");
  }
}

// --- the processing value: a ramp point or at once

// On the audio thread the settings lock is only tried: while another thread
// holds it the value waits for the next block (whose start serves it as a
// ramp to the block's end), so the host's value is kept and nothing waits.
void ZAudioPluginBase::SetParameterEdited(int32_t position, int32_t row, double normalized) {
  try {
    std::optional<ZTryLockGuard> tried;
    std::optional<ZLockRefGuard> waited;
    if (OnAudioThread()) {
      tried.emplace(SettingsLock());
      if (!tried->Held()) {
        if (!pendingHost_.Post(row, normalized, false)) pendingHost_.RequestResync();
        return;
      }
    } else {
      waited.emplace(SettingsLock());
    }
    try {
      SetProcessingValue(position, row, normalized);
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException("ZAudioPluginBase::SetParameterEdited");
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ScheduleAutomationEvent");
  }
}

// The settings lock is held.
void ZAudioPluginBase::SetProcessingValue(int32_t position, int32_t row, double normalized) {
  if (row < 0 || row >= TableSize()) return;
  if (position > 0 && RampsSampleAccurate()) {
    const int32_t q =
        position == kEnd ? kEnd : ToProcessingPosition(position, EventPositionScale(), EventPositionOffset());
    AddRampPoint(q, row, normalized);
    return;
  }
  // A pending ramp would carry the processing value away again.
  if (ZParameterRamp* r = ramps_.Find(row)) ramps_.Release(r);
  ZParameter* p = Row(row).parameter;
  if (std::fabs(p->GetProcessingNormalized() - normalized) >= kSameValue) p->SetProcessingNormalized(normalized);
}

// q in processing-rate samples (or the end marker); the settings lock is
// held. The pool holds a record for every row, so no allocation happens
// here once the table is registered.
void ZAudioPluginBase::AddRampPoint(int32_t q, int32_t row, double normalized) {
  ZParameter* p = Row(row).parameter;
  ZParameterRamp* r = ramps_.Find(row);
  if (r == nullptr) {
    const double c = p->GetProcessingNormalized();
    if (std::fabs(c - normalized) < kSameValue) return;
    ramps_.Acquire(row, p->HasHostFlag(ZParameterBase::kHostFineRamp), c, q, normalized);
  } else {
    r->AddPoint(q, normalized);
  }
  if (q == kEnd) ramps_.EndOfBlock = true;
}

// The edit-ramp length is already in processing-rate samples, so it goes
// in as a processing position: scaled once more by the oversampling factor
// the ramp would last the factor times 20 ms.
void ZAudioPluginBase::SetParameterFromMIDI(int32_t row, double normalized) {
  const int64_t since = SinceLastBlock();
  if (since < zplugin::kRunningWindowMs && EditRampLength() > 0 && RampsSampleAccurate()) {
    try {
      ZLockRefGuard settings(SettingsLock());
      if (row < 0 || row >= TableSize()) return;
      AddRampPoint(std::min(EditRampLength(), kEnd - 1), row, normalized);
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException("ZAudioPluginBase::SetParameterEdited");
    }
    return;
  }
  if (since < zplugin::kRunningWindowMs) {
    SetParameterEdited(0, row, normalized);
    return;
  }
  RemoveParameterRamp(row);
  if (row >= 0 && row < TableSize()) Row(row).parameter->SetProcessingNormalized(normalized);
}

void ZAudioPluginBase::RemoveParameterRamp(int32_t row) {
  try {
    ZLockRefGuard settings(SettingsLock());
    if (ZParameterRamp* r = ramps_.Find(row)) ramps_.Release(r);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::RemoveParameterRamp");
  }
}

// Called whenever the table was built or cleared and at every set-up (user-
// interface side): besides dropping the ramps it makes sure that a record
// exists for every row, so that the audio thread never allocates one.
void ZAudioPluginBase::DiscardPendingRamps() {
  try {
    ZLockRefGuard settings(SettingsLock());
    ramps_.ReleaseAll();
    ramps_.EndOfBlock = false;
    ramps_.Reserve(TableSize());
    if (TableSize() > 0) pendingHost_.Allocate(TableSize());
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::DiscardPendingRamps");
  }
}

// --- the MIDI queue

void ZAudioPluginBase::ScheduleMIDIEvent(int32_t offset, const uint8_t message[4]) {
  try {
    EchoMIDIEvent(offset, message);
    const int64_t q = static_cast<int64_t>(offset) * EventPositionScale() + EventPositionOffset();
    const int32_t position = static_cast<int32_t>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
    midiQueue_.Push(ZQueuedMIDIEvent::Make(position, message[0], message[1], message[2], message[3]));
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ScheduleMIDIEvent");
  }
}

// The dispatch runs at the position of the event being handled, which the
// adapter's latency offset has placed already.
void ZAudioPluginBase::ScheduleOwnMIDIEvent(int32_t offset, const uint8_t message[4]) {
  const int64_t q = static_cast<int64_t>(offset) * EventPositionScale();
  const int32_t position = static_cast<int32_t>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
  midiQueue_.Push(ZQueuedMIDIEvent::Make(position, message[0], message[1], message[2], message[3]));
}

// --- interpolation across the sub-blocks of a block (audio thread, under
// the settings lock; no allocation, one walk of the pending list each)

int32_t ZAudioPluginBase::InterpolationPrepare(int32_t blockLength, int32_t& maxSubBlock, int32_t fineLength) {
  try {
    int32_t length = std::min(maxSubBlock, blockLength);
    ServePendingHostValues();
    if (JumpRequested() || ramps_.Count() == 0) {
      ClearJumpRequest();
      while (ZParameterRamp* r = ramps_.Head()) {
        Row(r->Row).parameter->SetProcessingNormalized(r->LastValue());
        ramps_.Release(r);
      }
      ramps_.EndOfBlock = false;
      return length;
    }
    // One walk: end markers to the block's end, the first corner, whether
    // a fine ramp runs, and the value at the block start. There a ramp
    // mostly stands where the processing value already is (a new one starts
    // there, a running one was left there by the last block): only a value
    // that differs is set, so most ramps cost a compare here, not a second
    // setting and event per block.
    const bool endOfBlock = ramps_.EndOfBlock;
    ramps_.EndOfBlock = false;
    const int32_t end = std::max(blockLength, 1);
    bool fine = false;
    for (ZParameterRamp* r = ramps_.Head(); r != nullptr; r = r->Next) {
      if (endOfBlock && r->Points[1].Position == kEnd) r->Points[1].Position = end;
      length = std::min(length, r->NextCorner());
      fine = fine || r->Fine != 0;
      ZParameter* p = Row(r->Row).parameter;
      const double now = r->ValueNow();
      if (p->GetProcessingNormalized() != now) p->SetProcessingNormalized(now);
    }
    if (fine) {
      maxSubBlock = fineLength;
      length = std::min(length, fineLength);
    }
    return length;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::InterpolationPrepare");
  }
  return kEnd;
}

// The value handed over before a sub-block is the one at its end, taken on
// the segment that holds that end once the passed corners are dropped (a
// cut that falls between corners stays on the straight line). A completed
// ramp leaves its parameter at the last point's value. One processing value
// per record and sub-block.
int32_t ZAudioPluginBase::InterpolationProcess(int32_t length, int32_t maxNext) {
  int32_t result = maxNext;
  try {
    ZParameterRamp* r = ramps_.Head();
    while (r != nullptr) {
      ZParameterRamp* next = r->Next;
      ZParameter* p = Row(r->Row).parameter;
      r->Advance(length);
      bool running = r->Points[1].Position > 0;
      while (!running && r->PointCount >= 3) {
        r->DropFirst();
        running = r->Points[1].Position > 0;
      }
      if (running) {
        p->SetProcessingNormalized(r->ValueNow());
        result = std::min(result, r->NextCorner());
      } else {
        p->SetProcessingNormalized(r->LastValue());
        ramps_.Release(r);
      }
      r = next;
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::InterpolationProcess");
  }
  return result;
}

void ZAudioPluginBase::InterpolationFinish() {
  try {
    ZParameterRamp* r = ramps_.Head();
    while (r != nullptr) {
      ZParameterRamp* next = r->Next;
      ZParameter* p = Row(r->Row).parameter;
      if (r->PointCount <= 2 && r->Points[1].Position <= 0) {
        p->SetProcessingNormalized(r->LastValue());
        ramps_.Release(r);
      } else {
        p->SetProcessingNormalized(r->ValueNow());
      }
      r = next;
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginBase::InterpolationFinish");
  }
}
