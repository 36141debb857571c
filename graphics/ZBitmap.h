// The framework's in-memory picture: 32-bit pixels 0xAARRGGBB, alpha not
// premultiplied (in memory blue, green, red, alpha), rows from the top with
// no padding, so pixel (x, y) is Pixels()[x + y * Width()]. Or palette mode:
// 256 colour words and one index byte a pixel.
//
// Palette block (palette mode): 256 words, then an 8-byte pointer to the
// index bytes, then, when the indices are inline, width x height index
// bytes. The pointer aims either just behind itself (1032 + w x h bytes) or
// into the memory of an 8-bit system bitmap (1032 bytes).
//
// Ownership: the bitmap owns its pixels (unless they are a direct-access
// system bitmap's memory, which goes with that system bitmap), its palette
// block, both system bitmaps and the texture. Copies never share storage.
// A width or height below 1 leaves the bitmap empty; every sizing sets the
// clip to the whole bitmap. Sizes and byte counts are computed in 64 bits;
// a refused allocation propagates as std::bad_alloc with the bitmap empty.
//
// Other names: StretchBltCopy and RotatedBltCopy are also called
// StretchCopyRect and RotatedCopyRect; SetSizeSystem CreateDIB; Invert
// InvertColors; InvertValue InvertBrightness; ScaleSaturation
// AdjustSaturation; DecodeFrameDeltas DecodeFrameDifferences;
// ReadFrameDeltaAlpha ReadAlphaFrames (its plane is coded against the first
// frame, as the ZIMG alpha plane is, not against the frame before).
//
// GUI thread only; no locks. Operations on one bitmap never overlap.
#pragma once

#include <cstdint>

#include "graphics/ZBitmapBase.h"
#include "graphics/ZColor.h"

class ZGDIObject;
class ZColorFilter;
class ZResource;
class ZStream;
class ZString;

class ZBitmap : public ZBitmapBase {
 public:
  static constexpr int32_t kPaletteEntries = 256;
  static constexpr int64_t kPaletteHeaderBytes = kPaletteEntries * 4 + 8;
  // Sampling modes of the stretch and resampling operations.
  enum Mode : int32_t { kNearest = 0, kBilinear = 1, kBicubic = 2 };

  ZBitmap() = default;
  ZBitmap(int32_t width, int32_t height);
  // Carries the changed mark of the source.
  ZBitmap(const ZBitmap& source);
  ZBitmap& operator=(const ZBitmap& source) { return Assign(source); }
  ~ZBitmap() override;

  // --- storage

  // Releases everything owned; 0 x 0, palette mode off, clip empty. The
  // changed mark stays.
  void Free();
  // New pixels, every byte 0xFF (opaque white). The same size in 32-bit
  // mode only sets the changed mark. Below 1: empty, nothing marked.
  void SetSize(int32_t width, int32_t height);
  // Palette mode with inline indices; palette and indices not initialised.
  // The same size in palette mode only sets the changed mark.
  void SetSizePalette(int32_t width, int32_t height);
  // Storage in a system bitmap (the GDI stand-in); see ZDeviceContext.h.
  // The pixels are the section's memory (zero-filled when made). The same
  // size in 32-bit mode changes nothing. Raises "Could not create system
  // bitmap with direct access." and leaves the bitmap empty on failure.
  void SetSizeSystem(int32_t width, int32_t height);
  // Palette mode with the index bytes in an 8-bit system bitmap, the
  // palette as its colour table.
  void SetSizePaletteSystem(int32_t width, int32_t height, const ZColor palette[kPaletteEntries]);
  // Makes this bitmap, which must hold no storage, an independent copy
  // (inline indices in palette mode, no system bitmaps, no texture).
  virtual void CopyFrom(const ZBitmap& source);
  ZBitmap& Assign(const ZBitmap& source);
  // Palette mode to 32-bit pixels palette[index]; 32-bit bitmaps untouched.
  void ResolvePalette();

  bool IsPaletteMode() const { return paletteMode_ != 0; }
  uint32_t* Pixels() { return paletteMode_ ? nullptr : pixels_; }
  const uint32_t* Pixels() const { return paletteMode_ ? nullptr : pixels_; }
  // 32-bit mode only; no bounds check.
  uint32_t Pixel(int32_t x, int32_t y) const { return pixels_[x + static_cast<int64_t>(y) * Width()]; }
  void SetPixel(int32_t x, int32_t y, uint32_t argb) { pixels_[x + static_cast<int64_t>(y) * Width()] = argb; }
  // Palette mode: the 256 entries and the index bytes (null otherwise).
  uint32_t* Palette() { return paletteMode_ ? pixels_ : nullptr; }
  const uint32_t* Palette() const { return paletteMode_ ? pixels_ : nullptr; }
  uint8_t* Indices() const;
  // True when the index bytes are held in the palette block itself.
  bool HasInlineIndices() const;

  ZGDIObject* SystemBitmap() const { return systemBitmap_; }
  ZGDIObject* AlphaSystemBitmap() const { return alphaSystemBitmap_; }

  // The current points of line drawing (LineTo's integer pen, LineToF's
  // fractional pen), both (0, 0) from every constructor; not used here.
  int32_t penX = 0;
  int32_t penY = 0;
  ZPointF penF;

  // --- content

  // Every pixel, or every palette entry, becomes the colour.
  void Fill(ZColor colour);
  // The outline of a rectangle (inclusive corners, either order) written,
  // not blended, within the clip: the colour's RGB with alpha
  // ((A + 1) * 255) / 256. The top and bottom rows only where they lie in
  // the clip; the side columns between them.
  void FrameRectangle(const ZRect& rect, ZColor colour);
  // One alpha for every pixel or palette entry; colour bytes stay.
  void SetAlpha(uint8_t alpha);
  // Clips the rectangle in place; fills it (plain copy). 32-bit only.
  void FillRect(ZRect& rect, const ZColor* colour);
  // Clips like ClipBlit (both written back), then copies 32-bit pixels:
  // whole rows of two bitmaps of one width in one move, others row by row.
  void CopyRect(ZRect& rect, const ZBitmap& source, int32_t& sourceX, int32_t& sourceY);
  void FlipVertical();
  // Turned 90 degrees clockwise: new (x, y) = old (y, old height - 1 - x).
  // Palette mode turns the index rows and keeps the palette.
  void Rotate90();
  // Gives fully transparent pixels the colour of their nearest opaque
  // neighbours, so that filtering at shape edges pulls in no stray colour.
  // Alpha and the changed mark stay. 32-bit only.
  void FillTransparentColors();

  // --- outlines (ZRectangleLoops.cpp)

  // The one-pixel outline of rect, corners in either order, in Copy: the
  // colour word, alpha included, on the top and bottom rows and on the
  // columns between them, clipped to the clip rectangle (the Rectangle
  // operation's Copy loop, for framing a bitmap without a drawer).
  void RectangleCopy(ZRect rect, const ZColor* colour);

  // --- clipping

  // Clip = rect within the bitmap; the system bitmap takes rect as passed.
  void SetClipRect(const ZRect& rect);
  // Intersects in place; true when nothing is left.
  bool ClipRect(ZRect& rect) const;
  // Prepares a copy from a source region; true when nothing is left.
  bool ClipBlit(ZRect& destination, const ZBitmapBase& source, int32_t& sourceX, int32_t& sourceY) const;

  // --- sampling (source rectangles are inclusive floats in source pixels)

  // Bilinear with 8-bit weights; callers keep 0 <= x <= w - 1, 0 <= y <= h - 1.
  void GetPixelBilinear(ZColor& out, float x, float y) const;
  // Catmull-Rom over 4 x 4 pixels, edges clamped.
  void GetPixelBicubic(ZColor& out, float x, float y) const;
  // The source rectangle scaled onto the destination (clipped, written
  // back); alpha ((sampled + 1) x colour alpha) >> 8; no blending.
  void StretchBltCopy(ZRect& destination, const ZBitmap& source, float left, float top, float right, float bottom,
                      const ZColor* colour, int32_t mode);
  // The source rectangle scaled onto the destination as passed and turned
  // by angle (radians) about its centre (ZRotationGeometry.h), bilinear;
  // pixels whose source point falls outside the rectangle or the bitmap
  // stay. A one-pixel-wide or -high destination or an angle that is not
  // finite draws nothing.
  void RotatedBltCopy(ZRect& destination, const ZBitmap& source, float left, float top, float right, float bottom,
                      float angle, const ZColor* colour);
  // The 2 x 2 reduction (width / 2 x height / 2); returns this bitmap.
  ZBitmap& HalveFrom(const ZBitmap& source);
  // A copy of the source at a size (see the resampling notes in the .cpp).
  void ResampleFrom(const ZBitmap& source, int32_t width, int32_t height, int32_t mode);
  void Resize(int32_t width, int32_t height, int32_t mode);

  // --- system bitmaps

  // A copy of the content as a new system bitmap (a handleless 0 x 0
  // wrapper when no section can be made). Not for direct-access bitmaps.
  virtual void CreateSystemBitmap();
  // A premultiplied copy ((c x a) >> 8) as the alpha system bitmap. Raises
  // "Could not create system bitmap with alpha.". 32-bit only.
  virtual void CreateAlphaSystemBitmap();
  virtual void ReleaseAlphaSystemBitmap();

  // --- colour operations (pixels, or the 256 palette entries; alpha stays)

  void ApplyColorFilter(const ZColorFilter& filter);
  void AdjustBrightnessContrast(double contrast, double brightness);
  void AdjustHSV(double hue, double saturation, double value);
  void ScaleSaturation(int32_t offset, float factor);
  void InvertValue();
  void Invert();

  // --- image files (ZImagePng.cpp, ZImageJpeg.cpp, ZImageTga.cpp,
  // ZImageZimg.cpp, ZImageFile.cpp)
  //
  // Readers read from the stream's current position, replace the contents
  // and raise ZException; after a failure the bitmap holds what was reached.
  // The *File forms open a file stream and close it on every path. No
  // reader sizes a bitmap above kMaxImagePixels from a file's header: a few
  // bytes of a damaged or hostile file must not claim gigabytes.

  static constexpr int64_t kMaxImagePixels = int64_t{1} << 26;  // 8192 x 8192, 256 MiB
  // The *File forms open through ZFileStream::OpenRegularFile: a FIFO, a
  // device or a folder in an image's place fails at once, and a file larger
  // than the largest image's pixels unpacked is refused from its size
  // before a byte is read.
  static constexpr int64_t kMaxImageFileBytes = kMaxImagePixels * 4;

  // By extension: "png", "zimg", "jpg"/"jpeg" (ignoring case) first, then
  // TGA whatever the extension; raises "Could not load image \"{0}\"."
  // when nothing reads it.
  void LoadFile(const ZString& path);
  // PNG, every colour type and depth; grey and palette images give palette
  // mode, 16-bit samples are scaled to 8 bits.
  void LoadPNG(ZStream& source);
  void LoadPNGFile(const ZString& path);
  // Colour type 3 for palette mode (tRNS only when an alpha is not 255),
  // else 6; zlib level 9. Raises "Empty image cannot be saved to PNG." for
  // a side below 1.
  void SavePNG(ZStream& target) const;
  void SavePNGFile(const ZString& path) const;
  // Opaque 32-bit pixels; grey, CMYK and YCCK files are turned into RGB.
  void LoadJPEG(ZStream& source);
  void LoadJPEGFile(const ZString& path);
  // Uncompressed and run-length TGA: grey, 16, 24 and 32 bits, colour maps
  // of 24 or 32 bits (palette mode).
  void LoadTGA(ZStream& source);
  void LoadTGAFile(const ZString& path);
  // The resource's data stream (inflated when stored compressed).
  void LoadTGAResource(ZResource& resource);
  // The framework's container: zlib pixels (type 0), JPEG (1), JPEG with a
  // zlib alpha plane coded against the first frame (2).
  void LoadZIMG(ZStream& source);
  void LoadZIMGFile(const ZString& path);
  // Reads and checks only the 36-byte header and states its size with no
  // pixels (the image registry's size before decoding). Frees first.
  void ReadZIMGSize(ZStream& source);
  void ReadZIMGSizeFromFile(const ZString& path);
  // The same from known sides (the registry's filtered variants take their
  // source's size); negative sides state 0 x 0.
  void StateSizeWithoutPixels(int32_t width, int32_t height);
  // Film strips of frames of `rows` rows. DecodeFrameDeltas undoes a coding
  // of every byte against the frame before; ReadFrameDeltaAlpha reads an
  // alpha plane coded against the first frame (the ZIMG type 2 coding)
  // into the pixels' alpha bytes.
  void DecodeFrameDeltas(int32_t rows);
  void ReadFrameDeltaAlpha(int32_t rows, ZStream& source);

 private:
  // The words the colour operations work on: pixels or palette entries.
  uint32_t* ColourWords(int64_t& count);
  int64_t PixelCount() const { return static_cast<int64_t>(Width()) * Height(); }
  // Takes over another bitmap's storage (this one freed first).
  void TakeStorage(ZBitmap& other);
  // LoadJPEG's work, which frees the bitmap when it raises.
  void DecodeJPEG(ZStream& source);
  void ReleaseSystemBitmaps();
  void StretchRows(const ZRect& d, const ZBitmap& source, float left, float top, float dx, float dy, bool nearest,
                   uint32_t colourAlpha);
  void StretchBicubic(const ZRect& d, const ZBitmap& source, float left, float top, float dx, float dy,
                      uint32_t colourAlpha);

  uint8_t paletteMode_ = 0;
  bool pixelsInSystemBitmap_ = false;
  uint32_t* pixels_ = nullptr;  // pixels, or the palette block
  ZGDIObject* systemBitmap_ = nullptr;
  ZGDIObject* alphaSystemBitmap_ = nullptr;
};
