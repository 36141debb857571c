// The presets menu of an owner's "Presets" caption button.
#include "core/ZException.h"
#include "gui/ZControlContent.h"
#include "gui/ZPopupMenu.h"
#include "presets/ZPresetManager.h"
#include "presets/ZPresetOwner.h"
#include "settings/ZSettingsNode.h"

namespace presets_menu {

constexpr int32_t kAddIcon = 12;
constexpr int32_t kWindowIcon = 111;

// The base captions when the manager has no owner.
class PlainOwner final : public ZPresetOwner {};

}  // namespace presets_menu

// Appends captions in document order until the list holds limit entries. ShowPresetsMenu later
// uses a caption's position as the preset's index, so no preset may be skipped or reordered here.
void ZPresetManager::BuildMenuCaptions(ZPluginEditorWindow* window, std::vector<ZControlContentRef>& captions,
                                       int32_t limit) {
  // Declared outside the loop because the reference below may be bound to it for the whole walk.
  presets_menu::PlainOwner plain;
  ZPresetOwner& owner = owner_ != nullptr ? *owner_ : plain;
  ZSubItemIterator presets;
  presets.Start(document_, ZString("preset"));
  // The size is tested first, so a full list ends the walk without stepping to another preset.
  while (static_cast<int32_t>(captions.size()) < limit && presets.Next()) {
    ZControlContentRef caption;
    ZDataNode& preset = *presets.Current();
    // A preset with the "compressed" attribute has its settings fetched into a temporary node, but
    // only for an owner whose captions need them.
    if (owner.PresetCaptionNeedsSettings() && preset.HasAttribute(ZHashedName("compressed"))) {
      ZDataNode settings;
      GetPresetSettings(preset, settings);
      owner.GetPresetCaption(settings, caption, window);
    } else {
      owner.GetPresetCaption(preset, caption, window);
    }
    // A preset without a name is still listed, empty.
    if (!caption) caption = ZControlContentRef::FromString(ZString(), 24);
    captions.push_back(caption);
  }
}

// Returns 1 only when the full presets window was chosen, leaving the caller to act on it; every
// other normal outcome returns 0.
int32_t ZPresetManager::ShowPresetsMenu(ZControl& owner, ZPluginEditorWindow* window) {
  if (!IsActive()) return 0;
  LoadSet();
  std::vector<ZControlContentRef> captions;
  BuildMenuCaptions(window, captions, kMenuPresets);
  std::unique_ptr<ZPopupMenu> menu = ZPopupMenu::MakeForControl(owner);
  if (!menu) return 0;
  // Item numbers are caption positions from 0, so kMenuAdd and kMenuWindow must differ from every
  // position below kMenuPresets.
  for (size_t i = 0; i < captions.size(); ++i)
    menu->AddContentItem(captions[i], ZString(), -1, static_cast<int64_t>(i), true);
  menu->AddItem(ZString("Add"), ZString("Creates a new preset using current settings."), presets_menu::kAddIcon,
                kMenuAdd);
  menu->AddItem(ZString("Presets"), ZString("Displays a full presets window."), presets_menu::kWindowIcon,
                kMenuWindow);
  const int64_t chosen = menu->RunModal();
  // The menu is destroyed before a dialog opens or a preset is applied.
  menu.reset();
  if (chosen < 0) return 0;
  if (chosen == kMenuWindow) return 1;
  if (chosen == kMenuAdd) {
    CreatePresetWithDialog(window);
    return 0;
  }
  // Looked up again: the set may have changed while the menu was open.
  ZDataNode* preset = GetTopLevelPreset(static_cast<int32_t>(chosen));
  if (preset == nullptr) throw ZException(ZString("Preset hasn't been found."));
  ApplyPreset(*preset, window);
  return 0;
}
