// The colour word's operations that live in the core library: its text
// form for documents and styles, RGB to and from HSV, and tinting.
//
//   ZColor::ToText(color)                       -> "RRGGBBAA"
//   ZColor::FromText(text)                      -> colour
//   ZColor::ToHSV(color, h, s, v)               8-bit HSV
//   ZColor::FromHSV(color, h, s, v)             alpha stays
//   ZColor::FromHSVFloat(color, h, s, v)        alpha stays
//   ZColor::Colorize(color, tint, keepTintSaturation, blendValue, valueMode)
//
// The type itself belongs to the bitmap layer; this header brings in what
// a caller of these operations needs.
#pragma once

#include "core/ZString.h"
#include "graphics/ZColor.h"
