/*
 * Each function replaces the caller's out text and returns that same reference, so a call can be
 * used directly as a text.
 */
#include "gui/graphedit/ZGraphFormatters.h"

#include <cmath>

#include "core/ZFormatter.h"
#include "core/ZValueText.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "params/ZAxisLabels.h"

ZString& FormatPercentValue(ZString& out, ZGraphEditor&, double value) {
  out = FormatPercent(value);
  return out;
}

ZString& FormatSquaredDecibels(ZString& out, ZGraphEditor&, double value) {
  out = FormatDecibels(value * value);
  return out;
}

ZString& FormatLoudnessUnits(ZString& out, ZGraphEditor&, double value) {
  out = FormatDouble(value, 2);
  out.Append(ZString(" LU"));
  return out;
}

ZString& FormatSignedDecibels(ZString& out, ZGraphEditor&, double value) {
  out = FormatDecibelLabel(value);
  return out;
}

ZString& GraphFormatMilliseconds(ZString& out, ZGraphEditor&, double value) {
  out = FormatMilliseconds(value);
  return out;
}

ZString& FormatAnalyzerReadout(ZString& out, ZGraphEditor& editor, const double* point) {
  // The factor is the natural logarithm of 10, so this is 10 to the power of x: 3 gives 1000 Hz.
  const double hertz = std::exp(point[0] * 2.302585092994046);
  const ZString lineFeed("\n");
  out = FormatFrequency(hertz);
  out.Append(lineFeed);
  out.Append(FormatNoteName(hertz));
  out.Append(lineFeed);
  // A separate text, since a formatter overwrites its out and would erase the lines already
  // written.
  ZString y;
  out.Append(editor.FormatY(y, point[1]));
  return out;
}
