// Evaluation of parsed expressions, each beside the same formula written
// in C++: the trim module's per-sample formula (19 nodes) and the largest
// tree the parser accepts, a 256-node chain of additions. At 48 kHz one
// channel evaluates 48000 times a second, so 100 ns per evaluation is
// 4.8 ms of every second, 0.48 % of one core.
#include <benchmark/benchmark.h>

#include <string>

#include "dsp/expression/ZExpressionParser.h"

namespace {

const char* const kTrimNames[] = {"x", "x1", "x2", "x3", "x4", "y1", "y2", "y3", "y4", "p1", "p2", "SR", "N"};

struct TrimSet {
  TrimSet() {
    variables.ReserveValues(13);
    for (const char* name : kTrimNames) variables.Add(ZString(name), 0.0);
  }
  ZExpressionVariables variables;
};

// A changing input, so that nothing is folded away.
void Step(double* v) {
  v[0] = v[0] * 0.999 + 0.001;
  v[1] = v[0] * 0.5;
}

// Evaluates text against the trim layout with a changing input.
void EvaluateLoop(benchmark::State& state, const std::string& text) {
  TrimSet set;
  const auto tree = ZParseExpression(ZString(std::u16string(text.begin(), text.end())), set.variables);
  double* v = set.variables.Values();
  for (auto _ : state) {
    Step(v);
    benchmark::DoNotOptimize(tree->Evaluate(set.variables));
  }
}

void BM_ExpressionTrimFormula(benchmark::State& state) {
  EvaluateLoop(state, "0.3*x + 0.2*x1 - 0.3*x2 - 0.1*y1 + 0.4*y2");
}
BENCHMARK(BM_ExpressionTrimFormula);

void BM_ExpressionTrimFormulaInCpp(benchmark::State& state) {
  TrimSet set;
  double* v = set.variables.Values();
  for (auto _ : state) {
    Step(v);
    benchmark::DoNotOptimize(0.3 * v[0] + 0.2 * v[1] - 0.3 * v[2] - 0.1 * v[5] + 0.4 * v[6]);
  }
}
BENCHMARK(BM_ExpressionTrimFormulaInCpp);

// "-x" and 127 times "+1": 256 nodes, 128 levels deep.
void BM_ExpressionLargestChain(benchmark::State& state) {
  std::string text = "-x";
  for (int i = 0; i < 127; ++i) text += "+1";
  EvaluateLoop(state, text);
}
BENCHMARK(BM_ExpressionLargestChain);

void BM_ExpressionLargestChainInCpp(benchmark::State& state) {
  TrimSet set;
  double* v = set.variables.Values();
  for (auto _ : state) {
    Step(v);
    double sum = -v[0];
    for (int i = 0; i < 127; ++i) {
      benchmark::DoNotOptimize(sum);
      sum += 1.0;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ExpressionLargestChainInCpp);

void BM_ExpressionParseTrimFormula(benchmark::State& state) {
  TrimSet set;
  const ZString text("0.3*x + 0.2*x1 - 0.3*x2 - 0.1*y1 + 0.4*y2");
  for (auto _ : state) benchmark::DoNotOptimize(ZParseExpression(text, set.variables));
}
BENCHMARK(BM_ExpressionParseTrimFormula);

}  // namespace
