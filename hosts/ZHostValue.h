// Values and typed texts as a host hands them over, checked once at the
// adapter's edge before anything of the plug-in sees them.
//
//   ZHostNormalized(value, normalized)
//          false for a value that is not finite (NaN, +Inf, -Inf): such a
//          value is ignored and the parameter keeps its own; otherwise
//          true, with the value held within [0, 1] (-0 becomes +0).
//          Any thread, the audio thread included: a few compares.
//   ZHostSampleRate(rate)
//          true for a sample rate the plug-in is set up for: finite, above
//          100 Hz and at most kHostSampleRateMax; any other is ignored
//          (the set-up keeps the rate it has), since the set-up turns the
//          rate into sample counts and buffer lengths
//   ZParseHostText(plugin, row, text, normalized)
//          the row's own parser on a text the user typed in the host;
//          false for no such row, a blank text, and a text the parser
//          could only guess at: one without a digit that does not begin
//          the text of the value it gave ("abc" is refused; "stereo" for
//          "Stereo" and "Off" are taken). User-interface side: allocates.
//   ZHostTextHasDigit(text)
//          whether the text holds a decimal digit (a number, not a word)
//
// Beyond the adapters every host value is finite and within [0, 1], so
// the float-to-integer conversions of steps and banks stay defined.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/ZString.h"

class ZAudioPluginBase;

inline bool ZHostNormalized(double value, double& normalized) {
  if (!std::isfinite(value)) return false;
  normalized = value <= 0.0 ? 0.0 : (value >= 1.0 ? 1.0 : value);
  return true;
}

// Twice the highest rate that converters run at (768 kHz).
constexpr double kHostSampleRateMax = 1536000.0;

inline bool ZHostSampleRate(double rate) { return rate > 100.0 && rate <= kHostSampleRateMax; }

bool ZHostTextHasDigit(const ZString& text);
bool ZParseHostText(ZAudioPluginBase& plugin, int32_t row, const ZString& text, double& normalized);
