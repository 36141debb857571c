// The nodes of a parsed expression tree.
//
// A tree is immutable once parsed and holds no pointer into a variable
// set, only indices: any number of threads may evaluate one tree at once,
// each with its own set of the layout the tree was parsed against.
//
// Evaluate never fails, allocates nothing and takes no lock: one virtual
// call per node and one call of the operator's evaluator. Every operand is
// evaluated (no short circuit), the last first: a binary node evaluates its
// second operand before its first, a conditional its third, second, first;
// only "rand" makes the order observable. Parsing bounds a tree to 256
// nodes, so the cost and the recursion depth of Evaluate are bounded too.
#pragma once

#include <cstdint>

#include "dsp/expression/ZExpressionVariables.h"

struct ZExpressionOperator;

class ZExpressionNode {
 public:
  ZExpressionNode() = default;
  ZExpressionNode(const ZExpressionNode&) = delete;
  ZExpressionNode& operator=(const ZExpressionNode&) = delete;
  virtual ~ZExpressionNode() = default;

  virtual double Evaluate(const ZExpressionVariables& variables) const = 0;
};

// A number, a named constant or an unknown name (0).
class ZExpressionConstant final : public ZExpressionNode {
 public:
  explicit ZExpressionConstant(double value) : value_(value) {}
  double Evaluate(const ZExpressionVariables&) const override { return value_; }

 private:
  double value_;
};

// The value the given set holds at the index at the time of evaluation.
class ZExpressionVariable final : public ZExpressionNode {
 public:
  explicit ZExpressionVariable(int32_t index) : index_(index) {}
  double Evaluate(const ZExpressionVariables& variables) const override;
  int32_t Index() const { return index_; }

 private:
  int32_t index_;
};

// An operator or function node: its table record and one to three owned
// operands in source order, deleted first to third. The parser makes the
// node before its operands are known and hands them over with SetOperand.
class ZExpressionOperation : public ZExpressionNode {
 public:
  // A node of the record's arity (1 to 3).
  static ZExpressionOperation* Make(const ZExpressionOperator& record);
  ~ZExpressionOperation() override;

  const ZExpressionOperator& Operator() const { return *operator_; }
  // Takes ownership of node as operand index (0 first).
  void SetOperand(int32_t index, ZExpressionNode* node) { operands_[index] = node; }

 protected:
  explicit ZExpressionOperation(const ZExpressionOperator& record) : operator_(&record) {}

  const ZExpressionOperator* operator_;
  ZExpressionNode* operands_[3] = {nullptr, nullptr, nullptr};
};

class ZExpressionUnary final : public ZExpressionOperation {
 public:
  explicit ZExpressionUnary(const ZExpressionOperator& record) : ZExpressionOperation(record) {}
  double Evaluate(const ZExpressionVariables& variables) const override;
};

class ZExpressionBinary final : public ZExpressionOperation {
 public:
  explicit ZExpressionBinary(const ZExpressionOperator& record) : ZExpressionOperation(record) {}
  double Evaluate(const ZExpressionVariables& variables) const override;
};

class ZExpressionTernary final : public ZExpressionOperation {
 public:
  explicit ZExpressionTernary(const ZExpressionOperator& record) : ZExpressionOperation(record) {}
  double Evaluate(const ZExpressionVariables& variables) const override;
};
