/*
 * Finds the target by table row on each call, so a changed index takes effect at once. Every text
 * operation locks first, then prefers a target other than this parameter and otherwise falls back
 * to the value part. The fallback asks for the same lock again, so that lock must allow nested
 * taking by one thread.
 */
#include "params/ZTargetValueLinkParameter.h"

#include "core/ZLock.h"
#include "plugin/ZHostParameterRows.h"

ZParameterBase* ZTargetValueLinkParameter::GetTargetParameter() const {
  if (table_ == nullptr || index_ == nullptr) return nullptr;
  const int32_t row = *index_;
  // With 8 rows, 0 to 7 are accepted; -1 and 8 mean no target.
  if (row < 0 || row >= table_->HostParameterCount()) return nullptr;
  return table_->HostParameterAt(row);
}

ZParameterBase* ZTargetValueLinkParameter::OtherTarget() const {
  ZParameterBase* target = GetTargetParameter();
  return target == this ? nullptr : target;
}

ZString ZTargetValueLinkParameter::GetValueText() const {
  ZLockGuard guard(GetTargetLock());
  // The value is already a normalized position, so it goes to the target unconverted.
  if (ZParameterBase* target = OtherTarget()) return target->GetNormalizedText(TargetValue().Value());
  return TargetValue().GetText();
}

ZString ZTargetValueLinkParameter::GetNormalizedText(double n) const {
  ZLockGuard guard(GetTargetLock());
  if (ZParameterBase* target = OtherTarget()) return target->GetNormalizedText(n);
  return TargetValue().GetNormalizedText(n);
}

double ZTargetValueLinkParameter::ParseNormalized(const ZString& text) const {
  ZLockGuard guard(GetTargetLock());
  if (ZParameterBase* target = OtherTarget()) return target->ParseNormalized(text);
  return TargetValue().ParseNormalized(text);
}
