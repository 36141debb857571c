#include "core/ZValueText.h"

#include <cmath>
#include <cstdint>

#include "core/ZFormatter.h"

namespace {

// Indexed by the note number modulo 12.
const char* const kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// 12 / ln 2: semitones per unit of natural logarithm.
constexpr double kSemitonesPerLn = 17.31234049066756;
// 20 / ln 10: decibels per unit of natural logarithm.
constexpr double kDecibelsPerLn = 8.685889638065037;
// Every operation treats magnitudes below this as zero.
constexpr double kFloor = 1e-10;
// Notes from -1200 up have a name; shifted by this they are not negative,
// so the division and the remainder need no care for signs.
constexpr int32_t kNoteShift = 1200;

const char16_t kDegreeSign[1] = {u'\u00B0'};

// Nearest integer, ties to even (the rounding mode the framework never
// changes), saturated to the 32-bit range; not-a-number gives 0.
int32_t NearestInt32(double value) {
  const double rounded = std::nearbyint(value);
  if (rounded >= 2147483647.0) return INT32_MAX;
  if (rounded <= -2147483648.0) return INT32_MIN;
  if (rounded != rounded) return 0;
  return static_cast<int32_t>(rounded);
}

ZString IntegerText(int64_t value) { return FormatInteger(value, 10, 0, u' '); }

ZString WithUnit(ZString number, const char* unit) {
  number.Append(ZString(unit));
  return number;
}

// Name and octave of a note number shifted by kNoteShift (not negative).
ZString ShiftedNoteName(int32_t shifted) { return ZString(kNoteNames[shifted % 12]); }
int32_t ShiftedOctave(int32_t shifted) { return shifted / 12 - (kNoteShift / 12 + 1); }

// The unrounded note number of a frequency plus `offset`; 440 Hz is 69.
double NoteValue(double hertz, double offset) { return std::log(hertz / 440.0) * kSemitonesPerLn + offset; }

// Whether a rounded note number is at least `lowest` and finite: the
// highest finite frequency lies below note 14000, and +inf fails.
bool NoteInRange(double rounded, double lowest) { return rounded >= lowest && rounded < 1e6; }

ZString Percent(double fraction, bool sign) {
  const bool coarse = std::fabs(fraction) >= 0.01;
  ZFormatter f(sign ? (coarse ? ZString("{0+.1}%") : ZString("{0+.2}%"))
                    : (coarse ? ZString("{0.1}%") : ZString("{0.2}%")));
  f.AddDouble(fraction * 100.0);
  return f.Result();
}

// Decibels of a factor of at least kFloor, without unit.
ZString DecibelDigits(double factor) {
  const double d = std::log(factor) * kDecibelsPerLn;
  return FormatDouble(d, std::fabs(d) >= 10.0 ? 1 : 2);
}

}  // namespace

ZString FormatMilliseconds(double seconds) {
  const double a = std::fabs(seconds);
  if (!(a >= kFloor)) return ZString("0 ms");
  const double ms = seconds * 1000.0;
  if (a < 1e-4) return WithUnit(FormatDouble(ms, 3), " ms");
  if (a < 0.001) return WithUnit(FormatDouble(ms, 2), " ms");
  if (a < 0.01) return WithUnit(FormatDouble(ms, 1), " ms");
  return WithUnit(IntegerText(NearestInt32(ms)), " ms");
}

ZString FormatDuration(int32_t milliseconds, bool millisecondsAllowed) {
  if (milliseconds == 0) return ZString("0 s");
  // The magnitude keeps the fraction's digits right for negative durations
  // and holds that of INT32_MIN.
  const int64_t magnitude = milliseconds < 0 ? -static_cast<int64_t>(milliseconds) : milliseconds;
  const int32_t rest = static_cast<int32_t>(magnitude % 1000);
  if (rest != 0 && millisecondsAllowed) return WithUnit(IntegerText(milliseconds), "ms");
  ZString text = IntegerText(magnitude / 1000);
  if (milliseconds < 0) {
    ZString negative("-");
    negative.Append(text);
    text = negative;
  }
  if (rest == 0) return WithUnit(text, " s");
  // Thousandths without their trailing zeros; the hundreds digit always.
  char16_t fraction[4] = {u',', static_cast<char16_t>(u'0' + rest / 100), 0, 0};
  int32_t n = 2;
  if (rest % 100 != 0) fraction[n++] = static_cast<char16_t>(u'0' + rest / 10 % 10);
  if (rest % 10 != 0) fraction[n++] = static_cast<char16_t>(u'0' + rest % 10);
  text.Append(ZString(fraction, n));
  return text;
}

ZString FormatPercent(double fraction) { return Percent(fraction, false); }

ZString FormatPercentSigned(double fraction) { return Percent(fraction, true); }

ZString FormatDecibels(double factor) {
  if (!(factor >= kFloor)) return ZString("silence");
  return WithUnit(DecibelDigits(factor), " dB");
}

ZString FormatDecibelNumber(double factor) {
  if (!(factor >= kFloor)) return ZString("-inf");
  return DecibelDigits(factor);
}

ZString FormatFrequency(double hertz) {
  // Each switch lies 1e-10 below its power of ten, so a value a hair below
  // one already takes that power's form.
  const double a = std::fabs(hertz);
  if (!(a >= 9.9999e-6)) return ZString("0 Hz");
  if (a < 0.9999999999) return WithUnit(FormatDouble(hertz, 4), " Hz");
  if (a < 9.9999999999) return WithUnit(FormatDouble(hertz, 3), " Hz");
  if (a < 99.9999999999) return WithUnit(FormatDouble(hertz, 2), " Hz");
  if (a < 999.9999999999) return WithUnit(FormatDouble(hertz, 1), " Hz");
  if (a < 9999.9999999999) return WithUnit(IntegerText(NearestInt32(hertz)), " Hz");
  return WithUnit(FormatDouble(hertz * 0.001, 1), " kHz");
}

double ParseFrequency(const ZString& text) {
  const double number = text.ToDouble();
  return text.FindNoCase(ZString("kHz"), 0) >= 0 ? number * 1000.0 : number;
}

ZString FormatNoteNumber(int32_t note) {
  // Floor division, so that notes below 0 continue the scale downwards.
  const int64_t n = note;
  const int64_t octave = (n >= 0 ? n / 12 : -((-n + 11) / 12)) - 1;
  const int64_t index = n - (octave + 1) * 12;
  ZString text(kNoteNames[index]);
  text.Append(IntegerText(octave));
  return text;
}

ZString FormatNote(double hertz) {
  const double note = std::nearbyint(NoteValue(hertz, 69.0));
  // Zero, negative and not-a-number frequencies fall below the range too.
  if (!NoteInRange(note, -kNoteShift)) return ZString();
  const int32_t shifted = static_cast<int32_t>(note) + kNoteShift;
  ZString text = ShiftedNoteName(shifted);
  text.Append(IntegerText(ShiftedOctave(shifted)));
  return text;
}

ZString FormatNoteName(double hertz) {
  // Shifted before rounding, unlike FormatNote.
  const double value = NoteValue(hertz, 69.0 + kNoteShift);
  const double rounded = std::nearbyint(value);
  if (!NoteInRange(rounded, 0.0)) return ZString();
  const int32_t shifted = static_cast<int32_t>(rounded);
  const double cents = (value - rounded) * 100.0;
  ZFormatter f(ZString("{0}{1} ({2+} cents)"));
  f.AddString(ShiftedNoteName(shifted));
  f.AddString(IntegerText(ShiftedOctave(shifted)));
  f.AddInteger(NearestInt32(cents));
  return f.Result();
}

ZString FormatPanorama(double position) {
  if (!(std::fabs(position) >= kFloor)) return ZString("center");
  if (position >= 0.0) return WithUnit(IntegerText(NearestInt32(position * 100.0)), "% right");
  return WithUnit(IntegerText(NearestInt32(-position * 100.0)), "% left");
}

ZString FormatPhaseDegrees(double cycles) {
  const ZString degree(kDegreeSign, 1);
  if (!(std::fabs(cycles) >= kFloor)) {
    ZFormatter f(ZString("0{0} (0%)"));
    f.AddString(degree);
    return f.Result();
  }
  ZFormatter f(ZString("{0}{1} ({2.1}%)"));
  f.AddInteger(NearestInt32(360.0 * cycles));
  f.AddString(degree);
  f.AddDouble(cycles * 100.0);
  return f.Result();
}
