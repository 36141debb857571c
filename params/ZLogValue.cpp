/*
 * Maps positions to frequencies through the cached natural logarithms of the range ends. Both
 * constructors and OnRangeChanged refresh that cache once the range is final, and the scalar and
 * array mappings only read it. Code that writes min_ or max_ directly must call CacheLogarithms,
 * or positions keep following the old ends.
 */
#include "params/ZLogValue.h"

#include <cmath>

#include "core/ZValueText.h"
#include "dsp/kernels/ZDoubleKernels.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "platform/vector/ZVectorMath.h"

namespace {

// The floor keeps the logarithm finite for a zero or negative end; a NaN fails the test and takes
// the floor as well.
double SafeLog(double x) { return std::log(x > 1e-10 ? x : 1e-10); }

}  // namespace

ZLogValue::ZLogValue(const ZValueReference& reference, double min, double max) : ZHertzValue(reference, min, max) {
  DeriveIncrements();
  CacheLogarithms();
}

ZLogValue::ZLogValue(double min, double max, double def) : ZHertzValue("") {
  min_ = min;
  max_ = max;
  default_ = def;
  storage_ = def;
  Clamp();
  DeriveIncrements();
  CacheLogarithms();
}

void ZLogValue::CacheLogarithms() {
  logMin_ = SafeLog(min_);
  logMax_ = SafeLog(max_);
}

// Over 20..20000 Hz, 200 Hz gives ln 10 / ln 1000 = 1/3.
double ZLogValue::ToNormalized(double x) const { return (std::log(x) - logMin_) / (logMax_ - logMin_); }

double ZLogValue::FromNormalized(double n) const { return std::exp(logMin_ + (logMax_ - logMin_) * n); }

double ZLogValue::ParseFrequencyPosition(const ZString& text) const {
  const double f = ReadHertz(text);
  // The ends are settled before any logarithm is taken; negated, so a NaN lands at position 0.
  if (!(f > min_)) return 0.0;
  if (!(f < max_)) return 1.0;
  return Clamp01(ToNormalized(f));
}

double ZLogValue::ParseNormalized(const ZString& text) const { return ParseFrequencyPosition(text); }

void ZLogValue::FromNormalizedArray(double* values, int32_t count) const {
  if (count <= 0) return;
  CurveArray(values, count);
  // Leaves ln f in the block, which the exponential then turns into hertz in place, so the two
  // passes cannot be swapped.
  zkernel::ScaleOffsetDouble(values, values, count, logMax_ - logMin_, logMin_);
  zvec::Exp(values, count);
}

void ZLogValue::FromNormalizedArrayFloat(float* values, int32_t count) const {
  if (count <= 0) return;
  CurveArrayFloat(values, count);
  // The span is subtracted in double and narrowed afterwards, which costs less precision than
  // subtracting two floats.
  zkernel::ScaleAndOffset(values, values, count, static_cast<float>(logMax_ - logMin_), static_cast<float>(logMin_));
  zvec::Exp(values, count);
}

void ZLogValue::OnRangeChanged() {
  Clamp();
  DeriveIncrements();
  CacheLogarithms();
}

ZString ZLogOffLowValue::GetText() const {
  if (Value() <= min_ + 1e-10) return offText_;
  return FormatFrequency(Value());
}

ZString ZLogOffLowValue::GetNormalizedText(double n) const {
  if (n > 1e-10) return FormatFrequency(FromNormalized(n));
  // Reached by positions up to 1e-10, and by a NaN.
  return offText_;
}

ZString ZLogOffHighValue::GetText() const {
  // The margin lets a value that rounding left just under the maximum still read as off.
  if (max_ <= Value() + 1e-10) return offText_;
  return FormatFrequency(Value());
}

ZString ZLogOffHighValue::GetNormalizedText(double n) const {
  if (n + 1e-10 >= 1.0) return offText_;
  return FormatFrequency(FromNormalized(n));
}
