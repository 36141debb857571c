// The half-size reduction of 32-bit pictures, row pair by row pair, and a
// ZIMG loader that reduces while it inflates: a picture drawn only at half
// its size never holds its full pixels, not even for a moment (an editor's
// 2x art opened at 1x claims and touches a quarter of the memory).
#pragma once

#include <cstdint>

class ZBitmap;
class ZStream;

namespace zbitmap {

// One output row of `width` pixels from two source rows of 2 * width: each
// pixel the alpha-weighted mean of its 2 x 2 block, as ZBitmap::HalveFrom.
void HalveRowPair(const uint32_t* upper, const uint32_t* lower, uint32_t* out, int32_t width);

// The ZIMG picture at the source's position halved into target, equal to
// LoadZIMG followed by HalveFrom. False, with target untouched and the
// source read past the header, for a picture this cannot reduce on the
// way (not zlib pixels, or a side that is odd or below 2). Raises what
// LoadZIMG raises for the same bytes, leaving target empty.
bool LoadZimgHalved(ZBitmap& target, ZStream& source);

}  // namespace zbitmap
