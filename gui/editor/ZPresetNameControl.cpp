/*
 * Draws the current preset's name over a button and turns clicks into plug-in actions. The text is
 * worked out from the plug-in at each paint, so no copy can grow stale. A plain click toggles the
 * preset folder window, which the plug-in obtains through a maker installed here, and an Alt click
 * on a field with a preset ID randomizes macros instead. Once the field has forgotten its plug-in
 * it shows no text and its clicks reach only the base button.
 */
#include "gui/editor/ZPresetNameControl.h"

#include "core/ZException.h"
#include "graphics/ZControlDrawer.h"
#include "gui/editor/ZPresetFolderWindow.h"
#include "product/CustomPlugin.h"
#include "product/ZProductDescriptor.h"
#include "settings/ZSettingsNode.h"

namespace preset_name_control {

constexpr uint8_t kCtrl = 0x10;
constexpr uint8_t kAlt = 0x20;
// One line, centred both ways.
constexpr uint8_t kCentredLine = 25;

// The plug-in makes its preset folder window through the editor, which
// installs this maker as its preset fields are made.
class FolderWindowMaker final : public ZPresetFolderWindowMaker {
 public:
  std::unique_ptr<ZPluginEditorWindow> MakePresetFolderWindow(ZControl* control, CustomPlugin& plugin,
                                                              const ZString& id) override {
    return std::make_unique<ZPresetFolderWindow>(control, plugin, id);
  }
};

// One maker serves all fields. It is static because its address is handed out and must stay valid
// after the field that installed it is gone.
FolderWindowMaker& FolderWindows() {
  static FolderWindowMaker maker;
  return maker;
}

}  // namespace preset_name_control

ZPresetNameControl::ZPresetNameControl(ZControl* parent, const ZString& name, CustomPlugin& plugin)
    : ZButtonTemplate(parent, name, nullptr), plugin_(&plugin) {
  ZPresetFolderWindowMaker::Install(&preset_name_control::FolderWindows());
}

// The folder window may have been opened from this field, so it is closed before the field goes.
ZPresetNameControl::~ZPresetNameControl() {
  if (plugin_ != nullptr) plugin_->ClosePresetFolderWindow();
}

void ZPresetNameControl::ReadTemplate(ZDataNode& element, ZImageRegistry* registry) {
  ZButtonTemplate::ReadTemplate(element, registry);
  PresetID = element.GetAttributeText(ZHashedName("presetid"), ZString());
}

ZString ZPresetNameControl::ShownText() const {
  if (plugin_ == nullptr) return ZString();
  ZDataDocument& document = plugin_->Document();
  ZString text;
  try {
    // The folder prefix is for the field without a preset ID: folder "Pads" and preset "Warm" give
    // "Pads / Warm". With no folder the name stands alone.
    if (GetPresetFoldersShowAttribute(document) != 0 && PresetID.IsEmpty()) {
      // A negative index would become a huge value in the cast and fail the bound test below.
      const auto index = static_cast<size_t>(document.FindPresetID(PresetID));
      const std::vector<ZString>& folders = document.ActiveSlot == 0 ? document.FoldersA : document.FoldersB;
      if (index < folders.size() && !folders[index].IsEmpty()) {
        text = folders[index];
        text.Append(ZString(" / "));
      }
    }
    text.Append(plugin_->GetCurrentPresetName(PresetID));
  } catch (const ZException&) {
    // A preset ID the descriptor does not list shows nothing: painting
    // never raises.
    return ZString();
  }
  return FontTemplate.PrepareText(text);
}

void ZPresetNameControl::PaintContent(ZControlDrawer& drawer) {
  // The base paints first, so that the text lies on top of the button.
  ZButtonTemplate::PaintContent(drawer);
  const ZString text = ShownText();
  if (text.IsEmpty() || !FontTemplate.SelectForPainting(ScaleX, ScaleY)) return;
  ZTemplateTextOut(drawer, &FontTemplate.Font, ZRect{0, 0, Width() - 1, Height() - 1}, text,
                   preset_name_control::kCentredLine, FontTemplate.DrawColor(IsEnabledWithParents()));
}

void ZPresetNameControl::OnClick(ZPoint point) {
  ZButtonTemplate::OnClick(point);
  if (plugin_ == nullptr) return;
  const uint8_t modifiers = ZControl::GetKeyModifiers();
  // Alt counts only with a preset ID, and Ctrl is passed on as a flag. Without an ID an Alt click
  // toggles the window like a plain one.
  if (!PresetID.IsEmpty() && (modifiers & preset_name_control::kAlt) != 0) {
    plugin_->RandomizePresetMacros(PresetID, (modifiers & preset_name_control::kCtrl) != 0);
    return;
  }
  plugin_->TogglePresetFolderWindow(this, PresetID);
}
