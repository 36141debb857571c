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
class ZStream;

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
