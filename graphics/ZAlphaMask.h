// An 8-bit coverage picture: one byte a pixel (0 nothing, 255 full), rows
// from the top with no padding. Glyphs, icons and style masks are kept in
// masks; the drawers paint them in a colour.
//
// Stream form (little-endian): "MASK", int32 width, int32 height, two
// reserved int32, then width x height coverage bytes. A side below 0 or
// more than 2^26 pixels is refused before anything is freed or allocated.
//
// Derived from the coverage, and dropped whenever it is replaced or
// rewritten: the coloured bitmap of GetColoredBitmap and the row runs
// (never built here; drawing code may read them when present).
//
// GUI thread only; no locks.
#pragma once

#include <cstdint>

#include "graphics/ZBitmapBase.h"
#include "graphics/ZColor.h"

class ZBitmap;
class ZFont;
class ZStream;
class ZString;
class ZTextLayout;

class ZAlphaMask : public ZBitmapBase {
 public:
  // The largest mask a stream may declare, in pixels.
  static constexpr int64_t kMaxStreamPixels = int64_t{1} << 26;

  // A run of non-zero coverage on one row; columns inclusive.
  struct RowRun {
    int32_t row;
    int32_t first;
    int32_t last;
  };

  ZAlphaMask() = default;
  ~ZAlphaMask() override;

  // Frees coverage, caches and texture; 0 x 0, clip empty. The colour key
  // and the changed mark stay.
  void Free();
  // New coverage, not initialised. The changed mark is not touched.
  void SetSize(int32_t width, int32_t height);
  // Every coverage byte; drops the caches.
  void Fill(uint8_t value);

  // The stream form above. Raises "Alphamask stream content is invalid."
  // (bad magic or size) and the stream's "Could not read the required data
  // from stream." (a short header leaves the mask as it was; a short
  // coverage leaves the mask at its new size with the missing bytes 0).
  void Read(ZStream& stream);
  // Read from memory; with `compressed` through zlib first, and again as
  // plain bytes when that raises.
  void LoadFromMemory(const void* data, int64_t size, bool compressed);

  // A bitmap of the mask's size in the colour with alpha ((colour alpha +
  // 1) x coverage) >> 8, owned and kept by the mask for the same colour.
  ZBitmap* GetColoredBitmap(const ZColor& colour);
  ZColor ColourKey() const { return colourKey_; }

  uint8_t* Coverage() { return coverage_; }
  const uint8_t* Coverage() const { return coverage_; }
  uint8_t Value(int32_t x, int32_t y) const { return coverage_[x + static_cast<int64_t>(y) * Width()]; }

  // Row runs, when some other part attached them (null otherwise).
  const RowRun* RowRuns() const { return runs_; }
  int32_t RowRunCount() const { return runCount_; }

  // Bytes (factor x (sampled + 1)) >> 8 of the source rectangle scaled onto
  // the destination (clipped, written back). Mode 2 samples bilinearly.
  void StretchFrom(ZRect& destination, const ZAlphaMask& source, float left, float top, float right, float bottom,
                   uint8_t factor, int32_t mode);
  void ResampleFrom(const ZAlphaMask& source, int32_t width, int32_t height, int32_t mode);
  void Resize(int32_t width, int32_t height, int32_t mode);

  // --- text and masks into masks (graphics/ZAlphaMaskText.cpp)

  // Replaces the row runs by a copy of `count` runs (rows ascending); the
  // next change of the coverage drops them again.
  void AttachRowRuns(const RowRun* runs, int32_t count);
  // Adds the source's coverage into the rectangle (inclusive corners, with
  // the source's pixel (sourceX, sourceY) at its top-left), clipped to this
  // mask's clip and to the source: d = min(255, d + ((coverage + 1) x s) >>
  // 8), s inverted first when asked, so overlapping glyphs add up and
  // saturate. A source with row runs is read along its runs alone (unless
  // inverted). One add and one compare a pixel.
  void AddMask(ZRect rect, const ZAlphaMask& source, int32_t sourceX, int32_t sourceY, uint8_t coverage, bool invert);
  // The text laid out in the rectangle (inclusive) with the layout's
  // alignment flags, its glyphs added at the coverage; nothing when the font
  // has no instance.
  void DrawText(const int32_t rect[4], const ZString& text, const ZFont& font, uint8_t flags, uint8_t coverage);
  // Adds the glyph mask of every item of a prepared layout (walked on a
  // copy, so the caller's layout stays where it was).
  void DrawTextLayout(const ZTextLayout& layout, uint8_t coverage);
  // Target becomes this mask turned a quarter turn, width and height
  // exchanged: counter-clockwise, text reads upwards (letter tops facing
  // left); clockwise, downwards.
  void RotateCounterClockwise(ZAlphaMask& target) const;
  void RotateClockwise(ZAlphaMask& target) const;

  // Anti-aliased shapes (ZAlphaMaskShapes.cpp), within the clip rectangle.
  // FillCircle adds a disc centred on a pixel, saturating at 255: a row at
  // dy spans n = trunc(sqrt(r^2 - (|dy| - 0.5)^2) + 0.5) pixels each side,
  // a pixel's edge value is clamp(r + 1 - sqrt(dx^2 + dy^2), 0, 1) * 255
  // rounded, times (value + 1) >> 8; the first (when above the centre) and
  // the last row add their edge values, the others at their two ends and
  // (value + 1) * 255 >> 8 between. Nothing when the disc's box misses the
  // clip.
  void FillCircle(ZPoint centre, int32_t radius, uint8_t value);
  // DrawLine adds an anti-aliased line (ZAlphaMaskLines.cpp): the segment
  // clipped to the clip as doubles, then bilinear splats one pixel apart
  // along x (along y, upwards, when |dx| of the unit direction is below
  // 0.001; a zero-length line is one splat), each adding
  // ((value + 1) * w) >> 8 of its weights w, saturating at 255.
  void DrawLine(ZPointF from, ZPointF to, uint8_t value);
  // FillDisc writes a disc (the equalizer's selection rings: an outer disc
  // of 255, then an inner one of 0): the rows and spans of FillCircle, but
  // each pixel is overwritten, with its coverage c = clamp(r - distance +
  // 1, 0, 1) as round(c * 255) * (value + 1) / 256 on the first (when above
  // the centre) and last rows and at each row's two ends, (255 * (value +
  // 1)) / 256 between. The roots are ZFastSqrt's (graphics/ZFastSqrt.h).
  // Nothing when the disc's box misses the clip. Marks the mask changed.
  void FillDisc(ZPoint centre, int32_t radius, uint8_t value);
  // FillRoundRectangle overwrites the rectangle (inclusive) with a
  // rectangle of quarter-circle corners of radius min(radius, width / 2,
  // height / 2) (sides counted right - left), the OpenGL drawer's corner
  // masks. Both mark the mask changed.
  void FillRoundRectangle(ZRect rect, int32_t radius, uint8_t value);

 private:
  void DropCaches();
  // The size's coverage, after Free; zero-filled when `zeroed`.
  void Allocate(int32_t width, int32_t height, bool zeroed);
  uint8_t SampleBilinear(float x, float y) const;

  ZBitmap* coloured_ = nullptr;
  ZColor colourKey_{0xFFFFFFFFu};
  uint8_t* coverage_ = nullptr;
  RowRun* runs_ = nullptr;
  int32_t runCount_ = 0;
};
