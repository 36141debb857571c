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

class ZFont {
 public:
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
};

// The list order above, by a stable bottom-up merge sort.
void ZSortSystemFonts(ZPointerArray<ZFontFace>& list);

// The font files fontconfig knows (its own fresh configuration, destroyed
// again; fontconfig itself is never shut down, since the host may use it),
// appended to out when the filter accepts them.
void ZListFontConfigFiles(ZStringArray& out, const class ZFileFilterList& filter);
