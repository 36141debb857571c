// Masks and text into masks, and the quarter turns of vertical captions.
#include <algorithm>
#include <cstring>
#include <new>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZFont.h"
#include "graphics/ZStringTextSource.h"
#include "graphics/ZTextLayout.h"
#include "graphics/ZVerticalTextMask.h"

namespace {

constexpr uint8_t kCaptionFlags = ZTextLayout::kSingleLine | ZTextLayout::kMiddle | ZTextLayout::kCentre;

// The factor is a coverage plus 1, from 1 to 256, so full coverage passes s unchanged. With
// coverage 128, s = 200 adds (129 * 200) >> 8 = 100, and the sum stops at 255.
inline uint8_t AddGlyphCoverage(uint8_t d, uint32_t factor, uint8_t s) {
  const uint32_t sum = d + ((factor * s) >> 8);
  return static_cast<uint8_t>(sum < 255 ? sum : 255);
}

}  // namespace

// Keeps its own copy of the list, and a count of 0 or less just removes the old one. AddMask
// relies on the runs being in rising row order, with inclusive columns inside the mask. The old
// list is freed before the copy, so runs must not point into it.
void ZAlphaMask::AttachRowRuns(const RowRun* runs, int32_t count) {
  ::operator delete(runs_, std::align_val_t{32});
  // Cleared before the new allocation, so that a throw there leaves the mask with no runs instead
  // of a freed pointer.
  runs_ = nullptr;
  runCount_ = 0;
  if (count <= 0) return;
  runs_ = static_cast<RowRun*>(::operator new(sizeof(RowRun) * static_cast<size_t>(count), std::align_val_t{32}));
  std::memcpy(runs_, runs, sizeof(RowRun) * static_cast<size_t>(count));
  runCount_ = count;
}

void ZAlphaMask::AddMask(ZRect r, const ZAlphaMask& source, int32_t sourceX, int32_t sourceY, uint8_t coverage,
                         bool invert) {
  if (r.IsEmpty() || !coverage_ || !source.coverage_) return;
  const ZRect& clip = GetClip();
  // Whatever is cut from the left or top moves the source start by the same amount, which keeps
  // the two aligned: r.left = -3 against a clip at 0 turns sourceX 0 into 3.
  if (r.left < clip.left) {
    sourceX += clip.left - r.left;
    r.left = clip.left;
  }
  if (r.top < clip.top) {
    sourceY += clip.top - r.top;
    r.top = clip.top;
  }
  // Tested after the clip step, which may already have brought a negative start up to 0 or more.
  // What remains negative has no source pixels, so the target start moves in instead.
  if (sourceX < 0) {
    r.left -= sourceX;
    sourceX = 0;
  }
  if (sourceY < 0) {
    r.top -= sourceY;
    sourceY = 0;
  }
  r.right = std::min(r.right, clip.right);
  r.bottom = std::min(r.bottom, clip.bottom);
  // Edges are inclusive, hence the - 1: a source 10 wide read from column 3 has seven columns
  // left, so r.left = 0 gives r.right = 6.
  if (int64_t{r.right} - r.left >= int64_t{source.Width()} - sourceX) r.right = r.left + source.Width() - sourceX - 1;
  if (int64_t{r.bottom} - r.top >= int64_t{source.Height()} - sourceY) r.bottom = r.top + source.Height() - sourceY - 1;
  if (r.IsEmpty()) return;

  const uint32_t factor = uint32_t{coverage} + 1;
  const int32_t sourceRight = sourceX + (r.right - r.left);
  const int32_t sourceBottom = sourceY + (r.bottom - r.top);
  const int32_t stride = Width();
  const int32_t sourceStride = source.Width();
  // Inverting has to visit each pixel, because the zero coverage that runs may skip becomes 255.
  if (invert || !source.runs_) {
    for (int32_t y = r.top; y <= r.bottom; ++y) {
      uint8_t* d = coverage_ + static_cast<int64_t>(y) * stride + r.left;
      const uint8_t* s = source.coverage_ + static_cast<int64_t>(sourceY + y - r.top) * sourceStride + sourceX;
      for (int32_t x = 0; x <= r.right - r.left; ++x) d[x] = AddGlyphCoverage(d[x], factor, invert ? 255 - s[x] : s[x]);
    }
  } else {
    int32_t i = 0;
    while (i < source.runCount_ && source.runs_[i].row < sourceY) ++i;
    for (; i < source.runCount_ && source.runs_[i].row <= sourceBottom; ++i) {
      const RowRun& run = source.runs_[i];
      // Run columns count from the source's left edge. A run wholly outside the wanted columns
      // leaves last below first, and the inner loop does nothing.
      const int32_t first = std::max(run.first, sourceX);
      const int32_t last = std::min(run.last, sourceRight);
      uint8_t* d = coverage_ + static_cast<int64_t>(r.top + run.row - sourceY) * stride + r.left;
      const uint8_t* s = source.coverage_ + static_cast<int64_t>(run.row) * sourceStride + sourceX;
      for (int32_t x = first - sourceX; x <= last - sourceX; ++x) d[x] = AddGlyphCoverage(d[x], factor, s[x]);
    }
  }
  // The coloured bitmap and the runs no longer match the coverage.
  DropCaches();
  SetChanged();
}

void ZAlphaMask::DrawText(const int32_t rect[4], const ZString& text, const ZFont& font, uint8_t flags,
                          uint8_t coverage) {
  if (!font.Instance()) return;
  ZStringTextSource source(text, &font);
  const ZTextLayout layout(rect, source, flags);
  DrawTextLayout(layout, coverage);
}

void ZAlphaMask::DrawTextLayout(const ZTextLayout& prepared, uint8_t coverage) {
  // NextGlyph advances the layout, so a copy is walked and the caller's layout can be drawn again.
  ZTextLayout layout = prepared;
  ZTextLayoutItem item;
  while (layout.NextGlyph(item)) {
    if (!item.mask) continue;
    const ZRect r{item.maskX, item.maskY, item.maskX + item.mask->Width() - 1, item.maskY + item.mask->Height() - 1};
    AddMask(r, *item.mask, 0, 0, coverage, false);
  }
}

// Pixel (x, y) goes to column y of row w - 1 - x, so in a 3 x 2 mask the top right pixel (2, 0)
// lands at (0, 0). The target must be a different mask, since it is reallocated before the pixels
// are read.
void ZAlphaMask::RotateCounterClockwise(ZAlphaMask& target) const {
  const int32_t w = Width();
  const int32_t h = Height();
  target.Allocate(h, w, false);
  target.SetChanged();
  if (!coverage_ || !target.coverage_) return;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) target.coverage_[static_cast<int64_t>(w - 1 - x) * h + y] = Value(x, y);
}

// Pixel (x, y) goes to column h - 1 - y of row x: in a 3 x 2 mask the top left pixel lands at (1,
// 0), the top right corner.
void ZAlphaMask::RotateClockwise(ZAlphaMask& target) const {
  const int32_t w = Width();
  const int32_t h = Height();
  target.Allocate(h, w, false);
  target.SetChanged();
  if (!coverage_ || !target.coverage_) return;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) target.coverage_[static_cast<int64_t>(x) * h + (h - 1 - y)] = Value(x, y);
}

void ZRenderVerticalTextMask(const ZFont& font, const ZString& text, ZAlphaMask& target, bool counterClockwise) {
  const ZTextSize size = font.Instance() ? font.GetTextSize(text) : ZTextSize{};
  ZAlphaMask horizontal;  // released on every path with this scope
  if (size.width > 0 && size.height > 0) {
    horizontal.SetSize(size.width, size.height);
    // Glyphs are added to what the mask holds, so it has to start at 0.
    horizontal.Fill(0);
    const int32_t rect[4] = {0, 0, size.width - 1, size.height - 1};
    horizontal.DrawText(rect, text, font, kCaptionFlags, 255);
  }
  // Also reached when there is no text to draw, so the target does not keep an earlier caption.
  if (counterClockwise) {
    horizontal.RotateCounterClockwise(target);
  } else {
    horizontal.RotateClockwise(target);
  }
}
