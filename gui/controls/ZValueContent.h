// What a value control shows of a value: caption contents of the value's
// texts, one line, vertically centred (text flags 24). The value family
// lives below the GUI and cannot hand out contents itself, so the GUI
// makes them from its texts: the current text, the text of a normalized
// position and the text of menu entry i.
#pragma once

#include <cstdint>

#include "gui/ZControlContent.h"
#include "params/ZValuePart.h"

inline constexpr uint8_t kValueTextFlags = 24;

inline ZControlContentRef GetValueContent(const ZValuePart& value) {
  return ZControlContentRef::FromString(value.GetText(), kValueTextFlags);
}

inline ZControlContentRef GetValueContentForNormalized(const ZValuePart& value, double n) {
  return ZControlContentRef::FromString(value.GetNormalizedText(n), kValueTextFlags);
}

inline ZControlContentRef GetValueItemContent(const ZValuePart& value, int32_t i) {
  return ZControlContentRef::FromString(value.GetItemText(i), kValueTextFlags);
}
