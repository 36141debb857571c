#include "graphics/ZBlitLoops.h"

#include <array>
#include <cstring>
#include <utility>

#include "graphics/ZBitmap.h"
#include "graphics/ZBlendRows.h"

namespace {

// The stack run through which a row is combined with a source row of the
// same bitmap row (1 KiB).
constexpr int32_t kOverlapRun = 256;

// One destination row from a source row that lies on the same row of the
// same bitmap: taken in runs copied aside first, from the right end when
// the destination lies right of the source, so that every source pixel is
// read before any write reaches it.
template <int32_t M>
void BlendOverlappingRow(uint32_t* to, const uint32_t* from, int32_t count, uint32_t alpha, bool fromRight) {
  uint32_t run[kOverlapRun];
  for (int32_t done = 0; done < count; done += kOverlapRun) {
    const int32_t n = count - done < kOverlapRun ? count - done : kOverlapRun;
    const int32_t at = fromRight ? count - done - n : done;
    std::memcpy(run, from + at, static_cast<size_t>(n) * 4);
    zblend::SourceRow<M>(to + at, run, n, alpha);
  }
}

template <int32_t M>
void BitBltInMode(ZBitmap& target, ZRect dst, const ZBitmap& source, ZPoint pos, ZColor carrier) {
  if (target.ClipBlit(dst, source, pos.x, pos.y)) return;
  uint32_t* pixels = target.Pixels();
  const uint32_t* from = source.Pixels();
  if (pixels == nullptr || from == nullptr) return;
  const uint32_t alpha = carrier.Alpha();
  const int64_t toStride = target.Width();
  const int64_t fromStride = source.Width();
  const int32_t count = dst.right - dst.left + 1;
  const int32_t rows = dst.bottom - dst.top + 1;
  const bool same = &source == &target;
  // Within one bitmap, rows are taken bottom first when the destination
  // lies below the source, so that no row is written before it is read.
  const bool upward = same && dst.top > pos.y;
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t row = upward ? rows - 1 - i : i;
    uint32_t* to = pixels + dst.left + (dst.top + row) * toStride;
    const uint32_t* sourceRow = from + pos.x + (pos.y + row) * fromStride;
    if (same && dst.top == pos.y) {
      BlendOverlappingRow<M>(to, sourceRow, count, alpha, dst.left > pos.x);
    } else {
      zblend::SourceRow<M>(to, sourceRow, count, alpha);
    }
  }
}

// The tile is usable when it is at least one pixel and lies inside the
// pattern.
bool TileInside(const ZBitmap& pattern, const ZRect& tile) {
  return tile.left >= 0 && tile.top >= 0 && tile.left <= tile.right && tile.top <= tile.bottom &&
         tile.right < pattern.Width() && tile.bottom < pattern.Height();
}

template <int32_t M>
void PatBltInMode(ZBitmap& target, ZRect dst, const ZBitmap& pattern, ZRect tile, ZColor carrier, ZPoint anchor) {
  if (target.ClipRect(dst) || !TileInside(pattern, tile)) return;
  uint32_t* pixels = target.Pixels();
  const uint32_t* tilePixels = pattern.Pixels();
  if (pixels == nullptr || tilePixels == nullptr) return;
  const uint32_t alpha = carrier.Alpha();
  const int32_t tileWidth = tile.right - tile.left + 1;
  const int32_t tileHeight = tile.bottom - tile.top + 1;
  // Clipping moves the corner right and down only, so both offsets are
  // whole and not negative; 64 bits hold any pair of corners.
  const int32_t u0 = tile.left + static_cast<int32_t>((int64_t{dst.left} - anchor.x) % tileWidth);
  int32_t v = tile.top + static_cast<int32_t>((int64_t{dst.top} - anchor.y) % tileHeight);
  const int64_t toStride = target.Width();
  const int64_t patternStride = pattern.Width();
  const int32_t count = dst.right - dst.left + 1;
  for (int32_t y = dst.top; y <= dst.bottom; ++y) {
    uint32_t* to = pixels + dst.left + y * toStride;
    const uint32_t* tileRow = tilePixels + v * patternStride;
    // Runs from the current tile column to the tile's right edge.
    int32_t u = u0;
    for (int32_t x = 0; x < count;) {
      const int32_t run = count - x < tile.right + 1 - u ? count - x : tile.right + 1 - u;
      zblend::SourceRow<M>(to + x, tileRow + u, run, alpha);
      x += run;
      u = tile.left;
    }
    v = v == tile.bottom ? tile.top : v + 1;
  }
}

template <size_t... I>
constexpr std::array<ZBitBltLoop, kDrawModeCount> BitBltTable(std::index_sequence<I...>) {
  return {nullptr, (I + 1 == kDrawCopy ? nullptr : BitBltInMode<static_cast<int32_t>(I + 1)>)...};
}

template <size_t... I>
constexpr std::array<ZPatBltLoop, kDrawModeCount> PatBltTable(std::index_sequence<I...>) {
  return {nullptr, PatBltInMode<static_cast<int32_t>(I + 1)>...};
}

constexpr auto kBitBltLoops = BitBltTable(std::make_index_sequence<kDrawModeCount - 1>());
constexpr auto kPatBltLoops = PatBltTable(std::make_index_sequence<kDrawModeCount - 1>());

}  // namespace

ZBitBltLoop BitBltLoopOf(int32_t mode) { return IsDrawingMode(mode) ? kBitBltLoops[mode] : nullptr; }
ZPatBltLoop PatBltLoopOf(int32_t mode) { return IsDrawingMode(mode) ? kPatBltLoops[mode] : nullptr; }
