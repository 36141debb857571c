// The continuous value types over a floating-point value (double or float):
// a range, a default, increments, an optional step grid, a reference
// position and a display format. ZNumericValue and ZFloatValue are its two
// widths; value types of the kinds derive from them.
//
// The value lives in the value part's own storage or in an outside variable
// given at construction. Writes through the value part clamp to [min, max]
// and set the changed flag, also when the number stays the same.
//
// Formats are formatter patterns with one double argument ("{0.2}",
// "{+0.2} dB"); an empty format shows 4 decimals. Typed text is matched
// against the same pattern and must capture exactly one number.
//
// Array operations cost one pass over the block and allocate nothing; the
// other operations belong to the user-interface side (texts allocate).
#pragma once

#include <cstdint>

#include "core/ZSharedValue.h"
#include "params/ZValuePart.h"

template <typename T>
class ZRealValue : public ZValuePart {
 public:
  // Own storage: value 0, range 0..1, default 0, changed.
  explicit ZRealValue(const char* format);
  // The value lives in *external, which must outlive the value part.
  ZRealValue(T* external, const char* format);

  ZString GetFullText() const override;
  void SetFromText(const ZString& text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override;
  void Store(const ZStoreContext& context) override;

  void LoadDefinition(const ZDataNode& node) override;
  const void* GetTypeInfo() const override;
  ZString GetText() const override { return FormatValue(Value()); }
  bool SetFromTextChecked(const ZString& text) override;
  void Clamp() override;
  bool StepCoarse(int32_t count, int32_t shift) override;
  bool StepFine(int32_t count) override;
  double ToNormalized(double v) const override;
  double GetNormalized() const override;
  double GetNormalizedStepped() const override;
  bool SetNormalized(double n) override;
  ZString GetNormalizedText(double n) const override { return FormatValue(FromNormalized(n)); }
  double ParseNormalized(const ZString& text) const override;
  double GetReferenceNormalized() const override { return CurveInverse(reference_); }
  void OnRangeChanged() override;
  double FromNormalized(double n) const override;
  void FromNormalizedArray(double* values, int32_t count) const override;
  void FromNormalizedArrayFloat(float* values, int32_t count) const override;
  const ZCharacterFilter& GetInputFilter() const override;

  // --- fields
  // Whole reads and writes: a save or the audio thread may read while
  // another thread sets the value.
  T Value() const { return LoadShared(*value_); }
  // Writes the value as every write through the value part does: changed
  // flag, then Clamp. Whether it moved.
  bool SetValue(T v);
  // The value Clamp makes of v (the kind's grid, then the range), nothing
  // written.
  virtual T Clamped(T v) const;
  // The value SetNormalized(n) leaves, nothing written: what a save writes
  // for a host value still on its way to the parameter.
  T ValueFor(double n) const { return Clamped(static_cast<T>(FromNormalized(n))); }
  // Writes the number as it is (no clamp, no flag).
  void StoreRaw(T v) { StoreShared(*value_, v); }
  // Uses an outside number from here on (it must outlive the value part).
  void BindValue(T* external) { value_ = external; }
  T Min() const { return min_; }
  T Max() const { return max_; }
  // Each followed by OnRangeChanged.
  void SetMin(T v);
  void SetMax(T v);
  void SetRange(T min, T max);
  T Default() const { return default_; }
  void SetDefault(T v) { default_ = v; }
  T Inc() const { return inc_; }
  T MaxInc() const { return maxinc_; }
  int32_t Steps() const { return steps_; }
  void SetSteps(int32_t steps) { steps_ = steps; }
  double ReferencePosition() const { return reference_; }
  void SetReferencePosition(double fraction) { reference_ = fraction; }
  const ZTinyString& Format() const { return format_; }
  void SetFormat(const ZTinyString& format) { format_ = format; }

 protected:
  // The display text of a value: the format, or 4 decimals without one (and
  // for a pattern the formatter refuses).
  ZString FormatValue(double v) const;
  // The number of typed text; false when it does not parse.
  bool ParseText(const ZString& text, double& out) const;

  T storage_ = 0;
  T* value_;
  T min_ = 0;
  T max_ = 1;
  T inc_ = static_cast<T>(0.00025);
  T maxinc_ = static_cast<T>(0.0025);
  T default_ = 0;
  int32_t steps_ = 0;
  double reference_ = 0.0;
  ZTinyString format_;
};

extern template class ZRealValue<double>;
extern template class ZRealValue<float>;
