#include "params/ZTargetValue.h"

#include "core/ZLock.h"
#include "core/ZValueText.h"
#include "params/ZTargetValueParameter.h"

namespace {

// Holds one level of delegation; released also when the delegate raises.
class ZReentryGuard {
 public:
  explicit ZReentryGuard(int32_t& count) : count_(count) { ++count_; }
  ~ZReentryGuard() {
    if (count_ > 0) --count_;
  }
  ZReentryGuard(const ZReentryGuard&) = delete;
  ZReentryGuard& operator=(const ZReentryGuard&) = delete;

 private:
  int32_t& count_;
};

}  // namespace

ZParameterBase* ZTargetValue::GetTargetParameter() const {
  return host_ != nullptr ? host_->GetTargetParameter() : nullptr;
}

ZLock* ZTargetValue::GetTargetLock() const { return host_ != nullptr ? host_->GetTargetLock() : nullptr; }

ZString ZTargetValue::GetText() const {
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
  return ToNormalized(text.ToDouble() * 0.01);
}
