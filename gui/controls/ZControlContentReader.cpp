// The content keys of a GUI description, read in a fixed order: "stml"
// skips "text", "icon" and "bitmap"; "icon" skips "bitmap". Names are
// looked up ignoring case; an empty or unknown name gives 0. Integers
// follow the variant's conversions (a text is parsed, a float rounded), so
// a malformed value reads as a number, never as an error.
#include "core/ZKeywordLists.h"
#include "core/ZKeywordTable.h"
#include "gui/ZControlContent.h"
#include "gui/ZStdIconTable.h"
#include "settings/ZSettingsNode.h"

namespace {

constexpr const char* kStyleBitmapNames[] = {"yes", "no", "notice", "question", "exclamation"};
constexpr const char* kContentFontNames[] = {"normal", "bold",   "italic", "small", "large1", "large2", "large3",
                                             "large4", "text",   "shape",  "red",   "green",  "blue"};

const ZKeywordTable& StyleBitmapNames() {
  static const ZKeywordTable table(kStyleBitmapNames);
  return table;
}

const ZKeywordTable& ContentFontNames() {
  static const ZKeywordTable table(kContentFontNames);
  return table;
}

int32_t NameOr0(int32_t index) { return index < 0 ? 0 : index; }

}  // namespace

int32_t ZControlContent::FontIndexOf(const ZString& keyword) { return ContentFontNames().Find(keyword); }

void ZControlContent::ReadDescription(const ZDataNode& node) {
  if (node.HasAttribute(ZHashedName("stml"))) {
    SetStml(node.GetAttribute().GetString());
  } else {
    if (node.HasAttribute(ZHashedName("text"))) SetText(node.GetAttribute().GetString());
    if (node.HasAttribute(ZHashedName("icon"))) {
      SetStdIcon(NameOr0(ZStdIconTable::IndexOf(node.GetAttribute().GetString())));
    } else if (node.HasAttribute(ZHashedName("bitmap"))) {
      SetStyleBitmap(NameOr0(StyleBitmapNames().Find(node.GetAttribute().GetString())));
    }
  }
  if (node.HasAttribute(ZHashedName("font"))) fontIndex = NameOr0(ContentFontNames().Find(node.GetAttribute().GetString()));
  if (node.HasAttribute(ZHashedName("alignment")))
    alignment = static_cast<uint8_t>(NameOr0(ZKeywords::Alignment().Find(node.GetAttribute().GetString())));
  // Stored without their given flags: they count once SetBorder ran.
  if (node.HasAttribute(ZHashedName("borderx"))) borderX = node.GetAttribute().GetInt16();
  if (node.HasAttribute(ZHashedName("bordery"))) borderY = node.GetAttribute().GetInt16();
  if (node.HasAttribute(ZHashedName("spacebetweentextandbitmap"))) iconSpacing = node.GetAttribute().GetInt32();
}
