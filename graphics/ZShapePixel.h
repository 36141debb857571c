// One pixel of an anti-aliased shape in draw mode M (1 to 26): the colour
// at a coverage 0 to 255 (only its low byte counts), weighted by
// W = ((alpha + 1) * coverage) >> 8 and combined by the mode's solid form
// (ZPixelKernels.h). Copy has no blend: it stores the colour's red, green
// and blue with W as the alpha byte, also at coverage 0. Shapes without
// anti-aliasing pass 255, where W is the colour's alpha.
//
// The caller tests the pixel against the clip rectangle first. Cost: the
// mode's arithmetic on one word; no allocation, never raises.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZPixelKernels.h"

namespace zshape {

template <int32_t M>
inline uint32_t Plot(uint32_t d, ZColor colour, uint32_t coverage) {
  const uint32_t w = zpixel::Opacity(colour.Alpha(), coverage & 0xFFu);
  if constexpr (M == kDrawCopy) {
    return w << 24 | (colour.Word() & zpixel::kColourMask);
  } else {
    return zpixel::Blend<M>(d, colour.Word(), w);
  }
}

}  // namespace zshape
