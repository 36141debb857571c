// The constant table that drives the expression language: operators,
// named functions and named constants.
//
// Records are searched in table order; the first whose name matches a
// token (ASCII case ignored) is taken, except that the prefix operators
// ("-", "!": arity 1, not functions) count only where an operand is
// expected. A smaller precedence binds tighter; equal precedences reduce,
// so every operator is left-associative. "True" is a magnitude of at least
// 1e-10; comparisons and logic give exactly 1 or 0.
#pragma once

#include <cstdint>

using ZUnaryEvaluator = double (*)(double a);
using ZBinaryEvaluator = double (*)(double a, double b);
using ZTernaryEvaluator = double (*)(double a, double b, double c);

struct ZExpressionOperator {
  int32_t arity;       // 0 to 3 operands
  int32_t precedence;  // smaller binds tighter
  bool isFunction;     // the name must be followed by "("
  const char* name;
  // Only the evaluator that matches the arity is set (none for "?").
  ZUnaryEvaluator unary;
  ZBinaryEvaluator binary;
  ZTernaryEvaluator ternary;
};

constexpr int32_t kExpressionOperatorCount = 44;
extern const ZExpressionOperator ZExpressionOperators[kExpressionOperatorCount];

struct ZExpressionNamedConstant {
  const char* name;
  double value;
};

// "pi", "e", "ln2", "sqrt2": recognised before the table.
constexpr int32_t kExpressionConstantCount = 4;
extern const ZExpressionNamedConstant ZExpressionConstants[kExpressionConstantCount];
