/*
 * Turns element attributes into typed values and carries a template's picture from its name to the
 * screen. The readers look a key up through ZTemplateAttribute and convert what they find, or hand
 * back the caller's fallback. For pictures, a control loads its series once while reading, then on
 * painting picks a series and alpha with ZChooseSeries and draws a variant with
 * PaintBitmapVariant. No state is kept here between calls.
 */
#include "gui/editor/templates/ZTemplateReading.h"

#include <algorithm>
#include <cmath>

#include "core/ZColorText.h"
#include "core/ZFormatter.h"
#include "core/ZTextScanner.h"
#include "graphics/ZBitmapLayout.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"

int32_t ZTemplateRound(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

const ZVariant* ZTemplateAttribute(const ZDataNode& element, const char* key) {
  // GetAttribute takes no key and relies on the HasAttribute call just before it, so the two must
  // stay together.
  return element.HasAttribute(ZHashedName(key)) ? &element.GetAttribute() : nullptr;
}

int32_t ZTemplateReadInt(const ZDataNode& element, const char* key, int32_t fallback) {
  const ZVariant* value = ZTemplateAttribute(element, key);
  return value != nullptr ? value->GetInt32() : fallback;
}

double ZTemplateReadDouble(const ZDataNode& element, const char* key, double fallback) {
  const ZVariant* value = ZTemplateAttribute(element, key);
  return value != nullptr ? value->GetDouble() : fallback;
}

bool ZTemplateReadBool(const ZDataNode& element, const char* key, bool fallback) {
  const ZVariant* value = ZTemplateAttribute(element, key);
  return value != nullptr ? value->GetBool() : fallback;
}

ZColor ZTemplateReadColor(const ZDataNode& element, const char* key, ZColor fallback) {
  const ZVariant* value = ZTemplateAttribute(element, key);
  return value != nullptr ? ZColor::FromText(value->GetString()) : fallback;
}

ZPoint ZTemplateParseIntPair(const ZString& text) {
  ZPoint pair{0, 0};
  ZTextScanner comma(ZString("{0},{1}"), text);
  // The field count is checked before anything is read, so a failed comma attempt leaves the pair
  // at zeros for the second scanner: "12;8" still gives 12 and 8.
  if (comma.FieldCount() >= 2) {
    comma.GetInt32(pair.x).GetInt32(pair.y);
    return pair;
  }
  ZTextScanner semicolon(ZString("{0};{1}"), text);
  semicolon.GetInt32(pair.x).GetInt32(pair.y);
  return pair;
}

ZPoint ZTemplateReadIntPair(const ZDataNode& element, const char* key, ZPoint fallback) {
  const ZVariant* value = ZTemplateAttribute(element, key);
  return value != nullptr ? ZTemplateParseIntPair(value->GetString()) : fallback;
}

ZPoint ZTemplateRequireIntPair(ZDataNode& element, const char* key) {
  return ZTemplateParseIntPair(element.GetRequiredAttribute(ZHashedName(key)).GetString());
}

int32_t ZTemplateRequireInt(ZDataNode& element, const char* key) {
  return element.GetRequiredAttribute(ZHashedName(key)).GetInt32();
}

void ZTemplateFormatSize(ZFormatter& formatter, int32_t width, int32_t height) {
  // The pair is formatted on its own so that it takes up a single argument of the caller's
  // formatter.
  ZFormatter size(ZString("{0.6},{1.6}"));
  size.AddInteger(width).AddInteger(height);
  formatter.AddString(size.Result());
}

ZColorFilter ZTemplateReadColorFilter(ZDataNode& element) {
  ZColorFilter filter;
  filter.Store(ZStoreContext{0, &element});
  return filter;
}

void ZTemplateLoadSeries(ZImageSeries& series, const ZDataNode& element, const char* key, ZImageRegistry* registry,
                         const ZColorFilter& filter) {
  const ZVariant* value = ZTemplateAttribute(element, key);
  // A missing or empty name leaves the series as it was.
  if (value == nullptr) return;
  const ZString name = value->GetString();
  if (name.Length() == 0) return;
  ZImageRegistry::LoadImageSeries(series, name, registry, filter, ZString());
}

// The result points into the caller's series, so it must not outlive them.
ZSeriesChoice ZChooseSeries(ZImageSeries& main, ZImageSeries& disabled, bool enabled, uint8_t disabledAlpha) {
  if (enabled) return {&main, 255};
  if (ZHasVariants(disabled)) return {&disabled, 255};
  return {&main, disabledAlpha};
}

double PaintBitmapVariant(ZDrawer& drawer, ZRect target, const ZBitmap& variant, int32_t w0, int32_t h0, ZPoint corner,
                          uint8_t alpha, ZDrawMode mode, double scale) {
  const int32_t bw = variant.Width();
  const int32_t bh = variant.Height();
  // Converts between the variant and the reference. For a reference 200 wide, a variant 100 wide
  // gives r = 2: a corner of 20 becomes 10 variant pixels, and scale 0.5 becomes 1, so the corner
  // is still painted 10 wide. Dividing the applied scale by r returns it to the reference's terms.
  // The ratio comes from the widths alone and serves both axes.
  const double r = static_cast<double>(std::max(1, w0)) / (bw > 0 ? bw : 1);
  // Both reference sizes are divisors here and must not be 0.
  const ZPoint sizes{bw * corner.x / w0, bh * corner.y / h0};
  const double applied =
      drawer.PaintBitmapLayout(target, &variant, ZRect{0, 0, bw - 1, bh - 1}, sizes, kBitmapFillStretch,
                               kBitmapFillStretch, kBitmapFillStretch, alpha, mode, scale * r);
  return applied / r;
}

void ZTemplateTextOut(ZDrawer& drawer, ZFont* font, ZRect rect, const ZString& text, uint8_t flags, ZColor color) {
  const ZRect moved{rect.left + drawer.origin.x, rect.top + drawer.origin.y, rect.right + drawer.origin.x,
                    rect.bottom + drawer.origin.y};
  drawer.AlignedTextOut(font, moved, text, flags, color, kDrawAlphaBlend);
}
