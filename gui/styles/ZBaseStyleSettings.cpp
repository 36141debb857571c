// The user's style settings on the style sheet: applied to its root,
// written into a node, compared with a node, and colour schemes merged in.
#include <cmath>

#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZStyleSheetKeys.h"
#include "presets/ZStyleSchemeSource.h"
#include "settings/ZResourceLibrary.h"

namespace {

using zstylesheet::ReadDouble;
using zstylesheet::ReadInt;
using zstylesheet::ReadText;

// The position is the colour's index in mainColors_, so reordering the keys would exchange colours
// in settings already stored.
constexpr const char* kSettingsColorKeys[ZBaseStyle::kMainColorCount] = {"MainColor0", "MainColor1", "MainColor2",
                                                                         "MainColor3", "MainColor4"};

}  // namespace

const char* ZBaseStyle::MainColorKey(int32_t index) { return kSettingsColorKeys[index]; }

void ZBaseStyle::ApplySettings(ZDataNode& node) {
  ZDataNode& root = GetResources();
  // GetAttribute() without a key reads what the last HasAttribute found, so no other lookup on the
  // node may come between the two.
  root.SetAttribute(ZHashedName("Resize"),
                    node.HasAttribute(ZHashedName("Resize")) ? node.GetAttribute() : ZVariant(ZString("1")));
  // An optional '-' and the digits up to the first other character.
  colorScheme_ = ZVariant(ReadText(node, "ColorScheme")).GetInt32();
  // Has to precede the reads below, because it merges the scheme into the node from which they
  // copy.
  ApplyColorScheme(node);
  root.SetAttribute(ZHashedName("InvertColors"), ZVariant(ReadInt(node, "InvertColors", 0)));
  root.SetAttribute(ZHashedName("EnableUpperCase"), ZVariant(ReadInt(node, "EnableUpperCase", 0)));
  // A colour missing from the node leaves the sheet's value standing, whereas missing switches
  // above are written as 0.
  for (const char* key : kSettingsColorKeys)
    if (node.HasAttribute(ZHashedName(key))) root.SetAttribute(ZHashedName(key), node.GetAttribute());
}

void ZBaseStyle::StoreSettings(ZDataNode& node) {
  GetResources();
  for (int32_t i = 0; i < kMainColorCount; ++i)
    node.SetAttribute(ZHashedName(kSettingsColorKeys[i]), ZVariant(ZColor::ToText(MainColorAsRead(i))));
  node.SetAttribute(ZHashedName("InvertColors"), ZVariant(static_cast<int8_t>(InvertColors() ? 1 : 0)));
  node.SetAttribute(ZHashedName("EnableUpperCase"), ZVariant(static_cast<int8_t>(EnableUpperCase() ? 1 : 0)));
  node.SetAttribute(ZHashedName("Resize"), ZVariant(Resize()));
  // A negative scheme is not written, so a ColorScheme already in the node stays there.
  if (ColorScheme() >= 0) node.SetAttribute(ZHashedName("ColorScheme"), ZVariant(ColorScheme()));
}

// May change the node, since ApplyColorScheme merges a scheme into it before the comparison.
// Absent switches count as 0 and an absent Resize as 1.0, while absent colours are skipped and
// count as equal.
bool ZBaseStyle::HasSameSettings(ZDataNode& node) {
  GetResources();
  // The negated comparison also reports a difference when the result is not a number.
  if (!(std::fabs(BoundedResize(ReadDouble(node, "Resize", 1.0)) - Resize()) < 1e-10)) return false;
  ApplyColorScheme(node);
  if ((ReadInt(node, "InvertColors", 0) != 0) != InvertColors()) return false;
  if ((ReadInt(node, "EnableUpperCase", 0) != 0) != EnableUpperCase()) return false;
  for (int32_t i = 0; i < kMainColorCount; ++i) {
    if (!node.HasAttribute(ZHashedName(kSettingsColorKeys[i]))) continue;
    if (ZColor::FromText(node.GetAttribute().GetText()) != MainColorAsRead(i)) return false;
  }
  return true;
}

// Sets the members only; the sheet's root is not written as it is in ApplySettings.
void ZBaseStyle::SetUserColors(const ZColor colors[kMainColorCount], bool invert, bool upperCase) {
  for (int32_t i = 0; i < kMainColorCount; ++i) mainColorsRead_[i] = mainColors_[i] = colors[i];
  invertColors_ = invert ? 1 : 0;
  enableUpperCase_ = upperCase ? 1 : 0;
}

// Needs a nonzero SetDefaultColors and a ColorScheme; otherwise the node stays untouched. Scheme 2
// without a Style reads entry 2 of "StyleSettings_Neon".
void ZBaseStyle::ApplyColorScheme(ZDataNode& node) {
  if (ReadInt(node, "SetDefaultColors", 0) == 0 || !node.HasAttribute(ZHashedName("ColorScheme"))) return;
  const int32_t scheme = node.GetAttribute().GetInt32();
  ZString name = ReadText(node, "Style");
  if (name.IsEmpty()) name = ZString("Neon");
  try {
    // Read into a node of its own, so a failing read cannot leave half a scheme in the caller's
    // node.
    ZDataNode preset;
    ZString settingsName("StyleSettings_");
    settingsName.Append(name);
    ZStyleSchemeSource::Read(settingsName, scheme, preset);
    node.MergeFrom(preset);
  } catch (const ZException&) {
    // No such scheme: the sheet's own colours apply.
    node.RemoveAttribute(ZHashedName("InvertColors"));
    for (const char* key : kSettingsColorKeys) node.RemoveAttribute(ZHashedName(key));
  }
}
