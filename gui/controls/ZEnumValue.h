// A value that holds one name of a fixed list: the GUI description's
// enumerated kinds ("stdicon" ... "checkboxstate", gui/controls/
// ZValueKinds.cpp) and choices that code builds around a number of its own.
//
// The number is an index into the name table (0 .. N - 1); texts go through
// the table's lookup (ASCII case and accents ignored, whole names only) and
// every text that is no name, the empty one and numbers included, gives
// the kind's fallback index. The fallback is also the preset default.
//
//   GetText, GetFullText     the name of the index (also what Store saves)
//   SetFromTextChecked       the index of the text; whether it moved
//   SetFromText              the same, then Clamp
//   LoadDefinition           "id"; "default" sets default and index;
//                            "value" the index (and the default when
//                            "default" is absent); Clamp
//   Clamp                    below 0 to 0, N or more to N - 1
//   StepCoarse (count)       the index moves by count (the shift unused)
//   StepFine (amount)        by sign(amount) * (|amount| / 4, at least 1)
//   GetNormalized            index / (N - 1); 0 when N < 2
//   SetNormalized (n)        index = n * N - 0.5 rounded, ties to even,
//                            limited to the table
//   ParseNormalized (text)   the position of the text's index, index /
//                            (N - 1), as the value interface defines the
//                            answer (a host's text-to-value query sets
//                            the position it gets back)
//   ToNormalized             0; the reference position is 0
//   GetValueCount            N; GetItemText (i) name i; SelectItem (i)
//                            index i, not limited
//
// User-interface side: texts allocate.
#pragma once

#include <cstdint>

#include "core/ZKeywordTable.h"
#include "params/ZValuePart.h"

class ZEnumValue : public ZValuePart {
 public:
  // The index lives in *external when given (it must outlive the value),
  // else in the value's own storage (0 at creation).
  ZEnumValue(const ZKeywordTable& names, int32_t fallback, int32_t* external = nullptr);

  ZString GetFullText() const override { return GetText(); }
  void SetFromText(const ZString& text) override;
  bool ResetToDefault() override;
  bool IsDefault() const override { return Index() == default_; }
  void Store(const ZStoreContext& context) override;

  void LoadDefinition(const ZDataNode& node) override;
  const void* GetTypeInfo() const override;
  ZString GetText() const override { return NameOf(Index()); }
  bool SetFromTextChecked(const ZString& text) override;
  void Clamp() override;
  bool StepCoarse(int32_t count, int32_t shift) override;
  bool StepFine(int32_t amount) override;
  double ToNormalized(double) const override { return 0.0; }
  double GetNormalized() const override;
  bool SetNormalized(double n) override;
  ZString GetNormalizedText(double n) const override { return NameOf(IndexForPosition(n)); }
  double ParseNormalized(const ZString& text) const override;
  double GetReferenceNormalized() const override { return 0.0; }
  int32_t GetValueCount() const override { return names_.Count(); }
  ZString GetItemText(int32_t i) const override { return NameOf(i); }
  bool SelectItem(int32_t i) override;
  // An enumeration has no range: the index of the position.
  double FromNormalized(double n) const override { return IndexForPosition(n); }

  int32_t Index() const { return *value_; }
  // Writes the index as every write does: changed flag, Clamp; whether it
  // moved.
  bool SetIndex(int32_t index);
  int32_t DefaultIndex() const { return default_; }
  void SetDefaultIndex(int32_t index) { default_ = index; }
  int32_t Fallback() const { return fallback_; }
  const ZKeywordTable& Names() const { return names_; }

  // The index of a text: its name's index, else the fallback.
  int32_t IndexOf(const ZString& text) const { return names_.FindOr(text, fallback_); }
  // The index SetNormalized chooses for a position.
  int32_t IndexForPosition(double n) const;

 private:
  // The name of an index (borrowed from the table); empty outside it.
  ZString NameOf(int32_t index) const;

  const ZKeywordTable& names_;
  int32_t fallback_;
  int32_t storage_ = 0;
  int32_t* value_;
  int32_t default_;
};
