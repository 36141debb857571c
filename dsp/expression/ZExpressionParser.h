// Parsing of expression texts into node trees.
//
// The language: numbers (1, 2.5, 1e+3; no leading "." and an exponent
// needs its sign), the constants pi, e, ln2 and sqrt2, the caller's
// variables, prefix "-" and "!", the infix operators and 25 functions of
// the operator table, and the conditional c ? a : b. Names ignore case; an
// unknown name is 0. A missing ")" at the end is accepted ("(1+2" is 3).
//
// Every failure raises ZException (code 0) and leaves nothing behind; the
// messages quote the text without its whitespace as {0}:
//   "Invalid floating point number."
//   "Invalid function in '{0}'."
//   "Not enough arguments for '{op}' in '{0}'."
//   "Expression '{0}' is empty."
//   "Expression '{0}' could not be completely parsed."
//   "Expression '{0}' terminated before ending."
// Texts come from presets and states, so the parser bounds what it takes:
//   more than kMaxExpressionLength characters      "Expression is too long."
//   more than kMaxExpressionNesting nested
//   subexpressions (parentheses and function
//   arguments), or more than kMaxExpressionNodes    "Expression '{0}' is too complex."
// which bounds the recursion of parsing, evaluation and deletion.
//
// User-interface thread (or wherever a module switches its formula on):
// allocates every node.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ZString.h"
#include "dsp/expression/ZExpressionNode.h"
#include "dsp/expression/ZExpressionVariables.h"

constexpr int32_t kMaxExpressionLength = 1024;
constexpr int32_t kMaxExpressionNesting = 64;
constexpr int32_t kMaxExpressionNodes = 256;

// Removes every character of code 32 or below from text and parses it
// against the names of variables; returns the root of the tree.
std::unique_ptr<ZExpressionNode> ZParseExpression(ZString text, const ZExpressionVariables& variables);
