// Constants the DSP building blocks share.
//
//   zdsp::kTiny   the smallest value or difference that counts: a time, a
//                 threshold or a knot within it of a mark sits on the mark,
//                 and it keeps spans and weights off zero
//   zdsp::MinLogFrequency, zdsp::MaxLogFrequency  the audible range,
//                 20 Hz to 20 kHz, in log10 Hz: the ends of the
//                 equalizer's frequency axis and of the filters' sweeps
#pragma once

namespace zdsp {

inline constexpr double kTiny = 1e-10;
inline constexpr double MinLogFrequency = 1.3010299956639813;  // log10(20)
inline constexpr double MaxLogFrequency = 4.301029995663981;   // log10(20000)

}  // namespace zdsp
