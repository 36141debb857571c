// Constants the mixer modules share.
//
//   zmixer::kTiny   the smallest difference between two values that counts:
//                   below it a parameter has not moved and a weight sits on
//                   its mark
#pragma once

namespace zmixer {

inline constexpr double kTiny = 1e-10;

}  // namespace zmixer
