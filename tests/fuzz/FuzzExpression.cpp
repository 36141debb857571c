// Feeds arbitrary bytes, one character each, to the expression parser and
// evaluates what parses. Any outcome but a value (of any kind, NaN
// included) or a ZException is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ZException.h"
#include "dsp/expression/ZExpressionParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZExpressionVariables* const variables = [] {
    auto* set = new ZExpressionVariables;
    set->Add(ZString("x"), 0.25);
    set->Add(ZString("y1"), -2.0);
    return set;
  }();
  const std::u16string text(data, data + size);
  try {
    const auto tree = ZParseExpression(ZString(std::u16string_view(text)), *variables);
    volatile double sink = tree->Evaluate(*variables);
    (void)sink;
  } catch (const ZException&) {
  }
  return 0;
}
