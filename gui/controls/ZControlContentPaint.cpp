// A content's measuring and painting, all through the drawer (which answers
// the style's fonts, colours, metrics, standard icons and display scale for
// the control being painted). Branches by flags: 0x04 custom painting,
// else 0x08 formatted text (mark-up kept unparsed measures and paints as
// plain text), else text and icon. Nothing here allocates but the text
// copies and text sources.
#include <algorithm>
#include <cstdint>
#include <numeric>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZClipGuard.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZFont.h"
#include "graphics/ZStringTextSource.h"
#include "graphics/ZTextLayout.h"
#include "gui/ZControlContent.h"
#include "gui/controls/ZControlContentStml.h"

namespace {

// Metric numbers of the content's spacing and default borders.
constexpr int32_t kMetricSideBySideSpace = 0;
constexpr int32_t kMetricStackedSpace = 1;
constexpr int32_t kMetricBorderX = 2;
constexpr int32_t kMetricBorderY = 3;

// Paint puts the icon right of the text for 0 and left of it for 1. Every other value is measured
// as stacked.
bool SideBySide(const ZControlContent& c) { return c.iconPlacement == 0 || c.iconPlacement == 1; }

// A missing font, or one without an instance, counts as 0 pixels high, so callers can add the
// result without a test of their own.
int32_t LineHeight(const ZFont* font) {
  return font != nullptr && font->Instance() != nullptr ? font->Instance()->LineHeight() : 0;
}

// GetIcon sets at most one of the two pointers, so testing the bitmap first here and the mask
// first in PaintIcon picks the same image. Null means there is nothing to draw.
const ZBitmapBase* ImageBase(const ZContentImage& image) {
  if (image.bitmap != nullptr) return image.bitmap;
  return image.mask;
}

// The display size of an icon: its pixels, or for a high-resolution image
// its size at the display scale divided by its own factor.
void IconSize(ZDrawer& drawer, const ZContentImage& image, int32_t& iw, int32_t& ih) {
  const ZBitmapBase* base = ImageBase(image);
  iw = 0;
  ih = 0;
  if (base == nullptr) return;
  iw = base->Width();
  ih = base->Height();
  // The scale is applied before the division, so precision is lost as late as possible: 64 pixels
  // with factor 2 at a display scale of 1.5 give 96 / 2 = 48. Images without the high-resolution
  // mark keep their pixel size at any scale.
  if (base->IsHighResolution()) {
    iw = drawer.ScaleX(iw) / base->ScaleFactor();
    ih = drawer.ScaleY(ih) / base->ScaleFactor();
  }
}

// What the text and icon branches measure.
struct Pieces {
  ZFont* font = nullptr;
  ZString text;
  bool hasText = false;
  bool hasIcon = false;
  ZContentImage image;
  // Width, height and spacing stay 0 without an icon. The measuring methods rely on this when they
  // use iw and ih for an empty text without testing hasIcon.
  int32_t iw = 0;
  int32_t ih = 0;
  int32_t s = 0;
};

// Mark-up kept without a parser is shown as its plain text.
bool PlainText(const ZControlContent& c) { return c.HasText() || (c.IsFormatted() && c.stml == nullptr); }

// Runs anew for each measuring call, and so do the text and icon providers. Painting a text with
// an alignment other than 5 asks the text provider three times: for the height, for the width and
// for the drawing. A provider whose answer changes in between gets a box that doesn't fit its
// text.
Pieces PiecesOf(const ZControlContent& c, const ZControlContentRef& ref, ZDrawer& drawer) {
  Pieces p;
  p.font = drawer.GetFont(c.fontIndex);
  p.hasText = PlainText(c);
  if (p.hasText) {
    if (c.textProvider) {
      c.textProvider(p.text, ref);
    } else {
      p.text = c.text;
    }
    // Replaced here, before any measuring, so that sizes and drawing work on the same characters.
    p.text = ZControlContent::ReplaceColumnMarks(p.text);
  }
  p.hasIcon = c.HasIcon();
  if (p.hasIcon) {
    p.image = ref.GetIcon(drawer);
    IconSize(drawer, p.image, p.iw, p.ih);
    p.s = c.GetIconSpacing(drawer);
  }
  return p;
}

// An empty text still takes one line of height here, which keeps an empty label as high as a
// filled one in GetSize. GetHeightForWidth and GetWidthForHeight instead count an empty text as
// nothing.
ZTextSize UnwrappedSize(const Pieces& p) {
  if (p.font == nullptr) return {};
  if (p.text.IsEmpty()) return {0, LineHeight(p.font)};
  return p.font->GetTextSize(p.text);
}

// The text wrapped to a width: its height, and its widest line.
int32_t WrappedHeight(const Pieces& p, int32_t width, uint8_t flags, int32_t* widest) {
  // Cleared before the font test, so the caller reads 0 and not an old value when there is no
  // font.
  if (widest != nullptr) *widest = 0;
  if (p.font == nullptr) return 0;
  ZStringTextSource source(p.text, p.font);
  return ZTextLayout::MeasureHeight(source, width, widest, flags);
}

int32_t WidthAtHeight(const Pieces& p, int32_t height, uint8_t flags) {
  if (p.font == nullptr) return 0;
  ZStringTextSource source(p.text, p.font);
  return source.GetWidthForHeight(height, flags);
}

int32_t LeastWidth(const Pieces& p, uint8_t flags) {
  if (p.font == nullptr) return 0;
  ZStringTextSource source(p.text, p.font);
  return source.GetWidth(flags);
}

// The context only borrows the document and the drawer by address, so it must not outlive either.
// A font index of -1 stands for font 0.
ZStmlContext StmlContext(ZStmlDocument& document, ZDrawer& drawer, int32_t fontIndex) {
  ZStmlContext context;
  context.document = &document;
  context.drawer = &drawer;
  context.defaultFont = fontIndex == -1 ? 0 : fontIndex;
  context.defaultColor = drawer.GetColor(0);
  return context;
}

int32_t StmlNaturalHeight(ZStmlDocument& document, ZStmlContext& context) {
  int32_t sum = 0;
  for (const auto& block : document.blocks) sum += block->Height(context);
  return sum;
}

}  // namespace

// Kinds 0 and 1 keep a pointer in the icon field, kinds 2 and 3 an index that the drawer resolves,
// and kind 4 asks the provider on every call. The pointer kinds need their image alive for as long
// as the content may be painted. An unknown kind or an empty reference gives an image with nothing
// set, which measures as 0 by 0 and draws nothing.
ZContentImage ZControlContentRef::GetIcon(ZDrawer& drawer) const {
  ZContentImage image;
  const ZControlContent* c = get();
  if (c == nullptr) return image;
  switch (c->iconKind) {
    case 0: image.bitmap = reinterpret_cast<const ZBitmap*>(c->icon); break;
    case 1: image.mask = reinterpret_cast<ZAlphaMask*>(c->icon); break;
    case 2: image.mask = drawer.GetIcon(static_cast<int32_t>(c->icon)); break;
    case 3: image.bitmap = drawer.GetStyleBitmap(static_cast<int32_t>(c->icon)); break;
    case 4: image.bitmap = c->iconProvider ? c->iconProvider(*this) : nullptr; break;
    default: break;
  }
  return image;
}

// Turns "a # b" into "a b": the mark and the space behind it go, the space before it stays. The
// search resumes behind that kept space, so it can't open another match, and "a # # b" becomes "a
// # b". Texts shorter than three characters come back unchanged.
ZString ZControlContent::ReplaceColumnMarks(const ZString& text) {
  ZString out = text;
  // From the start, then from just behind each replacement.
  for (int32_t i = 0; i + 2 < out.Length();) {
    if (out.At(i) == u' ' && out.At(i + 1) == u'#' && out.At(i + 2) == u' ') {
      out.Delete(i + 1, 2);
      i += 1;
    } else {
      ++i;
    }
  }
  return out;
}

// The flag decides, not the value: a given border of 0 stays 0 and isn't replaced by the style's
// metric.
int32_t ZControlContent::GetBorderX(ZDrawer& drawer) const {
  return (flags & kBorderXGiven) != 0 ? borderX : drawer.GetMetric(kMetricBorderX);
}

int32_t ZControlContent::GetBorderY(ZDrawer& drawer) const {
  return (flags & kBorderYGiven) != 0 ? borderY : drawer.GetMetric(kMetricBorderY);
}

// The content's own spacing can only widen the style's: with a metric of 4, a spacing of 2 gives 4
// and one of 10 gives 10.
int32_t ZControlContent::GetIconSpacing(ZDrawer& drawer) const {
  return std::max(drawer.GetMetric(SideBySide(*this) ? kMetricSideBySideSpace : kMetricStackedSpace), iconSpacing);
}

// Natural size without wrapping to a width, borders included. For an icon of 16 by 16, spacing 4
// and a text of 50 by 13, side by side gives 70 by 16 and stacked gives 50 by 33, before borders.
void ZControlContent::GetSize(const ZControlContentRef& ref, ZDrawer& drawer, int32_t& width, int32_t& height) const {
  width = 0;
  height = 0;
  const int32_t bx = GetBorderX(drawer);
  const int32_t by = GetBorderY(drawer);
  if ((flags & kCustomPainting) != 0) {
    if (paintCallback) {
      // A paint callback has no way to report a size, so only the borders count. The early return
      // keeps them from being added a second time at the end.
      height = 2 * by;
      return;
    }
    if (painter != nullptr) painter->GetSize(ref, drawer, width, height);
  } else if (ZStmlDocument* document = IsFormatted() ? ZContentStml(*this) : nullptr) {
    ZStmlContext context = StmlContext(*document, drawer, fontIndex);
    height = StmlNaturalHeight(*document, context);
    // The height is fixed first and the width then narrowed to the least that keeps it, so the
    // width depends on the line above.
    width = ZStmlWidthForHeight(*document, drawer, height, fontIndex);
  } else {
    const Pieces p = PiecesOf(*this, ref, drawer);
    if (p.hasText) {
      const ZTextSize t = UnwrappedSize(p);
      if (!p.hasIcon) {
        width = t.width;
        height = t.height;
      } else if (SideBySide(*this)) {
        width = p.iw + p.s + t.width;
        height = std::max(p.ih, t.height);
      } else {
        width = std::max(p.iw, t.width);
        height = p.ih + p.s + t.height;
      }
    } else if (p.hasIcon) {
      width = p.iw;
      height = p.ih;
    }
  }
  // A width of 0 stays 0, while the height always gets its borders: an empty text with a line
  // height of 15 and a vertical border of 2 measures 0 by 19.
  if (width > 0) width += 2 * bx;
  height += 2 * by;
}

// Takes the outer width and returns the outer height. The borders come off before measuring and go
// back on at the end, so painters, documents and texts deal with inner sizes alone. A paint
// callback yields 0 for both results, without borders, and Paint depends on that.
int32_t ZControlContent::GetHeightForWidth(const ZControlContentRef& ref, ZDrawer& drawer, int32_t width,
                                           int32_t* widthUsed) const {
  const int32_t bx = GetBorderX(drawer);
  const int32_t by = GetBorderY(drawer);
  if ((flags & kCustomPainting) != 0 && paintCallback) {
    if (widthUsed != nullptr) *widthUsed = 0;
    return 0;
  }
  const int32_t w = width - 2 * bx;
  int32_t h = 0;
  int32_t used = 0;
  if ((flags & kCustomPainting) != 0) {
    if (painter != nullptr) h = painter->GetHeightForWidth(ref, drawer, w, &used);
  } else if (ZStmlDocument* document = IsFormatted() ? ZContentStml(*this) : nullptr) {
    ZStmlContext context = StmlContext(*document, drawer, fontIndex);
    for (const auto& block : document->blocks) {
      int32_t needed = 0;
      h += block->Measure(context, w, needed);
      used = std::max(used, needed);
    }
  } else {
    const Pieces p = PiecesOf(*this, ref, drawer);
    if (p.hasText && !p.text.IsEmpty()) {
      int32_t tw = 0;
      if (!p.hasIcon) {
        h = WrappedHeight(p, w, textFlags, &tw);
        used = tw;
      } else if (SideBySide(*this)) {
        // The text wraps in what the icon leaves: an outer width of 100 with borders of 3 leaves
        // 94, and an icon of 16 with spacing 4 leaves 74 for the text.
        const int32_t th = WrappedHeight(p, w - p.iw - p.s, textFlags, &tw);
        h = std::max(th, p.ih);
        used = p.iw + p.s + tw;
      } else {
        const int32_t th = WrappedHeight(p, w, textFlags, &tw);
        h = p.ih + p.s + th;
        used = std::max(p.iw, tw);
      }
    } else {
      // An empty text or an icon alone: the icon (nothing without one).
      h = p.ih;
      used = p.iw;
    }
  }
  if (widthUsed != nullptr) *widthUsed = used + 2 * bx;
  return h + 2 * by;
}

// The counterpart of GetHeightForWidth, again with outer sizes in and out. Paint feeds it the
// height from there to shrink the box around the content.
int32_t ZControlContent::GetWidthForHeight(const ZControlContentRef& ref, ZDrawer& drawer, int32_t height) const {
  const int32_t bx = GetBorderX(drawer);
  const int32_t by = GetBorderY(drawer);
  if ((flags & kCustomPainting) != 0 && paintCallback) return 0;
  const int32_t h = height - 2 * by;
  int32_t w = 0;
  if ((flags & kCustomPainting) != 0) {
    if (painter != nullptr) w = painter->GetWidthForHeight(ref, drawer, h);
  } else if (ZStmlDocument* document = IsFormatted() ? ZContentStml(*this) : nullptr) {
    w = ZStmlWidthForHeight(*document, drawer, h, fontIndex);
  } else {
    const Pieces p = PiecesOf(*this, ref, drawer);
    if (p.hasText && !p.text.IsEmpty()) {
      if (!p.hasIcon) {
        w = WidthAtHeight(p, h, textFlags);
      } else if (SideBySide(*this)) {
        w = p.iw + p.s + WidthAtHeight(p, h, textFlags);
      } else {
        // Stacked, the icon and its spacing use up height: of an outer 60 with borders of 2, 56
        // remain, and an icon of 16 with spacing 4 leaves 36 for the text. Side by side, the text
        // has the full 56.
        w = std::max(p.iw, WidthAtHeight(p, h - p.ih - p.s, textFlags));
      }
    } else {
      w = p.iw;
    }
  }
  return w + 2 * bx;
}

int32_t ZControlContent::GetMinWidth(const ZControlContentRef& ref, ZDrawer& drawer) const {
  const int32_t bx = GetBorderX(drawer);
  if ((flags & kCustomPainting) != 0 && paintCallback) return 0;
  int32_t w = 0;
  if ((flags & kCustomPainting) != 0) {
    if (painter != nullptr) w = painter->GetMinWidth(ref, drawer);
  } else if (ZStmlDocument* document = IsFormatted() ? ZContentStml(*this) : nullptr) {
    ZStmlContext context = StmlContext(*document, drawer, fontIndex);
    // Blocks lie below one another, so the widest one sets the limit and the widths aren't summed.
    for (const auto& block : document->blocks) w = std::max(w, block->Width(context));
  } else {
    const Pieces p = PiecesOf(*this, ref, drawer);
    if (p.hasText && !p.text.IsEmpty()) {
      const int32_t m = LeastWidth(p, textFlags);
      if (!p.hasIcon) {
        w = m;
      } else if (SideBySide(*this)) {
        w = m + p.iw + p.s;
      } else {
        w = std::max(m, p.iw);
      }
    } else if (p.hasIcon) {
      // Scaled by the display only, without the image's own factor.
      const ZBitmapBase* base = ImageBase(p.image);
      w = base != nullptr ? drawer.ScaleX(base->Width()) : 0;
    }
  }
  return w + 2 * bx;
}

int32_t ZControlContent::GetMinHeight(const ZControlContentRef& ref, ZDrawer& drawer) const {
  const int32_t by = GetBorderY(drawer);
  if ((flags & kCustomPainting) != 0 && paintCallback) return 0;
  int32_t h = 0;
  if ((flags & kCustomPainting) != 0) {
    if (painter != nullptr) h = painter->GetMinHeight(ref, drawer);
  } else if (ZStmlDocument* document = IsFormatted() ? ZContentStml(*this) : nullptr) {
    ZStmlContext context = StmlContext(*document, drawer, fontIndex);
    h = StmlNaturalHeight(*document, context);
  } else {
    const Pieces p = PiecesOf(*this, ref, drawer);
    if (p.hasText && !p.text.IsEmpty()) {
      // No width is known here, so the text counts with its unwrapped size. Wrapped to a narrow
      // width it can need more, which only GetHeightForWidth tells.
      const int32_t t = p.font != nullptr ? p.font->GetTextSize(p.text).height : 0;
      if (!p.hasIcon) {
        h = t;
      } else if (SideBySide(*this)) {
        h = std::max(t, p.ih);
      } else {
        h = t + p.ih + p.s;
      }
    } else if (p.hasIcon) {
      // Follows GetMinWidth: the display scale applies to ordinary images too, whose pixel size
      // IconSize leaves as it is.
      const ZBitmapBase* base = ImageBase(p.image);
      h = base != nullptr ? drawer.ScaleY(base->Height()) : 0;
    }
  }
  return h + 2 * by;
}

// Tests in the same order as measuring and painting: a callback comes before a painter, and a
// parsed document before plain text. Content with only an icon, or custom painting with neither
// handler, can't wrap.
bool ZControlContent::CanWrap(const ZControlContentRef& ref) const {
  if ((flags & kCustomPainting) != 0) {
    if (paintCallback) return false;
    return painter != nullptr && painter->CanWrap(ref);
  }
  if (ZStmlDocument* document = IsFormatted() ? ZContentStml(*this) : nullptr) return document->CanWrap();
  if (PlainText(*this)) return (textFlags & kSingleLine) == 0;
  return false;
}

void ZControlContent::PaintIcon(ZDrawer& drawer, const ZRect& rect, const ZContentImage& image, uint8_t fitFlags,
                                uint8_t opacity, int32_t mode) const {
  int32_t iw = 0;
  int32_t ih = 0;
  IconSize(drawer, image, iw, ih);
  const ZDrawMode drawMode = static_cast<ZDrawMode>(mode);
  if (image.mask != nullptr) {
    ZColor color = iconColorIndex == -1 ? ZColor(explicitColor) : drawer.GetColor(iconColorIndex);
    // The added 1 makes 255 neutral: (255 + 1) * 128 >> 8 is 128, and an alpha of 0 stays 0 at any
    // opacity. Without it, two full values would give 254.
    color.SetAlpha(static_cast<uint8_t>(((color.Alpha() + 1) * opacity) >> 8));
    drawer.DrawMaskFitted(rect, image.mask, image.mask->Bounds(), fitFlags, color, drawMode, ZPoint{iw, ih});
  } else if (image.bitmap != nullptr) {
    // The style's state-dependent alpha of colour 1 dims the bitmap.
    const auto alpha = static_cast<uint8_t>(((drawer.GetColor(1).Alpha() + 1) * opacity) >> 8);
    drawer.DrawBitmapFitted(rect, image.bitmap, image.bitmap->Bounds(), fitFlags, alpha, drawMode, ZPoint{iw, ih});
  }
}

// Works in three steps: find the box from the alignment, take the borders off, then draw by the
// same branches that measured it. A null alignmentByte means the content's own alignment.
void ZControlContent::Paint(const ZControlContentRef& ref, ZDrawer& drawer, const ZRect& rect,
                            const uint8_t* alignmentByte, uint8_t opacity) const {
  const int32_t bx = GetBorderX(drawer);
  const int32_t by = GetBorderY(drawer);
  ZColor ct = textColorIndex == -1 ? ZColor(explicitColor) : drawer.GetColor(textColorIndex);
  const int32_t a = ct.Alpha();
  // Colour alpha, textAlpha and opacity are multiplied in two rounds. Alpha 255 with textAlpha 128
  // gives 128, and an opacity of 128 then gives 129 * 128 >> 8 = 64.
  const auto textOpacity = static_cast<uint8_t>((((((a + 1) * textAlpha) >> 8) + 1) * opacity) >> 8);
  ct.SetAlpha(textOpacity);

  ZRect box = rect;
  const uint8_t a0 = alignmentByte != nullptr ? *alignmentByte : alignment;
  // 5 is 0x01 and 0x04 together, filling both directions. The box is then the whole rectangle, and
  // the measuring is saved.
  if (a0 != 5) {
    // Right and bottom belong to the rectangle, hence the 1: left 10 and right 109 make 100
    // pixels.
    const int32_t fullW = rect.right + 1 - rect.left;
    const int32_t fullH = rect.bottom + 1 - rect.top;
    int32_t h = GetHeightForWidth(ref, drawer, fullW, nullptr);
    int32_t w = GetWidthForHeight(ref, drawer, h);
    // A paint callback measures as 0 by 0 and so keeps the whole rectangle, whatever the
    // alignment. Other content is cut to the rectangle's size, so the box never sticks out of it.
    if (h > 0 && w > 0) {
      h = std::min(h, fullH);
      w = std::min(w, fullW);
      // The odd spare pixel goes right and down (the division truncates).
      if ((a0 & 0x01) != 0) {
        box.left = rect.left;
        box.right = rect.right;
      } else if ((a0 & 0x02) != 0) {
        box.left = rect.right + 1 - w;
        box.right = rect.right;
      } else {
        // With left 10, a full width of 100 and a content width of 41, the box runs from 39 to 79,
        // leaving 29 pixels on the left and 30 on the right.
        box.left = rect.left + (fullW - w) / 2;
        box.right = box.left + w - 1;
      }
      if ((a0 & 0x04) != 0) {
        box.top = rect.top;
        box.bottom = rect.bottom;
      } else if ((a0 & 0x08) != 0) {
        box.top = rect.bottom + 1 - h;
        box.bottom = rect.bottom;
      } else {
        box.top = rect.top + (fullH - h) / 2;
        box.bottom = box.top + h - 1;
      }
    }
  }
  // The measured sizes included the borders, so they come off again here and what remains is the
  // measured inner size.
  const ZRect b{box.left + bx, box.top + by, box.right - bx, box.bottom - by};

  // The whole rectangle clips, not the box.
  ZClipGuard clip(drawer, rect, true);
  // With an empty clip nothing below runs, the callback and the painter included, so neither may
  // count on being called for every Paint.
  if (clip.IsEmpty()) return;

  if ((flags & kCustomPainting) != 0) {
    if (paintCallback) {
      paintCallback(ref, drawer, b, textOpacity);
    } else if (painter != nullptr) {
      painter->Paint(ref, drawer, b, textOpacity);
    }
    return;
  }
  if (ZStmlDocument* document = IsFormatted() ? ZContentStml(*this) : nullptr) {
    // Only an explicit colour is passed on, already carrying the combined opacity. With a colour
    // index, ZColor(0u) goes in its place.
    ZPaintStml(*document, drawer, b, false, fontIndex, textColorIndex == -1 ? ct : ZColor(0u));
    return;
  }
  const Pieces p = PiecesOf(*this, ref, drawer);
  // The icon fades by iconAlpha, independent of textAlpha. PaintIcon then multiplies in the alpha
  // of the icon's colour.
  const auto iconOpacity = static_cast<uint8_t>(((opacity + 1) * iconAlpha) >> 8);
  if (p.hasText && !p.hasIcon) {
    drawer.DrawAlignedText(p.font, b, p.text, textFlags, ct, kDrawAlphaBlend);
  } else if (p.hasText) {
    ZRect textRect = b;
    ZRect iconRect = b;
    // Text and icon share the inner rectangle with the spacing between them. For placement 0, an
    // inner range of 0 to 99, an icon of 16 and spacing 4, the text gets 0 to 79 and the icon 84
    // to 99. Placements 2 and 3 split the height alike, with the icon below or above.
    switch (iconPlacement) {
      case 0:
        textRect.right = b.right - (p.s + p.iw);
        iconRect.left = b.right - p.iw + 1;
        break;
      case 1:
        textRect.left = b.left + p.s + p.iw;
        iconRect.right = b.left + p.iw - 1;
        break;
      case 2:
        textRect.bottom = b.bottom - (p.s + p.ih);
        iconRect.top = b.bottom - p.ih + 1;
        break;
      case 3:
        textRect.top = b.top + p.s + p.ih;
        iconRect.bottom = b.top + p.ih - 1;
        break;
      // Any other placement draws neither the text nor the icon.
      default: return;
    }
    drawer.DrawAlignedText(p.font, textRect, p.text, textFlags, ct, kDrawAlphaBlend);
    PaintIcon(drawer, iconRect, p.image, iconAlign, iconOpacity, kDrawAlphaBlend);
  } else if (p.hasIcon) {
    PaintIcon(drawer, b, p.image, iconAlign, iconOpacity, kDrawAlphaBlend);
  }
}
