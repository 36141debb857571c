/*
 * Both layers work through one macro control pointer, held in the value part. The value part uses
 * it for texts, parsing and the control; the "Value" parameter reaches it through Owner() for
 * moves, counts, help and names. The methods that use the pointer test it first, so the parameters
 * also work while it is unset. Motion of the macro control comes back through SetQuietly or
 * ShowReading, which write the value and the processing value directly.
 */
#include "params/ZMultiParameterValueParameter.h"

#include <algorithm>
#include <cmath>

#include "core/ZSharedValue.h"
#include "core/ZValueText.h"
#include "params/ZMultiParameterValueOwner.h"

ZMultiParameterValue::ZMultiParameterValue() : ZBoundValue("") {}

ZString ZMultiParameterValue::GetText() const {
  return GetNormalizedText(max_ == min_ ? 0.0 : ToNormalized(Value()));
}

bool ZMultiParameterValue::SetFromTextChecked(const ZString& text) {
  // The position is compared and stored as a value without FromNormalized, which relies on the
  // range being [0, 1].
  const double x = ParseNormalized(text);
  if (std::fabs(Value() - x) < 1e-10) return false;
  SetValue(x);
  return true;
}

ZString ZMultiParameterValue::GetNormalizedText(double n) const {
  if (multi_ != nullptr) return multi_->GetNormalizedText(n);
  return FormatPercent(FromNormalized(n));
}

double ZMultiParameterValue::ParseNormalized(const ZString& text) const {
  if (multi_ != nullptr) return multi_->ParseNormalized(text);
  const double x = text.ToDouble() * 0.01;
  // "50" becomes 0.5 before it is mapped; a NaN from the text gives position 0.
  return std::isnan(x) ? 0.0 : ToNormalized(x);
}

void ZMultiParameterValue::CreateControl(ZValueControlOwner& owner) {
  if (multi_ != nullptr) multi_->CreateControl(owner);
}

// MultiValue() casts part_ without a check, so the part made here must be a ZMultiParameterValue.
ZMultiParameterTextParameter::ZMultiParameterTextParameter()
    : ZPercentParameter(std::make_unique<ZMultiParameterValue>()) {}

ZMultiParameter* ZMultiParameterValueParameter::GetMultiParameter() const {
  ZMultiParameterValueOwner* multi = Owner();
  return multi != nullptr ? multi->AsMultiParameter() : nullptr;
}

ZString ZMultiParameterValueParameter::GetHelp() const {
  const ZMultiParameterValueOwner* multi = Owner();
  return multi != nullptr ? multi->GetHelp() : ZMultiParameterTextParameter::GetHelp();
}

bool ZMultiParameterValueParameter::SetNormalized(double n) {
  ZMultiParameterValueOwner* multi = Owner();
  // With a macro control the base is not called, so this method itself does not write the
  // parameter's value.
  return multi != nullptr ? multi->SetNormalized(n) : ZMultiParameterTextParameter::SetNormalized(n);
}

double ZMultiParameterValueParameter::GetNormalized() const {
  const double n = ZMultiParameterTextParameter::GetNormalized();
  return Owner() == nullptr ? n : SnapNormalized(n);
}

double ZMultiParameterValueParameter::SnapNormalized(double n) const {
  const ZMultiParameterValueOwner* multi = Owner();
  const int32_t count = multi != nullptr ? multi->GetValueCount() : 0;
  // Counts below 3, including 0 for continuous, return n unsnapped.
  if (count < 3) return n;
  // With 5 positions, 0.3 * 4 = 1.2 rounds to 1 and gives 0.25.
  return std::nearbyint(n * (count - 1)) / (count - 1);
}

int32_t ZMultiParameterValueParameter::GetValueCount() const {
  const ZMultiParameterValueOwner* multi = Owner();
  return multi != nullptr ? multi->GetValueCount() : 0;
}

bool ZMultiParameterValueParameter::HasCustomName() const {
  const ZMultiParameterValueOwner* multi = Owner();
  return multi != nullptr && multi->HasCustomName();
}

ZString ZMultiParameterValueParameter::GetCustomName(bool fullForm) const {
  const ZMultiParameterValueOwner* multi = Owner();
  return multi != nullptr ? multi->GetCustomName(fullForm) : ZString();
}

void ZMultiParameterValueParameter::SetQuietly(double x) {
  ShowReading(x);
  NoteOwnerProcessingMove();
}

void ZMultiParameterValueParameter::ShowReading(double x) {
  ZMultiParameterValue& part = MultiValue();
  // Clamped once ahead of both stores, so value and processing value agree. std::clamp needs Min()
  // <= Max().
  x = std::clamp(x, part.Min(), part.Max());
  part.StoreRaw(x);
  // The audio thread reads the processing value without a lock.
  StoreShared(*processing_, x);
}
