// What the macro-control parameters forward to their macro control
// (multiparameter, params/multi/ZMultiParameter.h, which implements this
// face): the operations its "Value" parameter and value part reach.
//
//   AsMultiParameter       the macro control itself (null for a face that
//                          is not one)
//   GetNormalizedText(n)   the macro control's text of a position
//   ParseNormalized(text)  typed text back to a position
//   CreateControl(owner)   the control the macro control offers inside the
//                          owner control that shows it
//   GetHelp                the macro control's help text
//   SetNormalized(n)       moves the macro control; whether it moved
//   GetNormalized          its normalized position
//   GetValueCount          discrete positions of its mode (0 continuous)
//   HasCustomName          whether the user named the macro control
//   GetCustomName(full)    that name, in the longer form when full is true
//
// User-interface side, except SetNormalized and GetNormalized, which the
// host may call on its threads under the plug-in's locks.
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZMultiParameter;
class ZValueControlOwner;

class ZMultiParameterValueOwner {
 public:
  virtual ZMultiParameter* AsMultiParameter() = 0;
  virtual ZString GetNormalizedText(double n) const = 0;
  virtual double ParseNormalized(const ZString& text) const = 0;
  virtual void CreateControl(ZValueControlOwner& owner) = 0;
  virtual ZString GetHelp() const = 0;
  virtual bool SetNormalized(double n) = 0;
  virtual double GetNormalized() const = 0;
  virtual int32_t GetValueCount() const = 0;
  virtual bool HasCustomName() const = 0;
  virtual ZString GetCustomName(bool fullForm) const = 0;

 protected:
  ZMultiParameterValueOwner() = default;
  ~ZMultiParameterValueOwner() = default;
};
