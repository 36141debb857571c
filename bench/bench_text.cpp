// Cost of copying texts and of building a long text by appending.
//
// A short text copies its characters inline without touching the heap; a
// long text copies as one atomic count increment; appending to a private
// heap text reallocates only when the length crosses a power of two.
#include <benchmark/benchmark.h>

#include <string>

#include "core/ZString.h"

namespace {

void CopyShortInlineText(benchmark::State& state) {
  const ZString source(std::u16string(24, u's'));
  for (auto _ : state) {
    ZString copy(source);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(CopyShortInlineText);

void CopyLongSharedText(benchmark::State& state) {
  const ZString source(std::u16string(1000, u'l'));
  for (auto _ : state) {
    ZString copy(source);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(CopyLongSharedText);

// Appending 8-character pieces (UTF-16 and literal) until the text holds
// range(0) pieces.
void AppendShortPieces(benchmark::State& state) {
  const ZString wide(u"abcdefgh");
  const ZString literal("ijklmnop");
  const int64_t pieces = state.range(0);
  for (auto _ : state) {
    ZString text;
    for (int64_t i = 0; i < pieces; ++i) text.Append((i & 1) ? literal : wide);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * pieces);
}
BENCHMARK(AppendShortPieces)->Arg(16)->Arg(256)->Arg(4096);

}  // namespace
