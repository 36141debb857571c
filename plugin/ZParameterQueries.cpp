// The host's parameter queries: the row's newest value under a try of the
// parameter lock (a host value still on its way to the row, else the row's
// own), the published copy while another thread holds it (a value still on
// its way read from the mailbox first, which a block's or a tick's serve
// empties only once the row holds the value). So the host reads back what
// it set, and what a save stores (ZAudioPlugin::SaveChunk). Texts allocate:
// user-interface side only.
#include "core/ZLock.h"
#include "params/ZParameter.h"
#include "plugin/ZAudioPluginBase.h"
#include "plugin/ZMeterActivity.h"

namespace {

bool IsHostRow(const ZAudioPluginBase& plugin, int32_t row) {
  return row >= 0 && row < plugin.GetHostParameterCount() && row < plugin.TableSize();
}

}  // namespace

void ZAudioPluginBase::NoteRowRead(int32_t row) {
  if (row < 0 || row >= TableSize()) return;
  if (ZMeterActivity* reads = Row(row).meterReads) reads->MarkRead();
}

void ZAudioPluginBase::NoteRowFollowed(int32_t row) {
  if (row < 0 || row >= TableSize()) return;
  const ZHostParameterEntry& entry = Row(row);
  if (entry.meterReads != nullptr) entry.meterReads->MarkFollowed(entry.meterBit);
}

double ZAudioPluginBase::NewestNormalized(int32_t row) {
  ZParameter* p = Row(row).parameter;
  double waiting = 0.0;
  if (!pendingHost_.ValueWaiting(row, waiting)) {
    const ZParameterHost* host = p->Owner();
    if (host == nullptr || host == static_cast<const ZParameterHost*>(this)) return p->GetNormalized();
    int32_t ownRow = row;
    ZAudioPluginBase* owner = OwnerOfRow(row, ownRow);
    if (owner == this || !owner->pendingHost_.ValueWaiting(ownRow, waiting)) return p->GetNormalized();
  }
  return p->SnapNormalized(waiting);
}

double ZAudioPluginBase::NewestRowValue(int32_t row) {
  ZLockRefGuard table(ParameterLock());
  if (row < 0 || row >= TableSize()) return -1.0;
  return NewestNormalized(row);
}

double ZAudioPluginBase::QueryNormalized(int32_t row) {
  {
    ZTryLockGuard table(ParameterLock());
    if (table.Held()) {
      if (!IsHostRow(*this, row)) return 0.0;
      const double newest = NewestNormalized(row);
      published_.PublishHeld(row, newest);
      NoteRowRead(row);
      return newest;
    }
  }
  double value = 0.0;
  if (!published_.Value(row, value)) return 0.0;
  double waiting = 0.0;
  if (pendingHost_.ValueWaiting(row, waiting)) published_.Snapped(row, waiting, value);
  return value;
}

double ZAudioPluginBase::QuerySnappedNormalized(int32_t row, double normalized) {
  ZLockRefGuard table(ParameterLock());
  if (!IsHostRow(*this, row)) return normalized;
  return Row(row).parameter->SnapNormalized(normalized);
}

ZString ZAudioPluginBase::QueryValueText(int32_t row) {
  {
    ZTryLockGuard table(ParameterLock());
    if (table.Held()) {
      if (!IsHostRow(*this, row)) return ZString();
      const double newest = NewestNormalized(row);
      published_.PublishHeld(row, newest);
      return Row(row).parameter->GetNormalizedText(newest);
    }
  }
  ZString text;
  double waiting = 0.0;
  double value = 0.0;
  if (published_.Value(row, value) && pendingHost_.ValueWaiting(row, waiting) &&
      published_.Snapped(row, waiting, value) && published_.FormatText(row, value, text))
    return text;
  published_.ValueText(row, text);
  return text;
}

ZString ZAudioPluginBase::QueryNormalizedText(int32_t row, double normalized) {
  {
    ZTryLockGuard table(ParameterLock());
    if (table.Held()) return IsHostRow(*this, row) ? Row(row).parameter->GetNormalizedText(normalized) : ZString();
  }
  ZString text;
  published_.FormatText(row, normalized, text);
  return text;
}

ZString ZAudioPluginBase::QueryName(int32_t row) {
  {
    ZTryLockGuard table(ParameterLock());
    if (table.Held()) return IsHostRow(*this, row) ? GetParameterName(row, false) : ZString();
  }
  ZString name;
  published_.Name(row, name);
  return name;
}

bool ZAudioPluginBase::QueryParse(int32_t row, const ZString& text, double& normalized) {
  {
    ZTryLockGuard table(ParameterLock());
    if (table.Held()) {
      if (!IsHostRow(*this, row)) return false;
      normalized = Row(row).parameter->ParseNormalized(text);
      return true;
    }
  }
  return published_.Parse(row, text, normalized);
}
