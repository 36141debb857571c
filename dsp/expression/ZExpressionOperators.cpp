/*
 * Supplies the two constant tables that the expression parser searches linearly, with the small
 * functions that compute each operator's result. Every record pairs the parsing data (arity,
 * precedence, function or infix) with a plain function pointer, so a new operator needs only a row
 * here and a matching count. The evaluators keep no state of their own, except that the random one
 * advances the framework's random state.
 */
#include "dsp/expression/ZExpressionOperators.h"

#include <cmath>

#include "settings/ZSettingsTree.h"

namespace {

// One tolerance serves truth, comparison, the floor of logarithms and the smallest modulus. With
// it 1 and 1 + 5e-11 are equal and neither is less than the other.
constexpr double kTiny = 1e-10;

// NaN is false, since the comparison fails for it.
bool IsTrue(double a) { return std::fabs(a) >= kTiny; }
double Truth(bool b) { return b ? 1.0 : 0.0; }
// a when a > b, else b: a NaN on either side gives b.
double Larger(double a, double b) { return a > b ? a : b; }
double Smaller(double a, double b) { return a < b ? a : b; }
// The clamped argument of the logarithms.
double LogArgument(double a) { return Larger(a, kTiny); }

// Frequency to unit position on a logarithmic 20 Hz .. 20 kHz scale:
// 1 / ln 1000 and ln 20 / ln 1000.
constexpr double kF01Scale = 0.14476482730108395;
constexpr double kF01Offset = 0.4336766652213271;

// 20 gives 0, about 632.5 gives 0.5 and 20000 gives 1. Zero, negative and NaN inputs become 1e-10
// before the logarithm and so end at 0.
double F01(double a) {
  const double u = std::log(LogArgument(a)) * kF01Scale - kF01Offset;
  return u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u);
}

// a * r / (2^32 - 1) with r the next draw of the framework random state; an
// all-ones draw counts as 0, so the result never reaches a.
double Random(double a) {
  uint32_t r = ZRandomState::Draw();
  if (r == 0xFFFFFFFFu) r = 0;
  return a * static_cast<double>(r) / 4294967295.0;
}

// The result takes the sign of a: -5 % 3 is -2. Any b below 1e-10, including zero, negatives and
// NaN, is replaced by 1e-10.
double Modulo(double a, double b) { return std::fmod(a, b >= kTiny ? b : kTiny); }

constexpr ZExpressionOperator Unary(const char* name, int32_t precedence, bool function, ZUnaryEvaluator f) {
  return {1, precedence, function, name, f, nullptr, nullptr};
}
constexpr ZExpressionOperator Binary(const char* name, int32_t precedence, bool function, ZBinaryEvaluator f) {
  return {2, precedence, function, name, nullptr, f, nullptr};
}
// Precedence 10 makes a following infix operator reduce the call first, so sin(x)^2 squares the
// sine.
constexpr ZExpressionOperator Function(const char* name, ZUnaryEvaluator f) { return Unary(name, 10, true, f); }

}  // namespace

// Row order matters: the prefix "-" must precede the infix one, or a leading "-" would be read as
// subtraction. Prefix operators bind tightest, so -2^2 is 4, and equal precedences group from the
// left: 2^3^2 is 64, and 1 || 1 && 0 is 0. Both parts of the conditional share 100, so a?b:c?d:e
// reads as (a?b:c)?d:e. Too few rows would still compile, leaving records with a null name for the
// parser to compare.
const ZExpressionOperator ZExpressionOperators[kExpressionOperatorCount] = {
    Unary("-", 0, false, [](double a) { return -a; }),
    Unary("!", 0, false, [](double a) { return Truth(!IsTrue(a)); }),
    Binary("+", 40, false, [](double a, double b) { return a + b; }),
    Binary("-", 40, false, [](double a, double b) { return a - b; }),
    Binary("*", 30, false, [](double a, double b) { return a * b; }),
    Binary("/", 30, false, [](double a, double b) { return a / b; }),
    Binary("^", 20, false, [](double a, double b) { return std::pow(a, b); }),
    Binary("%", 20, false, Modulo),
    Binary("max", 10, true, Larger),
    Binary("min", 10, true, Smaller),
    Binary("log", 10, true, [](double a, double b) { return std::log(LogArgument(a)) / std::log(LogArgument(b)); }),
    Function("sqrt", [](double a) { return std::sqrt(Larger(a, 0.0)); }),
    Function("sqr", [](double a) { return a * a; }),
    Function("abs", [](double a) { return std::fabs(a); }),
    Function("exp", [](double a) { return std::exp(a); }),
    Function("sin", [](double a) { return std::sin(a); }),
    Function("cos", [](double a) { return std::cos(a); }),
    Function("tan", [](double a) { return std::tan(a); }),
    Function("sinh", [](double a) { return std::sinh(a); }),
    Function("cosh", [](double a) { return std::cosh(a); }),
    Function("tanh", [](double a) { return std::tanh(a); }),
    Function("inv", [](double a) { return 1.0 / a; }),
    Function("asin", [](double a) { return std::asin(a); }),
    Function("acos", [](double a) { return std::acos(a); }),
    Function("atan", [](double a) { return std::atan(a); }),
    Function("ln", [](double a) { return std::log(LogArgument(a)); }),
    Function("log10", [](double a) { return std::log10(LogArgument(a)); }),
    Function("f01", F01),
    Function("sgn", [](double a) { return a == 0.0 ? 0.0 : (a < 0.0 ? -1.0 : 1.0); }),
    Function("floor", [](double a) { return std::floor(a); }),
    Function("ceil", [](double a) { return std::ceil(a); }),
    Function("round", [](double a) { return std::floor(a + 0.5); }),
    Function("rand", Random),
    Binary("==", 50, false, [](double a, double b) { return Truth(std::fabs(a - b) < kTiny); }),
    Binary("!=", 50, false, [](double a, double b) { return Truth(std::fabs(a - b) >= kTiny); }),
    Binary("<", 50, false, [](double a, double b) { return Truth(a < b - kTiny); }),
    Binary("<=", 50, false, [](double a, double b) { return Truth(a <= b + kTiny); }),
    Binary(">", 50, false, [](double a, double b) { return Truth(b < a - kTiny); }),
    Binary(">=", 50, false, [](double a, double b) { return Truth(b <= a + kTiny); }),
    Binary("&&", 60, false, [](double a, double b) { return Truth(IsTrue(a) && IsTrue(b)); }),
    Binary("||", 60, false, [](double a, double b) { return Truth(IsTrue(a) || IsTrue(b)); }),
    Binary("^^", 60, false, [](double a, double b) { return Truth(IsTrue(a) != IsTrue(b)); }),
    // "?" only closes the condition; ":" is the conditional itself.
    {0, 100, false, "?", nullptr, nullptr, nullptr},
    {3, 100, false, ":", nullptr, nullptr, [](double a, double b, double c) { return IsTrue(a) ? b : c; }},
};

// The parser tries these before operators and variables, so a variable named "e" or "E" can't be
// reached from an expression.
const ZExpressionNamedConstant ZExpressionConstants[kExpressionConstantCount] = {
    {"pi", 3.141592653589793},
    {"e", 2.718281828459045},
    {"ln2", 0.6931471805599453},
    {"sqrt2", 1.4142135623730951},
};
