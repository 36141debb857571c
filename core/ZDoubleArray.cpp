#include "core/ZDoubleArray.h"

#include <cstring>
#include <memory>

namespace {

// Ties and near-ties within this distance keep their order.
constexpr double kTieDistance = 1e-10;

// Merges the neighbouring runs [left, mid) and [mid, right) of `from` into
// the same range of `to`.
void MergeRuns(const double* from, double* to, int32_t left, int32_t mid, int32_t right) {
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
  // Each pass writes every element into the other buffer; the two swap roles.
  double* from = data_;
  double* to = scratch;
  for (int64_t width = 1; width < n; width *= 2) {
    for (int64_t left = 0; left < n; left += 2 * width) {
      const int64_t mid = left + width < n ? left + width : n;
      const int64_t right = left + 2 * width < n ? left + 2 * width : n;
      MergeRuns(from, to, static_cast<int32_t>(left), static_cast<int32_t>(mid), static_cast<int32_t>(right));
    }
    double* const written = to;
    to = from;
    from = written;
  }
  if (from != data_) std::memcpy(data_, from, static_cast<size_t>(n) * sizeof(double));
}
