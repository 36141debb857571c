// Throughput of the vector primitives on sample arrays of 64 to 65536
// floats, in bytes per second of array traffic: the multiply-add reads
// three arrays and writes one (16 bytes per element), the sum reads one
// (4 bytes per element). Arrays are 32-byte aligned, as sample buffers are.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/vector/ZAlignedMemory.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorStats.h"

namespace {

// Three aligned arrays of n floats, released with the benchmark.
class Arrays {
 public:
  explicit Arrays(int32_t n)
      : a_(zvec::AllocateFloats(n)), b_(zvec::AllocateFloats(n)), d_(zvec::AllocateFloats(n)) {
    for (int32_t i = 0; i < n; ++i) {
      a_[i] = 0.001f * static_cast<float>(i % 97);
      b_[i] = 0.5f - 0.002f * static_cast<float>(i % 89);
    }
    zvec::Zero(d_, n);
  }
  ~Arrays() {
    zvec::FreeAligned(a_);
    zvec::FreeAligned(b_);
    zvec::FreeAligned(d_);
  }
  Arrays(const Arrays&) = delete;
  Arrays& operator=(const Arrays&) = delete;

  float* a_;
  float* b_;
  float* d_;
};

void AddProduct(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  Arrays arrays(n);
  for (auto _ : state) {
    zvec::AddProduct(arrays.a_, arrays.b_, arrays.d_, n);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * n * static_cast<int64_t>(4 * sizeof(float)));
}
BENCHMARK(AddProduct)->RangeMultiplier(4)->Range(64, 65536);

void Sum(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  Arrays arrays(n);
  for (auto _ : state) {
    float s = zvec::Sum(arrays.a_, n);
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(state.iterations() * n * static_cast<int64_t>(sizeof(float)));
}
BENCHMARK(Sum)->RangeMultiplier(4)->Range(64, 65536);

}  // namespace
