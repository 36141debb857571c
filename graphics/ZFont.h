// The font handle that styles and controls hold, and the machine's font
// list behind it.
//
// The system font list: every face of the machine's font files, scanned
// once per font-engine lifetime (on the first lookup, or when the style
// engine asks) and kept sorted by family (case and accents ignored), then
// upright before italic, then normal before bold; faces that compare equal
// keep the order the scan added them in. The scan looks in the machine-wide
// data root's "Fonts" folder (sub-folders included) and, only when that
// holds no "ttf" or "otf" file, at the font files fontconfig knows (or
// /usr/share/fonts when it knows none). Descriptions are cached per user in
// "SystemFonts11all.cache", so a later start opens only files the cache
// lacks. The list is emptied when the font engine stops.
//
// GUI thread only: no lock guards the list or its scanned flag.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZString.h"
#include "graphics/ZFontFace.h"
#include "graphics/ZFontInstance.h"

class ZStream;

struct ZTextSize {
  int32_t width = 0;
  int32_t height = 0;
};

// What a font is asked for.
struct ZFontDescription {
  // As ZFontFace::Describe builds it ("Roboto", "Roboto Light").
  ZString family;
  bool bold = false;
  bool italic = false;
  // When the family lacks a face with the wanted flags, its first face may
  // be taken and the styles synthesised.
  bool anyStyle = true;
  // Character height in pixels; negative asks for pixel sizes.
  double height = 0.0;
  // Character width in pixels; 0 is the height.
  double width = 0.0;
};

// Measuring: each character's advance is (glyph advance + letterSpacing) /
// 64, truncated toward zero on its own; with capitals, 'a' to 'z' are
// measured and drawn as 'A' to 'Z' (no other letter changes). A character
// the face lacks adds nothing. The measuring functions need a selected font
// (they measure 0 without one).
class ZFont {
 public:
  ZFont() = default;
  // Clear.
  virtual ~ZFont();
  ZFont(const ZFont&) = delete;
  ZFont& operator=(const ZFont&) = delete;

  // Attaches the shared instance of the description's face and size. Does
  // nothing when an instance is attached and the description is the same
  // (sizes within 1e-10, family ignoring case, anyStyle too). Raises the
  // lookup's messages and the instance's opening and sizing errors; then
  // the font keeps its previous instance while its description already
  // names the new one.
  void Select(const ZFontDescription& description);
  // A new private instance from a font file in a stream (the description is
  // not changed). When the data is no font the exception passes on and the
  // font stays attached to the faceless instance, which draws nothing.
  void SelectFromStream(ZStream& fontFile, bool bold, bool italic, double height, double width);
  // Releases the attached instance; never raises.
  void Clear();
  // Attaches an instance that holds a reference for this font (the style
  // engine's last fallback: the first system face's GetInstance).
  void SetInstance(ZFontInstance* instance);

  ZFontInstance* Instance() const { return instance_; }
  const ZFontDescription& Description() const { return description_; }

  // The glyph measured and drawn for a character (capitals applied).
  ZGlyph* GlyphOf(uint16_t character) const {
    if (capitals && character >= u'a' && character <= u'z') character = static_cast<uint16_t>(character - 32);
    return instance_->GetGlyph(character);
  }
  // A glyph's advance in whole pixels, letter spacing included.
  int32_t AdvanceOf(const ZGlyph& glyph) const {
    const int32_t advance = wholeBlanks && glyph.blankAdvance > glyph.advance ? glyph.blankAdvance : glyph.advance;
    return (advance + letterSpacing) / 64;
  }

  // Sum of the advances of every character, control characters included.
  int32_t GetTextWidth(const ZString& text) const;
  // Characters that fit maxWidth, broken after the last blank, tab or
  // control character before the overflow when there is one; a newline
  // ends the walk. width (may be null) gets the width without the break.
  int32_t FitWords(const ZString& text, int32_t maxWidth, int32_t* width) const;
  // Characters that fit maxWidth, cut at any character; a newline ends the
  // walk, other control characters but the tab take no width.
  int32_t FitChars(const ZString& text, int32_t maxWidth, int32_t* width) const;
  // The text laid out without a width limit: its widest line (lines split
  // at newlines) and its total height.
  ZTextSize GetTextSize(const ZString& text) const;

  // Added to every advance, 26.6.
  int32_t letterSpacing = 0;
  // Pixels by which glyphs are drawn above the baseline.
  int32_t verticalShift = 0;
  // Pixels added to the line advance.
  int32_t verticalSpace = 0;
  bool capitals = false;
  // A blank at least its unhinted width, rounded up: the auto-hinter
  // rounds a 10-pixel blank's 2.4 pixels to 2, no wider than the gap
  // between two letters, and "0.00 dB" reads "0.00dB".
  bool wholeBlanks = false;

  // --- the system font list

  // Fills the list and brings the cache file up to date. Never raises;
  // failures are reported to the report sink.
  static void ReScanSystemFonts();
  // Scans once: when the scanned flag is clear, sets it and scans.
  static void EnsureSystemFonts();
  // Copies the chosen face of the family into out. Raises "Font {0} was
  // not found in the system." and, when the family lacks the styles and
  // anyStyle is false, "Font {0} was not found in the system with correct
  // styles."; with anyStyle the family's first face (its regular one when
  // it has one) is taken. Scans first when needed.
  static void FindSystemFont(const ZString& family, bool bold, bool italic, bool anyStyle, ZFontFace& out);
  // The list in sorted order.
  static const ZPointerArray<ZFontFace>& SystemFonts();
  static bool SystemFontsScanned();
  // The font engine's stop: deletes every record and clears the flag.
  static void ReleaseSystemFonts();
  // Font files the scans of this process opened with FreeType.
  static int64_t SystemFontProbeCount();
  // Whether the scans look past the machine root's own Fonts folder, at
  // fontconfig's files and the system's fonts folder (on by default); off,
  // a root folder that gives no face leaves the list empty, as a machine
  // without fonts has it (its tests).
  static void UseSystemFontSources(bool use);

 private:
  ZFontInstance* instance_ = nullptr;
  // The engine's epoch when the instance was attached, and whether it was
  // a shared one then (it may be gone by the time the epoch has moved on).
  int64_t instanceEpoch_ = 0;
  bool instanceShared_ = false;
  ZFontDescription description_;
};

// The list order above, by a stable bottom-up merge sort.
void ZSortSystemFonts(ZPointerArray<ZFontFace>& list);

// The font files fontconfig knows (its own fresh configuration, destroyed
// again; fontconfig itself is never shut down, since the host may use it),
// appended to out when the filter accepts them.
void ZListFontConfigFiles(ZStringArray& out, const class ZFileFilterList& filter);
