// Borrow and give back one scratch buffer, as a processing call does, once
// the pool is warm. The threaded variant shows the cost of one list shared
// between threads.
#include <benchmark/benchmark.h>

#include "system/ZScratchBufferPool.h"

namespace {

void BorrowAndReturn(benchmark::State& state) {
  const auto bytes = static_cast<int32_t>(state.range(0));
  ZScratchBuffer* warm = ZScratchBufferPool::Acquire(bytes);
  ZScratchBufferPool::Release(warm);
  for (auto _ : state) {
    ZScratchBuffer* b = ZScratchBufferPool::Acquire(bytes);
    benchmark::DoNotOptimize(b->data);
    ZScratchBufferPool::Release(b);
  }
}

// Small class (256 bytes), largest class, and a large buffer (exact size).
BENCHMARK(BorrowAndReturn)->Arg(256)->Arg(65536)->Arg(100000);
// Eight threads sharing the small class's list.
BENCHMARK(BorrowAndReturn)->Arg(256)->Threads(8);

void ScopedBorrow(benchmark::State& state) {
  const auto bytes = static_cast<int32_t>(state.range(0));
  { ZScopedScratchBuffer warm(bytes); }
  for (auto _ : state) {
    ZScopedScratchBuffer b(bytes);
    benchmark::DoNotOptimize(b.Data());
  }
}
BENCHMARK(ScopedBorrow)->Arg(1024)->Arg(200000);

}  // namespace
