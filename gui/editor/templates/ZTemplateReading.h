// What the panel's template controls share: attribute readers (numbers,
// pairs, colours), the image series of one image attribute with its
// normal and disabled choice, and the painting of a size variant with
// corners given for the largest one.
//
// Geometry is in layout pixels, scaled by the control's display scale when
// painting; "rounded" is to nearest, ties to even (std::nearbyint under the
// default rounding mode). User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "graphics/ZColor.h"
#include "graphics/ZColorFilter.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZImageRegistry.h"

class ZDataNode;
class ZFormatter;
class ZVariant;

// The size variants of one named picture, ascending, the last the
// reference for sizes; it owns only the half-size copies it made.
using ZImageSeries = ZImageList;

// To nearest, ties to even.
int32_t ZTemplateRound(double value);

// The attribute's value, or null when the element has none.
const ZVariant* ZTemplateAttribute(const ZDataNode& element, const char* key);
int32_t ZTemplateReadInt(const ZDataNode& element, const char* key, int32_t fallback);
double ZTemplateReadDouble(const ZDataNode& element, const char* key, double fallback);
bool ZTemplateReadBool(const ZDataNode& element, const char* key, bool fallback);
// Hexadecimal colour text (ZColor::FromText: eight digits RGBA, else RGB
// with alpha 255).
ZColor ZTemplateReadColor(const ZDataNode& element, const char* key, ZColor fallback);
// Two integers written x,y, read again as x;y when the comma form does not
// give two fields; fields not read are 0.
ZPoint ZTemplateParseIntPair(const ZString& text);
// The element's pair, or the fallback when it has no such attribute.
ZPoint ZTemplateReadIntPair(const ZDataNode& element, const char* key, ZPoint fallback);
// Required attributes: "Could not find required attribute ({0})." from
// the element when it lacks the key.
ZPoint ZTemplateRequireIntPair(ZDataNode& element, const char* key);
int32_t ZTemplateRequireInt(ZDataNode& element, const char* key);
// A width and a height as one argument, "{0.6},{1.6}" (so w,h).
void ZTemplateFormatSize(ZFormatter& formatter, int32_t width, int32_t height);

// The colourising attributes of the element.
ZColorFilter ZTemplateReadColorFilter(ZDataNode& element);
// The series of the image the attribute names (empty when it names none or
// one the registry lacks).
void ZTemplateLoadSeries(ZImageSeries& series, const ZDataNode& element, const char* key, ZImageRegistry* registry,
                         const ZColorFilter& filter);
inline bool ZHasVariants(const ZImageSeries& series) { return !series.IsEmpty(); }
// The largest variant as it stands (its size is known before loading).
inline const ZBitmap& ZLastVariant(const ZImageSeries& series) { return series.At(series.Count() - 1)->Bitmap(); }

// Which series a control draws and at what alpha: the main one at 255
// while enabled; while disabled the disabled one at 255 when it has
// variants, else the main one at the disabled alpha.
struct ZSeriesChoice {
  ZImageSeries* series;
  uint8_t alpha;
};
ZSeriesChoice ZChooseSeries(ZImageSeries& main, ZImageSeries& disabled, bool enabled, uint8_t disabledAlpha);

// A template's text: the drawer's text slot with the rectangle moved by
// the drawer's origin (the slot itself adds none), AlphaBlend, and no
// halo: the panel's texts are drawn in their templates' colours alone.
void ZTemplateTextOut(ZDrawer& drawer, ZFont* font, ZRect rect, const ZString& text, uint8_t flags, ZColor color);

// The whole variant into the target through PaintBitmapLayout, the corner
// and scale given for the reference size w0 x h0 (both positive); returns
// the corner scale applied, in the reference's terms.
double PaintBitmapVariant(ZDrawer& drawer, ZRect target, const ZBitmap& variant, int32_t w0, int32_t h0, ZPoint corner,
                          uint8_t alpha, ZDrawMode mode, double scale);
