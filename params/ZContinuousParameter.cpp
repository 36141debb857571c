/*
 * Keeps three copies of one number in step: the value part's value, the processing value the audio
 * side reads, and the mirror. Host values go straight to the processing value, edits go to the
 * value part, and CommitValue carries an edited value over to the other two. Loading writes the
 * processing value and the value part together. Positions pass through the value part's curve in
 * both directions.
 */
#include "params/ZContinuousParameter.h"

#include <cmath>

#include "core/ZValueText.h"
#include "params/ZSavedValues.h"
#include "settings/ZSettingsNode.h"

template <typename T>
ZContinuousParameter<T>::ZContinuousParameter(std::unique_ptr<ZRealValue<T>> valuePart)
    : part_(std::move(valuePart)), processing_(&processingStorage_) {}

template <typename T>
void ZContinuousParameter<T>::SetProcessingNormalized(double n) {
  const ZRealValue<T>& v = *part_;
  // The range is computed in double even for a float parameter. The new value is stored before the
  // notification, so a listener called from it reads the new number.
  StoreShared(*processing_, static_cast<T>(v.Min() + (static_cast<double>(v.Max()) - v.Min()) * v.Curve(n)));
  MarkProcessingChanged();
  NotifyHostValueChanged();
}

template <typename T>
bool ZContinuousParameter<T>::SetNormalized(double n) {
  // This writes the value part only; CommitValue is the step that copies the value to the
  // processing side.
  const bool moved = part_->SetNormalized(n);
  NotifyValueChanged();
  return moved;
}

template <typename T>
double ZContinuousParameter<T>::PositionOf(double x) const {
  const ZRealValue<T>& v = *part_;
  // The inverse of the mapping in SetProcessingNormalized, but clamped. With a range of 0 to 10
  // and a squared curve, 2.5 is the fraction 0.25 and so the position 0.5.
  return v.CurveInverse(ZValuePart::Clamp01((x - v.Min()) / (static_cast<double>(v.Max()) - v.Min())));
}

template <typename T>
double ZContinuousParameter<T>::GetProcessingNormalized() const {
  return PositionOf(LoadShared(*processing_));
}

template <typename T>
double ZContinuousParameter<T>::GetNormalized() const {
  // A range of zero width has no position to compute and reads as 0.
  return part_->Max() == part_->Min() ? 0.0 : part_->ToNormalized(part_->Value());
}

template <typename T>
void ZContinuousParameter<T>::CommitValue() {
  StoreShared(*processing_, part_->Value());
  MarkProcessingChanged();
  mirror_ = part_->Value();
  NoteOwnerProcessingMove();
}

template <typename T>
double ZContinuousParameter<T>::GetDefaultNormalized() const {
  return PositionOf(part_->Default());
}

template <typename T>
ZString ZContinuousParameter<T>::GetNormalizedText(double n) const {
  return FormatPercent(part_->FromNormalized(n));
}

template <typename T>
double ZContinuousParameter<T>::ParseNormalized(const ZString& text) const {
  // The typed number is a percentage of the value, not of the slider's travel: "50" becomes the
  // value 0.5, whose position is then looked up.
  return part_->ToNormalized(text.ToDouble() * 0.01);
}

template <typename T>
void ZContinuousParameter<T>::ResetProcessingToDefault() {
  // The value part keeps its value; only the mirror and the processing value go to the default.
  mirror_ = part_->Default();
  StoreShared(*processing_, part_->Default());
  MarkProcessingChanged();
  NoteOwnerProcessingMove();
}

template <typename T>
void ZContinuousParameter<T>::StoreValue(const ZStoreContext& context, const ZHashedName& key, double defaultValue,
                                         bool force) {
  ZDataNode& node = *context.node;
  ZRealValue<T>& v = *part_;
  if (context.IsSaving()) {
    // A host value on its way to the parameter is what the host reads back:
    // the save holds it (ZSavedValues.h).
    const double* waiting = ZSavedValues::Find(*this);
    const double value = static_cast<double>(waiting != nullptr ? v.ValueFor(*waiting) : v.Value());
    // A value that is not a number is never written.
    if (force || std::fabs(value - defaultValue) >= 1e-10) node.SetAttribute(key, ZVariant(ToStoredForm(value)));
    return;
  }
  double x = defaultValue;
  if (node.HasAttribute(key)) {
    // GetAttribute takes no key: it reads what the HasAttribute call just before it found, so no
    // other lookup may come between them.
    x = FromStoredForm(node.GetAttribute().GetDouble());
    // A damaged number (not finite) loads the default, as a missing key.
    if (!std::isfinite(x)) x = defaultValue;
  }
  T loaded = static_cast<T>(x);
  // The default passes through this clamp too, as does a number saved under a wider range.
  if (loaded > v.Max()) loaded = v.Max();
  if (loaded < v.Min()) loaded = v.Min();
  StoreShared(*processing_, loaded);
  MarkProcessingChanged();
  v.SetChanged();
  v.StoreRaw(loaded);
  NoteOwnerProcessingMove();
}

template <typename T>
void ZContinuousParameter<T>::Store(const ZStoreContext& context, bool force) {
  if (!IsStored() || context.node == nullptr) return;
  const ZString writingKey = MakeStoreKey(true, force);
  // Only the value may load from the older key; the modulation below is given the writing key in
  // both directions.
  const ZHashedName key(context.IsSaving() ? writingKey : MakeStoreKey(context.HasHashPrefix(), force));
  StoreValue(context, key, static_cast<double>(part_->Default()), force);
  if (modulation_) StoreModulation(context, writingKey);
}

// The header declares these two instantiations extern, so they must be emitted here; another value
// type needs its own line in both places.
template class ZContinuousParameter<double>;
template class ZContinuousParameter<float>;
