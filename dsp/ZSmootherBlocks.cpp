// The FFT path of the padded smoothing, by overlap-save.
//
// One transform over the whole padded array needs a size of at least
// n + 2k rounded up to a power of two, which for the display's 1024 points
// and k = 64 is 2048: most of that transform is spent on zeros. Blocks of a
// smaller size S each give S - 2k finished values (the first 2k values of
// a block's circular convolution wrap and are dropped, the rest equal the
// direct sum), so several small transforms can cost less than one large
// one. The size is chosen by a cost model; when one block of the whole
// size is cheapest the result is exactly the single-transform one. For a
// power-of-two length the same model may choose the circular transform
// with mended ends instead (ZSmootherEnds.cpp).
#include <cstdint>
#include <cstring>

#include "dsp/ZSmoother.h"

namespace {

// Cost of one block of size S in the model: S log2 S for the transform
// pair, plus a term per value for the packing copies, the spectrum
// multiply and the block copies in and out.
constexpr int32_t kBlockCostPerValue = 4;
// Cost of mending both ends per k² in the same units.
constexpr int32_t kMendCostPerTap = 1;

int64_t SmootherBlockCost(int32_t size, int32_t blocks) {
  int32_t order = 0;
  while ((int32_t{1} << order) < size) ++order;
  return int64_t{blocks} * size * (order + kBlockCostPerValue);
}

}  // namespace

int32_t ZSmoother::BlockFFTSize(int32_t n) const {
  const int32_t k = halfWidth_;
  int32_t whole = 1;
  while (whole < n + 2 * k) whole *= 2;
  // Smallest size considered: one that finishes at least 2k + 1 values.
  int32_t size = 1;
  while (size < 4 * k + 1) size *= 2;
  int32_t best = whole;
  int64_t bestCost = SmootherBlockCost(whole, 1);
  for (; size < whole; size *= 2) {
    const int32_t step = size - 2 * k;
    const int64_t cost = SmootherBlockCost(size, (n + step - 1) / step);
    if (cost < bestCost) {
      best = size;
      bestCost = cost;
    }
  }
  return best;
}

void ZSmoother::SmoothByBlocks(float* dst, const float* src, int32_t n) {
  const int32_t k = halfWidth_;
  const int32_t size = BlockFFTSize(n);
  const int32_t step = size - 2 * k;
  const int32_t blocks = (n + step - 1) / step;
  if (EndsMendable(n) &&
      int64_t{k} * k * kMendCostPerTap + SmootherBlockCost(n, 1) < SmootherBlockCost(size, blocks)) {
    SmoothCircularMendingEnds(dst, src, n);
    return;
  }
  PrepareKernelSpectrum(size);
  if (blocks == 1) {
    GrowWork(size);
    ExtendWithEnds(src, n, size, 0);
    ConvolveFFT(dst, n, size);
    return;
  }
  // work = one block, then the padded array (its tail repeats the end value
  // up to the last block's reach; those values only touch dropped outputs).
  const int32_t padded = blocks * step + 2 * k;
  GrowWork(size + padded);
  ExtendWithEnds(src, n, padded, size);
  for (int32_t b = 0; b < blocks; ++b) {
    std::memcpy(work_, work_ + size + b * step, sizeof(float) * static_cast<size_t>(size));
    ConvolveBlock(work_, size);
    const int32_t count = b + 1 < blocks ? step : n - b * step;
    std::memcpy(dst + b * step, work_ + 2 * k, sizeof(float) * static_cast<size_t>(count));
  }
}
