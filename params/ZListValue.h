// The value part of a list parameter: an index into a table of item names.
//
// The names are borrowed NUL-terminated 8-bit texts owned by the definer;
// every text the list hands out refers to them, so the table must live as
// long as the value part. Every writer except SelectItem and StoreRaw keeps
// 0 <= index <= count - 1 (0 for an empty list); readers of the names guard
// against an index outside the table. The index may live in a field that
// a render on the audio thread reads (a signal generator's step types):
// each access is one relaxed atomic load or store.
//
//   FindItem   the first item whose name equals the whole text, ASCII case
//              and accents ignored; -1 when none does
//   IndexFor   the index a normalized position selects: the nearest integer
//              to count * x - 0.5 (ties to even), limited to the table
//   GetNormalized  index / (count - 1); 0 for lists of fewer than two items
//   StepBy     k items on, stopping at the first and the last; whether the
//              index moved (a move marks the value changed)
//   WheelStep  a wheel's k notches: one item for |k| <= 3, |k| / 4 beyond,
//              in the direction of k and stopping at the ends, so a fast
//              spin does not race through a long list
#pragma once

#include <cstdint>

#include "core/ZSharedValue.h"
#include "params/ZValuePart.h"

class ZListValue : public ZValuePart {
 public:
  enum Option : uint8_t { kStoreByName = 0x01 };

  ZListValue() : current_(&storage_) {}
  // The index lives in *external, which must outlive the value part.
  explicit ZListValue(int32_t* external) : current_(external) {}

  ZString GetFullText() const override { return GetText(); }
  void SetFromText(const ZString& text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override { return Index() == default_; }

  void LoadDefinition(const ZDataNode& node) override { LoadId(node); }
  const void* GetTypeInfo() const override;
  ZString GetText() const override { return ItemName(Index()); }
  bool SetFromTextChecked(const ZString& text) override;
  void Clamp() override;
  bool StepCoarse(int32_t count, int32_t shift) override;
  bool StepFine(int32_t count) override;
  double ToNormalized(double) const override { return 0.0; }
  double GetNormalized() const override { return PositionOf(Index()); }
  bool SetNormalized(double n) override;
  ZString GetNormalizedText(double n) const override { return ItemName(IndexFor(n)); }
  double ParseNormalized(const ZString& text) const override;
  double GetReferenceNormalized() const override { return 0.0; }
  int32_t GetValueCount() const override { return count_; }
  ZString GetItemText(int32_t i) const override { return ItemName(i); }
  bool SelectItem(int32_t i) override;
  double FromNormalized(double n) const override { return IndexFor(n); }

  bool StepBy(int32_t k);
  bool WheelStep(int32_t k);
  // The items a wheel's k notches move, signed: the rule of WheelStep.
  static int32_t WheelItems(int32_t k);

  int32_t FindItem(const ZString& text) const;
  int32_t IndexFor(double n) const;
  // min(index, count - 1), at least 0, over count - 1.
  double PositionOf(int32_t index) const;
  // The name of item i (a borrowed text), or the empty text outside the table.
  ZString ItemName(int32_t i) const;

  // --- fields
  int32_t Index() const { return LoadShared(*current_); }
  // Writes the index as it is (no clamp, no flag).
  void StoreRaw(int32_t index) { StoreShared(*current_, index); }
  // Uses an outside index from here on (it must outlive the value part).
  void BindIndex(int32_t* external) { current_ = external; }
  int32_t Count() const { return count_; }
  const char* const* Items() const { return items_; }
  // The definer's table of count names. When the list had no items yet,
  // the index is brought to the default (InitList could not do it without
  // them).
  void SetItems(const char* const* items, int32_t count);
  int32_t DefaultIndex() const { return default_; }
  void SetDefaultIndex(int32_t index) { default_ = index; }
  uint8_t Options() const { return options_; }
  void SetOptions(uint8_t options) { options_ = options; }
  int32_t Extra() const { return extra_; }
  void SetExtra(int32_t v) { extra_ = v; }

 private:
  bool WriteIndex(int32_t index);

  int32_t count_ = 0;
  int32_t default_ = 0;
  int32_t storage_ = 0;
  int32_t* current_;
  const char* const* items_ = nullptr;
  uint8_t options_ = 0;
  int32_t extra_ = 0;
};
