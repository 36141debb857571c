// The text style of one panel control as its layout element describes it:
// family, size, style, spacing, shift, colour, alignment and the rules that
// turn a display text into what is drawn (category separators, "^" line
// breaks, capitals, chosen characters as line breaks).
//
//   Read            the element's attributes, each from the element, else
//                   from its shared "font<N>" sibling named by
//                   "fonttemplate", else the default
//   SelectForScale  the font selected for a display scale (again only when
//                   the scale moved), falling back to "Roboto" once; the
//                   drawing metrics are set on every call
//   PrepareText     the text in the form it is drawn
//
// Embedded by value in its control; user-interface thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "graphics/ZColor.h"
#include "graphics/ZFont.h"

class ZDataNode;

class ZFontTemplate {
 public:
  // Text layout flags: left, centred or right, each centred vertically.
  static constexpr uint8_t kAlignLeft = 8;
  static constexpr uint8_t kAlignCenter = 9;
  static constexpr uint8_t kAlignRight = 10;
  static constexpr uint8_t kDefaultDisabledAlpha = 30;

  ZFontTemplate();

  void Read(const ZDataNode& element);
  // "disabledalpha" of the element over its parent's; 30 when neither has
  // one.
  static uint8_t GetDisabledAlpha(const ZDataNode& element);
  // Raises the second selection's ZException when even "Roboto" cannot be
  // selected.
  void SelectForScale(double scaleX, double scaleY);
  // What the painting controls call: false when even "Roboto" cannot be
  // selected, the message then reported once to the report sink; the
  // control skips its text and paints the rest, so one control's text
  // cannot end the repaint of the whole editor.
  bool SelectForPainting(double scaleX, double scaleY);
  ZString PrepareText(const ZString& text) const;
  // The colour with its alpha scaled by the disabled alpha when disabled.
  ZColor DrawColor(bool enabled) const;

  ZString Family;
  double Height = 20.0;
  double Width = 0.0;
  bool Bold = false;
  bool Italic = false;
  double LetterSpacing = 0.0;
  int32_t VerticalShift = 0;
  int32_t VerticalSpacing = 0;
  bool SpaceIsNewLine = false;
  bool UpperCase = false;
  ZString SpaceChars;
  ZColor Color{0xFF000000u};
  uint8_t Alignment = kAlignCenter;
  int32_t ShiftX = 0;
  int32_t ShiftY = 0;
  uint8_t DisabledAlpha = kDefaultDisabledAlpha;
  double CachedScaleX = 0.0;
  double CachedScaleY = 0.0;
  ZFont Font;
  bool FailureReported = false;
};

// ((a + 1) * k) >> 8: how every alpha of the panel's controls combines.
constexpr uint8_t ZTemplateScaleAlpha(uint32_t a, uint32_t k) { return static_cast<uint8_t>(((a + 1) * k) >> 8); }
