// Constants the multiband gain stages (the band inputs and the block
// gains of the whole road) share.
//
//   zmultiband::kDecibelToNeper   ln(10) / 20: exp(dB * kDecibelToNeper)
//                                 is the gain factor
//
// Plain constexpr, not inline: each including file keeps a constant of its
// own, so the road's code is the same as with a file-local constant.
#pragma once

namespace zmultiband {

constexpr double kDecibelToNeper = 0.11512925464970228;

}  // namespace zmultiband
