/*
 * Checks the pattern formatter and the converters FormatInteger and FormatDouble against fixed
 * expected texts. Most cases are table rows: ExpectCases passes each one to Format, which builds a
 * new formatter, adds the arguments in list order and narrows the result for comparison. Tests
 * that look at the steps in between, such as the storage kind after each argument, drive a
 * formatter directly. Conversions are also checked under two locales, one asserted at the start
 * and one switched to.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZString.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ZMissingPackage.h"

namespace formatter_test {

namespace {

// One argument of a formatter case, added by its own add operation.
struct Arg {
  // The tag says which one value field is read. The helpers below fill the fields by position, so
  // both orders must match.
  enum Type { kText, kInt, kUnsigned, kDouble } type;
  const char* text;
  int64_t i;
  uint64_t u;
  double d;
};
Arg S(const char* t) { return {Arg::kText, t, 0, 0, 0}; }
Arg I(int64_t v) { return {Arg::kInt, nullptr, v, 0, 0}; }
Arg U(uint64_t v) { return {Arg::kUnsigned, nullptr, 0, v, 0}; }
Arg D(double v) { return {Arg::kDouble, nullptr, 0, 0, v}; }

void AddAll(ZFormatter& f, std::initializer_list<Arg> args) {
  // Arguments carry no index of their own. The first one added belongs to {0}, the second to {1},
  // so list order decides where each text lands.
  for (const Arg& a : args) {
    switch (a.type) {
      case Arg::kText: f.AddString(ZString(a.text)); break;
      case Arg::kInt: f.AddInteger(a.i); break;
      case Arg::kUnsigned: f.AddUnsigned(a.u); break;
      case Arg::kDouble: f.AddDouble(a.d); break;
    }
  }
}

// Test texts are ASCII, so a narrow copy reads well in failure messages;
// anything else shows as '?' and fails the comparison.
std::string Narrow(const ZString& s) {
  std::string out;
  for (int32_t i = 0; i < s.Length(); ++i) out += s.At(i) < 0x80 ? static_cast<char>(s.At(i)) : '?';
  return out;
}

std::string Format(const char* pattern, std::initializer_list<Arg> args) {
  // With parentheses in place of the braces this line would declare a function taking a ZString
  // named pattern.
  ZFormatter f{ZString(pattern)};
  AddAll(f, args);
  return Narrow(f.Result());
}

struct Case {
  const char* pattern;
  std::initializer_list<Arg> args;
  std::string expected;
};

void ExpectCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(Format(c.pattern, c.args), c.expected) << "pattern " << c.pattern;
}

TEST(ZFormatter, OptionsOfThePatternsInUse) {
  ExpectCases({
      {"{0:02}", {I(5)}, "05"},
      {"{0:02}", {I(123)}, "123"},
      {"{0x;02}{1x;02}{2x;02}{3x;02}", {I(255), I(0), I(16), I(128)}, "FF001080"},
      {"{0+} oct", {I(1)}, "+1 oct"},
      {"{0+} oct", {I(0)}, "0 oct"},
      {"{0+} oct", {I(-1)}, "-1 oct"},
      {"{0}.{1;03}", {I(5), I(7)}, "5.007"},
      {"{0.1}x", {D(2.0)}, "2.0x"},
      {"{0.01}x", {D(2.0)}, "2.0x"},
      {"{0+.2}%", {D(12.3456)}, "+12.35%"},
      {"{0+.2}%", {D(0.0)}, "0.00%"},
      {"{0+.1}%", {D(1e-11)}, "0.0%"},
      {"{0}", {D(0.5)}, "0.5000"},
      {"{+0.2} dB", {D(3.14159)}, "+3.14 dB"},
      {"{+0.2} dB", {D(-3.14159)}, "-3.14 dB"},
      {"{+0}", {I(5)}, "+5"},
      {"{0;+.02}", {D(2.5)}, "+2.50"},
      {"{0.6},{1.6}", {D(0.25), D(-1.0)}, "0.250000,-1.000000"},
      {"{0:02}:{1:02}:{2:02}.{3}", {I(1), I(2), I(3), S("456")}, "01:02:03.456"},
      {"{0:04}-{1:02}-{2:02}", {I(2024), I(1), I(9)}, "2024-01-09"},
      {"{0}{1} ({2+} cents)", {S("C"), S("4"), I(-3)}, "C4 (-3 cents)"},
      {"{0}{1} ({2+} cents)", {S("C"), S("4"), I(12)}, "C4 (+12 cents)"},
      {"{0}{1} ({2.1}%)", {S("A"), S("3"), D(50.0)}, "A3 (50.0%)"},
      {"1 : {0.2}", {D(4.0)}, "1 : 4.00"},
      {"{0.2}% , max {1}", {D(99.5), S("100")}, "99.50% , max 100"},
      {"SYSTEM EXCEPTION! {0}", {S("ZModuleDecRef")}, "SYSTEM EXCEPTION! ZModuleDecRef"},
  });
}

// The width counts digits and fill but not the sign: -5 with :03 gives -005, four characters. In
// "{0 123}" the space is the fill and 12 the width. A width of 99 fills only up to 62 characters,
// here 61 zeros and the 1, and a minus sign comes on top.
TEST(ZFormatter, IntegerSignAndFillStandBeforeTheWidth) {
  ExpectCases({
      {"{0:03}", {I(-5)}, "-005"},
      {"{0 3}", {I(-5)}, "-  5"},
      {"{0+:03}", {I(7)}, "+007"},
      {"{ 5}", {I(42)}, "   42"},
      {"{0 123}", {I(1)}, "           1"},  // width 12; the '3' is ignored
      {"{0:99}", {I(1)}, "1"},  // digits without a fill character are ignored
      {"{0:099}", {I(1)}, std::string(61, '0') + "1"},
      {"{0:099}", {I(-1)}, "-" + std::string(61, '0') + "1"},
      {"{0x}", {I(-255)}, "-FF"},
      {"{0}", {I(INT64_MIN)}, "-9223372036854775808"},
      {"{0+x}", {U(UINT64_MAX)}, "+FFFFFFFFFFFFFFFF"},
      {"{0}", {U(UINT64_MAX)}, "18446744073709551615"},
      {"{0+}", {U(0)}, "0"},
      {"{0+:03}", {U(7)}, "+007"},
      {"{0x:04}", {U(10)}, "000A"},
  });
}

// Outside a placeholder a closing brace is dropped and the character after it is copied as it
// stands: "a}bc}}d" loses the first brace, keeps b, and turns the pair into one brace. That is
// also why the opening brace in "}{x" starts no placeholder.
TEST(ZFormatter, BracesAndIndexReading) {
  ExpectCases({
      {"{{0}}", {I(5)}, "{0}"},
      {"a}bc}}d", {}, "abc}d"},
      {"}{x", {}, "{x"},
      {"ab}", {}, "ab"},  // a closing brace at the end announces nothing
      {"}", {}, ""},
      {"{}", {S("a")}, "a"},
      {"x{05}y", {I(0), I(1), I(2), I(3), I(4), I(5)}, "x5y"},  // index 5
      {"{0.123}", {D(0.1)}, "0.1"},                                // precision 12
      {"{0.-3}", {D(2.5)}, "2"},                                   // no decimals
      {"{0:-3}", {I(4)}, "4"},
      {"{0abc;-}", {I(4)}, "4"},
  });
}

// Placing goes by index, not by position in the pattern. In "{0;03}/{0}" the argument 7 lands at
// the second {0} but keeps the 03 read at the first, giving /007.
TEST(ZFormatter, ArgumentsFollowThePatternOrderOfTheirPlaceholders) {
  ExpectCases({
      {"{0}{1}", {S("a"), S("b")}, "ab"},
      {"{1}{0}", {S("a"), S("b")}, "ba"},
      {"{2}{0}{1}", {S("a"), S("b"), S("c")}, "cab"},
      {"<{1}|{0}>", {S("first"), S("second")}, "<second|first>"},
      // The last occurrence of an index takes the argument; its options stay.
      {"{0}-{0}", {S("a")}, "-a"},
      {"{0;03}/{0}", {I(7)}, "/007"},
      {"{1}{0}{1}", {S("a"), S("b")}, "ab"},
  });
}

// Indexes 0 to 31 have a place. Placeholders such as {32}, {-1} and {999} leave no text behind,
// and an argument whose index does not occur is dropped without shifting the next ones: in "{1}"
// the text a is lost and b still counts as index 1.
TEST(ZFormatter, PlaceholdersWithoutRoomTakeNothing) {
  ExpectCases({
      {"a{32}b{-1}c{999}", {S("x"), S("y")}, "abc"},
      {"{0}{32}", {S("x"), S("y")}, "x"},
      {"{0}", {S("a"), S("b"), S("c")}, "a"},
      {"{1}", {S("a"), S("b")}, "b"},  // index 0 never occurs
      {"plain", {I(1), D(2.0), U(3)}, "plain"},
  });
  ZFormatter f{ZString("{31}<")};
  for (int i = 0; i < 100; ++i) f.AddInteger(i);
  EXPECT_EQ(Narrow(f.Result()), "31<");
}

TEST(ZFormatter, ResultBeforeAnyArgumentIsTheLiteralText) {
  ZFormatter f{ZString("Could not open file {0} for mapping.")};
  EXPECT_EQ(Narrow(f.Result()), "Could not open file  for mapping.");
  ZFormatter empty{ZString("{0}{1}")};
  EXPECT_EQ(empty.Result().Length(), 0);
  EXPECT_EQ(empty.Result().Kind(), ztext::kLiteral);
}

// The constructor reads the whole pattern, so the exception comes before any argument is added. In
// "{{{1" the first two braces are a literal one and the third opens a placeholder that never
// closes.
TEST(ZFormatter, PatternEndingInsidePlaceholderRaises) {
  for (const char* pattern : {"{0", "{0 1", "abc{", "{", "{0:0", "{0}{", "x{0.2", "{{{1", "{12"}) {
    try {
      ZFormatter f{ZString(pattern)};
      ADD_FAILURE() << "no exception for " << pattern;
    } catch (const ZException& e) {
      EXPECT_EQ(Narrow(e.Message()), "Formatting string ends in an argument specification.") << pattern;
      EXPECT_EQ(e.Code(), 0);
    }
  }
  EXPECT_NO_THROW(ZFormatter{ZString("{{")});
  EXPECT_NO_THROW(ZFormatter{ZString("}{")});
}

TEST(ZFormatter, LongResultsMoveToTheHeap) {
  const std::string a(30, 'a'), b(40, 'b'), c(50, 'c');
  // Four literal characters plus 30 make 34, which fits inline; 40 more make 74, which does not.
  // The third argument belongs at the front, so the text already placed behind it has to keep its
  // order.
  ZFormatter f{ZString("[{2}|{0}|{1}]")};
  f.AddString(ZString(a.c_str()));
  EXPECT_EQ(f.Result().Kind(), ztext::kInline);
  f.AddString(ZString(b.c_str()));
  EXPECT_EQ(f.Result().Kind(), ztext::kShared);
  f.AddString(ZString(c.c_str()));
  EXPECT_EQ(Narrow(f.Result()), "[" + c + "|" + a + "|" + b + "]");
  // Reads one past the last character: the terminating zero must still be there after the text has
  // grown.
  EXPECT_EQ(f.Result().At(f.Result().Length()), 0);

  const std::string context(70, 'z');
  EXPECT_EQ(Format("SYSTEM EXCEPTION! {0}", {S(context.c_str())}), "SYSTEM EXCEPTION! " + context);

  // A pattern longer than the inline room, placeholders at both ends.
  const std::string middle(80, '-');
  const std::string pattern = "{0}" + middle + "{1}";
  EXPECT_EQ(Format(pattern.c_str(), {I(-1), D(1.5)}), "-1" + middle + "1.5000");
}

TEST(ZFormatter, TextArgumentsKeepTheirCharacters) {
  ZFormatter f{ZString(std::u16string_view(u"\u03a9{0}\u00b5{1}"))};
  const ZString shared(std::u16string(70, u'\u00e9'));
  const ZString copy(shared);
  f.AddString(ZString(std::u16string_view(u"\u4e2d"))).AddString(shared);
  EXPECT_EQ(f.Result().ToU16(), u"\u03a9\u4e2d\u00b5" + std::u16string(70, u'\u00e9'));
  // The two owners are shared and copy; a third would mean that the formatter still holds on to
  // the argument's block.
  EXPECT_EQ(shared.ShareCount(), 2);  // read, never written
  EXPECT_EQ(shared.ToU16(), std::u16string(70, u'\u00e9'));

  // An 8-bit literal byte widens by sign extension.
  ZFormatter g{ZString("{0}")};
  g.AddString(ZString("\xE9"));
  EXPECT_EQ(g.Result().ToU16(), u"\uffe9");
}

TEST(ZFormatter, AddingItsOwnResult) {
  ZFormatter f{ZString("<{0}>{1}")};
  f.AddString(ZString("ab"));
  // The argument is the text this very call extends. It reads "<ab>" at that moment and must go in
  // whole at {1}.
  f.AddString(f.Result());
  EXPECT_EQ(Narrow(f.Result()), "<ab><ab>");
}

// INT64_MIN has no positive counterpart in int64_t, so its digits cannot come from plain negation.
// A width of zero or less adds no fill, and widths of 100 and 127 stop at 62 digits.
TEST(FormatInteger, DigitsFillAndSign) {
  struct IntCase {
    int64_t value;
    int8_t base, width;
    char16_t fill;
    std::string expected;
  };
  for (const IntCase& c : std::initializer_list<IntCase>{
           {0, 16, 4, u'0', "0000"},
           {-255, 16, 0, u' ', "-FF"},
           {-5, 10, 3, u'0', "-005"},
           {-5, 10, 3, u' ', "-  5"},
           {123, 10, 2, u'0', "123"},
           {0, 10, 0, u' ', "0"},
           {42, 10, -3, u'0', "42"},
           {INT64_MAX, 10, 0, u' ', "9223372036854775807"},
           {INT64_MIN, 10, 0, u' ', "-9223372036854775808"},
           {INT64_MIN, 16, 0, u' ', "-8000000000000000"},
           {0xABCDEF, 16, 0, u' ', "ABCDEF"},
           {5, 2, 8, u'0', "00000101"},
           {-1, 2, 0, u' ', "-1"},
           {255, 8, 0, u' ', "377"},
           {255, 0, 0, u' ', "255"},  // bases outside 2..16 read as 10
           {255, 1, 0, u' ', "255"},
           {255, 17, 0, u' ', "255"},
           {255, -16, 0, u' ', "255"},
           {7, 10, 100, u'0', std::string(61, '0') + "7"},
           {-7, 10, 127, u'0', "-" + std::string(61, '0') + "7"},
       }) {
    EXPECT_EQ(Narrow(FormatInteger(c.value, c.base, c.width, c.fill)), c.expected)
        << c.value << " base " << int{c.base} << " width " << int{c.width};
  }
  // The limit of 62 holds for the fill only: 2 to the power of 63 needs all of its 64 binary
  // digits.
  EXPECT_EQ(FormatInteger(INT64_MIN, 2, 0, u' ').ToU16(), u"-1" + std::u16string(63, u'0'));
  EXPECT_EQ(FormatInteger(3, 10, 3, u'\u00b7').ToU16(), u"\u00b7\u00b73");
}

TEST(FormatInteger, StorageFollowsTheLength) {
  EXPECT_EQ(FormatInteger(1, 10, 59, u'0').Kind(), ztext::kInline);
  const ZString wide = FormatInteger(1, 10, 60, u'0');
  EXPECT_EQ(wide.Kind(), ztext::kShared);
  EXPECT_EQ(wide.Length(), 60);
}

// The digit count picks the form: 0 rounds to a whole number held to the 32-bit range, 1 to 9 give
// that many decimals, and 10 or more count significant digits and drop trailing zeros, so
// 1234567890123 with 10 digits is 1.23456789e+12. In the fixed form, sizes below 1e-6 print as
// plain zero: -1e-7 loses its sign, -0.001 keeps it as -0.00. Infinity is not clamped.
TEST(FormatDouble, TextsByDigitCount) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct DoubleCase {
    double value;
    uint8_t digits;
    std::string expected;
  };
  for (const DoubleCase& c : std::initializer_list<DoubleCase>{
           {2.5, 0, "2"},
           {3.5, 0, "4"},
           {-2.5, 0, "-2"},
           {0.5, 0, "0"},
           {-0.4, 0, "0"},
           {2.6, 0, "3"},
           {1e10, 0, "2147483647"},  // clamped to the 32-bit range
           {-1e10, 0, "-2147483648"},
           {2147483647.4, 0, "2147483647"},
           {-2147483648.0, 0, "-2147483648"},
           {123.456, 10, "123.456"},
           {0.00001234, 10, "1.234e-05"},
           {1e300, 10, "1e+300"},
           {1234567890123.0, 10, "1.23456789e+12"},
           {0.0001, 10, "0.0001"},
           {1e-7, 10, "1e-07"},  // no small-value rule in general notation
           {0.1, 20, "0.10000000000000000555"},
           {1e-7, 3, "0.000"},
           {-1e-7, 2, "0.00"},
           {-0.0, 2, "0.00"},
           {-0.001, 2, "-0.00"},
           {1e-6, 6, "0.000001"},
           {2.675, 2, "2.67"},  // the double lies below 2.675
           {0.125, 2, "0.12"},  // exact tie: to even
           {0.375, 2, "0.38"},
           {1.0 / 3.0, 9, "0.333333333"},
           {1e20, 2, "100000000000000000000.00"},
           {-42.0, 1, "-42.0"},
           {nan, 0, "nan"},
           {nan, 4, "nan"},
           {-nan, 12, "nan"},
           {inf, 0, "inf"},
           {inf, 2, "inf"},
           {-inf, 2, "-inf"},
           {-inf, 10, "-inf"},
       }) {
    EXPECT_EQ(Narrow(FormatDouble(c.value, c.digits)), c.expected) << c.value << " digits " << int{c.digits};
  }
}

// The C library's conversion in the "C" locale is the reference for the
// fixed and general forms, including extreme values and digit counts.
TEST(FormatDouble, MatchesTheCLocaleConversions) {
  // snprintf follows the process locale; with a decimal comma the reference itself would be wrong.
  ASSERT_STREQ(std::localeconv()->decimal_point, ".");
  const double values[] = {0.0,     1.0,     -1.0,      0.1,         2.5,          1e-6,    -3.0e-6,
                           123.456, 1e15,    1.5e-300,  4.9e-324,    1.7976931348623157e308,
                           -9.87654321e-5, 65535.99999, 0.00049999, 1.0 / 7.0, -2.2250738585072014e-308};
  char expected[1024];
  for (double v : values) {
    // 9 and 10 lie on either side of the change from fixed to general form; 255 is the largest
    // count a uint8_t can hold.
    for (int digits : {1, 2, 4, 6, 9, 10, 12, 17, 25, 100, 255}) {
      if (digits < 10 && std::fabs(v) < 1e-6) continue;  // the small-value rule differs on purpose
      std::snprintf(expected, sizeof expected, digits < 10 ? "%.*f" : "%.*g", digits, v);
      EXPECT_EQ(Narrow(FormatDouble(v, static_cast<uint8_t>(digits))), expected) << v << " digits " << digits;
    }
  }
  const ZString longest = FormatDouble(-1.7976931348623157e308, 9);
  // One sign, 309 digits before the point, the point and 9 decimals.
  EXPECT_EQ(longest.Length(), 320);
  EXPECT_EQ(longest.Kind(), ztext::kShared);
}

TEST(FormatDouble, IgnoresTheProcessLocale) {
  testsupport::ScopedLocale locale;
  if (!locale.SetDecimalComma())
    SOLMERION_SKIP_WITHOUT_PACKAGE("locales", testsupport::kNoDecimalCommaLocale);
  // Proves that the switch took effect; without it the checks below could pass under a decimal
  // point and show nothing.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  EXPECT_EQ(Narrow(FormatDouble(1234.5, 2)), "1234.50");
  EXPECT_EQ(Narrow(FormatDouble(0.00001234, 10)), "1.234e-05");
  EXPECT_EQ(Narrow(FormatDouble(1234567.0, 12)), "1234567");
  EXPECT_EQ(Format("{0+.2}% , max {1}", {D(1234.5), I(1000000)}), "+1234.50% , max 1000000");
}

}  // namespace

}  // namespace formatter_test
