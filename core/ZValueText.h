// Texts of values and units, as shown next to knobs, in tool-tips, on axes
// and in the analyzers.
//
// Stateless: each operation returns a new text and may run on any thread.
// They allocate (a text of more than 59 characters takes a heap block), so
// they belong on the user-interface side, not on the audio thread.
//
// Each operation picks its decimals from the magnitude of the value; signs
// stay in the text. "integer" below means the nearest 32-bit integer, ties to
// even, saturated at the ends of the range. Numbers use '.' as the decimal
// point whatever the locale. A not-a-number argument gives the operation's
// zero or empty text where it has one ("0 ms", "0 Hz", "silence", "-inf",
// "center", "0° (0%)", the empty note text).
#pragma once

#include <cstdint>

#include "core/ZString.h"

// Seconds as milliseconds with " ms": 3, 2 or 1 decimals below 0.1 ms, 1 ms
// and 10 ms, integer above; "0 ms" below 1e-10 s.
ZString FormatMilliseconds(double seconds);

// Whole milliseconds: "2 s" for whole seconds, "1500ms" when milliseconds
// are allowed, else seconds with a ',' fraction and no unit ("1,5",
// "1,005"); "0 s" for 0. A negative duration writes '-' before the
// magnitude's text ("-0,5").
ZString FormatDuration(int32_t milliseconds, bool millisecondsAllowed);

// A fraction (1 is 100 %) as "50.0%", or with 2 decimals below 1 %.
ZString FormatPercent(double fraction);
// The same with '+' before values above 1e-10: "+25.0%", "0.00%".
ZString FormatPercentSigned(double fraction);

// An amplitude factor as decibels with " dB" (1 decimal from 10 dB up,
// else 2); "silence" for factors not at least 1e-10.
ZString FormatDecibels(double factor);
// The same number without unit; "-inf" for factors not at least 1e-10.
ZString FormatDecibelNumber(double factor);

// Hertz with 4 to 1 decimals below 1, 10, 100 and 1000 Hz, integer below
// 10 kHz, then kilohertz with 1 decimal and " kHz"; "0 Hz" below 1e-5 Hz.
// Each switch lies 1e-10 below its power of ten.
ZString FormatFrequency(double hertz);
// A typed frequency: the leading number (',' or '.' as the point), times
// 1000 when the text holds "kHz" in any case. Reads back every text of
// FormatFrequency.
double ParseFrequency(const ZString& text);

// "C4" for 60, "C#4" for 61, "C-1" for 0, "G9" for 127; a negative number
// counts down from C-1 ("B-2" for -1).
ZString FormatNoteNumber(int32_t note);
// The nearest note of a frequency, 440 Hz as A4; empty below note -1200 and
// for frequencies that are zero, negative or not finite.
ZString FormatNote(double hertz);
// The nearest note with its deviation: "A4 (+20 cents)"; empty where
// FormatNote is.
ZString FormatNoteName(double hertz);

// "center", "50% right" or "25% left" for -1 (left) to 1 (right).
ZString FormatPanorama(double position);

// A phase in cycles as degrees and percent: "90° (25.0%)"; "0° (0%)" below
// 1e-10.
ZString FormatPhaseDegrees(double cycles);
