// The arithmetic of the MIDI learn objects, shared by the controllers and
// the plug-in's handlers that apply them on the audio thread. Header only:
// the plug-in library calls it without linking this one.
//
//   LinkModeValue   a bipolar controller value u (-1..1, already inverted)
//                   spread around the base value V by link mode, with span
//                   R (h = R/2) and end value M:
//                     0  V + u * min(V, 1 - V, h)       centred, narrowed at 0 and 1
//                     1  h * u + max(h, min(V, 1 - h))  centred, moved inward
//                     2  V + w * min(R, 1 - V)          upward (w = u/2 + 1/2)
//                     3  V - w * min(R, V)              downward
//                     4  V + w * (M - V)                from V to M
//                     other  V
//   Clamp01         into 0..1; not a number gives 0
//   NoteFrequency   440 * 2^(note/12 - 5.75) Hz: note 69 is 440 Hz
//
// A few multiplies and compares each; no state.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zmidimap {

inline double Clamp01(double x) { return x > 0.0 ? (x < 1.0 ? x : 1.0) : 0.0; }

inline double LinkModeValue(int32_t mode, double v, double m, double r, double u) {
  const double h = 0.5 * r;
  const double w = 0.5 * u + 0.5;
  switch (mode) {
    case 0:
      return v + u * std::min(std::min(v, 1.0 - v), h);
    case 1:
      return h * u + std::max(h, std::min(v, 1.0 - h));
    case 2:
      return v + w * std::min(r, 1.0 - v);
    case 3:
      return v - w * std::min(r, v);
    case 4:
      return v + w * (m - v);
    default:
      return v;
  }
}

inline double NoteFrequency(double note) { return 440.0 * std::exp2(note / 12.0 - 5.75); }

}  // namespace zmidimap
