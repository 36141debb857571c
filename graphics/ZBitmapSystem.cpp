// The bitmap's system bitmaps: storage in a section of the GDI stand-in
// (direct access, or the palette indices) and copies made for the window
// system.
#include <cstring>
#include <new>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDeviceContext.h"

namespace {

[[noreturn]] void RaiseNoDirectAccess() {
  throw ZException(ZString("Could not create system bitmap with direct access."));
}

}  // namespace

void ZBitmap::SetSizeSystem(int32_t width, int32_t height) {
  // Kept only when the pixels already are a section's: a plain bitmap of
  // the size would be left without the system bitmap its caller selects.
  if (width == Width() && height == Height() && !paletteMode_ && pixelsInSystemBitmap_) return;
  Free();
  if (width < 1 || height < 1) return;
  zgdi::Section* section = zgdi::CreateSection(width, height, 32, nullptr);
  if (!section) RaiseNoDirectAccess();
  systemBitmap_ = new ZGDIObject(section);
  pixels_ = reinterpret_cast<uint32_t*>(section->bits);
  pixelsInSystemBitmap_ = true;
  SetSizeFields(width, height);
}

void ZBitmap::SetSizePaletteSystem(int32_t width, int32_t height, const ZColor palette[kPaletteEntries]) {
  if (width == Width() && height == Height() && paletteMode_) {
    SetChanged();
    return;
  }
  Free();
  if (width < 1 || height < 1) return;
  uint32_t words[kPaletteEntries];
  for (int32_t i = 0; i < kPaletteEntries; ++i) words[i] = palette[i].Word();
  // The block first: a refused block then leaves no section behind.
  auto* block = static_cast<uint32_t*>(::operator new(static_cast<size_t>(kPaletteHeaderBytes)));
  zgdi::Section* section = zgdi::CreateSection(width, height, 8, words);
  if (!section) {
    ::operator delete(block);
    RaiseNoDirectAccess();
  }
  std::memcpy(block, words, sizeof(words));
  uint8_t* indices = section->bits;
  std::memcpy(block + kPaletteEntries, &indices, sizeof(indices));
  pixels_ = block;
  paletteMode_ = 1;
  systemBitmap_ = new ZGDIObject(section);
  SetSizeFields(width, height);
  SetChanged();
}

void ZBitmap::CreateSystemBitmap() {
  // Direct-access pixels are the system bitmap's memory: replacing it would
  // free them under the bitmap, and the section already shows them.
  if (pixelsInSystemBitmap_) return;
  delete systemBitmap_;
  systemBitmap_ = nullptr;
  const int32_t bits = paletteMode_ ? 8 : 32;
  zgdi::Section* section = IsEmpty() ? nullptr : zgdi::CreateSection(Width(), Height(), bits, Palette());
  if (section) {
    // Row by row into the section's own (for 8 bits, padded) rows.
    const int64_t rowBytes = static_cast<int64_t>(Width()) * (bits / 8);
    const uint8_t* from = paletteMode_ ? Indices() : reinterpret_cast<const uint8_t*>(pixels_);
    for (int32_t y = 0; y < Height(); ++y)
      std::memcpy(section->bits + y * section->rowBytes, from + y * rowBytes, static_cast<size_t>(rowBytes));
  }
  systemBitmap_ = new ZGDIObject(section);
}

void ZBitmap::CreateAlphaSystemBitmap() {
  ReleaseAlphaSystemBitmap();
  zgdi::Section* section =
      (IsEmpty() || paletteMode_) ? nullptr : zgdi::CreateSection(Width(), Height(), 32, nullptr);
  if (!section) throw ZException(ZString("Could not create system bitmap with alpha."));
  auto* out = reinterpret_cast<uint32_t*>(section->bits);
  const int64_t count = PixelCount();
  for (int64_t i = 0; i < count; ++i) {
    const uint32_t p = pixels_[i];
    const uint32_t a = p >> 24;
    const uint32_t r = (((p >> 16) & 0xFF) * a) >> 8;
    const uint32_t g = (((p >> 8) & 0xFF) * a) >> 8;
    const uint32_t b = ((p & 0xFF) * a) >> 8;
    out[i] = a << 24 | r << 16 | g << 8 | b;
  }
  alphaSystemBitmap_ = new ZGDIObject(section);
}

void ZBitmap::ReleaseAlphaSystemBitmap() {
  delete alphaSystemBitmap_;
  alphaSystemBitmap_ = nullptr;
}
