// A time value part in seconds, shown in milliseconds and typed in
// milliseconds (x 0.001), whose value at or below 1e-10 shows a stored off
// text instead ("Off" unless set).
#pragma once

#include "core/ZString.h"
#include "params/ZNumericValue.h"

class ZOffTimeValue : public ZNumericValue {
 public:
  ZOffTimeValue(double min, double max, double def);

  ZString GetText() const override;
  ZString GetNormalizedText(double n) const override;
  double ParseNormalized(const ZString& text) const override;

  const ZString& OffText() const { return offText_; }
  void SetOffText(const ZString& text) { offText_ = text; }

 private:
  ZString TextOf(double seconds) const;

  ZString offText_ = ZString("Off");
};
