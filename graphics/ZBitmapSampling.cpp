// Sampling of 32-bit bitmaps: the bilinear and bicubic reads, the copy-mode
// stretch and rotation kernels, the 2 x 2 reduction and resampling.
//
// Resampling (ResampleFrom): the same size is an exact copy (palette mode
// too); a larger width raises a mode of 0 or less to bilinear; exactly half
// the size is HalveFrom whatever the mode; anything else stretches the
// whole source onto the whole bitmap with colour alpha 255. A palette-mode
// source is resolved into a temporary first.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/ZBitmap.h"
#include "graphics/ZRefinedReciprocal.h"

namespace {

// Two colours mixed per channel by an 8-bit weight of the second.
uint32_t MixWords(uint32_t a, uint32_t b, uint32_t w) {
  if (w == 255) return b;
  if (w == 0) return a;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t ca = (a >> shift) & 0xFF;
    const uint32_t cb = (b >> shift) & 0xFF;
    out |= ((cb * w + ca * (255 - w)) >> 8) << shift;
  }
  return out;
}

// Round to nearest, ties to even (the default rounding mode).
int32_t RoundEven(float v) { return static_cast<int32_t>(std::nearbyint(v)); }

float CatmullRom(float p0, float p1, float p2, float p3, float t) {
  return p1 + t * (p2 - p0) / 2.0f + t * t * (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3) +
         t * t * t * (1.5f * (p1 - p2) + 0.5f * (p3 - p0));
}

int32_t ClampTruncate255(float v) { return static_cast<int32_t>(std::clamp(v, 0.0f, 255.0f)); }

uint32_t ScaleAlpha(uint32_t argb, uint32_t colourAlpha) {
  const uint32_t a = (((argb >> 24) + 1) * colourAlpha) >> 8;
  return (argb & 0x00FFFFFFu) | a << 24;
}

}  // namespace

void ZBitmap::GetPixelBilinear(ZColor& out, float x, float y) const {
  const int32_t width = Width();
  const int32_t height = Height();
  int32_t x0 = static_cast<int32_t>(x);
  if (x0 < 0)
    x0 = 0;
  else if (width >= 2 && x0 > width - 2)
    x0 = width - 2;
  int32_t y0 = static_cast<int32_t>(y);
  if (y0 < 0)
    y0 = 0;
  else if (height >= 2 && y0 > height - 2)
    y0 = height - 2;
  if (width < 2) x0 = 0;
  if (height < 2) y0 = 0;
  const auto wx = static_cast<uint8_t>(RoundEven(255.0f * (x - static_cast<float>(x0))));
  const auto wy = static_cast<uint8_t>(RoundEven(255.0f * (y - static_cast<float>(y0))));
  const uint32_t p00 = Pixel(x0, y0);
  const uint32_t top = width >= 2 ? MixWords(p00, Pixel(x0 + 1, y0), wx) : p00;
  uint32_t bottom = p00;
  if (height >= 2) {
    bottom = width >= 2 ? MixWords(Pixel(x0, y0 + 1), Pixel(x0 + 1, y0 + 1), wx) : Pixel(x0, y0 + 1);
  }
  out = ZColor(MixWords(top, bottom, wy));
}

void ZBitmap::GetPixelBicubic(ZColor& out, float x, float y) const {
  const auto ix = static_cast<int32_t>(x);
  const auto iy = static_cast<int32_t>(y);
  const float fx = std::clamp(x - static_cast<float>(ix), 0.0f, 1.0f);
  const float fy = std::clamp(y - static_cast<float>(iy), 0.0f, 1.0f);
  int32_t columns[4];
  int32_t rows[4];
  for (int32_t k = 0; k < 4; ++k) {
    columns[k] = std::clamp(ix - 1 + k, 0, Width() - 1);
    rows[k] = std::clamp(iy - 1 + k, 0, Height() - 1);
  }
  uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    float across[4];
    for (int32_t r = 0; r < 4; ++r) {
      float p[4];
      for (int32_t c = 0; c < 4; ++c) p[c] = static_cast<float>((Pixel(columns[c], rows[r]) >> shift) & 0xFF);
      across[r] = static_cast<float>(ClampTruncate255(CatmullRom(p[0], p[1], p[2], p[3], fx)));
    }
    const int32_t value = ClampTruncate255(CatmullRom(across[0], across[1], across[2], across[3], fy));
    result |= static_cast<uint32_t>(value) << shift;
  }
  out = ZColor(result);
}

void ZBitmap::StretchBltCopy(ZRect& destination, const ZBitmap& source, float left, float top, float right,
                             float bottom, const ZColor* colour, int32_t mode) {
  ZRect& d = destination;
  if (d.right < d.left || d.bottom < d.top || left > right || top > bottom) return;
  // Nothing to read from or write to: an empty or palette-mode bitmap, or
  // a mode that is none of the three.
  if (mode < kNearest || mode > kBicubic || source.IsEmpty() || source.paletteMode_ || IsEmpty() || paletteMode_)
    return;

  const float dx = d.left == d.right ? 0.0f : (right - left) / static_cast<float>(d.right - d.left);
  const float dy = d.top == d.bottom ? 0.0f : (bottom - top) / static_cast<float>(d.bottom - d.top);
  const float ix = dx == 0.0f ? 0.0f : 1.0f / dx;
  const float iy = dy == 0.0f ? 0.0f : 1.0f / dy;
  const ZRect& clip = GetClip();
  if (d.left < clip.left) {
    left += static_cast<float>(clip.left - d.left) * dx;
    d.left = clip.left;
  }
  if (d.top < clip.top) {
    top += static_cast<float>(clip.top - d.top) * dy;
    d.top = clip.top;
  }
  if (left < 0.0f) {
    d.left += static_cast<int32_t>(-left * ix);
    left = 0.0f;
  }
  if (top < 0.0f) {
    d.top += static_cast<int32_t>(-top * iy);
    top = 0.0f;
  }
  if (d.right > clip.right) {
    right -= static_cast<float>(d.right - clip.right) * dx;
    d.right = clip.right;
  }
  if (d.bottom > clip.bottom) {
    bottom -= static_cast<float>(d.bottom - clip.bottom) * dy;
    d.bottom = clip.bottom;
  }
  if (static_cast<float>(source.Width()) <= right)
    d.right = d.left + static_cast<int32_t>((static_cast<float>(source.Width() - 1) - left) * ix);
  if (static_cast<float>(source.Height()) <= bottom)
    d.bottom = d.top + static_cast<int32_t>((static_cast<float>(source.Height() - 1) - top) * iy);
  if (d.right < d.left || d.bottom < d.top) return;

  const uint32_t colourAlpha = colour->Alpha();
  const bool nearest = mode == kNearest || source.Width() == 1 || source.Height() == 1;
  const int32_t lastX = source.Width() - 1;
  const int32_t lastY = source.Height() - 1;
  for (int32_t y = d.top; y <= d.bottom; ++y) {
    const float sy = top + static_cast<float>(y - d.top) * dy;
    uint32_t* row = pixels_ + static_cast<int64_t>(y) * Width();
    for (int32_t x = d.left; x <= d.right; ++x) {
      const float sx = left + static_cast<float>(x - d.left) * dx;
      uint32_t sample;
      if (nearest) {
        // Clamped: a source rectangle reaching past the last pixel by less
        // than one would round outside the source.
        sample = source.Pixel(std::min(RoundEven(sx), lastX), std::min(RoundEven(sy), lastY));
      } else {
        ZColor c;
        if (mode == kBilinear)
          source.GetPixelBilinear(c, sx, sy);
        else
          source.GetPixelBicubic(c, sx, sy);
        sample = c.Word();
      }
      row[x] = ScaleAlpha(sample, colourAlpha);
    }
  }
  SetChanged();
}

void ZBitmap::RotatedBltCopy(ZRect& destination, const ZBitmap& source, float left, float top, float right,
                             float bottom, float angle, const ZColor* colour) {
  if (source.IsEmpty() || source.paletteMode_ || IsEmpty() || paletteMode_) return;
  const ZRect passed = destination;
  if (ClipRect(destination)) return;
  const ZRect& d = destination;
  const float cx = (left + right) / 2.0f;
  const float cy = (top + bottom) / 2.0f;
  const float sw = right - left;
  const float sh = bottom - top;
  const float inverseW = ZRefinedReciprocal(static_cast<float>(passed.right - passed.left));
  const float inverseH = ZRefinedReciprocal(static_cast<float>(passed.bottom - passed.top));
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const uint32_t colourAlpha = colour->Alpha();
  for (int32_t y = d.top; y <= d.bottom; ++y) {
    const float v = static_cast<float>(y - d.top) * sh * inverseH - sh / 2.0f;
    uint32_t* row = pixels_ + static_cast<int64_t>(y) * Width();
    for (int32_t x = d.left; x <= d.right; ++x) {
      const float u = static_cast<float>(x - d.left) * sw * inverseW - sw / 2.0f;
      const float sx = cx + u * c - v * s;
      const float sy = cy + u * s + v * c;
      if (!(sx >= left && sx <= right && sy >= top && sy <= bottom)) continue;
      ZColor sample;
      source.GetPixelBilinear(sample, sx, sy);
      row[x] = ScaleAlpha(sample.Word(), colourAlpha);
    }
  }
  SetChanged();
}

ZBitmap& ZBitmap::HalveFrom(const ZBitmap& source) {
  if (&source == this) {
    const ZBitmap copy(source);
    return HalveFrom(copy);
  }
  const int32_t width = source.Width() / 2;
  const int32_t height = source.Height() / 2;
  if (source.paletteMode_) {
    SetSizePalette(width, height);
    if (IsEmpty()) return *this;
    std::memcpy(Palette(), source.Palette(), kPaletteEntries * 4);
    const uint8_t* from = source.Indices();
    uint8_t* to = Indices();
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        to[x + static_cast<int64_t>(y) * width] = from[2 * x + static_cast<int64_t>(2 * y) * source.Width()];
    SetChanged();
    return *this;
  }
  SetSize(width, height);
  if (IsEmpty()) return *this;
  const int64_t sourceWidth = source.Width();
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* upper = source.pixels_ + 2 * y * sourceWidth;
    const uint32_t* lower = upper + sourceWidth;
    uint32_t* out = pixels_ + static_cast<int64_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p[4] = {upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1]};
      if ((p[0] & p[1] & p[2] & p[3]) >> 24 == 0xFF) {  // all four opaque
        uint32_t word = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
          const uint32_t sum = ((p[0] >> shift) & 0xFF) + ((p[1] >> shift) & 0xFF) + ((p[2] >> shift) & 0xFF) +
                               ((p[3] >> shift) & 0xFF);
          word |= (sum >> 2) << shift;
        }
        out[x] = word;
        continue;
      }
      const uint32_t sumAlpha = (p[0] >> 24) + (p[1] >> 24) + (p[2] >> 24) + (p[3] >> 24);
      if (sumAlpha == 0) {
        out[x] = p[0] & 0x00FFFFFFu;
        continue;
      }
      uint32_t word = (sumAlpha >> 2) << 24;
      for (int shift = 0; shift < 24; shift += 8) {
        uint32_t weighted = 0;
        for (const uint32_t q : p) weighted += ((q >> shift) & 0xFF) * (q >> 24);
        word |= (weighted / sumAlpha) << shift;
      }
      out[x] = word;
    }
  }
  SetChanged();
  return *this;
}

void ZBitmap::ResampleFrom(const ZBitmap& source, int32_t width, int32_t height, int32_t mode) {
  if (&source == this) {
    const ZBitmap copy(source);
    ResampleFrom(copy, width, height, mode);
    return;
  }
  if (width == source.Width() && height == source.Height()) {
    Free();
    CopyFrom(source);
    return;
  }
  if (width > source.Width() && mode <= 0) mode = kBilinear;
  if (width == source.Width() / 2 && height == source.Height() / 2) {
    HalveFrom(source);
    return;
  }
  if (source.paletteMode_) {
    ZBitmap resolved(source);
    resolved.ResolvePalette();
    ResampleFrom(resolved, width, height, mode);
    return;
  }
  SetSize(width, height);
  if (!IsEmpty()) {
    SetClipFields(Bounds());
    ZRect whole = Bounds();
    const ZColor opaque(0xFF000000u);
    StretchBltCopy(whole, source, 0.0f, 0.0f, static_cast<float>(source.Width() - 1),
                   static_cast<float>(source.Height() - 1), &opaque, mode);
  }
  SetChanged();
}

void ZBitmap::Resize(int32_t width, int32_t height, int32_t mode) {
  if (width == Width() && height == Height()) return;
  ZBitmap resized;
  resized.ResampleFrom(*this, width, height, mode);
  TakeStorage(resized);
}
