/*
 * Ties a font handle to one font instance at a time and measures text with it. Select and
 * SelectFromStream drop the old instance through Clear and attach the new one through SetInstance,
 * which also notes the engine epoch that Clear and Select check later. The width functions add up
 * AdvanceOf over GlyphOf, while GetTextSize runs a whole layout.
 */
#include "graphics/ZFont.h"

#include <cmath>

#include "core/ZException.h"
#include "graphics/ZStringTextSource.h"
#include "graphics/ZTextLayout.h"

namespace {

// Sizes closer than this describe the same font.
constexpr double kDescriptionSizeTolerance = 1e-10;

bool SameDescription(const ZFontDescription& a, const ZFontDescription& b) {
  return a.bold == b.bold && a.italic == b.italic && std::fabs(a.height - b.height) < kDescriptionSizeTolerance &&
         std::fabs(a.width - b.width) < kDescriptionSizeTolerance &&
         a.family.CompareNoCase(0, b.family, 0, ZString::kWhole) == 0 && a.anyStyle == b.anyStyle;
}

}  // namespace

ZFont::~ZFont() { Clear(); }

void ZFont::Select(const ZFontDescription& description) {
  if (instance_ && instanceEpoch_ == ZFontInstance::EngineEpoch() && SameDescription(description, description_)) return;
  description_ = description;
  ZFontFace face;
  FindSystemFont(description.family, description.bold, description.italic, description.anyStyle, face);
  // With anyStyle the face found may lack the wanted styles, so this local copy takes the
  // requested flags before GetInstance reads it.
  face.bold = description.bold;
  face.italic = description.italic;
  // SetInstance overwrites the pointer without releasing it, so the old instance has to go first.
  Clear();
  SetInstance(face.GetInstance(description.height, description.width));
}

void ZFont::SelectFromStream(ZStream& fontFile, bool bold, bool italic, double height, double width) {
  Clear();
  // Attached before the stream is opened, so that an exception from OpenStream leaves the instance
  // owned by this font.
  SetInstance(new ZFontInstance());
  instance_->OpenStream(fontFile);
  instance_->Synthesize(bold, italic);
  instance_->SetSize(height, width);
}

void ZFont::SetInstance(ZFontInstance* instance) {
  instance_ = instance;
  instanceEpoch_ = ZFontInstance::EngineEpoch();
  instanceShared_ = instance && instance->IsRegistered();
}

void ZFont::Clear() {
  if (!instance_) return;
  // A registered instance of an earlier engine lifetime was deleted by the
  // engine's stop; only a private one is still ours to free.
  if (instanceEpoch_ != ZFontInstance::EngineEpoch() && instanceShared_) {
    instance_ = nullptr;
    return;
  }
  try {
    instance_->Release();
    instance_ = nullptr;
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZFont::Clear");
  }
}

int32_t ZFont::GetTextWidth(const ZString& text) const {
  if (!instance_) return 0;
  int32_t width = 0;
  // Each advance is truncated before it is added: three advances of 100 / 64 give 3 pixels, not 4.
  for (int32_t i = 0; i < text.Length(); ++i) width += AdvanceOf(*GlyphOf(text.At(i)));
  return width;
}

int32_t ZFont::FitWords(const ZString& text, int32_t maxWidth, int32_t* width) const {
  int32_t x = 0;
  int32_t breakCount = 0;
  int32_t breakWidth = 0;
  const int32_t n = text.Length();
  int32_t i = 0;
  for (; i < n && instance_; ++i) {
    const char16_t c = text.At(i);
    if (c < 32 || c == 32) {
      // The count takes in the blank, the width does not. With advances of 10 and a maxWidth of
      // 35, "ab cd" overflows at the 'c' and returns 3 with width 20.
      breakCount = i + 1;
      breakWidth = x;
      if (c == 10) break;
      if (c != 32 && c != 9) continue;
    }
    const int32_t next = x + AdvanceOf(*GlyphOf(c));
    if (next > maxWidth) break;
    x = next;
  }
  if (i >= n) {
    if (width) *width = x;
    return n;
  }
  if (breakCount > 0) {
    if (width) *width = breakWidth;
    return breakCount;
  }
  // One word wider than the limit is cut where it overflows; the result is 0 when even its first
  // character does not fit.
  if (width) *width = x;
  return i;
}

int32_t ZFont::FitChars(const ZString& text, int32_t maxWidth, int32_t* width) const {
  int32_t x = 0;
  const int32_t n = text.Length();
  int32_t i = 0;
  for (; i < n && instance_; ++i) {
    const char16_t c = text.At(i);
    // The newline is not counted here, unlike in FitWords: "ab\ncd" gives 2, there 3.
    if (c == 10) break;
    if (c < 32 && c != 9) continue;
    const int32_t next = x + AdvanceOf(*GlyphOf(c));
    if (next > maxWidth) break;
    x = next;
  }
  if (width) *width = x;
  return i;
}

ZTextSize ZFont::GetTextSize(const ZString& text) const {
  ZStringTextSource source(text, this);
  constexpr int32_t kUnbounded = 2147483645;
  const int32_t area[4] = {0, 0, kUnbounded, kUnbounded};
  const ZTextLayout layout(area, source, 0);
  return {layout.maxWidth, layout.totalHeight};
}
