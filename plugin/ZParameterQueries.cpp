// The host's parameter queries: the live row under a try of the parameter
// lock, the published copy while another thread holds it. Texts allocate:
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

double ZAudioPluginBase::QueryNormalized(int32_t row) {
  {
    ZTryLockGuard table(ParameterLock());
    if (table.Held()) {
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
    if (table.Held()) {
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
