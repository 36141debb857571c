/*
 * Stores a style's main colours and two flags as presets, applies them again and draws their
 * swatches for the preset list. Saving and loading work through the style pointer, which is not
 * owned here, must be set first and must outlive its use; without it both return false. The scheme
 * reader takes another path: it builds a temporary preset manager, loads the named set and copies
 * one preset's settings out, with no style involved.
 */
#include "gui/styles/ZStyleSettingsPresets.h"

#include <memory>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "gui/styles/ZBaseStyle.h"
#include "presets/ZStyleSchemeSource.h"

namespace {

const char* const kPresetColorKeys[ZBaseStyle::kMainColorCount] = {"MainColor0", "MainColor1", "MainColor2",
                                                                 "MainColor3", "MainColor4"};

// HasAttribute also selects the attribute that the argument-free GetAttribute then reads, so the
// two calls must stay together. Just the low eight bits count: a stored 256 reads as 0 and -1 as
// 255. The fallback is returned unmasked.
int32_t ReadPresetByte(const ZDataNode& node, const char* key, int32_t fallback) {
  const ZHashedName name(key);
  return node.HasAttribute(name) ? node.GetAttribute().GetInt32() & 0xFF : fallback;
}

}  // namespace

ZStyleSettingsPresets::ZStyleSettingsPresets() { SetType(this, ZString("StyleSettings"), nullptr, ZString()); }

ZStyleSettingsPresets::~ZStyleSettingsPresets() = default;

// An empty name gives "StyleSettings_", which is a different set from the constructor's
// "StyleSettings".
void ZStyleSettingsPresets::SetStyleName(const ZString& name) {
  ZString settingsName("StyleSettings_");
  settingsName.Append(name);
  SetType(this, settingsName, nullptr, ZString());
}

bool ZStyleSettingsPresets::GetPresetCaption(const ZDataNode& node, ZControlContentRef& content,
                                             ZPluginEditorWindow*) {
  ZColor colors[ZBaseStyle::kMainColorCount];
  ZBaseStyle::ReadMainColors(const_cast<ZDataNode&>(node), colors);
  // With the default sizes the bitmap is 120 x 24, and swatch 2 fills columns 48 to 71.
  auto preview = std::make_shared<ZBitmap>(ZBaseStyle::kMainColorCount * previewWidth, previewHeight);
  for (int32_t i = 0; i < ZBaseStyle::kMainColorCount; ++i)
    for (int32_t y = 0; y < previewHeight; ++y)
      for (int32_t x = i * previewWidth; x < (i + 1) * previewWidth; ++x) preview->SetPixel(x, y, colors[i].Word());
  preview->SetChanged();
  // Content handed in by the caller is kept and just gets the new picture; a fresh one is made
  // when there is none.
  if (!content) content = ZControlContentRef::FromString(ZString(), 24);
  ZControlContent& c = content.Edit();
  // The icon is a raw pointer, so the content must hold the bitmap that it points to. The move
  // empties preview, which is why the pointer is taken from ownedImage afterwards.
  c.ownedImage = std::move(preview);
  c.SetIcon(c.ownedImage.get());
  return true;
}

bool ZStyleSettingsPresets::SavePreset(ZDataNode& node, int32_t, ZPluginEditorWindow*, bool, const ZString&) {
  if (style_ == nullptr) return false;
  for (int32_t i = 0; i < ZBaseStyle::kMainColorCount; ++i)
    node.SetAttribute(ZHashedName(kPresetColorKeys[i]), ZVariant(ZColor::ToText(style_->MainColorAsRead(i))));
  node.SetAttribute(ZHashedName("InvertColors"), ZVariant(static_cast<int8_t>(style_->InvertColors() ? 1 : 0)));
  node.SetAttribute(ZHashedName("EnableUpperCase"), ZVariant(static_cast<int8_t>(style_->EnableUpperCase() ? 1 : 0)));
  return true;
}

bool ZStyleSettingsPresets::LoadPreset(ZDataNode& node, ZPluginEditorWindow*) {
  if (style_ == nullptr) return false;
  ZColor colors[ZBaseStyle::kMainColorCount];
  ZBaseStyle::ReadMainColors(node, colors);
  style_->SetUserColors(colors, ReadPresetByte(node, "InvertColors", 0) != 0, ReadPresetByte(node, "EnableUpperCase", 1) != 0);
  return true;
}

void ZStyleSettingsPresets::ReadScheme(const ZString& settingsName, int32_t index, ZDataNode& out) {
  ZStyleSettingsPresets presets;
  presets.SetType(&presets, settingsName, nullptr, ZString());
  presets.LoadSet();
  // The result of LoadSet is not looked at: a set that failed to load shows up here as a failed
  // lookup. A negative index raises without a lookup.
  if (index < 0 || !presets.GetTopLevelPresetSettings(index, out)) throw ZException(ZString("Preset hasn't been found."));
}

void ZStyleSettingsPresets::InstallSchemeReader() { ZStyleSchemeSource::Install(&ZStyleSettingsPresets::ReadScheme); }
