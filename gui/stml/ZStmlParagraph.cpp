/*
 * Presents a paragraph's runs to the text layout as one sequence of characters and objects, and
 * paints what the layout returns. The text source holds the reading position together with the
 * font and colour of the current run; the layout pulls from it, and Paint asks it which run the
 * latest item came from. Each operation builds its own source, which only refers to the context
 * and the paragraph, so both must outlive it.
 */
#include "gui/stml/ZStmlParagraph.h"

#include "graphics/ZAlphaMask.h"
#include "graphics/ZFont.h"
#include "graphics/ZTextLayout.h"

namespace {

// Gives 0 when the style has no such font or the font has no instance.
int32_t ParagraphLineHeight(ZDrawer& drawer, int32_t fontIndex) {
  const ZFont* font = drawer.GetFont(fontIndex);
  const ZFontInstance* instance = font ? font->Instance() : nullptr;
  return instance ? instance->LineHeight() : 0;
}

int32_t MaxChannelOf(ZColor c) {
  int32_t m = c.Red();
  if (c.Green() > m) m = c.Green();
  if (c.Blue() > m) m = c.Blue();
  return m;
}

}  // namespace

ZStmlRun::ZStmlRun(const ZStmlRun& other)
    : text(other.text),
      fontIndex(other.fontIndex),
      colorIndex(other.colorIndex),
      customColor(other.customColor),
      alpha(other.alpha),
      highlight(other.highlight) {
  // The element has a single owner, so a copied run needs its own clone. Clone returns the base
  // block type; the cast holds because a run's element is a ZStmlElement, whose clone has the same
  // class.
  if (other.element) element.reset(static_cast<ZStmlElement*>(other.element->Clone().release()));
}

// --- the text source

ZStmlTextSource::ZStmlTextSource(ZStmlContext& context, const ZStmlParagraph& paragraph)
    : context_(context), paragraph_(paragraph) {
  SetPosition(0);
}

void ZStmlTextSource::SetupRun() {
  const ZStmlRun& run = *paragraph_.runs[static_cast<size_t>(run_)];
  highlight_ = run.highlight;
  // An object paints itself from the context, so font and colour are left as they were.
  if (run.element) return;
  ZDrawer& drawer = *context_.drawer;
  ZColor c = run.colorIndex == -1 ? context_.defaultColor : drawer.GetColor(run.colorIndex);
  c = ZStmlScaleAlpha(c, run.alpha);
  // A custom colour gives the hue and the style colour the brightness: the channels are scaled
  // until the brightest equals the style colour's brightest. An adjusted custom colour of (100,
  // 50, 0) over a style maximum of 200 becomes (200, 100, 0). The alpha stays that of the custom
  // colour.
  if (run.customColor.Alpha() != 0) {
    const ZColor custom = drawer.AdjustColor(ZStmlScaleAlpha(run.customColor, run.alpha));
    const int32_t m = MaxChannelOf(custom);
    const int32_t n = MaxChannelOf(c);
    ZColor out = custom;
    // Black has no hue to scale and would divide by zero, so it becomes a grey of the style
    // colour's brightness.
    if (m == 0) {
      out.SetRGB(static_cast<uint8_t>(n), static_cast<uint8_t>(n), static_cast<uint8_t>(n));
    } else {
      out.SetRGB(static_cast<uint8_t>(custom.Red() * n / m), static_cast<uint8_t>(custom.Green() * n / m),
                 static_cast<uint8_t>(custom.Blue() * n / m));
    }
    c = out;
  }
  color_ = c;
  font_ = drawer.GetFont(run.fontIndex == -1 ? context_.defaultFont : run.fontIndex);
}

// More than a query: at the end of a run it steps to the next one with text and loads its font and
// colour. The calls that read a character or an object index the current run unchecked, so they
// rely on a false result from here first.
bool ZStmlTextSource::AtEnd() {
  const int32_t count = static_cast<int32_t>(paragraph_.runs.size());
  if (run_ < count && position_ < paragraph_.runs[static_cast<size_t>(run_)]->text.Length()) return false;
  for (int32_t r = run_ + 1; r < count; ++r) {
    if (paragraph_.runs[static_cast<size_t>(r)]->text.Length() > 0) {
      run_ = r;
      position_ = 0;
      SetupRun();
      return false;
    }
  }
  position_ = INT32_MAX;
  return true;
}

bool ZStmlTextSource::IsCharacter() { return !paragraph_.runs[static_cast<size_t>(run_)]->element; }

const ZFont* ZStmlTextSource::NextChar(uint16_t& character) {
  character = paragraph_.runs[static_cast<size_t>(run_)]->text.At(position_++);
  return font_;
}

void ZStmlTextSource::GetObjectSize(int32_t size[2]) {
  paragraph_.runs[static_cast<size_t>(run_)]->element->NaturalSize(context_, size);
  // An object counts as one position, matching the single space its run holds, so the run is then
  // used up and AtEnd moves on.
  ++position_;
}

void ZStmlTextSource::SetPosition(int32_t index) {
  const int32_t count = static_cast<int32_t>(paragraph_.runs.size());
  int32_t left = index;
  for (int32_t r = 0; r < count; ++r) {
    const int32_t length = paragraph_.runs[static_cast<size_t>(r)]->text.Length();
    // A position on the border of two runs stays at the end of the earlier one: with "ab" and
    // "cd", index 2 is run 0, position 2. AtEnd then steps into the second run.
    if (length >= left) {
      run_ = r;
      position_ = left;
      SetupRun();
      return;
    }
    left -= length;
  }
  // Past all the text there is no current run: CurrentRun gives null and AtEnd true.
  run_ = count;
  position_ = INT32_MAX;
}

const ZStmlRun* ZStmlTextSource::CurrentRun() const {
  return run_ < static_cast<int32_t>(paragraph_.runs.size()) ? paragraph_.runs[static_cast<size_t>(run_)].get()
                                                              : nullptr;
}

// --- the paragraph

ZStmlParagraph::ZStmlParagraph(const ZStmlParagraph& other) : ZStmlBlock(other), flags(other.flags) {
  runs.reserve(other.runs.size());
  for (const auto& run : other.runs) runs.push_back(std::make_unique<ZStmlRun>(*run));
}

std::unique_ptr<ZStmlBlock> ZStmlParagraph::Clone() const { return std::make_unique<ZStmlParagraph>(*this); }

void ZStmlParagraph::ReadAttributes(const ZXmlAttributeList& attributes) {
  for (const ZXmlAttribute& a : attributes) {
    if (ZStmlNameIs(a.name, "singleline")) {
      if (ZStmlReadInteger(a.value) != 0) {
        // Only this bit changes; the alignment shares the same flags and must survive.
        flags |= kSingleLine;
      } else {
        flags &= static_cast<uint8_t>(~kSingleLine);
      }
    }
  }
  ReadBlockAttributes(attributes);
}

int32_t ZStmlParagraph::FirstLineHeight(ZStmlContext& context) const {
  return ParagraphLineHeight(*context.drawer, runs.empty() ? -1 : runs[0]->fontIndex);
}

int32_t ZStmlParagraph::Layout(ZStmlContext& context, int32_t width, int32_t availableHeight) {
  ZStmlTextSource source(context, *this);
  // The corners are inclusive, so a width of 200 ends at 199.
  const int32_t rect[4] = {0, 0, ZStmlClamp32(int64_t{width} - 1), ZStmlClamp32(int64_t{availableHeight} - 1)};
  const ZTextLayout layout(rect, source, flags);
  // A paragraph without text lays out to 0 and takes one line of its first run's font instead, so
  // that empty lines keep their space.
  height = layout.totalHeight != 0 ? layout.totalHeight : FirstLineHeight(context);
  return height;
}

int32_t ZStmlParagraph::Measure(ZStmlContext& context, int32_t width, int32_t& neededWidth) {
  ZStmlTextSource source(context, *this);
  neededWidth = 0;
  const int32_t h = ZTextLayout::MeasureHeight(source, width, &neededWidth, flags);
  return h != 0 ? h : FirstLineHeight(context);
}

int32_t ZStmlParagraph::Width(ZStmlContext& context) {
  ZStmlTextSource source(context, *this);
  return source.GetWidth(flags);
}

// The height of a single line in the tallest font among the runs, with no wrapping considered.
int32_t ZStmlParagraph::Height(ZStmlContext& context) {
  int32_t tallest = 0;
  for (const auto& run : runs) {
    const int32_t h = ParagraphLineHeight(*context.drawer, run->fontIndex);
    if (h > tallest) tallest = h;
  }
  return tallest != 0 ? tallest : FirstLineHeight(context);
}

void ZStmlParagraph::Paint(ZStmlContext& context, ZRect rect, bool inverted) {
  ZDrawer& drawer = *context.drawer;
  ZStmlTextSource source(context, *this);
  const int32_t area[4] = {rect.left, rect.top, rect.right, rect.bottom};
  // The layout reads from the source while NextGlyph runs, so the source must live as long as the
  // layout, and no other reader may move it in between.
  ZTextLayout layout(area, source, flags);
  ZColor highlightColor = drawer.GetColor(0);
  if (inverted) highlightColor = ZStmlInvertRGB(highlightColor);
  // Painted before the characters, as they blend over it. The result tells whether they now stand
  // on an inverted area.
  const bool onInverted = PaintBackground(context, rect, inverted, 0, 255);
  ZTextLayoutItem item;
  while (layout.NextGlyph(item)) {
    // Asked right after NextGlyph, while the source still stands in the run of this item.
    const ZStmlRun* run = source.CurrentRun();
    if (!run) break;
    const ZRect cell{item.cell[0], item.cell[1], item.cell[2], item.cell[3]};
    // Inverse video: the box, then the characters in the colour that
    // contrasts with it (on an inverted area the box is inverted already).
    const bool contrast = run->highlight ? !onInverted : onInverted;
    if (run->highlight && !cell.IsEmpty()) drawer.FillRectangle(cell, highlightColor, kDrawAlphaBlend);
    // An item without a mask draws no character, but its highlight box is already painted, so the
    // box has no gaps there.
    if (item.mask) {
      const ZColor c = contrast ? ZStmlContrastColor(source.color()) : source.color();
      drawer.AlphaMask({item.maskX, item.maskY, item.maskX + item.mask->Width() - 1, item.maskY + item.mask->Height() - 1},
                       item.mask, {0, 0}, c, kDrawAlphaBlend);
    }
    // Highlight and an inverted area cancel each other: a highlighted image on an inverted area is
    // painted normally, by the same rule as the characters' contrast.
    if (item.isObject && run->element) run->element->Paint(context, cell, onInverted != run->highlight);
  }
}
