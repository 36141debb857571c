#include "dsp/expression/ZExpressionParser.h"

#include "core/ZArray.h"
#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZStringArray.h"
#include "dsp/expression/ZExpressionOperators.h"

namespace {

// Above every precedence: the end of a subexpression reduces everything.
constexpr int32_t kEndPrecedence = 65535;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
// An operator token takes characters up to one of these (not taken).
bool EndsOperatorToken(char16_t c) {
  return IsLetter(c) || IsDigit(c) || c == u'!' || c == u'(' || c == u'-' || c == u',';
}
bool SameName(const ZString& token, const char* name) { return ZCompareTextNoCase(token, ZString(name)) == 0; }

[[noreturn]] void Fail(const char* pattern, const ZString& text) {
  throw ZException::FromFormatter(ZString(), ZFormatter(ZString(pattern)).AddString(text), kErrorGeneral);
}

// Operator-precedence parsing with two stacks per subexpression; one
// recursion per "(" and per function argument.
class Parser {
 public:
  Parser(const ZString& text, const ZExpressionVariables& variables)
      : text_(text), variables_(variables), length_(text.Length()) {}

  std::unique_ptr<ZExpressionNode> ParseAll() {
    bool closed = false;
    std::unique_ptr<ZExpressionNode> root = ParseSubexpression(0, closed);
    // Only the end of the text may end the whole expression.
    if (closed) Fail("Expression '{0}' terminated before ending.", text_);
    return root;
  }

 private:
  struct Subexpression {
    ZPointerArray<ZExpressionNode> operands;
    ZPointerArray<ZExpressionOperation> operators;
    // The operand count when each operator was pushed.
    ZArray<int32_t> operandsAtPush;
    // True after an operator token, false after an operand.
    bool expectOperand = false;
  };

  char16_t At(int32_t i) const { return text_.At(i); }

  // Parses from the position up to a ")" or "," (taken) or the end of the
  // text; closed tells which.
  std::unique_ptr<ZExpressionNode> ParseSubexpression(int32_t depth, bool& closed) {
    if (depth > kMaxExpressionNesting) Fail("Expression '{0}' is too complex.", text_);
    Subexpression s;
    closed = false;
    while (position_ < length_) {
      const char16_t c = At(position_);
      if (c == u'(') {
        ++position_;
        bool inner = false;
        PushOperand(s, ParseSubexpression(depth + 1, inner));
      } else if (c == u')' || c == u',') {
        ++position_;
        closed = true;
        break;
      } else if (IsDigit(c) ||
                 (c == u'-' && s.expectOperand && position_ + 1 < length_ && IsDigit(At(position_ + 1)))) {
        PushOperand(s, ReadNumber());
      } else {
        ReadToken(s, depth);
      }
    }
    ReduceOperators(s, true, kEndPrecedence);
    if (s.operands.Count() == 0) Fail("Expression '{0}' is empty.", text_);
    if (s.operands.Count() > 1) Fail("Expression '{0}' could not be completely parsed.", text_);
    std::unique_ptr<ZExpressionNode> root(s.operands[0]);
    s.operands.Truncate(0, true);
    return root;
  }

  // Digits and "." greedily, after a "-" that belongs to the number; an
  // exponent marker must be followed by its sign and digits.
  std::unique_ptr<ZExpressionNode> ReadNumber() {
    const int32_t start = position_;
    if (At(position_) == u'-') ++position_;
    while (position_ < length_ && (IsDigit(At(position_)) || At(position_) == u'.')) ++position_;
    if (position_ < length_ && (At(position_) == u'e' || At(position_) == u'E')) {
      if (position_ + 1 >= length_ || (At(position_ + 1) != u'+' && At(position_ + 1) != u'-'))
        throw ZException(ZString("Invalid floating point number."));
      position_ += 2;
      while (position_ < length_ && IsDigit(At(position_))) ++position_;
    }
    return NewConstant(text_.Mid(start, position_ - start).ToDouble());
  }

  // A name (a letter, then letters and digits) or an operator token (any
  // other character, then characters up to EndsOperatorToken): a constant,
  // a table record, a variable, or else the value 0.
  void ReadToken(Subexpression& s, int32_t depth) {
    const bool isName = IsLetter(At(position_));
    const int32_t start = position_++;
    if (isName) {
      while (position_ < length_ && (IsLetter(At(position_)) || IsDigit(At(position_)))) ++position_;
    } else {
      while (position_ < length_ && !EndsOperatorToken(At(position_))) ++position_;
    }
    const ZString token = text_.Mid(start, position_ - start);
    if (isName) {
      for (const ZExpressionNamedConstant& constant : ZExpressionConstants) {
        if (SameName(token, constant.name)) {
          PushOperand(s, NewConstant(constant.value));
          return;
        }
      }
    }
    if (const ZExpressionOperator* record = FindOperator(token, s.expectOperand || s.operands.Count() == 0)) {
      ApplyOperator(s, *record, depth);
      return;
    }
    const int32_t index = variables_.Find(token);
    if (index >= 0) {
      CountNode();
      PushOperand(s, std::make_unique<ZExpressionVariable>(index));
    } else {
      PushOperand(s, NewConstant(0.0));
    }
  }

  // The first record of that name; the prefix operators only where an
  // operand is expected.
  static const ZExpressionOperator* FindOperator(const ZString& token, bool prefixAllowed) {
    for (const ZExpressionOperator& record : ZExpressionOperators) {
      if (record.arity == 1 && !record.isFunction && !prefixAllowed) continue;
      if (SameName(token, record.name)) return &record;
    }
    return nullptr;
  }

  void ApplyOperator(Subexpression& s, const ZExpressionOperator& record, int32_t depth) {
    ReduceOperators(s, false, record.precedence);
    if (record.arity > 0) {
      CountNode();
      std::unique_ptr<ZExpressionOperation> node(ZExpressionOperation::Make(record));
      s.operandsAtPush.Add(s.operands.Count());
      s.operators.Add(node.get());
      node.release();
    }
    if (!record.isFunction) {
      s.expectOperand = true;
      return;
    }
    if (position_ >= length_ || At(position_) != u'(') Fail("Invalid function in '{0}'.", text_);
    ++position_;
    for (int32_t k = 0; k < record.arity; ++k) {
      bool closed = false;
      PushOperand(s, ParseSubexpression(depth + 1, closed));
    }
  }

  // Reduces the operators on top of the stack that bind at least as tightly
  // as `precedence` into operand nodes. A prefix operator still waiting for
  // its operand stays while pushing; at the end of a subexpression, or for
  // an infix operator, missing operands are an error.
  void ReduceOperators(Subexpression& s, bool ending, int32_t precedence) {
    while (s.operators.Count() > 0) {
      const int32_t top = s.operators.Count() - 1;
      ZExpressionOperation* const node = s.operators[top];
      const ZExpressionOperator& record = node->Operator();
      if (precedence < record.precedence) return;
      // A prefix operator takes only an operand that came after it: in
      // 1+-sin(x) the "-" negates the sine, not the 1.
      const bool prefix = record.arity == 1 && !record.isFunction;
      const int32_t available = prefix ? s.operands.Count() - s.operandsAtPush[top] : s.operands.Count();
      if (available < record.arity) {
        if (!ending && record.arity < 2) return;
        throw ZException::FromFormatter(ZString(),
                                        ZFormatter(ZString("Not enough arguments for '{0}' in '{1}'."))
                                            .AddString(ZString(record.name))
                                            .AddString(text_),
                                        kErrorGeneral);
      }
      const int32_t first = s.operands.Count() - record.arity;
      for (int32_t k = 0; k < record.arity; ++k) node->SetOperand(k, s.operands[first + k]);
      s.operands.Truncate(first, true);
      std::unique_ptr<ZExpressionNode> made(node);
      s.operators.Truncate(top, true);
      s.operandsAtPush.SetCount(top);
      PushOperand(s, std::move(made));
    }
  }

  void PushOperand(Subexpression& s, std::unique_ptr<ZExpressionNode> node) {
    s.operands.Add(node.get());
    node.release();
    s.expectOperand = false;
  }

  std::unique_ptr<ZExpressionNode> NewConstant(double value) {
    CountNode();
    return std::make_unique<ZExpressionConstant>(value);
  }

  void CountNode() {
    if (++nodes_ > kMaxExpressionNodes) Fail("Expression '{0}' is too complex.", text_);
  }

  const ZString& text_;
  const ZExpressionVariables& variables_;
  const int32_t length_;
  int32_t position_ = 0;
  int32_t nodes_ = 0;
};

}  // namespace

std::unique_ptr<ZExpressionNode> ZParseExpression(ZString text, const ZExpressionVariables& variables) {
  text.RemoveWhitespace();
  if (text.Length() > kMaxExpressionLength) throw ZException(ZString("Expression is too long."));
  return Parser(text, variables).ParseAll();
}
