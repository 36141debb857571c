// The text block of a formatted text: runs of text in one style each (font,
// colour, alpha, highlight), a run possibly standing for an inline element.
//
// The paragraph breaks no lines itself: it offers its runs to the text
// layout as a text source (ZStmlTextSource), which wraps, aligns and
// justifies, and draws the glyphs the layout hands back in the colours the
// runs ask for. Highlighted runs paint inverse video: a box in the text
// colour behind each character cell and the characters in its contrast
// colour; on an inverted area the box takes the inverted text colour and
// the characters keep their own.
//
// Colours of a run: its style colour index (-1: the context's default
// colour) at the run's alpha; a custom colour (alpha not 0) keeps its hue
// but takes the brightness of the style colour it replaces, so custom
// colours stay readable in light and dark styles.
//
// GUI thread only. Every operation builds its text source and layout on the
// stack: painting and layout allocate nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"
#include "graphics/ZTextSource.h"
#include "gui/stml/ZStmlElements.h"

class ZFont;

struct ZStmlRun {
  ZStmlRun() = default;
  // Clones the element.
  ZStmlRun(const ZStmlRun& other);
  ZStmlRun& operator=(const ZStmlRun&) = delete;

  // With an element the text is the one blank standing for it.
  std::unique_ptr<ZStmlElement> element;
  ZString text;
  int32_t fontIndex = -1;
  int32_t colorIndex = -1;
  // Used only when its alpha is not 0.
  ZColor customColor;
  uint8_t alpha = 255;
  bool highlight = false;
};

class ZStmlParagraph : public ZStmlBlock {
 public:
  static constexpr uint8_t kAlignmentMask = 0x03;
  static constexpr uint8_t kSingleLine = 0x10;

  ZStmlParagraph() = default;
  ZStmlParagraph(const ZStmlParagraph& other);

  std::unique_ptr<ZStmlBlock> Clone() const override;
  // The text's height at that width; an empty text is one line of its first
  // run's font high.
  int32_t Layout(ZStmlContext& context, int32_t width, int32_t availableHeight) override;
  int32_t Measure(ZStmlContext& context, int32_t width, int32_t& neededWidth) override;
  // Single line: its width; else the widest word.
  int32_t Width(ZStmlContext& context) override;
  // The tallest line of the runs' fonts.
  int32_t Height(ZStmlContext& context) override;
  void Paint(ZStmlContext& context, ZRect rect, bool inverted) override;
  bool CanWrap() const override { return (flags & kSingleLine) == 0; }

  // "singleline" (integer), then the block attributes.
  void ReadAttributes(const ZXmlAttributeList& attributes);

  std::vector<std::unique_ptr<ZStmlRun>> runs;
  // Low two bits: 0 left, 1 centre, 2 right, 3 justify; 0x10 single line.
  uint8_t flags = 0;

 private:
  int32_t FirstLineHeight(ZStmlContext& context) const;
};

// The paragraph's runs as the text layout reads them: its position is the
// index of an item over all runs (an element is one item).
class ZStmlTextSource final : public ZTextSource {
 public:
  ZStmlTextSource(ZStmlContext& context, const ZStmlParagraph& paragraph);

  bool AtEnd() override;
  bool IsCharacter() override;
  const ZFont* NextChar(uint16_t& character) override;
  void GetObjectSize(int32_t size[2]) override;
  void SetPosition(int32_t index) override;

  // The run of the item handed out last, with its resolved colour.
  const ZStmlRun* CurrentRun() const;
  ZColor color() const { return color_; }

 private:
  void SetupRun();

  ZStmlContext& context_;
  const ZStmlParagraph& paragraph_;
  int32_t position_ = 0;
  int32_t run_ = 0;
  const ZFont* font_ = nullptr;
  ZColor color_{0xFFFFFFFFu};
  bool highlight_ = false;
};
