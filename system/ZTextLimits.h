// The size limit of the framework's texts, for the code that makes texts
// from data of its own and refuses what could not become one.
//
//   zsystem::kMaxTextLength   the most characters a text holds: a heap text
//                             of n characters needs a power-of-two block of
//                             2n+10 bytes held in 32 bits, so 2^30 bytes is
//                             the largest block there is
#pragma once

#include <cstdint>

namespace zsystem {

constexpr int64_t kMaxTextLength = ((int64_t{1} << 30) - 10) / 2;

}  // namespace zsystem
