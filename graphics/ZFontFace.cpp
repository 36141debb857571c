/*
 * Holds what identifies one font face: its file path, family name and two style flags. Describe
 * fills the family and flags from an open FreeType face but leaves the path alone; Store writes
 * all four to a settings node or reads them back, depending on the context's direction.
 */
#include "graphics/ZFontFace.h"

#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/ZException.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZVariant.h"

namespace {

const ZHashedName kFacePathKey("Path");
const ZHashedName kFaceFamilyKey("Face");
const ZHashedName kFaceItalicKey("I");
const ZHashedName kFaceBoldKey("B");

// Style names that describe the plain face of a family. FreeType reports
// the name table's subfamily; "Book", "Normal" and "Roman" are common
// spellings of regular.
constexpr const char* kPlainStyleNames[] = {"regular", "book", "normal", "roman", "italic", "bold"};

// FreeType's names are 8-bit texts; each byte becomes one character.
ZString WidenFaceName(const char* name) {
  std::u16string text;
  // Through unsigned char first: where char is signed, byte 0xE9 would otherwise widen to 0xFFE9
  // instead of 0x00E9.
  for (const char* p = name; *p; ++p) text.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
  return ZString(std::u16string_view(text));
}

bool IsPlainStyleName(const ZString& style) {
  for (const char* name : kPlainStyleNames)
    if (style.CompareNoCase(0, ZString(name), 0, ZString::kWhole) == 0) return true;
  return false;
}

}  // namespace

void ZFontFace::Describe(FT_FaceRec_* face) {
  // Tested before any member is assigned, so a face without a family name leaves the record as it
  // was.
  if (!face->family_name) throw ZException(ZString("Invalid font family name."));
  family = WidenFaceName(face->family_name);
  if (face->style_name && face->style_name[0]) {
    const ZString style = WidenFaceName(face->style_name);
    if (!IsPlainStyleName(style)) {
      family.Append(ZString(" "));
      family.Append(style);
    }
  }
  italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

void ZFontFace::Store(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    node.SetAttribute(kFacePathKey, ZVariant(path));
    node.SetAttribute(kFaceFamilyKey, ZVariant(family));
    // The flags are written only when set; loading takes a missing one as false.
    if (italic) node.SetAttribute(kFaceItalicKey, ZVariant(int8_t{1}));
    if (bold) node.SetAttribute(kFaceBoldKey, ZVariant(int8_t{1}));
    return;
  }
  // GetAttribute takes no key and reads the attribute the HasAttribute call just found, so each
  // pair must stay together and in this order.
  path = node.HasAttribute(kFacePathKey) ? node.GetAttribute().GetString() : ZString();
  family = node.HasAttribute(kFaceFamilyKey) ? node.GetAttribute().GetString() : ZString();
  italic = node.HasAttribute(kFaceItalicKey) && node.GetAttribute().GetBool();
  bold = node.HasAttribute(kFaceBoldKey) && node.GetAttribute().GetBool();
}
