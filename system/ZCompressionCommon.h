// What the compressed streams (zlib and bzip2) share.
//
//   zcompression::kMaxPiece                  the coders count in 32 bits:
//                                            larger requests go through in
//                                            pieces of at most this many
//                                            bytes
//   zcompression::RaiseInvalidContent(code)  the failure of a compressed
//                                            source that does not decode
#pragma once

#include <cstdint>

#include "core/ZException.h"
#include "core/ZString.h"

namespace zcompression {

constexpr int64_t kMaxPiece = int64_t{1} << 30;

[[noreturn]] inline void RaiseInvalidContent(int32_t code) {
  throw ZException(ZString("Source compressed stream has invalid content."), code);
}

}  // namespace zcompression
