/*
 * Turns font bytes into a sized FreeType face and renders its glyphs into cached coverage masks.
 * OpenFile goes through OpenStream to OpenMemory, while OpenFileBytesOf hands OpenMemory a buffer
 * that is already read. Synthesize and SetSize belong before the first glyph request, because a
 * cached glyph is not rendered again when the transform or size changes. GetGlyph takes the lock
 * and serves the direct table or, through FindOrAddHashed, a bucket; LoadGlyph renders for both.
 */
#include "graphics/ZFontInstance.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/ZException.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZFontEngine.h"
#include "system/ZBlockStream.h"
#include "system/ZFileStream.h"

namespace {

// Render at once, with the forced auto-hinter.
constexpr FT_Int32 kGlyphLoadFlags = FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT;
// 16.16 factors of the style synthesis.
constexpr FT_Fixed kSynthesisUnit = 0x10000;
constexpr FT_Fixed kBoldStretch = 0x14000;
constexpr FT_Fixed kItalicSlant = 0x4000;

[[noreturn]] void RaiseFontSize() { throw ZException(ZString("Unable to accept required font size.")); }

// The bitmap's coverage into a new mask; monochrome strikes give 0 or 255,
// other pixel modes no mask.
ZAlphaMask* MaskOfBitmap(const FT_Bitmap& bitmap) {
  if (bitmap.width == 0 || bitmap.rows == 0) return nullptr;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return nullptr;
  const int32_t width = static_cast<int32_t>(bitmap.width);
  const int32_t rows = static_cast<int32_t>(bitmap.rows);
  auto* mask = new ZAlphaMask();
  mask->SetSize(width, rows);
  uint8_t* target = mask->Coverage();
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    uint8_t* out = target + static_cast<ptrdiff_t>(y) * width;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      std::memcpy(out, row, static_cast<size_t>(width));
    } else {
      // Monochrome pixels sit eight to a byte, highest bit first: x = 10 reads byte 1 with the
      // mask 0x80 >> 2 = 0x20.
      for (int32_t x = 0; x < width; ++x) out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    }
  }
  return mask;
}

}  // namespace

ZFontInstance::~ZFontInstance() {
  FreeGlyphs();
  // A face goes down with its FreeType library, so one opened in an earlier epoch must not be
  // released again.
  if (face_ && faceEpoch_ == EngineEpoch()) FT_Done_Face(face_);
  face_ = nullptr;
}

void ZFontInstance::FreeGlyphs() {
  for (ZGlyph& glyph : direct_) {
    delete glyph.mask;
    glyph = ZGlyph();
  }
  if (buckets_) {
    for (int32_t b = 0; b < kBucketCount; ++b)
      for (const HashedGlyph& entry : buckets_[b]) {
        delete entry.glyph->mask;
        delete entry.glyph;
      }
    delete[] buckets_;
    buckets_ = nullptr;
  }
  hashedCount_ = 0;
}

void ZFontInstance::OpenFile(const ZString& filePath) {
  ZFileStream file;
  file.OpenRegularFile(filePath, kMaxFileBytes);
  OpenStream(file);
  path = filePath;
}

void ZFontInstance::OpenStream(ZStream& stream) {
  fileBytes_.reset();
  ZBlockStream read;
  stream.CopyTo(read, std::numeric_limits<int64_t>::max());
  auto bytes = std::make_shared<ZBuffer>();
  read.TakeBuffer(*bytes);
  OpenMemory(bytes->Data(), bytes->Size());
  // Moving the shared pointer leaves the ZBuffer where it is, so the address FreeType received in
  // OpenMemory stays valid.
  fileBytes_ = std::move(bytes);
}

void ZFontInstance::OpenFileBytesOf(const ZFontInstance& sibling) {
  fileBytes_.reset();
  OpenMemory(sibling.fileBytes_->Data(), sibling.fileBytes_->Size());
  fileBytes_ = sibling.fileBytes_;
  path = sibling.path;
}

void ZFontInstance::OpenMemory(const void* data, int64_t size) {
  FT_Face face = nullptr;
  const FT_Error error =
      FT_New_Memory_Face(ZFontEngine::Library(), static_cast<const FT_Byte*>(data), static_cast<FT_Long>(size), 0, &face);
  if (error == FT_Err_Unknown_File_Format)
    throw ZException(ZString("Invalid file contents. Unknown font file format."), kErrorReadWrite);
  if (error != 0 || !face) throw ZException(ZString("Invalid file contents. Invalid font file format."), kErrorReadWrite);
  if (face_ && faceEpoch_ == EngineEpoch()) FT_Done_Face(face_);
  face_ = face;
  faceEpoch_ = EngineEpoch();
  // Describe gives the styles the file itself has, which Synthesize then compares with the wanted
  // ones. The metrics stay 0 until SetSize.
  Describe(face_);
  ascent_ = descent_ = lineHeight_ = 0;
}

// The transform gives x' = xx * x + xy * y. Bold italic from a regular file is 1.25x + 0.25y, so a
// point 8 pixels above the baseline moves 2 to the right on top of the stretch; from a file that
// is already bold only the slant is added.
void ZFontInstance::Synthesize(bool wantBold, bool wantItalic) {
  FT_Matrix matrix{kSynthesisUnit, 0, 0, kSynthesisUnit};
  if (wantItalic && !italic) {
    italic = true;
    if (wantBold && !bold) {
      bold = true;
      matrix.xx = kBoldStretch;
    }
    matrix.xy = kItalicSlant;
  } else if (wantBold && !bold) {
    bold = true;
    matrix.xx = kBoldStretch;
  } else {
    return;
  }
  if (face_) FT_Set_Transform(face_, &matrix, nullptr);
}

void ZFontInstance::SetSize(double height, double width) {
  // Guards the 26.6 conversion and the retry loop, which an infinite
  // height would never leave.
  if (!std::isfinite(height) || !std::isfinite(width) || std::fabs(height) > kMaxPixelSize ||
      std::fabs(width) > kMaxPixelSize || !face_)
    RaiseFontSize();
  for (;;) {
    FT_Error error;
    if (width < 0 || height < 0) {
      // In this branch a side that is not negative becomes 0, which FreeType replaces by the other
      // side: height -16 with width 0 asks for 16 by 16.
      error = FT_Set_Pixel_Sizes(face_, static_cast<FT_UInt>(std::trunc(-width) < 0 ? 0 : std::trunc(-width)),
                                 static_cast<FT_UInt>(std::trunc(-height) < 0 ? 0 : std::trunc(-height)));
    } else {
      error = FT_Set_Char_Size(face_, static_cast<FT_F26Dot6>(width * 64.0), static_cast<FT_F26Dot6>(height * 64.0), 0, 0);
    }
    if (error == 0 && face_->size->metrics.height > 0) break;
    // A refused 12 is retried at about 10.8, then 9.72, with the width unchanged. A zero or
    // negative height fails the test below after its first refusal.
    height *= 0.9f;  // the single-precision 0.9 (0.8999999761581421)
    if (!(height > 1.0)) RaiseFontSize();
  }
  const FT_Size_Metrics& metrics = face_->size->metrics;
  ascent_ = static_cast<int32_t>(metrics.ascender / 64);
  descent_ = static_cast<int32_t>(-(metrics.descender / 64));
  const int32_t scaledHeight = static_cast<int32_t>(metrics.height / 64);
  // Metrics are 26.6, so ascender 960 and descender -256 give 15 and 4. A height of 1280 gives 20
  // and is kept; 1152 gives 18, less than 15 + 4, so the line height becomes 19.
  lineHeight_ = scaledHeight > ascent_ + descent_ ? scaledHeight : ascent_ + descent_;
  height_ = height;
  width_ = width;
}

void ZFontInstance::AddReference() { refCount_.fetch_add(1, std::memory_order_acq_rel); }

ZGlyph* ZFontInstance::GetGlyph(uint16_t character) {
  ZLockRefGuard guard(lock_);
  if (character < 256) {
    ZGlyph& glyph = direct_[character];
    if (!glyph.loaded) LoadGlyph(character, glyph);
    return &glyph;
  }
  return FindOrAddHashed(character);
}

// The caller holds lock_. Characters 0x0416 and 0x0436 both fall into bucket 22, and the bisection
// relies on the ascending order that the insertion below keeps.
ZGlyph* ZFontInstance::FindOrAddHashed(uint16_t character) {
  if (buckets_) {
    const GlyphBucket& bucket = buckets_[character & (kBucketCount - 1)];
    int32_t low = 0;
    int32_t high = bucket.Count() - 1;
    while (low <= high) {
      const int32_t mid = (low + high) / 2;
      if (bucket[mid].character == character) return bucket[mid].glyph;
      if (bucket[mid].character < character) {
        low = mid + 1;
      } else {
        high = mid - 1;
      }
    }
  }
  // Each record has its own allocation, so an insertion moves only bucket entries and pointers
  // returned earlier stay valid.
  auto* glyph = new ZGlyph();
  try {
    LoadGlyph(character, *glyph);
    if (!buckets_) buckets_ = new GlyphBucket[kBucketCount];
    GlyphBucket& bucket = buckets_[character & (kBucketCount - 1)];
    int32_t at = 0;
    while (at < bucket.Count() && bucket[at].character < character) ++at;
    bucket.InsertAt(at, HashedGlyph{character, glyph});
  } catch (...) {
    delete glyph->mask;
    delete glyph;
    throw;
  }
  ++hashedCount_;
  return glyph;
}

void ZFontInstance::LoadGlyph(uint16_t character, ZGlyph& glyph) {
  // Set before the lookup, so a character the face lacks still counts as loaded and GetGlyph does
  // not search for it again.
  glyph.loaded = true;
  if (!face_) return;
  glyph.glyphIndex = FT_Get_Char_Index(face_, character);
  if (glyph.glyphIndex == 0 || FT_Load_Glyph(face_, glyph.glyphIndex, kGlyphLoadFlags) != 0) return;
  const FT_GlyphSlot slot = face_->glyph;
  ZAlphaMask* mask = MaskOfBitmap(slot->bitmap);
  delete glyph.mask;
  glyph.mask = mask;
  glyph.advance = static_cast<int32_t>(slot->advance.x);
  // The space also gets an advance from the unhinted 16.16 width, rounded up to a whole pixel and
  // stored in 26.6: 4.3 pixels become 5, stored as 320.
  if (character == 32) glyph.blankAdvance = static_cast<int32_t>(((slot->linearHoriAdvance + 0xFFFF) >> 16) * 64);
  glyph.advanceY = static_cast<int32_t>(slot->advance.y / 64);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
}
