// The value part that shows and reads its value in another parameter's
// units: the position of a macro-control link or a MIDI-controller
// assignment in its target's range. Texts are delegated to the target under
// the target's lock; without a target the value is a percentage.
//
// A re-entry count guards the delegation: a target whose text operations
// lead back to this value part gets the empty text (or 0) at the second
// level instead of recursing. Texts are produced on the user-interface
// thread only; the count is plain.
//
//   GetText             the text of the value's normalized position
//   SetFromTextChecked  the value from parsed text; whether it moved
//   GetNormalizedText   the target's text of n, or FormatPercent
//   ParseNormalized     the target's parse, or a percentage
//   GetTargetParameter, GetTargetLock   asked of the host parameter
//
// A failed lock acquisition raises "Could not acquire lock." out of the two
// text operations; the re-entry count is released on the way out.
#pragma once

#include <cstdint>

#include "params/ZNumericValue.h"

class ZLock;
class ZParameterBase;
class ZTargetValueParameter;

class ZTargetValue : public ZNumericValue {
 public:
  explicit ZTargetValue(ZTargetValueParameter* host = nullptr) : host_(host) {}

  ZString GetText() const override;
  bool SetFromTextChecked(const ZString& text) override;
  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;

  virtual ZParameterBase* GetTargetParameter() const;
  virtual ZLock* GetTargetLock() const;

  ZTargetValueParameter* HostParameter() const { return host_; }
  void SetHostParameter(ZTargetValueParameter* host) { host_ = host; }
  int32_t ReentryCount() const { return reentry_; }

 private:
  mutable int32_t reentry_ = 0;
  ZTargetValueParameter* host_;
};
