// Value formatters of graph editors: plain functions that write a double
// into the out text (overwritten and returned), given the editor that
// asks. The ones here ignore the editor; they pair with the scale axes
// (gui/widgets/ZGraphAxis.h):
//
//   FormatPercentValue      FormatPercent of the value
//   FormatSquaredDecibels   FormatDecibels of the value squared: the value is
//                           a square-root amplitude, as on a level axis
//   FormatLoudnessUnits     the value with 2 decimals and " LU"
//   FormatSignedDecibels    the value as decibels, "{+0.2} dB"
//   GraphFormatMilliseconds the value, taken as seconds, as milliseconds
//
// FormatAnalyzerReadout is the spectrum analyzer's readout for an editor
// whose X axis holds log10 of the frequency: the frequency, a line feed,
// its note name (empty when the note would be negative), a line feed and
// the editor's left-axis text of y.
#pragma once

#include "core/ZString.h"

class ZGraphEditor;

using ZGraphValueFormatter = ZString& (*)(ZString& out, ZGraphEditor& editor, double value);
// point: x and y.
using ZGraphPointFormatter = ZString& (*)(ZString& out, ZGraphEditor& editor, const double* point);

ZString& FormatPercentValue(ZString& out, ZGraphEditor& editor, double value);
ZString& FormatSquaredDecibels(ZString& out, ZGraphEditor& editor, double value);
ZString& FormatLoudnessUnits(ZString& out, ZGraphEditor& editor, double value);
ZString& FormatSignedDecibels(ZString& out, ZGraphEditor& editor, double value);
ZString& GraphFormatMilliseconds(ZString& out, ZGraphEditor& editor, double value);

ZString& FormatAnalyzerReadout(ZString& out, ZGraphEditor& editor, const double* point);
