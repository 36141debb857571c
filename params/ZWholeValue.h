// The stepped value types over a whole number: ZIntegerValue (32-bit),
// ZBoolValue (one byte), ZPowerOfTwoValue (an exponent shown as a power
// of two) and the GUI description's 16- and 64-bit integers. V is the
// stored value, R the width of range and increments.
//
// Normalized positions map to values by adding 0.5 and truncating; fine
// steps move max(1, |count| / 4) increments in the sign of count. Without a
// format the text is the decimal integer.
#pragma once

#include <atomic>
#include <cstdint>

#include "params/ZValuePart.h"

template <typename V, typename R>
class ZWholeValue : public ZValuePart {
 public:
  ZWholeValue();
  // The value lives in *external, which must outlive the value part.
  explicit ZWholeValue(V* external);

  ZString GetFullText() const override;
  void SetFromText(const ZString& text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override { return Value() == default_; }
  void Store(const ZStoreContext& context) override;

  void LoadDefinition(const ZDataNode& node) override;
  const void* GetTypeInfo() const override;
  ZString GetText() const override { return FormatWhole(Value()); }
  bool SetFromTextChecked(const ZString& text) override;
  void Clamp() override;
  bool StepCoarse(int32_t count, int32_t shift) override;
  bool StepFine(int32_t count) override;
  double ToNormalized(double v) const override;
  double GetNormalized() const override;
  bool SetNormalized(double n) override;
  ZString GetNormalizedText(double n) const override { return FormatWhole(static_cast<int64_t>(FromNormalized(n))); }
  double ParseNormalized(const ZString& text) const override;
  double GetReferenceNormalized() const override { return CurveInverse(reference_); }
  int32_t GetValueCount() const override { return static_cast<int32_t>(max_) - static_cast<int32_t>(min_) + 1; }
  void OnRangeChanged() override;
  double FromNormalized(double n) const override;
  void FromNormalizedArray(double* values, int32_t count) const override;
  void FromNormalizedArrayFloat(float* values, int32_t count) const override;
  const ZCharacterFilter& GetInputFilter() const override;

  // --- fields
  // The value word is read and written as a relaxed atomic: a macro moves a
  // stepped target on the audio thread while another thread (a state load's
  // after-load, a host query) reads it. One plain move on this processor.
  V Value() const { return std::atomic_ref<V>(*value_).load(std::memory_order_relaxed); }
  // The value wherever it lives (the store helpers read and write it).
  V& ValueRef() { return *value_; }
  // Changed flag, the number saturated into the value's width, Clamp;
  // whether the value moved.
  bool SetValue(int64_t v);
  // Writes the number as it is (saturated to the width; no clamp, no flag).
  void StoreRawValue(int64_t v) { StoreRaw(v); }
  R Min() const { return min_; }
  R Max() const { return max_; }
  // Each followed by OnRangeChanged.
  void SetMin(R v);
  void SetMax(R v);
  void SetRange(R min, R max);
  V Default() const { return default_; }
  void SetDefault(V v) { default_ = v; }
  R Inc() const { return inc_; }
  R MaxInc() const { return maxinc_; }
  double ReferencePosition() const { return reference_; }
  void SetReferencePosition(double fraction) { reference_ = fraction; }
  const ZTinyString& Format() const { return format_; }
  void SetFormat(const ZTinyString& format) { format_ = format; }

 protected:
  // The display text of a value: the format with one integer argument, or
  // the decimal integer.
  virtual ZString FormatWhole(int64_t v) const;
  // A number from stored text.
  virtual int64_t ReadStoredWhole(const ZString& text) const;
  // A number from typed text (a format field or the whole text).
  virtual int64_t ReadWhole(const ZString& text) const { return ReadStoredWhole(text); }
  // Typed text through the format; false when it does not match.
  bool ParseText(const ZString& text, int64_t& out) const;
  void StoreRaw(int64_t v);
  void Put(V v) { std::atomic_ref<V>(*value_).store(v, std::memory_order_relaxed); }

  static_assert(std::atomic_ref<V>::required_alignment == alignof(V), "the value word is atomic where it lies");
  V storage_{};
  V* value_;
  R min_ = 0;
  R max_ = 1;
  R inc_ = 1;
  R maxinc_ = 10;
  V default_{};
  double reference_ = 0.0;
  ZTinyString format_;
};

// Optional '-', then decimal digits up to the first other character (none:
// 0), saturated to 64 bits.
int64_t ZReadLeadingInteger(const ZString& text);

extern template class ZWholeValue<int32_t, int32_t>;
extern template class ZWholeValue<bool, int8_t>;
// The GUI description's "int16" and "int64" values (gui/controls/).
extern template class ZWholeValue<int16_t, int16_t>;
extern template class ZWholeValue<int64_t, int64_t>;
