// One face of one font file, as the system font list knows it: the file's
// path, the family name and two style flags. ZFontInstance (the opened,
// sized font) derives from it and carries its effective styles here.
//
// Family names: the face's family, extended by its style name unless that
// names a plain style ("Roboto Light", "Roboto Bold Italic"); the style
// names "regular", "book", "normal", "roman", "italic" and "bold" (case and
// accents ignored) leave the family as it is, so DejaVu Sans' "Book" face
// is the regular face of "DejaVu Sans".
//
// GUI thread only.
#pragma once

#include "core/ZString.h"

struct FT_FaceRec_;
struct ZStoreContext;
class ZFontInstance;

class ZFontFace {
 public:
  ZFontFace() = default;
  ZFontFace(const ZFontFace&) = default;
  ZFontFace& operator=(const ZFontFace&) = default;
  virtual ~ZFontFace() = default;

  // Family, italic and bold from an open FreeType face. Raises "Invalid
  // font family name." for a face without one.
  void Describe(FT_FaceRec_* face);
  // The cache node's keys: "Path", "Face", and "I" / "B" (8-bit 1, written
  // only when set; absent reads as false).
  void Store(const ZStoreContext& context);
  // The shared instance of this face at the size, with one new reference;
  // missing bold and italic are synthesised. Raises the opening and sizing
  // errors of ZFontInstance. Takes the instance-list lock.
  ZFontInstance* GetInstance(double height, double width) const;

  ZString path;
  ZString family;
  bool italic = false;
  bool bold = false;
};
