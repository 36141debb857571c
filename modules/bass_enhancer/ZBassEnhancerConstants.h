// Constants the bass enhancer's modules share.
//
//   zbass::kButterworthQ   1/sqrt(2): the quality factor of a maximally flat
//                          second-order filter section (the generator's
//                          low-pass, the booster's wet high-pass)
#pragma once

namespace zbass {

inline constexpr double kButterworthQ = 0.7071067811865476;

}  // namespace zbass
