/*
 * Checks the functions that turn seconds, ratios, frequencies and note numbers into display text,
 * and the parser that reads a frequency text back. ExpectTexts runs a table of doubles through one
 * formatter and compares the narrowed text, while tests with other argument types carry their own
 * case struct. The tables concentrate on the places where a text changes its form: switch points
 * between numbers of decimals, rounding ties, the floor under which a value counts as zero,
 * saturation, NaN and infinity. Two tests tie functions to each other, reading formatted
 * frequencies back and naming a note both by frequency and by number, and the last one repeats a
 * few checks under a locale with a decimal comma.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "core/ZString.h"
#include "core/ZValueText.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ZMissingPackage.h"

namespace value_text_test {

namespace {

// NaN compares false with everything, so a formatter's range checks decide which fallback text it
// ends in; the tables fix that text for each formatter given NaN.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The texts are ASCII but for the degree sign, shown as "deg".
std::string Narrow(const ZString& s) {
  std::string out;
  for (int32_t i = 0; i < s.Length(); ++i) {
    // Anything else outside ASCII becomes '?', so a stray character shows up as a mismatch instead
    // of vanishing from the comparison.
    const char16_t c = s.At(i);
    if (c == u'\u00B0')
      out += "deg";
    else
      out += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return out;
}

// The expected text is in the spelling Narrow produces, with "deg" for the degree sign.
struct DoubleCase {
  double value;
  const char* expected;
};

// Takes a plain function pointer, so it serves any formatter with a single double argument. The
// checks are not fatal: one run reports every wrong row, each with the value that caused it.
void ExpectTexts(ZString (*format)(double), std::initializer_list<DoubleCase> cases) {
  for (const DoubleCase& c : cases) EXPECT_EQ(Narrow(format(c.value)), c.expected) << "value " << c.value;
}

// The frequency of a (possibly fractional) note number, 440 Hz as 69.
double NoteHertz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

TEST(ZValueText, Milliseconds) {
  // Input is in seconds and output in milliseconds. The magnitude picks the decimals: none from 10
  // ms, one from 1 ms, two from 0.1 ms and three below. The choice is made before rounding, so
  // 0.00999 s is 9.99 ms, takes one decimal and reads "10.0 ms", whereas 0.01 s reads "10 ms".
  ExpectTexts(FormatMilliseconds, {
                                      {0.25, "250 ms"},
                                      {0.005, "5.0 ms"},
                                      {0.0005, "0.50 ms"},
                                      {0.00005, "0.050 ms"},
                                      {1e-11, "0 ms"},
                                      {0.0, "0 ms"},
                                      {-0.25, "-250 ms"},
                                      {-0.005, "-5.0 ms"},
                                      {-0.00005, "-0.050 ms"},
                                      // Products of exactly .5 go to the even neighbour.
                                      {0.0125, "12 ms"},
                                      {0.0135, "14 ms"},
                                      // Each switch point takes the coarser form.
                                      {0.01, "10 ms"},
                                      {0.00999, "10.0 ms"},
                                      {0.001, "1.0 ms"},
                                      {0.000999, "1.00 ms"},
                                      {0.0001, "0.10 ms"},
                                      {0.0000999, "0.100 ms"},
                                      // From the floor up the text has a number; it shows zero.
                                      {1e-10, "0.000 ms"},
                                      {kNaN, "0 ms"},
                                      // Beyond 2147483 s the integer saturates.
                                      {3000000.0, "2147483647 ms"},
                                      {-3000000.0, "-2147483648 ms"},
                                      {kInf, "2147483647 ms"},
                                  });
}

TEST(ZValueText, Duration) {
  struct Case {
    int32_t ms;
    bool allowed;
    const char* expected;
  };
  // Whole seconds read the same whatever the flag says. Otherwise the flag chooses between plain
  // milliseconds and seconds with a decimal comma and no unit. The thousandths keep their leading
  // zeros and lose the trailing ones: 1050 is 1 and 050, hence "1,05". INT32_MIN has no positive
  // counterpart in 32 bits, so its magnitude 2147483648 needs a wider or unsigned type before it
  // is split into 2147483 and 648.
  const Case cases[] = {
      {0, true, "0 s"},
      {0, false, "0 s"},
      {2000, true, "2 s"},
      {2000, false, "2 s"},
      {60000, true, "60 s"},
      {1500, true, "1500ms"},
      {1500, false, "1,5"},
      {1050, false, "1,05"},
      {1005, false, "1,005"},
      {1250, false, "1,25"},
      {1010, false, "1,01"},
      {1999, false, "1,999"},
      {500, false, "0,5"},
      {1, false, "0,001"},
      {1, true, "1ms"},
      {2147483647, false, "2147483,647"},
      {-2000, true, "-2 s"},
      {-2000, false, "-2 s"},
      {-1500, true, "-1500ms"},
      // The sign stands before the magnitude's seconds and thousandths.
      {-1500, false, "-1,5"},
      {-500, false, "-0,5"},
      {-1005, false, "-1,005"},
      {INT32_MIN, false, "-2147483,648"},
      {INT32_MIN, true, "-2147483648ms"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Narrow(FormatDuration(c.ms, c.allowed)), c.expected) << c.ms << (c.allowed ? " ms allowed" : "");
}

TEST(ZValueText, Percent) {
  // The input is a fraction, with 1.0 as 100%. One decimal is shown from a magnitude of 0.01 up
  // and two below it, judged on the unrounded value: 0.009999 is 0.9999%, stays in the two-decimal
  // form and reads "1.00%".
  ExpectTexts(FormatPercent, {
                                 {0.5, "50.0%"},
                                 {0.005, "0.50%"},
                                 {0.01, "1.0%"},
                                 {-0.01, "-1.0%"},
                                 {0.0099, "0.99%"},
                                 // Two decimals up to the switch, even when they round to 1.
                                 {0.009999, "1.00%"},
                                 {-0.25, "-25.0%"},
                                 {0.0, "0.00%"},
                                 {1.0, "100.0%"},
                                 {12.345, "1234.5%"},
                                 {1e-9, "0.00%"},
                             });
  // Same digits as the plain form, plus a '+' on positive values. The sign is decided on the
  // percentage and not on the rounded text: 1e-11 becomes 1e-9 percent, above the limit, and so
  // reads "+0.00%", while 1e-13 becomes 1e-11 and stays unsigned.
  ExpectTexts(FormatPercentSigned, {
                                       {0.25, "+25.0%"},
                                       {-0.004, "-0.40%"},
                                       {0.004, "+0.40%"},
                                       {0.01, "+1.0%"},
                                       {-0.01, "-1.0%"},
                                       {0.0, "0.00%"},
                                       // The '+' needs a product above 1e-10.
                                       {1e-13, "0.00%"},
                                       {1e-11, "+0.00%"},
                                   });
}

TEST(ZValueText, Decibels) {
  // The input is an amplitude ratio, converted as 20 * log10(ratio): 0.5 gives -6.02 and 0.1 gives
  // -20. The lowest ratio with a number in this table is 1e-10, at -200 dB; smaller, zero,
  // negative and NaN inputs read "silence". The pow expressions build ratios that land just under
  // and just over 10 dB, where the second decimal goes away.
  ExpectTexts(FormatDecibels, {
                                  {1.0, "0.00 dB"},
                                  {0.5, "-6.02 dB"},
                                  {2.0, "6.02 dB"},
                                  {0.1, "-20.0 dB"},
                                  {10.0, "20.0 dB"},
                                  {1e-10, "-200.0 dB"},
                                  // Below 10 dB two decimals, even where they round to 10.
                                  {std::pow(10.0, 9.996 / 20), "10.00 dB"},
                                  {std::pow(10.0, -9.996 / 20), "-10.00 dB"},
                                  {std::pow(10.0, 10.04 / 20), "10.0 dB"},
                                  {std::pow(10.0, -10.04 / 20), "-10.0 dB"},
                                  {0.0, "silence"},
                                  {9.9e-11, "silence"},
                                  {-1.0, "silence"},
                                  {kNaN, "silence"},
                                  {-kInf, "silence"},
                              });
  // The same number without its unit; inputs that have no level read "-inf" here instead of
  // "silence".
  ExpectTexts(FormatDecibelNumber, {
                                       {1.0, "0.00"},
                                       {0.5, "-6.02"},
                                       {0.1, "-20.0"},
                                       {0.0, "-inf"},
                                       {-0.5, "-inf"},
                                       {kNaN, "-inf"},
                                   });
}

TEST(ZValueText, Frequency) {
  // Each power of ten from 1 Hz up costs one decimal: four below 1 Hz, three below 10, two below
  // 100, one below 1000 and none below 10000. From there the text changes to kHz with one decimal,
  // so 12345 reads "12.3 kHz". The magnitude chooses the form, which is why negative values mirror
  // the positive ones.
  ExpectTexts(FormatFrequency, {
                                   {440.0, "440.0 Hz"},
                                   {1000.0, "1000 Hz"},
                                   {10000.0, "10.0 kHz"},
                                   {20000.0, "20.0 kHz"},
                                   {12345.0, "12.3 kHz"},
                                   {50.0, "50.00 Hz"},
                                   {5.0, "5.000 Hz"},
                                   {0.5, "0.5000 Hz"},
                                   {0.000001, "0 Hz"},
                                   {0.0, "0 Hz"},
                                   {-440.0, "-440.0 Hz"},
                                   {-0.5, "-0.5000 Hz"},
                                   {-20000.0, "-20.0 kHz"},
                                   // A hair below a power of ten takes that power's form.
                                   {9.9999e-6, "0.0000 Hz"},
                                   {9.9998e-6, "0 Hz"},
                                   {0.99999999995, "1.000 Hz"},
                                   {9.99999999995, "10.00 Hz"},
                                   {99.99999999995, "100.0 Hz"},
                                   {999.99999999995, "1000 Hz"},
                                   {9999.99999999995, "10.0 kHz"},
                                   {-999.99999999995, "-1000 Hz"},
                                   // Below the switch the finer form rounds up to the next power.
                                   {0.99999, "1.0000 Hz"},
                                   {9.9999, "10.000 Hz"},
                                   {99.999, "100.00 Hz"},
                                   {999.99, "1000.0 Hz"},
                                   {9999.6, "10000 Hz"},
                                   // The integer form rounds ties to even.
                                   {1000.5, "1000 Hz"},
                                   {1001.5, "1002 Hz"},
                                   {kNaN, "0 Hz"},
                                   {kInf, "inf kHz"},
                                   {-kInf, "-inf kHz"},
                               });
}

TEST(ZValueText, ParseFrequency) {
  struct Case {
    const char16_t* text;
    double expected;
  };
  // A number is read from the front, after optional blanks, with either a dot or a comma as the
  // decimal sign; the unit is matched without regard to case. Text that does not start with a
  // number gives 0, so "Hz 440" is 0 and not 440.
  const Case cases[] = {
      {u"2.5 kHz", 2500.0},
      {u"2,5 khz", 2500.0},
      {u"2.5KHZ", 2500.0},
      {u" 12.5kHz", 12500.0},
      {u"440 Hz", 440.0},
      {u"440", 440.0},
      {u"-440.0 Hz", -440.0},
      {u"-0.25 kHz", -250.0},
      // Only the whole unit "kHz" scales.
      {u"10k", 10.0},
      {u"10 kilohertz", 10.0},
      {u"0 Hz", 0.0},
      {u"", 0.0},
      {u"kHz", 0.0},
      {u"Hz 440", 0.0},
  };
  for (const Case& c : cases) {
    const ZString text{std::u16string_view(c.text)};
    EXPECT_DOUBLE_EQ(ParseFrequency(text), c.expected) << Narrow(text);
  }
  // The 8-bit literal form reads the same.
  EXPECT_DOUBLE_EQ(ParseFrequency(ZString("1,5 kHz")), 1500.0);
  // FormatFrequency writes infinity as "inf kHz", and that text has to read back as infinity too.
  EXPECT_TRUE(std::isinf(ParseFrequency(ZString("inf kHz"))));
}

// Half a unit of the last digit the text shows, in hertz.
double DisplayedPrecision(const ZString& text) {
  const std::string s = Narrow(text);
  // This text stands for any magnitude under the formatter's floor, so the value behind it can be
  // off by nearly the whole floor, not by half a unit of the digit shown.
  if (s == "0 Hz") return 9.9999e-6;
  const double unit = s.find("kHz") != std::string::npos ? 1000.0 : 1.0;
  const size_t point = s.find('.');
  const size_t blank = s.find(' ');
  // For "12.3 kHz" the point is at 2 and the blank at 4, which gives 4 - 2 - 1 = 1 decimal and a
  // precision of 0.5 * 0.1 * 1000 = 50 Hz. A text without a point counts as zero decimals, so
  // "1000 Hz" is good to 0.5 Hz.
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(blank - point - 1);
  return 0.5 * std::pow(10.0, -decimals) * unit;
}

// Every text the formatter writes reads back to its value within the
// precision it shows.
TEST(ZValueText, FrequencyTextsReadBack) {
  // Hand-picked values: the floor, points a hair below a power of ten, rounding ties and
  // magnitudes up to the largest double.
  std::vector<double> values = {0.0,
                                9.9999e-6,
                                1e-5,
                                0.99999999995,
                                9.99999999995,
                                99.99999999995,
                                999.99999999995,
                                9999.99999999995,
                                1000.5,
                                9999.5,
                                10050.0,
                                19999.0,
                                22050.0,
                                96000.0,
                                1e9,
                                1e300,
                                std::numeric_limits<double>::max()};
  // Three values in every decade from 1e-6 to 1e6, and the switch points
  // with a little on either side.
  for (double decade = 1e-6; decade < 1e6; decade *= 10.0) {
    for (double m : {1.0, 2.5, 7.3456789}) values.push_back(decade * m);
    // The steps are relative to the decade, so they test the same closeness to a switch point at
    // 1e-6 as at 1e5.
    for (double step : {-1e-9, -1e-6, -1e-3, 1e-9, 1e-6, 1e-3}) values.push_back(decade * (1.0 + step));
  }
  // The count is fixed before the negatives are appended; a loop bounded by values.size() would
  // chase its own additions and never end.
  const size_t positives = values.size();
  for (size_t i = 0; i < positives; ++i) values.push_back(-values[i]);

  for (double x : values) {
    const ZString text = FormatFrequency(x);
    const double back = ParseFrequency(text);
    // The relative term allows for the rounding of doubles, which outgrows the shown precision for
    // large values. At 1e300 the text is exact to 50 Hz, but neighbouring doubles lie about 1e284
    // apart; the term allows 1e285.
    EXPECT_NEAR(back, x, DisplayedPrecision(text) + std::fabs(x) * 1e-15) << Narrow(text);
  }
}

TEST(ZValueText, NoteNumber) {
  struct Case {
    int32_t note;
    const char* expected;
  };
  // The octave is the note divided by 12, rounded down, minus 1, and the remainder picks the name:
  // 60 is 5 * 12 + 0, so C4. Rounding down matters below zero, where C++ division rounds toward
  // zero: -1 has to be -1 * 12 + 11, which is B-2. The two limits show that the arithmetic does
  // not overflow: INT32_MAX is 178956970 * 12 + 7, hence G178956969.
  const Case cases[] = {
      {60, "C4"}, {61, "C#4"}, {0, "C-1"},  {127, "G9"},  {69, "A4"},  {11, "B-1"},
      {12, "C0"}, {-1, "B-2"}, {-12, "C-2"}, {-13, "B-3"}, {-1200, "C-101"},
      {INT32_MAX, "G178956969"}, {INT32_MIN, "E-178956972"},
  };
  for (const Case& c : cases) EXPECT_EQ(Narrow(FormatNoteNumber(c.note)), c.expected) << c.note;
}

TEST(ZValueText, Note) {
  // The frequency is turned into a note number, 69 + 12 * log2(f / 440), and rounded to the
  // nearest whole one. Note -1200 is the lowest that gets a name: -1200.4 still rounds to it,
  // -1200.6 rounds to -1201 and gives an empty text. Zero, negative, NaN and infinite frequencies
  // have no note and give an empty text as well.
  ExpectTexts(FormatNote, {
                              {440.0, "A4"},
                              {261.63, "C4"},
                              {27.5, "A0"},
                              {466.16, "A#4"},
                              {4186.01, "C8"},
                              {8.1758, "C-1"},
                              // The nearest note: a quarter tone up still names A.
                              {NoteHertz(69.49), "A4"},
                              {NoteHertz(69.51), "A#4"},
                              {NoteHertz(-1200.0), "C-101"},
                              {NoteHertz(-1200.4), "C-101"},
                              {NoteHertz(-1200.6), ""},
                              {0.0, ""},
                              {-440.0, ""},
                              {kNaN, ""},
                              {kInf, ""},
                          });
  // The frequency of a note number names the same note as the number.
  for (int32_t n = -1200; n <= 1000; ++n)
    ASSERT_EQ(Narrow(FormatNote(NoteHertz(n))), Narrow(FormatNoteNumber(n))) << n;
}

TEST(ZValueText, NoteName) {
  // The cents are the distance from the nearest note, a hundred to the semitone: 445 Hz lies 1200
  // * log2(445 / 440) = 19.6 above A4 and reads "+20". Just past the middle between two notes the
  // name moves up and the sign flips, from A4 +49 to A#4 -49. A distance that rounds to zero, as
  // for 261.63 Hz, has no sign.
  ExpectTexts(FormatNoteName, {
                                  {445.0, "A4 (+20 cents)"},
                                  {440.0, "A4 (0 cents)"},
                                  {435.0, "A4 (-20 cents)"},
                                  {261.63, "C4 (0 cents)"},
                                  {NoteHertz(69.49), "A4 (+49 cents)"},
                                  {NoteHertz(69.51), "A#4 (-49 cents)"},
                                  {NoteHertz(-13.0), "B-3 (0 cents)"},
                                  {NoteHertz(-1200.0), "C-101 (0 cents)"},
                                  {NoteHertz(-1200.4), "C-101 (-40 cents)"},
                                  {NoteHertz(-1200.6), ""},
                                  {0.0, ""},
                                  {-1.0, ""},
                                  {kNaN, ""},
                                  {kInf, ""},
                              });
}

TEST(ZValueText, Panorama) {
  // The sign becomes a word and the magnitude a whole percentage. The side is decided before
  // rounding, so 0.004 reads "0% right" and not "center"; just values next to zero, such as 1e-11,
  // and NaN count as the centre. Large values saturate at the 32-bit limit.
  ExpectTexts(FormatPanorama, {
                                  {0.0, "center"},
                                  {1e-11, "center"},
                                  {-1e-11, "center"},
                                  {1.0, "100% right"},
                                  {-1.0, "100% left"},
                                  {0.5, "50% right"},
                                  {-0.25, "25% left"},
                                  {0.004, "0% right"},
                                  {-0.004, "0% left"},
                                  // Halves go to the even neighbour.
                                  {0.005, "0% right"},
                                  {0.015, "2% right"},
                                  {-0.025, "2% left"},
                                  {kNaN, "center"},
                                  {1e10, "2147483647% right"},
                                  {-1e10, "2147483647% left"},
                              });
}

TEST(ZValueText, PhaseDegrees) {
  // One input is shown twice, as a fraction of a full turn in whole degrees and as a percentage
  // with one decimal. Both round ties to even: -0.0125 is -4.5 degrees and -1.25 percent, giving
  // -4 and -1.2. For 1e9 the degrees saturate at the 32-bit limit, while the percentage is written
  // out in full.
  ExpectTexts(FormatPhaseDegrees, {
                                      {0.5, "180deg (50.0%)"},
                                      {0.25, "90deg (25.0%)"},
                                      {-0.25, "-90deg (-25.0%)"},
                                      {1.0, "360deg (100.0%)"},
                                      {0.0, "0deg (0%)"},
                                      {1e-11, "0deg (0%)"},
                                      {kNaN, "0deg (0%)"},
                                      {1e-10, "0deg (0.0%)"},
                                      {0.001, "0deg (0.1%)"},
                                      {-0.0125, "-4deg (-1.2%)"},
                                      {1e9, "2147483647deg (100000000000.0%)"},
                                  });
  // The sign is the one unit U+00B0.
  EXPECT_EQ(FormatPhaseDegrees(0.25).ToU16(), u"90\u00B0 (25.0%)");
  // Compared as raw units, because Narrow would let a literal "deg" in the output pass for the
  // sign. Zero has its own form, with no decimal in the percentage.
  EXPECT_EQ(FormatPhaseDegrees(0.0).ToU16(), u"0\u00B0 (0%)");
}

TEST(ZValueText, IgnoresTheProcessLocale) {
  testsupport::ScopedLocale locale;
  // Without a decimal-comma locale in force the checks below would only repeat the earlier tests,
  // so the test is skipped instead of passing.
  if (!locale.SetDecimalComma())
    SOLMERION_SKIP_WITHOUT_PACKAGE("locales", testsupport::kNoDecimalCommaLocale);
  EXPECT_EQ(Narrow(FormatFrequency(440.0)), "440.0 Hz");
  EXPECT_EQ(Narrow(FormatMilliseconds(0.005)), "5.0 ms");
  EXPECT_EQ(Narrow(FormatDecibels(0.5)), "-6.02 dB");
  // The C library's strtod follows the locale: under a decimal comma it would stop at the dot and
  // read 2 from this text. Both separators have to give 2500 whichever one the locale uses.
  EXPECT_DOUBLE_EQ(ParseFrequency(ZString("2.5 kHz")), 2500.0);
  EXPECT_DOUBLE_EQ(ParseFrequency(ZString("2,5 kHz")), 2500.0);
}

}  // namespace

}  // namespace value_text_test
