// Storage, copies and the basic operations of the 32-bit and palette bitmap.
#include "graphics/ZBitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/ZDeviceContext.h"
#include "platform/vector/ZImageRegion.h"

namespace {

constexpr uint32_t kTransparentMarker = 0x00FF0000u;

uint32_t* AllocateWords(int64_t count) { return static_cast<uint32_t*>(::operator new(static_cast<size_t>(count) * 4)); }

// A palette block: 256 words, the index pointer, then `inlineBytes` index bytes.
uint32_t* AllocatePaletteBlock(int64_t inlineBytes) {
  auto* block = static_cast<uint32_t*>(::operator new(static_cast<size_t>(ZBitmap::kPaletteHeaderBytes + inlineBytes)));
  uint8_t* behind = reinterpret_cast<uint8_t*>(block) + ZBitmap::kPaletteHeaderBytes;
  std::memcpy(block + ZBitmap::kPaletteEntries, &behind, sizeof(behind));
  return block;
}

// Memory-order channel bytes of a colour word.
void ChannelBytes(uint32_t argb, uint8_t out[4]) { std::memcpy(out, &argb, 4); }

// The C library moves a block below the core's second-level cache size
// with the processor's string move and a larger one with a vector loop (or
// streaming stores that leave the cache, where the drawer's next read of
// the target wants it): 1 MiB in 256 KiB pieces took 0.82 of one move on
// an AMD EPYC.
constexpr size_t kMovePiece = size_t{256} << 10;

// Whole rows of two bitmaps of one width lie end to end on both sides, so
// the block moves without a call a row. Within one bitmap the pieces go
// against the direction the block moves, so that no source byte is
// overwritten before it is read (memmove sees to the overlap inside a
// piece): the result is that of copying the source area first.
void MoveBlock(uint8_t* to, const uint8_t* from, size_t bytes) {
  if (reinterpret_cast<uintptr_t>(to) > reinterpret_cast<uintptr_t>(from)) {
    for (size_t end = bytes; end > 0;) {
      const size_t n = end < kMovePiece ? end : kMovePiece;
      end -= n;
      std::memmove(to + end, from + end, n);
    }
  } else {
    for (size_t at = 0; at < bytes; at += kMovePiece)
      std::memmove(to + at, from + at, bytes - at < kMovePiece ? bytes - at : kMovePiece);
  }
}

}  // namespace

ZBitmap::ZBitmap(int32_t width, int32_t height) { SetSize(width, height); }

ZBitmap::ZBitmap(const ZBitmap& source) : ZBitmapBase() { CopyFrom(source); }

ZBitmap::~ZBitmap() {
  Free();
  ReleaseSystemBitmaps();
}

uint8_t* ZBitmap::Indices() const {
  if (!paletteMode_) return nullptr;
  uint8_t* indices = nullptr;
  std::memcpy(&indices, pixels_ + kPaletteEntries, sizeof(indices));
  return indices;
}

bool ZBitmap::HasInlineIndices() const {
  return paletteMode_ && Indices() == reinterpret_cast<const uint8_t*>(pixels_) + kPaletteHeaderBytes;
}

void ZBitmap::ReleaseSystemBitmaps() {
  delete alphaSystemBitmap_;
  alphaSystemBitmap_ = nullptr;
  delete systemBitmap_;
  systemBitmap_ = nullptr;
}

void ZBitmap::Free() {
  // Direct-access pixels are the system bitmap's memory and go with it.
  const bool ownPixels = paletteMode_ || !pixelsInSystemBitmap_;
  ReleaseSystemBitmaps();
  if (ownPixels) ::operator delete(pixels_);
  pixels_ = nullptr;
  pixelsInSystemBitmap_ = false;
  paletteMode_ = 0;
  DeleteTexture();
  ClearSize();
}

void ZBitmap::SetSize(int32_t width, int32_t height) {
  if (width == Width() && height == Height() && !paletteMode_ && pixels_) {
    SetChanged();
    return;
  }
  Free();
  if (width < 1 || height < 1) return;
  const int64_t count = static_cast<int64_t>(width) * height;
  pixels_ = AllocateWords(count);
  std::memset(pixels_, 0xFF, static_cast<size_t>(count) * 4);
  SetSizeFields(width, height);
  SetChanged();
}

void ZBitmap::SetSizePalette(int32_t width, int32_t height) {
  if (width == Width() && height == Height() && paletteMode_) {
    SetChanged();
    return;
  }
  Free();
  if (width < 1 || height < 1) return;
  pixels_ = AllocatePaletteBlock(static_cast<int64_t>(width) * height);
  paletteMode_ = 1;
  SetSizeFields(width, height);
  SetChanged();
}

void ZBitmap::CopyFrom(const ZBitmap& source) {
  if (&source == this) return;
  Free();  // callers free first; a caller that did not loses nothing to a leak
  if (source.IsEmpty()) {
    SetChanged();
    return;
  }
  const int64_t count = source.PixelCount();
  if (source.paletteMode_) {
    pixels_ = AllocatePaletteBlock(count);
    paletteMode_ = 1;
    std::memcpy(pixels_, source.pixels_, kPaletteEntries * 4);
    std::memcpy(Indices(), source.Indices(), static_cast<size_t>(count));
  } else {
    pixels_ = AllocateWords(count);
    std::memcpy(pixels_, source.pixels_, static_cast<size_t>(count) * 4);
  }
  SetSizeFields(source.Width(), source.Height());
  SetChanged();
}

ZBitmap& ZBitmap::Assign(const ZBitmap& source) {
  if (&source == this) return *this;
  Free();
  CopyFrom(source);
  return *this;
}

void ZBitmap::TakeStorage(ZBitmap& other) {
  Free();
  paletteMode_ = other.paletteMode_;
  pixelsInSystemBitmap_ = other.pixelsInSystemBitmap_;
  pixels_ = other.pixels_;
  systemBitmap_ = other.systemBitmap_;
  alphaSystemBitmap_ = other.alphaSystemBitmap_;
  SetTexture(other.TakeTexture());
  SetSizeFields(other.Width(), other.Height());
  other.paletteMode_ = 0;
  other.pixelsInSystemBitmap_ = false;
  other.pixels_ = nullptr;
  other.systemBitmap_ = nullptr;
  other.alphaSystemBitmap_ = nullptr;
  other.ClearSize();
  SetChanged();
}

void ZBitmap::ResolvePalette() {
  if (!paletteMode_) return;
  ZBitmap resolved(Width(), Height());
  const uint32_t* palette = Palette();
  const uint8_t* indices = Indices();
  uint32_t* out = resolved.pixels_;
  const int64_t count = PixelCount();
  for (int64_t i = 0; i < count; ++i) out[i] = palette[indices[i]];
  TakeStorage(resolved);
}

void ZBitmap::Fill(ZColor colour) {
  int64_t count = 0;
  uint32_t* words = ColourWords(count);
  std::fill(words, words + count, colour.Word());
  SetChanged();
}

void ZBitmap::SetAlpha(uint8_t alpha) {
  int64_t count = 0;
  uint32_t* words = ColourWords(count);
  const uint32_t a = static_cast<uint32_t>(alpha) << 24;
  for (int64_t i = 0; i < count; ++i) words[i] = (words[i] & 0x00FFFFFFu) | a;
  SetChanged();
}

uint32_t* ZBitmap::ColourWords(int64_t& count) {
  count = paletteMode_ ? kPaletteEntries : PixelCount();
  if (!pixels_) count = 0;
  return pixels_;
}

void ZBitmap::FillRect(ZRect& rect, const ZColor* colour) {
  if (ClipRect(rect) || paletteMode_ || !pixels_) return;
  uint8_t channels[4];
  ChannelBytes(colour->Word(), channels);
  uint8_t* first = reinterpret_cast<uint8_t*>(pixels_ + rect.left + rect.top * static_cast<int64_t>(Width()));
  const int64_t stride = static_cast<int64_t>(Width()) * 4;
  const int32_t rows = rect.bottom - rect.top + 1;
  if (stride <= INT32_MAX) {
    zimage::FillRegion(channels, first, static_cast<int32_t>(stride), rect.Width(), rows);
  } else {
    for (int32_t y = 0; y < rows; ++y) zimage::FillRegion(channels, first + y * stride, 0, rect.Width(), 1);
  }
  SetChanged();
}

void ZBitmap::CopyRect(ZRect& rect, const ZBitmap& source, int32_t& sourceX, int32_t& sourceY) {
  if (ClipBlit(rect, source, sourceX, sourceY)) return;
  if (paletteMode_ || source.paletteMode_ || !pixels_ || !source.pixels_) return;
  const auto* from = reinterpret_cast<const uint8_t*>(source.pixels_ + sourceX +
                                                       sourceY * static_cast<int64_t>(source.Width()));
  auto* to = reinterpret_cast<uint8_t*>(pixels_ + rect.left + rect.top * static_cast<int64_t>(Width()));
  const int64_t fromStride = static_cast<int64_t>(source.Width()) * 4;
  const int64_t toStride = static_cast<int64_t>(Width()) * 4;
  const int32_t rows = rect.bottom - rect.top + 1;
  if (fromStride == toStride && rect.Width() == Width()) {
    MoveBlock(to, from, static_cast<size_t>(rows) * static_cast<size_t>(toStride));
  } else if (fromStride <= INT32_MAX && toStride <= INT32_MAX) {
    zimage::CopyRegion(from, static_cast<int32_t>(fromStride), to, static_cast<int32_t>(toStride), rect.Width(), rows);
  } else {
    // Rows wider than the region primitives' strides reach: one row at a
    // time, bottom first when copying within one bitmap downwards.
    const bool upward = &source == this && rect.top > sourceY;
    for (int32_t i = 0; i < rows; ++i) {
      const int32_t y = upward ? rows - 1 - i : i;
      zimage::CopyRegion(from + y * fromStride, 0, to + y * toStride, 0, rect.Width(), 1);
    }
  }
  SetChanged();
}

void ZBitmap::FlipVertical() {
  if (IsEmpty()) return;
  const int32_t height = Height();
  if (paletteMode_) {
    uint8_t* indices = Indices();
    const int64_t row = Width();
    for (int32_t i = 0; i < height / 2; ++i)
      std::swap_ranges(indices + i * row, indices + (i + 1) * row, indices + (height - 1 - i) * row);
  } else {
    const int64_t row = Width();
    for (int32_t i = 0; i < height / 2; ++i)
      std::swap_ranges(pixels_ + i * row, pixels_ + (i + 1) * row, pixels_ + (height - 1 - i) * row);
  }
  SetChanged();
}

void ZBitmap::Rotate90() {
  if (IsEmpty()) return;
  const int32_t oldWidth = Width();
  const int32_t oldHeight = Height();
  ZBitmap turned;
  if (paletteMode_) {
    turned.SetSizePalette(oldHeight, oldWidth);
    std::memcpy(turned.pixels_, pixels_, kPaletteEntries * 4);
    const uint8_t* from = Indices();
    uint8_t* to = turned.Indices();
    for (int32_t y = 0; y < oldWidth; ++y)
      for (int32_t x = 0; x < oldHeight; ++x)
        to[x + static_cast<int64_t>(y) * oldHeight] = from[y + static_cast<int64_t>(oldHeight - 1 - x) * oldWidth];
  } else {
    turned.SetSize(oldHeight, oldWidth);
    for (int32_t y = 0; y < oldWidth; ++y)
      for (int32_t x = 0; x < oldHeight; ++x) turned.SetPixel(x, y, Pixel(y, oldHeight - 1 - x));
  }
  TakeStorage(turned);
}

void ZBitmap::FillTransparentColors() {
  if (paletteMode_ || IsEmpty()) return;
  const int32_t width = Width();
  const int32_t height = Height();
  const int64_t count = PixelCount();
  auto at = [this, width](int32_t x, int32_t y) -> uint32_t& { return pixels_[x + static_cast<int64_t>(y) * width]; };

  // 1. Mark every fully transparent pixel.
  for (int64_t i = 0; i < count; ++i)
    if ((pixels_[i] >> 24) == 0) pixels_[i] = kTransparentMarker;

  // 2. Seed from the most opaque of the eight neighbours (first on ties).
  struct Point {
    int32_t x, y;
  };
  std::vector<Point> work;
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t y = 0; y < height; ++y) {
      if ((at(x, y) >> 24) != 0) continue;
      uint32_t best = 0;
      uint32_t bestAlpha = 0;
      for (int32_t nx = x - 1; nx <= x + 1; ++nx) {
        if (nx < 0 || nx >= width) continue;
        for (int32_t ny = y - 1; ny <= y + 1; ++ny) {
          if (ny < 0 || ny >= height) continue;
          const uint32_t p = at(nx, ny);
          if ((p >> 24) > bestAlpha) {
            bestAlpha = p >> 24;
            best = p;
          }
        }
      }
      if (bestAlpha == 0) continue;
      uint32_t colour = best & 0x00FFFFFFu;
      if (colour == kTransparentMarker) colour = 0x00FE0000u;  // never the marker
      at(x, y) = colour;
      work.push_back({x, y});
    }
  }

  // 3. Flood along the diagonals from the seeded pixels.
  for (size_t i = 0; i < work.size() && static_cast<int64_t>(i) < count; ++i) {
    const Point p = work[i];
    const uint32_t colour = at(p.x, p.y) & 0x00FFFFFFu;
    static constexpr int32_t kDiagonals[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& d : kDiagonals) {
      const int32_t nx = p.x + d[0];
      const int32_t ny = p.y + d[1];
      if (nx < 0 || ny < 0 || nx >= width || ny >= height || at(nx, ny) != kTransparentMarker) continue;
      at(nx, ny) = colour;
      work.push_back({nx, ny});
    }
  }
}

void ZBitmap::SetClipRect(const ZRect& rect) {
  ZRect clip = rect;
  clip.left = std::max(clip.left, 0);
  clip.top = std::max(clip.top, 0);
  clip.right = std::min(clip.right, Width() - 1);
  clip.bottom = std::min(clip.bottom, Height() - 1);
  SetClipFields(clip);
  if (systemBitmap_) systemBitmap_->clip = rect;
}

bool ZBitmap::ClipRect(ZRect& rect) const {
  rect = ZRect::Intersect(rect, GetClip());
  return rect.IsEmpty();
}

bool ZBitmap::ClipBlit(ZRect& destination, const ZBitmapBase& source, int32_t& sourceX, int32_t& sourceY) const {
  ZRect& d = destination;
  if (d.IsEmpty()) return true;
  const ZRect& clip = GetClip();
  // In 64 bits: corners and source positions anywhere in the 32-bit range
  // move by up to 2^32 here. What is left to draw lies inside the clip and
  // the source, so it fits 32 bits again.
  int64_t left = d.left, top = d.top, sx = sourceX, sy = sourceY;
  if (left < clip.left) {
    sx += clip.left - left;
    left = clip.left;
  }
  if (top < clip.top) {
    sy += clip.top - top;
    top = clip.top;
  }
  if (sx < 0) {
    left -= sx;
    sx = 0;
  }
  if (sy < 0) {
    top -= sy;
    sy = 0;
  }
  int64_t right = std::min<int64_t>(d.right, clip.right);
  int64_t bottom = std::min<int64_t>(d.bottom, clip.bottom);
  if (right + sx - left >= source.Width()) right = left + source.Width() - sx - 1;
  if (bottom + sy - top >= source.Height()) bottom = top + source.Height() - sy - 1;
  // Written back; only a result with nothing left can lie outside 32 bits,
  // and it is held at the range's ends.
  const auto narrow = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  d = ZRect{narrow(left), narrow(top), narrow(right), narrow(bottom)};
  sourceX = narrow(sx);
  sourceY = narrow(sy);
  return right < left || bottom < top;
}
