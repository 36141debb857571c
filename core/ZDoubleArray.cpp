#include "core/ZDoubleArray.h"

#include <cstring>
#include <memory>

#include "core/ZMergeSort.h"

namespace {

// Ties and near-ties within this distance keep their order.
constexpr double kTieDistance = 1e-10;

// Merges the neighbouring runs [left, mid) and [mid, right) of `from` into
// the same range of `to`.
void MergeDoubleRuns(const double* from, double* to, int32_t left, int32_t mid, int32_t right) {
  int32_t i = left, j = mid, k = left;
  while (i < mid && j < right) to[k++] = from[i] - from[j] > kTieDistance ? from[j++] : from[i++];
  while (i < mid) to[k++] = from[i++];
  while (j < right) to[k++] = from[j++];
}

}  // namespace

void ZDoubleArray::Sort() {
  const int32_t n = count_;
  if (n < 2) return;
  double stackScratch[kStackScratch];
  std::unique_ptr<double[]> heapScratch;
  double* scratch = stackScratch;
  if (n > kStackScratch) {
    heapScratch.reset(new double[static_cast<size_t>(n)]);
    scratch = heapScratch.get();
  }
  const double* sorted = ZMergeSortPasses(data_, scratch, n, MergeDoubleRuns);
  if (sorted != data_) std::memcpy(data_, sorted, static_cast<size_t>(n) * sizeof(double));
}
