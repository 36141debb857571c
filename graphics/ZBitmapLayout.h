// How one part of a bitmap layout fills its destination
// (ZDrawer::PaintBitmapLayout). Style documents write the values by the
// texts of kBitmapFillNames. Any value with bit 2 set draws nothing; any
// other value above 3 is an error that reaches the painter's caller.
#pragma once

#include <cstdint>

#include "graphics/ZDrawer.h"

enum ZBitmapFill : uint8_t {
  kBitmapFillStretch = 0,   // StretchBlt: scaled both ways
  kBitmapFillHPattern = 1,  // StretchBltV: scaled vertically, repeated across
  kBitmapFillVPattern = 2,  // StretchBltH: scaled horizontally, repeated down
  kBitmapFillPattern = 3,   // PatBlt: repeated both ways
  kBitmapFillDisabled = 4,  // nothing
};

inline constexpr int32_t kBitmapFillCount = 5;
inline constexpr const char* kBitmapFillNames[kBitmapFillCount] = {"Stretch", "HPattern", "VPattern", "Pattern",
                                                                   "Disabled"};
