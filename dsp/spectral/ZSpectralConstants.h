// Constants the spectral processors share.
//
//   zspectral::kUnchanged   the smallest departure from a neutral setting
//                           that counts: an output scale within it of 1, or
//                           a tilt within it of 0, leaves the spectrum as
//                           it is and its pass is skipped
#pragma once

namespace zspectral {

inline constexpr double kUnchanged = 1e-10;

}  // namespace zspectral
