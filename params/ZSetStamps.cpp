#include "params/ZSetStamps.h"

#include <atomic>

namespace {

std::atomic<uint64_t> gSetStamps{1};

}  // namespace

// Relaxed: the stamps order the sets by the counter's own order, which is
// all a comparison of two stamps needs; the words they go with carry their
// own release and acquire.
uint64_t ZTakeSetStamp() { return gSetStamps.fetch_add(1, std::memory_order_relaxed); }
