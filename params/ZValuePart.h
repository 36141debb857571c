// The operations that every ranged value part shares: the numeric value
// types (double, float, integer, boolean, power of two) and the list value.
// Value types of the parameter kinds override single operations (curves,
// texts, parsing).
//
//   LoadDefinition        range, default, value and format from a node
//   GetTypeInfo           a static descriptor per family of value types
//   GetDisplayText        GetText
//   GetText               the value as display text
//   SetFromTextChecked    the value from typed text; whether it moved
//                         (false, unchanged, when the text does not parse)
//   Clamp                 the value into [min, max]: max first, then min
//   StepCoarse, StepFine  move by steps; whether the value moved
//   SetFromPeriod         false: not supported
//   Curve, CurveInverse   normalized position to range fraction and back
//   CurveArray(Float)     Curve over an array in place (nothing: linear)
//   ToNormalized          a value to its normalized position
//   GetNormalized         the value's normalized position
//   GetNormalizedStepped  snapped to the step grid when there is one
//   SetNormalized         the value from a normalized position
//   GetNormalizedText     the text a normalized position would show
//   ParseNormalized       typed text to a normalized position (0 when it
//                         does not parse)
//   GetReferenceNormalized
//   GetValueCount         0 for continuous values
//   GetItemText           text of menu entry i of GetValueCount entries
//   SelectItem            menu entry i chosen
//   OnRangeChanged        Clamp and increments from the range
//   FromNormalized        the value of a normalized position
//   FromNormalizedArray(Float)
//                         a block of normalized positions to plain values in
//                         place; one pass, no allocation (audio thread)
//   GetInputFilter        the shared filter typed text for the value goes
//                         through: integers, numbers, else any character
//   GetItemsPerColumn     how many menu entries a column holds (0: one
//                         column)
//   GetContent            what a control shows of the value: a caption
//                         content of GetText, one line, vertically centred
//                         (text flags 24)
//   GetContentForNormalized  the same of GetNormalizedText
//   GetItemContent        the same of GetItemText: menu entry i as the
//                         value choice menu and the selector show it; a
//                         value whose entries are contents of their own
//                         (icons, formatted text) hands those out
//
// The changed flag is set by the writing operations and read and cleared by
// the editor and the audio side (TakeChanged); both sides write a value that
// is a macro's target, so each access to it is whole (ZSharedFlag).
#pragma once

#include <cstdint>

#include "core/ZSharedValue.h"
#include "gui/ZControlContent.h"
#include "params/ZValueBase.h"

class ZCharacterFilter;

class ZValuePart : public ZValueBase {
 public:
  static constexpr uint8_t kContentTextFlags = 24;

  virtual void LoadDefinition(const ZDataNode& node) = 0;
  virtual const void* GetTypeInfo() const = 0;
  virtual ZString GetDisplayText() const { return GetText(); }
  virtual ZString GetText() const = 0;
  virtual bool SetFromTextChecked(const ZString& text) = 0;
  virtual void Clamp() = 0;
  virtual bool StepCoarse(int32_t count, int32_t shift) = 0;
  virtual bool StepFine(int32_t count) = 0;
  virtual bool SetFromPeriod(double) { return false; }
  virtual double CurveInverse(double fraction) const { return fraction; }
  virtual double Curve(double n) const { return n; }
  virtual void CurveArray(double*, int32_t) const {}
  virtual void CurveArrayFloat(float*, int32_t) const {}
  virtual double ToNormalized(double v) const = 0;
  virtual double GetNormalized() const = 0;
  virtual double GetNormalizedStepped() const { return GetNormalized(); }
  virtual bool SetNormalized(double n) = 0;
  virtual ZString GetNormalizedText(double n) const = 0;
  virtual double ParseNormalized(const ZString& text) const = 0;
  virtual double GetReferenceNormalized() const = 0;
  virtual int32_t GetValueCount() const { return 0; }
  virtual ZControlContentRef GetContent() const {
    return ZControlContentRef::FromString(GetText(), kContentTextFlags);
  }
  virtual ZControlContentRef GetContentForNormalized(double n) const {
    return ZControlContentRef::FromString(GetNormalizedText(n), kContentTextFlags);
  }
  virtual ZControlContentRef GetItemContent(int32_t i) const {
    return ZControlContentRef::FromString(GetItemText(i), kContentTextFlags);
  }
  virtual ZString GetItemText(int32_t i) const;
  virtual bool SelectItem(int32_t i);
  virtual void OnRangeChanged() { Clamp(); }
  virtual double FromNormalized(double n) const = 0;
  virtual void FromNormalizedArray(double*, int32_t) const {}
  virtual void FromNormalizedArrayFloat(float*, int32_t) const {}
  virtual const ZCharacterFilter& GetInputFilter() const;
  virtual int32_t GetItemsPerColumn() const { return 0; }

  bool IsChanged() const { return changed_; }
  void SetChanged() { changed_ = true; }
  // Reads and clears the changed flag.
  bool TakeChanged() { return changed_.Take(); }

  // min(max(x, 0), 1).
  static double Clamp01(double x) { return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x); }

 protected:
  // The menu position of entry i of c entries.
  static double ItemPosition(int32_t i, int32_t c) { return c < 2 ? 0.0 : static_cast<double>(i) / (c - 1); }

  // Written by every road that writes the value (an edit under the
  // user-interface lock, a macro's motion on the audio thread): whole
  // accesses.
  ZSharedFlag changed_ = true;
};
