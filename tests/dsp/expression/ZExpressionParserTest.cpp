#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ZException.h"
#include "core/ZUTF8.h"
#include "dsp/expression/ZExpressionParser.h"

namespace expression_parser_test {

namespace {

constexpr double kX = -3.0;

std::string Utf8(const ZString& text) {
  const ZBuffer bytes = ConvertToUTF8(text, false);
  return std::string(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size()));
}

// The value of text against a set holding x = -3, or the message it raises.
struct Outcome {
  bool failed = false;
  double value = 0.0;
  std::string message;
};

Outcome Parse(const std::string& text) {
  ZExpressionVariables variables;
  variables.Add(ZString("x"), kX);
  Outcome outcome;
  try {
    const std::u16string wide(text.begin(), text.end());
    const auto tree = ZParseExpression(ZString(std::u16string_view(wide)), variables);
    outcome.value = tree->Evaluate(variables);
  } catch (const ZException& e) {
    EXPECT_EQ(e.Code(), 0) << text;
    outcome.failed = true;
    outcome.message = Utf8(e.Message());
  }
  return outcome;
}

struct ValueCase {
  const char* text;
  double value;
};

TEST(ZExpressionParser, TextsEvaluateToTheirValues) {
  const double pi = 3.141592653589793;
  const ValueCase cases[] = {
      // Blanks and control characters are removed first.
      {" \t1 +\n 2\r\n ", 3},
      // Prefix operators bind tightest; "-" before a digit after an
      // operator is the number's sign; every operator is left-associative.
      {"-2^2", 4},
      {"2^3^2", 64},
      {"2^-1", 0.5},
      {"2--3", 5},
      {"2-!0", 1},
      {"x*-1", 3},
      {"10-4-3", 3},
      {"2+3*4", 14},
      {"(2+3)*4", 20},
      {"10/4", 2.5},
      {"sin(x)^2", std::sin(kX) * std::sin(kX)},
      // The conditional; chains group to the left.
      {"x>0?x:-x", 3},
      {"-x>0?-x:x", 3},
      {"1?2:3", 2},
      {"0?2:3", 3},
      {"1?0:1?5:6", 6},
      // Numbers: an exponent needs its sign; the longest decimal prefix counts.
      {"1e+3", 1000},
      {"1E-3", 0.001},
      {"1.2.3", 1.2},
      {"5.", 5},
      // Names ignore case; unknown names are 0.
      {"PI", pi},
      {"e", 2.718281828459045},
      {"ln2+sqrt2", 0.6931471805599453 + 1.4142135623730951},
      {"Sin(0)", 0},
      {"X", kX},
      {"sin 2", 0},
      {"y+1", 1},
      // Comparisons and logic within 1e-10.
      {"0.1+0.2==0.3", 1},
      {"1==1+1e-11", 1},
      {"2!=3", 1},
      {"2<2", 0},
      {"2<=2", 1},
      {"3>2", 1},
      {"2>=2+1e-11", 1},
      {"1<=-1", 0},
      {"1&&0", 0},
      {"1||0", 1},
      {"1^^1", 0},
      {"!0&&1", 1},
      // Functions and their clamps.
      {"5%0", std::fmod(5.0, 1e-10)},
      {"3%-2", std::fmod(3.0, 1e-10)},
      {"-7%3", -1},
      {"f01(20)", 0},
      {"f01(20000)", 1},
      {"f01(0)", 0},
      {"f01(1e+9)", 1},
      {"sqrt(-4)", 0},
      {"ln(0)", std::log(1e-10)},
      {"log(8,2)", 3},
      {"log10(1000)", 3},
      {"max(1,2)+min(2,1)", 3},
      {"abs(-2)*sgn(-3)+sgn(0)", -2},
      {"round(2.5)+round(-2.5)", 1},
      {"floor(-1.5)+ceil(1.2)", 0},
      {"inv(4)+sqr(3)+exp(0)", 10.25},
      {"atan(1)*4", pi},
      {"tanh(0)+cosh(0)+sinh(0)", 1},
      {"rand(0)", 0},
      // A missing ")" at the end is accepted.
      {"(1+2", 3},
      {"max(1,2", 2},
      // A prefix operator takes the operand after it, also before a
      // function or another prefix operator.
      {"1+-sqr(2)", -3},
      {"2*-sqr(3)", -18},
      {"1+--x", -2},
      {"1-!!5", 0},
  };
  for (const ValueCase& c : cases) {
    const Outcome outcome = Parse(c.text);
    ASSERT_FALSE(outcome.failed) << c.text << ": " << outcome.message;
    EXPECT_NEAR(outcome.value, c.value, 1e-12) << c.text;
  }
}

struct FailureCase {
  const char* text;
  const char* message;
};

TEST(ZExpressionParser, FaultyTextsRaiseTheirMessages) {
  const FailureCase cases[] = {
      {"1e3", "Invalid floating point number."},
      {"2e", "Invalid floating point number."},
      {".5", "Expression '.5' could not be completely parsed."},
      {"2x", "Expression '2x' could not be completely parsed."},
      {"2(3)", "Expression '2(3)' could not be completely parsed."},
      {"sin(1,2)", "Expression 'sin(1,2)' could not be completely parsed."},
      {"2*+3", "Expression '2*+3' could not be completely parsed."},
      {"", "Expression '' is empty."},
      {" \t ", "Expression '' is empty."},
      {"()", "Expression '()' is empty."},
      {"max(1)", "Expression 'max(1)' is empty."},
      {"2 +", "Not enough arguments for '+' in '2+'."},
      {"-", "Not enough arguments for '-' in '-'."},
      {"1,2", "Expression '1,2' terminated before ending."},
      {"1)", "Expression '1)' terminated before ending."},
      {"sin", "Invalid function in 'sin'."},
      {"sin+1", "Invalid function in 'sin+1'."},
  };
  for (const FailureCase& c : cases) {
    const Outcome outcome = Parse(c.text);
    ASSERT_TRUE(outcome.failed) << c.text << " gave " << outcome.value;
    EXPECT_EQ(outcome.message, c.message) << c.text;
  }
}

std::string Repeat(const std::string& piece, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += piece;
  return text;
}

TEST(ZExpressionParser, LengthNestingAndSizeAreBounded) {
  const std::string tooLong = "Expression is too long.";
  // Characters are counted after whitespace removal.
  EXPECT_EQ(Parse("  " + Repeat("0", 1023) + "1\n").value, 1);
  EXPECT_EQ(Parse(Repeat("0", 1024) + "1").message, tooLong);
  // A megabyte of "(" never reaches the parser's recursion.
  EXPECT_EQ(Parse(Repeat("(", 1 << 20)).message, tooLong);

  const auto nested = [](const std::string& open, int depth) {
    return Repeat(open, depth) + "1" + Repeat(")", depth);
  };
  for (const std::string open : {"(", "abs("}) {
    EXPECT_EQ(Parse(nested(open, 64)).value, 1) << open;
    const std::string deeper = nested(open, 65);
    EXPECT_EQ(Parse(deeper).message, "Expression '" + deeper + "' is too complex.") << open;
  }
  EXPECT_EQ(Parse(Repeat("(", 200)).message, "Expression '" + Repeat("(", 200) + "' is too complex.");

  // "!1" is two nodes, each "+1" two more.
  EXPECT_EQ(Parse("!1" + Repeat("+1", 127)).value, 127);
  const std::string bigger = "!!1" + Repeat("+1", 127);
  EXPECT_EQ(Parse(bigger).message, "Expression '" + bigger + "' is too complex.");
  const std::string chain = "1" + Repeat("+1", 511);
  EXPECT_EQ(Parse(chain).message, "Expression '" + chain + "' is too complex.");
}

}  // namespace

}  // namespace expression_parser_test
