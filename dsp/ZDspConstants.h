// Constants the DSP building blocks share.
//
//   zdsp::kTiny   the smallest value or difference that counts: a time, a
//                 threshold or a knot within it of a mark sits on the mark,
//                 and it keeps spans and weights off zero
#pragma once

namespace zdsp {

inline constexpr double kTiny = 1e-10;

}  // namespace zdsp
