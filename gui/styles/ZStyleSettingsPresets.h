// The colour presets of a style: a preset set per style ("StyleSettings_"
// and the style's name; "StyleSettings" before a name is given) whose
// presets hold the five main colours as set ("MainColor0".."4", eight
// hexadecimal digits), "InvertColors" and "EnableUpperCase".
//
//   SavePreset     the style's colours as set (not the inverted ones in
//                  use) and both flags
//   LoadPreset     the colours into the style, as set and in use (absent
//                  0..3 read 0xFF7F7F7F, absent 4 as colour 3 with alpha
//                  0); "InvertColors" absent is off, "EnableUpperCase"
//                  absent on. The style is not applied again here: the
//                  listener of SettingsChangedEvent does that
//   preview        five swatches of 24 x 24 side by side, written as they
//                  are (not blended)
//   the scheme reader  InstallSchemeReader makes ZStyleSchemeSource read a
//                  style's "ColorScheme" index from the same sets; an index
//                  with no preset (or an unreadable set) raises "Preset
//                  hasn't been found."
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "presets/ZPresetManager.h"
#include "presets/ZPresetOwner.h"

class ZBaseStyle;

class ZStyleSettingsPresets : public ZPresetManager, public ZPresetOwner {
 public:
  static constexpr int32_t kPreviewSide = 24;

  ZStyleSettingsPresets();
  ~ZStyleSettingsPresets() override;

  // The set of the style: "StyleSettings_" + name.
  void SetStyleName(const ZString& name);
  void SetStyle(ZBaseStyle* style) { style_ = style; }
  ZBaseStyle* Style() const { return style_; }

  bool PresetCaptionNeedsSettings() const override { return true; }
  bool GetPresetCaption(const ZDataNode& node, ZControlContentRef& content, ZPluginEditorWindow* window) override;
  bool SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                  const ZString& name) override;
  bool LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) override;

  static void InstallSchemeReader();
  // Preset `index` of the set `settingsName` into `out`.
  static void ReadScheme(const ZString& settingsName, int32_t index, ZDataNode& out);

  int32_t previewWidth = kPreviewSide;
  int32_t previewHeight = kPreviewSide;

 private:
  ZBaseStyle* style_ = nullptr;
};
