// The continuous parameter over a floating-point value part (double or
// float): the value part, the processing value the audio side reads and the
// mirror that block ramps move. Every continuous kind starts from this
// behaviour.
//
//   SetProcessingNormalized  processing = min + (max - min) * Curve(n), not
//                            clamped; then NotifyHostValueChanged. Audio
//                            thread: a few arithmetic operations, one event
//                            firing, no allocation
//   SetNormalized            the value part's value from n, clamped; then
//                            NotifyValueChanged, moved or not
//   GetProcessingNormalized, GetNormalized, GetDefaultNormalized
//   CommitValue              processing value and mirror = value
//   SyncMirror               mirror = value
//   Clamp                    the value into [min, max]
//   GetValueText             the value part's text
//   GetNormalizedText        FormatPercent of the value of n
//   ParseNormalized          typed percent back to a normalized value
//   Store                    StoreValue under "#" + ID (the older key
//                            "parameter" + ID for a document without the
//                            "#" marker) with the own default; then the
//                            modulation. Nothing for a parameter without ID
//   StoreValue               writing: ToStoredForm of the value (or of
//                            the value part's ValueFor of a value the save
//                            lists, ZSavedValues.h) when it lies 1e-10 or
//                            more from the default (or force); reading: FromStoredForm of the stored
//                            number clamped into the range (a missing key
//                            or a number that is not finite: the default,
//                            clamped) becomes the processing value and the
//                            value, both marked changed; no notification
//
// The value part is owned; kinds pass their own value type.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "params/ZRealValue.h"
#include "core/ZSharedValue.h"
#include "params/ZValueParameter.h"

template <typename T>
class ZContinuousParameter : public ZValueParameter {
 public:
  explicit ZContinuousParameter(std::unique_ptr<ZRealValue<T>> valuePart);

  ZValueBase* GetValuePart() override { return part_.get(); }
  void SetProcessingNormalized(double n) override;
  bool SetNormalized(double n) override;
  double GetProcessingNormalized() const override;
  double GetNormalized() const override;
  void CommitValue() override;
  void SyncMirror() override {
    mirror_ = part_->Value();
    NoteOwnerProcessingMove();
  }
  double GetDefaultNormalized() const override;
  void Clamp() override { part_->Clamp(); }
  ZString GetValueText() const override { return part_->GetText(); }
  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;
  void Store(const ZStoreContext& context, bool force) override;
  void StoreValue(const ZStoreContext& context, const ZHashedName& key, double defaultValue, bool force) override;

  ZRealValue<T>& Part() { return *part_; }
  const ZRealValue<T>& Part() const { return *part_; }
  // Written on the audio thread (ramps, macro links) while the
  // user-interface side may read it (change listeners): a relaxed atomic
  // access, a plain move on this processor.
  T Processing() const { return LoadShared(*processing_); }
  // The processing value lives in *external from now on (it must outlive
  // the parameter).
  void BindProcessingValue(T* external) {
    processing_ = external;
    DropRestingGain();
    NoteOwnerProcessingMove();
  }
  bool ProcessingChanged() const { return processingChanged_.load(std::memory_order_relaxed); }
  bool TakeProcessingChanged() {
    const bool was = processingChanged_.load(std::memory_order_relaxed);
    if (was) processingChanged_.store(false, std::memory_order_relaxed);
    return was;
  }
  T Mirror() const { return mirror_; }

 protected:
  void ResetProcessingToDefault() override;
  // CurveInverse(clamp01((x - min) / (max - min))).
  double PositionOf(double x) const;
  // x clamped into [min, max] becomes the processing value and the value
  // (written without a second clamp); both are marked changed. The step
  // the scaling kinds' ApplyFactor ends with. Inline: the meters write
  // through it on the audio thread, about two dozen times a host block,
  // where the call and the value part's reloads were most of its cost.
  void ApplyScaledValue(T x) {
    ZRealValue<T>& v = *part_;
    if (x > v.Max()) x = v.Max();
    if (x < v.Min()) x = v.Min();
    StoreShared(*processing_, x);
    MarkProcessingChanged();
    v.SetChanged();
    if (x != v.Value()) v.StoreRaw(x);
  }

  std::unique_ptr<ZRealValue<T>> part_;
  T mirror_ = 0;
  T processingStorage_ = 0;
  T* processing_;
  // Marked by whichever thread writes the processing value (the audio
  // thread's host values and ramps, the user-interface thread's edits and
  // loads), as the value itself is stored: relaxed, a plain store on x86.
  void MarkProcessingChanged() { processingChanged_.store(true, std::memory_order_relaxed); }
  std::atomic<bool> processingChanged_{false};
};

extern template class ZContinuousParameter<double>;
extern template class ZContinuousParameter<float>;
