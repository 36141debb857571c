// A double value part bound to a value reference, as the value types of the
// parameter kinds are constructed.
//
// A value reference is {stored double; pointer to the double to use; set
// flag}. While its pointer points at the record itself the value part keeps
// its own storage (taking the record's double when the set flag is on);
// otherwise the value part uses the outside double, which must outlive it.
//
//   ZBoundValue(reference, min, max, format)
//       changed flag = the set flag; range [min, max]; default = the
//       referenced value; the value limited to max, then to min (each
//       correction marks it changed); increment = 1/4000 of the range (1
//       when that is not above 0), maximum increment 10 increments
//   CreateControl
//       the entry control a value type offers inside the owner control
//       that shows the value (none here)
//   ConstructDecibelValue
//       a ZNumericValue over a reference with the format "{+0.2} dB"
//   ConstructFourDecimalsValue
//       the same with the format "{0.4}" (the modulators' 0..1 settings)
//
// Construction belongs to the thread that defines the parameters.
#pragma once

#include <memory>

#include "params/ZNumericValue.h"

class ZValueControlOwner;

struct ZValueReference {
  ZValueReference() = default;
  explicit ZValueReference(double value, bool isSet = true) : stored(value), set(isSet) {}
  // The outside double that the value part is to use.
  explicit ZValueReference(double* outside, bool isSet = false) : pointer(outside), set(isSet) {}
  ZValueReference(const ZValueReference&) = delete;
  ZValueReference& operator=(const ZValueReference&) = delete;

  bool IsSelf() const { return pointer == &stored; }

  double stored = 0.0;
  double* pointer = &stored;
  bool set = false;
};

class ZBoundValue : public ZNumericValue {
 public:
  explicit ZBoundValue(const char* format = "{0.2}") : ZNumericValue(format) {}
  ZBoundValue(const ZValueReference& reference, double min, double max, const char* format = "");

  virtual void CreateControl(ZValueControlOwner&) {}

 protected:
  // increment = (max - min) / 4000, or 1 when that is not above 0; maximum
  // increment 10 increments.
  void DeriveIncrements();
};

std::unique_ptr<ZNumericValue> ConstructDecibelValue(const ZValueReference& reference, double min, double max);
std::unique_ptr<ZNumericValue> ConstructFourDecimalsValue(const ZValueReference& reference, double min, double max);
