// How the resource libraries open their coders.
//
//   zsettings::kBestQuality   the quality the coders open with: their
//                             strongest level (zlib level 9, bzip2's
//                             largest blocks)
#pragma once

#include <cstdint>

namespace zsettings {

constexpr int32_t kBestQuality = 100;

}  // namespace zsettings
