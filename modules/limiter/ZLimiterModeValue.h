// The multiband limiter's mode: a stored value (not a host parameter) that
// picks how the band thresholds are compensated for the number of bands:
//   0 "Manual"                               nothing
//   1 "Automatic output gain compensation"   the summed output scaled
//   2 "Automatic threshold compensation"     the band thresholds scaled
//
//   SetFromTextChecked  an empty text or a name not among the three (case
//                       ignored) gives 0, else its index; marks changed;
//                       whether the value moved
//   GetNormalizedText   the name of clamp(rint(3x - 0.5), 0, 2)
//   ParseNormalized     the index of the name as above, as a number
//   ItemContent         entry i's name as menu content (flags 24)
//   LoadDefinition      "id", then "default" (a name) sets default and value,
//                       "value" (a name) the value; without "default" the
//                       loaded value becomes the default; then the clamp
//
// The audio thread reads Mode() (one int, written whole).
#pragma once

#include <cstdint>

#include "gui/ZControlContent.h"
#include "params/ZListValue.h"

class ZLimiterModeValue : public ZListValue {
 public:
  enum Mode : int32_t { kManual, kOutputCompensation, kThresholdCompensation };
  static constexpr int32_t kModeCount = 3;
  static constexpr uint32_t kMenuContentFlags = 24;

  ZLimiterModeValue();

  void SetFromText(const ZString& text) override { SetFromTextChecked(text); }
  bool SetFromTextChecked(const ZString& text) override;
  double ParseNormalized(const ZString& text) const override;
  void LoadDefinition(const ZDataNode& node) override;
  ZControlContentRef ItemContent(int32_t i) const;

  int32_t Mode() const { return Index(); }
  // The index of a mode name (case ignored); 0 for any other text.
  int32_t IndexOfName(const ZString& text) const;
};
