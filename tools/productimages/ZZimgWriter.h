// Writes the framework's ZIMG container (the reader: graphics/ZImageZimg.cpp).
// Header: nine little-endian int32: "ZIMG", width, height, period (the
// frame height), type, colour size, alpha size, two reserved words (-1).
//   type 0  the pixels as stored in memory (blue, green, red, alpha),
//           zlib at its best compression; colour size: those bytes
//   type 2  the colour as a baseline JPEG, then the alpha plane as zlib:
//           the first frame's alpha as is, every later frame's as its
//           difference from the first minus 128 (the reader adds them
//           back), which turns a knob's unchanging outline into zeros
// Deterministic: the same pixels give the same bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/ZBitmap.h"

namespace productart {

using Bytes = std::vector<uint8_t>;

Bytes WriteZimgPixels(const ZBitmap& picture, int32_t frameHeight);
Bytes WriteZimgJpegWithAlpha(const ZBitmap& picture, int32_t frameHeight, int32_t quality);

}  // namespace productart
