/*
 * Evaluates an expression tree by recursion, each operation node passing its operands' values to
 * the evaluator in its operator record, and frees a tree from its root down.
 */
#include "dsp/expression/ZExpressionNode.h"

#include <cassert>

#include "dsp/expression/ZExpressionOperators.h"

double ZExpressionVariable::Evaluate(const ZExpressionVariables& variables) const {
  // A set of another layout would be read out of bounds.
  assert(index_ < variables.ValueCount());
  return variables.Value(index_);
}

ZExpressionOperation* ZExpressionOperation::Make(const ZExpressionOperator& record) {
  switch (record.arity) {
    case 1:
      return new ZExpressionUnary(record);
    case 2:
      return new ZExpressionBinary(record);
    default:
      return new ZExpressionTernary(record);
  }
}

ZExpressionOperation::~ZExpressionOperation() {
  // Slots not yet filled are null, which delete ignores, so a node can be destroyed before it has
  // all its operands.
  for (ZExpressionNode* operand : operands_) delete operand;
}

double ZExpressionUnary::Evaluate(const ZExpressionVariables& variables) const {
  return operator_->unary(operands_[0]->Evaluate(variables));
}

double ZExpressionBinary::Evaluate(const ZExpressionVariables& variables) const {
  // The locals fix the order: C++ leaves the order of call arguments unspecified, so nesting these
  // calls could change which operand draws from "rand" first.
  const double b = operands_[1]->Evaluate(variables);
  const double a = operands_[0]->Evaluate(variables);
  return operator_->binary(a, b);
}

double ZExpressionTernary::Evaluate(const ZExpressionVariables& variables) const {
  const double c = operands_[2]->Evaluate(variables);
  const double b = operands_[1]->Evaluate(variables);
  const double a = operands_[0]->Evaluate(variables);
  return operator_->ternary(a, b, c);
}
