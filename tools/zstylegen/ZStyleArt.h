// The built-in style's pictures, drawn from a few flat shapes: the element
// images the style sheet names, the standard icon masks and the cursors.
// Every picture is a pure function of its name or number, so each build
// makes the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zstyleart {

// A mask or a picture in the forms the style library stores: the mask
// stream ("MASK", width, height, two zeros, coverage rows from the top) and
// a 32-bit TGA, top row first.
using Bytes = std::vector<uint8_t>;

// The element image or message bitmap of a resource id (a TGA, or a mask
// for the control check boxes); raises std::runtime_error for an unknown id.
Bytes ResourceImage(const std::string& id);

// Icon `index` (0 to 137) as a mask stream, side x side pixels.
Bytes IconMask(int32_t index, int32_t side);

inline constexpr int32_t kCursorCount = 16;
inline constexpr int32_t kCursorSide = 64;
struct HotSpot {
  int32_t x;
  int32_t y;
};
inline constexpr HotSpot kCursorHotSpots[kCursorCount] = {
    {1, 1},   {14, 22}, {25, 22}, {13, 19}, {19, 1}, {25, 18}, {8, 0}, {14, 5},
    {10, 0},  {35, 33}, {30, 18}, {30, 23}, {36, 16}, {10, 0}, {1, 1}, {1, 1}};
// Cursor `index` as a 64 x 64 TGA; 14 and 15 are the same picture.
Bytes CursorImage(int32_t index);

// zlib at level 9.
Bytes Deflate(const Bytes& bytes);

}  // namespace zstyleart
