// Envelope points as CSV text, one point a line: "X;Y" written with six
// decimals and CR LF ("{0.6};{1.6}"; a magnitude below 1e-6 is a plain
// zero, never "-0.000000"). Read: the first ";" of a line separates, else
// the first ",", else the first tab; a line with none gives no point; a ","
// inside a number is a decimal point; the longest numeric prefix counts,
// no number gives 0; LF or NUL ends a line, CR is dropped.
//
// Reading is bounded, since the file is outside input and the envelope's
// users wait while it is replaced: a line longer than kMaxLineLength
// characters is skipped whole, and reading stops once `limit` points were
// read. The file is read before the envelope is touched, so a failed read
// changes nothing.
//
//   WriteEnvelopeCsv(stream, envelope)  every point in array order
//   ParseEnvelopeCsvLine(line, x, y)    false for a line that gives none
//   ReadEnvelopeCsv(stream, limit, points)
//   ImportEnvelopeCsv(envelope, points, replace)
//                   (under the caller's exclusive hold) with replace the
//                   points deleted first and the counter stepped; each
//                   point clamped into the ranges and appended (curvature
//                   0, type "Mode 2", flags 0x8C), sorted, the change
//                   procedure, the counter stepped; the points imported
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZString.h"
#include "graphics/ZDrawer.h"

class ZEnvelope;
class ZStream;

inline constexpr int32_t kMaxCsvLineLength = 4096;

ZString FormatEnvelopeCsvLine(double x, double y);
void WriteEnvelopeCsv(ZStream& stream, const ZEnvelope& envelope);
bool ParseEnvelopeCsvLine(const ZString& line, double& x, double& y);
void ReadEnvelopeCsv(ZStream& stream, int64_t limit, std::vector<ZPointF>& points);
int32_t ImportEnvelopeCsv(ZEnvelope& envelope, const std::vector<ZPointF>& points, bool replace);
