// The exponential frequency value types: equal steps of the normalized
// position give equal frequency ratios.
//
//   ZLogValue          hertz texts and parsing; with L0 = ln min and
//                      L1 = ln max, n maps to e^(L0 + (L1 - L0) n) and a
//                      frequency f to (ln f - L0) / (L1 - L0) (not clamped:
//                      above the maximum gives more than 1). Typed text is
//                      clamped into the range before it is mapped, so
//                      "0" or a frequency beyond the range gives a position
//                      in [0, 1]. The logarithms follow every range change.
//   ZLogOffLowValue    shows its off text ("Off") at the bottom end
//   ZLogOffHighValue   shows its off text at the top end
//
// The range must be positive; ends at or below 1e-10 Hz are taken as
// 1e-10 Hz for the logarithms, so the mapping stays finite.
//
// FromNormalizedArray(Float): one affine pass of the vector kernels and one
// vector exponential over the block, in place; no allocation (audio thread).
#pragma once

#include "params/ZFrequencyValues.h"

class ZLogValue : public ZHertzValue {
 public:
  ZLogValue(const ZValueReference& reference, double min, double max);
  // Own storage with value and default def, clamped.
  ZLogValue(double min, double max, double def);

  double ParseNormalized(const ZString& text) const override;
  bool StepFine(int32_t steps) override { return zcurve::StepFineCurved(*this, steps); }
  double ToNormalized(double x) const override;
  double FromNormalized(double n) const override;
  void FromNormalizedArray(double* values, int32_t count) const override;
  void FromNormalizedArrayFloat(float* values, int32_t count) const override;
  void OnRangeChanged() override;

  double LogMin() const { return logMin_; }
  double LogMax() const { return logMax_; }
  // The position of a typed frequency, clamped to [0, 1].
  double ParseFrequencyPosition(const ZString& text) const;

 protected:
  void CacheLogarithms();

  double logMin_ = 0.0;
  double logMax_ = 0.0;
};

class ZLogOffLowValue : public ZLogValue {
 public:
  using ZLogValue::ZLogValue;

  ZString GetText() const override;
  ZString GetNormalizedText(double n) const override;

  const ZString& OffText() const { return offText_; }
  void SetOffText(const ZString& text) { offText_ = text; }

 private:
  ZString offText_ = ZString("Off");
};

class ZLogOffHighValue : public ZLogValue {
 public:
  using ZLogValue::ZLogValue;

  ZString GetText() const override;
  ZString GetNormalizedText(double n) const override;

  const ZString& OffText() const { return offText_; }
  void SetOffText(const ZString& text) { offText_ = text; }

 private:
  ZString offText_ = ZString("Off");
};
