#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZString.h"
#include "core/ZTextScanner.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ZMissingPackage.h"

namespace text_scanner_test {

namespace {

// Test texts are ASCII, so a narrow copy reads well in failure messages.
std::string Narrow(const ZString& s) {
  std::string out;
  for (int32_t i = 0; i < s.Length(); ++i) out += s.At(i) < 0x80 ? static_cast<char>(s.At(i)) : '?';
  return out;
}

// Outputs are preset with this to see which reads left them alone.
constexpr int64_t kUnset = -777;

// Reads every expected value with GetInt32 (or GetInt64) in order.
struct IntCase {
  const char* pattern;
  const char* text;
  std::vector<int64_t> expected;  // kUnset: the read left its output alone
  int32_t fieldsAfter;            // FieldCount once all reads are done
};

void CheckInt32(const IntCase& c) {
  ZTextScanner scanner(ZString(c.pattern), ZString(c.text));
  for (size_t k = 0; k < c.expected.size(); ++k) {
    int32_t out = static_cast<int32_t>(kUnset);
    scanner.GetInt32(out);
    EXPECT_EQ(out, c.expected[k]) << "read " << k;
  }
  EXPECT_EQ(scanner.FieldCount(), c.fieldsAfter);
}

TEST(ZTextScanner, ReadsIntegerFieldsByPattern) {
  const IntCase cases[] = {
      // sizes
      {"{0},{1}", "640,480", {640, 480}, 2},
      {"{0},{1}", "640", {640, kUnset}, 1},
      {"{0},{1}", "640,", {640, kUnset}, 1},
      {"{0},{1}", "", {kUnset, kUnset}, 0},
      // the wrong separator: field 0 runs to the end and the ';' never matches
      {"{0};{1}", "640,480", {640, kUnset}, 1},
      {"{0};{1}", "640;480", {640, 480}, 2},
      // times and dates
      {"{0:02}:{1:02}:{2:02}", "12:05:09", {12, 5, 9}, 3},
      {"{0:02}:{1:02}:{2:02}", "7:5", {7, 5, kUnset}, 2},
      {"{0:04}-{1:02}-{2:02}", "2024-03-07", {2024, 3, 7}, 3},
      {"{0:04}-{1:02}-{2:02}", "2024/03/07", {2024, kUnset, kUnset}, 1},
      {"{0}.{1;03}", "5.007", {5, 7}, 2},
      // a literal mismatch before the first placeholder
      {"T{0}", "X5", {kUnset}, 0},
      {"T{0}", "T5", {5}, 1},
      // fields are read in index order, not in pattern order
      {"{1}x{0}", "3x4", {4, 3}, 2},
      // runs of blanks and control characters match each other
      {"{0} {1}", "10 \t\r\n 20", {10, 20}, 2},
      {"{0}\t{1}", "10 20", {10, 20}, 2},
      {"{0} {1}", "10", {10, kUnset}, 1},
      // escaped braces
      {"{{{0}}}", "{42}", {42}, 1},
      {"{0}}:{1}", "5:7", {5, 7}, 2},
      {"{0}}", "5", {5}, 1},
      {"{{{0}", "42", {kUnset}, 0},
      // digits stop at the first other character
      {"{0}", "-12abc", {-12}, 1},
      {"{0}", "007", {7}, 1},
      // an index beyond the 32 fields is matched and dropped; field 1 is
      // then empty and ends the reading
      {"{40},{0}", "1,2", {2, 0}, 1},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
    CheckInt32(c);
  }
}

TEST(ZTextScanner, ReadsATimeOfDayInChainedReads) {
  int8_t hours = 0, minutes = 0, seconds = 0;
  int32_t millis = 0;
  ZTextScanner scanner(ZString("{0:02}:{1:02}:{2:02}.{3}"), ZString("12:05:09.250"));
  scanner.GetInt8(hours).GetInt8(minutes).GetInt8(seconds).GetInt32(millis);
  EXPECT_EQ(hours, 12);
  EXPECT_EQ(minutes, 5);
  EXPECT_EQ(seconds, 9);
  EXPECT_EQ(millis, 250);
  EXPECT_EQ(scanner.ReadIndex(), 4);
  EXPECT_EQ(scanner.FieldCount(), 4);
}

TEST(ZTextScanner, ReadsHexadecimalOnlyWithX) {
  int32_t hex = 0;
  ZTextScanner(ZString("{0x}"), ZString("ff")).GetInt32(hex);
  EXPECT_EQ(hex, 255);
  ZTextScanner(ZString("{0x;02}"), ZString("Ab")).GetInt32(hex);
  EXPECT_EQ(hex, 0xAB);
  ZTextScanner(ZString("{0x}"), ZString("-1F")).GetInt32(hex);
  EXPECT_EQ(hex, -31);

  // Without 'x' the field has no digit: 0, and the reading ends.
  ZTextScanner decimal(ZString("{0},{1}"), ZString("ff,7"));
  int32_t first = 9, second = 9;
  decimal.GetInt32(first).GetInt32(second);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 9);
  EXPECT_EQ(decimal.FieldCount(), 0);

  // GetInt64 gives 0 as well but moves on.
  ZTextScanner wide(ZString("{0},{1}"), ZString("ff,7"));
  int64_t a = 9, b = 9;
  wide.GetInt64(a).GetInt64(b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 7);
  EXPECT_EQ(wide.FieldCount(), 2);
}

TEST(ZTextScanner, SignsAndBlanksInIntegerFields) {
  // A lone '-' counts as a taken character: 0, and the reading goes on.
  {
    ZTextScanner scanner(ZString("{0},{1}"), ZString("-,3"));
    int32_t a = 9, b = 9;
    scanner.GetInt32(a).GetInt32(b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 3);
  }
  // A '+' is no number for a placeholder without '+' ...
  {
    ZTextScanner scanner(ZString("{0},{1}"), ZString("+5,3"));
    int32_t a = 9, b = 9;
    scanner.GetInt32(a).GetInt32(b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 9);
  }
  // ... but a placeholder with '+' reads the sign its formatter writes.
  for (const char* pattern : {"{0+} oct", "{+0} oct"}) {
    ZTextScanner scanner{ZString(pattern), ZString("+5 oct")};
    int32_t a = 9;
    scanner.GetInt32(a);
    EXPECT_EQ(a, 5) << pattern;
  }
  // A leading blank: the field holds it only when the pattern's delimiter
  // is no blank, and then it is no number.
  {
    ZTextScanner scanner(ZString("{0},{1}"), ZString(" 5,3"));
    int32_t a = 9;
    scanner.GetInt32(a);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(scanner.FieldCount(), 0);
  }
  // Mismatch: the reads past the reached fields leave their outputs alone.
  {
    ZTextScanner scanner(ZString("{0}:{1}:{2}"), ZString("1:2"));
    int32_t a = 9, b = 9, c = 9;
    scanner.GetInt32(a).GetInt32(b).GetInt32(c);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 9);
  }
}

// The values wrap within the width they are read in.
TEST(ZTextScanner, IntegersWrapWithinTheirWidth) {
  struct Case {
    const char* text;
    int8_t i8;
    int16_t i16;
    int32_t i32;
    int64_t i64;
  };
  const Case cases[] = {
      {"300", 44, 300, 300, 300},
      {"-129", 127, -129, -129, -129},
      {"70000", 112, 4464, 70000, 70000},
      {"4294967297", 1, 1, 1, 4294967297LL},
      {"18446744073709551617", 1, 1, 1, 1},
      {"9223372036854775808", 0, 0, 0, INT64_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ZString pattern("{0}");
    const ZString text(c.text);
    int8_t i8 = 0;
    int16_t i16 = 0;
    int32_t i32 = 0;
    int64_t i64 = 0;
    ZTextScanner(pattern, text).GetInt8(i8);
    ZTextScanner(pattern, text).GetInt16(i16);
    ZTextScanner(pattern, text).GetInt32(i32);
    ZTextScanner(pattern, text).GetInt64(i64);
    EXPECT_EQ(i8, c.i8);
    EXPECT_EQ(i16, c.i16);
    EXPECT_EQ(i32, c.i32);
    EXPECT_EQ(i64, c.i64);
  }
  int32_t hex = 0;
  ZTextScanner(ZString("{0x}"), ZString("FFFFFFFF")).GetInt32(hex);
  EXPECT_EQ(hex, -1);
}

TEST(ZTextScanner, ReadsDoublesAndRatios) {
  struct Case {
    const char* pattern;
    const char* text;
    std::vector<double> expected;
  };
  constexpr double kKeep = -777.0;
  const Case cases[] = {
      {"{0.6},{1.6}", "1.500000,-2.250000", {1.5, -2.25}},
      // a run of blanks in the text matches one blank of the pattern
      {"1 : {0}", "1 :   2.5", {2.5}},
      // without blanks the pattern's blank finds the colon: nothing is read
      {"1 : {0}", "1:2.5", {kKeep}},
      {"{0}%", "12.75%", {12.75}},
      {"{+0.2} dB", "+3.25 dB", {3.25}},
      {"{+0.2} dB", "-0.50 dB", {-0.5}},
      // ',' counts as the decimal point
      {"{0};{1}", "1,5;2,25", {1.5, 2.25}},
      // no number: 0, and the reading moves on
      {"{0}/{1}", "abc/4", {0.0, 4.0}},
      {"{0}", "1.5e3", {1500.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
    ZTextScanner scanner(ZString(c.pattern), ZString(c.text));
    for (double want : c.expected) {
      double out = kKeep;
      scanner.GetDouble(out);
      EXPECT_EQ(out, want);
    }
  }
  float f = 0.0f;
  ZTextScanner(ZString("{0}"), ZString("0.1")).GetFloat(f);
  EXPECT_EQ(f, 0.1f);
}

TEST(ZTextScanner, CapturesUtf16Texts) {
  ZTextScanner scanner(ZString(u"{0} \u00b0C/{1}"), ZString(u"21,5 \u00b0C/3"));
  EXPECT_EQ(scanner.FieldCount(), 2);
  EXPECT_EQ(Narrow(scanner.FieldText(0)), "21,5");
  double out = 0;
  scanner.GetDouble(out);
  EXPECT_EQ(out, 21.5);
  // Literal characters match exactly: no case or accent folding.
  ZTextScanner folded(ZString(u"\u00e9t\u00e9 {0}"), ZString(u"ete 5"));
  EXPECT_EQ(folded.FieldCount(), 0);
  ZTextScanner cased(ZString("Gain {0}"), ZString("gain 5"));
  EXPECT_EQ(cased.FieldCount(), 0);
}

TEST(ZTextScanner, RaisesForAPatternEndingInsideAPlaceholder) {
  // The pattern fails whatever the text, also where the text would stop the
  // match before the broken placeholder.
  const char* patterns[] = {"{0", "{0 1", "{0.2", "ab{", "{0},{1", "x{0}{1"};
  for (const char* pattern : patterns) {
    for (const char* text : {"", "1,2", "y"}) {
      SCOPED_TRACE(std::string(pattern) + " / " + text);
      try {
        const ZTextScanner scanner{ZString(pattern), ZString(text)};
        ADD_FAILURE() << "no exception";
      } catch (const ZException& e) {
        EXPECT_EQ(e.Message(), "Formatting string ends in an argument specification.");
        EXPECT_EQ(e.Code(), 0);
      }
    }
  }
  // Braces that close are fine, as is a '}' at the very end.
  EXPECT_NO_THROW(ZTextScanner(ZString("{{x}}{0}}"), ZString("{x}5")));
}

// One argument of a round trip: written by the formatter, read back by the
// scanner.
struct Value {
  enum Type { kInt, kUnsigned, kDouble } type;
  int64_t i;
  uint64_t u;
  double d;
};
Value I(int64_t v) { return {Value::kInt, v, 0, 0}; }
Value U(uint64_t v) { return {Value::kUnsigned, 0, v, 0}; }
Value D(double v) { return {Value::kDouble, 0, 0, v}; }

struct RoundTrip {
  const char* pattern;
  std::vector<Value> values;  // doubles have no more decimals than the pattern writes
};

TEST(ZTextScanner, ReadsBackWhatTheFormatterWrites) {
  const RoundTrip cases[] = {
      {"{0.6},{1.6}", {D(1.5), D(-2.25)}},
      {"{0.6},{1.6}", {I(1920), I(1080)}},
      {"{0:02}:{1:02}:{2:02}.{3}", {I(12), I(5), I(9), I(250)}},
      {"{0:02}:{1:02}:{2:02}.{3}", {I(0), I(0), I(0), I(0)}},
      {"{0:02}:{1:02}:{2:02}.{3}", {I(23), I(59), I(59), I(999)}},
      {"{0:04}-{1:02}-{2:02}", {I(2024), I(3), I(7)}},
      {"{0:04}-{1:02}-{2:02}", {I(5), I(1), I(1)}},
      {"{0x;02}{1x;02}{2x;02}{3x;02}", {U(255), U(0), U(16), U(128)}},
      {"{0x;02}{1x;02}{2x;02}{3x;02}", {U(1), U(0xAB), U(0xCD), U(0xEF)}},
      {"{0+.1}%", {D(12.3)}},
      {"{0+.1}%", {D(-4.5)}},
      {"{0+.1}%", {D(0.0)}},
      {"{0.2}%", {D(99.5)}},
      {"{+0.2} dB", {D(3.25)}},
      {"{+0.2} dB", {D(-0.5)}},
      {"{+0.2} dB", {D(0.0)}},
      {"1 : {0.2}", {D(2.5)}},
      {"1 : {0.2}", {D(16.0)}},
      {"{0.2}% , max {1}", {D(12.35), I(7)}},
      {"{0}.{1;03}", {I(5), I(7)}},
      {"{0+} oct", {I(1)}},
      {"{0+} oct", {I(0)}},
      {"{0+} oct", {I(-1)}},
      {"{+0}", {I(3)}},
      {"{0;+.02}", {D(1.25)}},
      {"{0.01}x", {D(2.0)}},
      {"{0}", {D(0.5)}},
      {"{1} of {0}", {I(3), I(10)}},
  };
  for (const RoundTrip& c : cases) {
    ZFormatter formatter{ZString(c.pattern)};
    for (const Value& v : c.values) {
      switch (v.type) {
        case Value::kInt: formatter.AddInteger(v.i); break;
        case Value::kUnsigned: formatter.AddUnsigned(v.u); break;
        case Value::kDouble: formatter.AddDouble(v.d); break;
      }
    }
    const ZString written = formatter.Result();
    SCOPED_TRACE(std::string(c.pattern) + " -> " + Narrow(written));
    ZTextScanner scanner(ZString(c.pattern), written);
    EXPECT_EQ(scanner.FieldCount(), static_cast<int32_t>(c.values.size()));
    for (const Value& v : c.values) {
      switch (v.type) {
        case Value::kInt: {
          int64_t out = kUnset;
          scanner.GetInt64(out);
          EXPECT_EQ(out, v.i);
          break;
        }
        case Value::kUnsigned: {
          int64_t out = kUnset;
          scanner.GetInt64(out);
          EXPECT_EQ(static_cast<uint64_t>(out), v.u);
          break;
        }
        case Value::kDouble: {
          double out = kUnset;
          scanner.GetDouble(out);
          EXPECT_EQ(out, v.d);
          break;
        }
      }
    }
  }
}

TEST(ZTextScanner, IgnoresTheProcessLocale) {
  testsupport::ScopedLocale locale;
  if (!locale.SetDecimalComma())
    SOLMERION_SKIP_WITHOUT_PACKAGE("locales", testsupport::kNoDecimalCommaLocale);
  double a = 0, b = 0;
  ZTextScanner(ZString("{0};{1}"), ZString("1.25;2,5")).GetDouble(a).GetDouble(b);
  EXPECT_EQ(a, 1.25);
  EXPECT_EQ(b, 2.5);
}

}  // namespace

}  // namespace text_scanner_test
