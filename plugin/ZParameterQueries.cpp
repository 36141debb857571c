// The host's parameter queries: the live row under a try of the parameter
// lock, the published copy while another thread holds it or while a host
// value that met the lock busy waits for the block that sets the row.
// Texts allocate: user-interface side only.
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

// A host value that met the table's lock busy waits for a block with the
// row's live value still the older one (its own plug-in's mailbox: this
// one's, or a child's whose parameter the row shows). Its published copy
// holds it: the host reads back what it gave, not what the row held
// before. Under the table's lock, so no block serves it meanwhile.
bool ZAudioPluginBase::LiveValueBehind(int32_t row) {
  if (pendingHost_.ValueStillToSet(row)) return true;
  const ZParameterHost* host = Row(row).parameter->Owner();
  if (host == nullptr || host == static_cast<const ZParameterHost*>(this)) return false;
  int32_t ownRow = row;
  ZAudioPluginBase* owner = OwnerOfRow(row, ownRow);
  return owner != this && owner->pendingHost_.ValueStillToSet(ownRow);
}

double ZAudioPluginBase::QueryNormalized(int32_t row) {
  {
    ZTryLockGuard table(ParameterLock());
    if (table.Held() && !(IsHostRow(*this, row) && LiveValueBehind(row))) {
      if (!IsHostRow(*this, row)) return 0.0;
      const double live = Row(row).parameter->GetNormalized();
      published_.PublishHeld(row, live);
      NoteRowRead(row);
      return live;
    }
  }
  double value = 0.0;
  return published_.Value(row, value) ? value : 0.0;
}

double ZAudioPluginBase::QuerySnappedNormalized(int32_t row, double normalized) {
  ZLockRefGuard table(ParameterLock());
  if (!IsHostRow(*this, row)) return normalized;
  return Row(row).parameter->SnapNormalized(normalized);
}

ZString ZAudioPluginBase::QueryValueText(int32_t row) {
  {
    ZTryLockGuard table(ParameterLock());
    if (table.Held() && !(IsHostRow(*this, row) && LiveValueBehind(row))) {
      if (!IsHostRow(*this, row)) return ZString();
      ZParameter* parameter = Row(row).parameter;
      const double live = parameter->GetNormalized();
      published_.PublishHeld(row, live);
      return parameter->GetNormalizedText(live);
    }
  }
  ZString text;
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
