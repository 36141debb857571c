// The pieces in which the document loaders read a stream of unknown length
// (the ZBX reader its stored bytes, the loader the inflated form).
//
//   zsettings::kPieceBytes   bytes asked for in one read
#pragma once

#include <cstdint>

namespace zsettings {

constexpr int64_t kPieceBytes = 65536;

}  // namespace zsettings
