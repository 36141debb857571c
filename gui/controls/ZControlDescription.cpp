// A control's element of a GUI description: the keys every control reads,
// in a fixed order (a later key may change what an earlier one set), then
// the child elements in document order through the element type registry.
//
// Every key is optional and an absent one leaves its member alone. Flags
// and integers are the variant's readings of the text (a decimal integer up
// to the first other character: "true" is 0, false); names are looked up
// without regard to case and fall back as each key says; a malformed value
// never fails. Child names the registry does not hold, value kinds among
// them, are skipped; what a child's creator raises reaches the caller, and
// the controls built so far stay children of this one.
#include "core/ZKeywordLists.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZGuiNameTables.h"
#include "gui/controls/ZTypeRegistry.h"
#include "settings/ZSettingsNode.h"

namespace {

// Reads the attribute when the node has it.
class ZKeyReader {
 public:
  explicit ZKeyReader(ZDataNode& node) : node_(node) {}

  bool Has(const char* key) { return node_.HasAttribute(ZHashedName(key)); }
  // Valid right after Has answered true.
  ZVariant& Value() { return node_.GetAttribute(); }

  void Flag(const char* key, bool& out) {
    if (Has(key)) out = Value().GetBool();
  }
  void Integer(const char* key, int32_t& out) {
    if (Has(key)) out = Value().GetInt32();
  }
  void Text(const char* key, ZString& out) {
    if (Has(key)) out = Value().GetString();
  }

 private:
  ZDataNode& node_;
};

int32_t HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Eight characters are red, green, blue and alpha; any other length red,
// green and blue, opaque. Digits are read up to the first character that is
// none ("#ff0000" reads nothing: opaque black).
ZColor ReadColorizeText(const ZString& text) {
  uint32_t value = 0;
  for (int32_t i = 0; i < text.Length(); ++i) {
    const int32_t digit = HexDigit(text.At(i));
    if (digit < 0) break;
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  if (text.Length() == 8) return ZColor(((value & 0xffu) << 24) | (value >> 8));
  return ZColor(0xff000000u | (value & 0xffffffu));
}

}  // namespace

void ZControl::ReadDescription(ZDataNode& node) {
  ZKeyReader keys(node);
  if (keys.Has("id")) SetName(keys.Value().GetString());
  if (keys.Has("visible")) SetVisible(keys.Value().GetBool());
  if (keys.Has("controltype"))
    ControlType = ZGuiNames::ControlType().FindOr(keys.Value().GetString(), ZGuiNames::kControlTypeFallback);
  if (keys.Has("enabled")) SetEnabled(keys.Value().GetBool());
  keys.Flag("tabstop", TabStop);
  if (keys.Has("font")) SetFont(ZGuiNames::StdFont().FindOr(keys.Value().GetString(), 0));
  if (keys.Has("colorize")) Colorize = ReadColorizeText(keys.Value().GetString());
  int32_t x = x_, y = y_, width = width_, height = height_;
  keys.Integer("posx", x);
  keys.Integer("posy", y);
  keys.Integer("sizex", width);
  keys.Integer("sizey", height);
  if (x != x_ || y != y_ || width != width_ || height != height_) SetBounds(x, y, width, height);
  keys.Integer("minclientsizex", MinimalClientSize.cx);
  keys.Integer("minclientsizey", MinimalClientSize.cy);
  if (keys.Has("autodetectminimalsize")) AutodetectMinimalWidth = AutodetectMinimalHeight = keys.Value().GetBool();
  keys.Flag("overlaycontrol", OverlayControl);
  keys.Flag("plastic", Plastic);
  keys.Flag("plasticadaptsize", AdaptPlasticSize);
  keys.Flag("collapsable", Collapsable);
  if (keys.Has("collapsed")) SetCollapsed(keys.Value().GetBool());
  keys.Integer("layoutratiox", LayoutRatioX);
  keys.Integer("layoutratioy", LayoutRatioY);
  keys.Integer("layoutborderx", LayoutBorder.cx);
  keys.Integer("layoutbordery", LayoutBorder.cy);
  // A later sibling with the key takes the place of an earlier one.
  if (keys.Has("clientlayout") && keys.Value().GetInt32() != 0 && parent_ != nullptr) parent_->SetMainControl(this);
  // The placement names' index is the placement code itself.
  if (keys.Has("layoutplacement"))
    LayoutPlacement = static_cast<uint8_t>(ZKeywords::Alignment().FindOr(keys.Value().GetString(), 0));
  keys.Flag("layoutsaveratiox", KeepAspectRatioX);
  keys.Flag("layoutsaveratioy", KeepAspectRatioY);
  if (keys.Has("caption")) SetCaption(keys.Value().GetString(), 2);
  if (keys.Has("captiontype")) SetCaptionType(ZKeywords::CaptionType().FindOr(keys.Value().GetString(), 0));
  // Absent reads as 1: a description lets the caption offer help unless it
  // says "0", which leaves what the class chose.
  if (!keys.Has("showhelp") || keys.Value().GetInt32() != 0) CaptionButtonFlags |= kHelpButton;
  keys.Text("help", HelpText);
  keys.Flag("useparenthelp", UseParentHelp);
  keys.Flag("closeonescape", CloseOnEscape);
  keys.Flag("movetoscreencenter", CentreOnScreen);
  keys.Flag("autosavestate", AutoSaveState);
  keys.Flag("savewindowpos", SaveWindowPosition);
  keys.Flag("savewindowsize", SaveWindowSize);
  keys.Flag("enablesavestate", EnableSaveState);
  keys.Flag("savesubcontrolstate", SaveSubControlState);

  const ZTypeRegistry& registry = ZTypeRegistry::Ensure();
  for (ZDataNode* child = node.SubItems().First(); child != nullptr; child = child->Next()) {
    if (const ZElementCreator* creator = registry.Find(*child)) creator->Create(*this, *child, false);
  }
}
