// What the preset manager calls on the object whose presets it keeps.
//
//   PresetCaptionNeedsSettings  list captions come from the unfolded
//                      settings instead of the preset element [false]
//   GetPresetCaption   the caption of a preset element: its "name" ("Unnamed
//                      preset" when empty) with alignment flags 24; false
//                      without "name"
//   SavePreset(node, presetCount, parent, silent, name)
//                      EditPresetInfo; overrides call it first and, when it
//                      returns true, write their settings into the node
//   LoadPreset(node, parent)
//                      overrides read their settings from the node and
//                      return true [false]
//   AfterRandomize     after the randomizer's settings were loaded; owners
//                      add randomness of their own [nothing]
//   EditPresetInfo     silent: true at once. Else the name-and-information
//                      dialog over the parent with the prompt "Enter the
//                      name of the new preset", the given name (or "Preset
//                      " and presetCount + 1) and the node's "info" under
//                      "Information"; Cancel gives false, an empty name
//                      shows the dialog again; confirmed, "name" and "info"
//                      (also when empty) are set: true
//
// Header-only, so owners in lower libraries implement it without linking
// presets. User-interface thread only.
#pragma once

#include <cstdint>

#include "core/ZFormatter.h"
#include "core/ZString.h"
#include "gui/ZControlContent.h"
#include "gui/ZEditDialogWithInfo.h"
#include "settings/ZSettingsNode.h"

class ZPluginEditorWindow;

class ZPresetOwner {
 public:
  virtual ~ZPresetOwner() = default;

  virtual bool PresetCaptionNeedsSettings() const { return false; }

  virtual bool GetPresetCaption(const ZDataNode& node, ZControlContentRef& content, ZPluginEditorWindow* window) {
    (void)window;
    const ZHashedName nameKey("name");
    if (!node.HasAttribute(nameKey)) return false;
    ZString text = node.GetAttribute().GetString();
    if (text.IsEmpty()) text = ZString("Unnamed preset");
    content = ZControlContentRef::FromString(text, 24);
    return true;
  }

  virtual bool SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                          const ZString& name) {
    return EditPresetInfo(node, presetCount, parent, silent, name);
  }

  virtual bool LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) {
    (void)node, (void)parent;
    return false;
  }

  virtual void AfterRandomize() {}

  static bool EditPresetInfo(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                             const ZString& name) {
    if (silent) return true;
    ZString typedName = name;
    if (typedName.IsEmpty()) {
      typedName = ZString("Preset ");
      typedName.Append(FormatInteger(int64_t{presetCount} + 1, 10, 0, u' '));
    }
    ZString info = node.GetAttributeText(ZHashedName("info"), ZString());
    do {
      if (!ShowEditDialogWithInfo(parent, ZString("Enter the name of the new preset"), typedName,
                                  ZString("Information"), info))
        return false;
    } while (typedName.IsEmpty());
    node.SetAttribute(ZHashedName("name"), ZVariant(typedName));
    node.SetAttribute(ZHashedName("info"), ZVariant(info));
    return true;
  }

 protected:
  ZPresetOwner() = default;
  ZPresetOwner(const ZPresetOwner&) = default;
  ZPresetOwner& operator=(const ZPresetOwner&) = default;
};
