// The bound of the channel pointer arrays the modular host keeps on the
// stack for one piece of a block.
//
//   zmodular::kMaxPointers   the largest channel pointer array a piece of a
//                            long block re-points: 64 lanes of up to 8
//                            channels
//
// Plain constexpr, not inline: each including file keeps a constant of its
// own, so the road's code is the same as with a file-local constant.
#pragma once

#include <cstdint>

namespace zmodular {

constexpr int32_t kMaxPointers = 64 * 8;

}  // namespace zmodular
