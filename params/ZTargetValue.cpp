/*
 * Turns a value into text and back by asking the host parameter for a target and handing the work
 * to it. Both text operations run in the same order: re-entry check, count, lock, then target
 * lookup, so the target is looked up and used under its lock.
 */
#include "params/ZTargetValue.h"

#include "core/ZLock.h"
#include "core/ZReentryGuard.h"
#include "core/ZValueText.h"
#include "params/ZTargetValueParameter.h"

ZParameterBase* ZTargetValue::GetTargetParameter() const {
  return host_ != nullptr ? host_->GetTargetParameter() : nullptr;
}

ZLock* ZTargetValue::GetTargetLock() const { return host_ != nullptr ? host_->GetTargetLock() : nullptr; }

ZString ZTargetValue::GetText() const {
  // An empty range has no position to compute, so it counts as 0 and is not sent through
  // ToNormalized.
  return GetNormalizedText(Max() == Min() ? 0.0 : ToNormalized(Value()));
}

bool ZTargetValue::SetFromTextChecked(const ZString& text) {
  return SetValue(FromNormalized(ParseNormalized(text)));
}

ZString ZTargetValue::GetNormalizedText(double n) const {
  if (reentry_ >= 1) return ZString();
  ZReentryGuard guard(reentry_);
  ZLockGuard lock(GetTargetLock());
  if (ZParameterBase* target = GetTargetParameter()) return target->GetNormalizedText(n);
  return FormatPercent(FromNormalized(n));
}

double ZTargetValue::ParseNormalized(const ZString& text) const {
  if (reentry_ > 0) return 0.0;
  ZReentryGuard guard(reentry_);
  ZLockGuard lock(GetTargetLock());
  if (ZParameterBase* target = GetTargetParameter()) return target->ParseNormalized(text);
  // Without a target the text is a percentage: "50" becomes 0.5, then its position in the range.
  return ToNormalized(text.ToDouble() * 0.01);
}
