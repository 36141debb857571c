// AlphaBlend of a row of straight-alpha pixels over another, a slot of the
// vector kernel table (see ZKernelSlot.h): the software drawer's one-to-one
// blits (graphics/ZBlendRows.h) and turned blits call
// zkernel::AlphaBlendRow(...).
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

namespace zkernel {

// AlphaBlendRow(d, s, count, alpha)
//   Each word holds alpha, red, green and blue from the high byte down.
//   d[i] takes s[i] at opacity A = ((s[i] >> 24) + 1) * alpha >> 8 (alpha
//   0 to 255; at 255, A is s[i]'s own alpha): each colour byte becomes
//   (d * (255 - A) + s * A) >> 8, except that A = 0 leaves d[i] whole and
//   A = 255 takes s[i]'s colour bytes exactly; d[i]'s alpha byte stays.
//   A step of two groups (8 pixels in the SSE build, 16 in the AVX2 build)
//   whose opacities are all 0 (a transparent margin) is neither read nor
//   written in d. s and d must not overlap.
//   Every build gives the same words: every product and difference is
//   taken in 16 bits, where it wraps without changing the high byte that
//   is kept, and an end opacity is carried in the weights, which give one
//   colour exactly, so no pixel takes a branch.
//   Cost: a group of pixels takes four 16-bit multiplies (both colours in
//   its even and its odd lanes), three shifts done as high-half multiplies
//   and one byte add to d of all four channels' differences: about 40
//   vector operations a step of eight pixels in the SSE build (about 8
//   instructions a pixel with the register copies), half that a pixel in
//   the AVX2 build; no allocation. The SSE row is bound by its vector operations (on a core
//   that runs four a cycle, two of them multiplies, and renames register
//   copies away), not by its instruction count: built with VEX encodings
//   (a fifth fewer instructions) it ran no faster. A byte-pair
//   multiply-add (SSSE3) is a tenth faster where no pixel is at an end,
//   but its byte weights cannot carry the end weights of 256, and the
//   branch to this road for the steps that hold one cost the tenth back
//   on a picture of mixed opacities.
extern ZKernelSlot<void(uint32_t*, const uint32_t*, int32_t, uint32_t)> AlphaBlendRow;

}  // namespace zkernel
