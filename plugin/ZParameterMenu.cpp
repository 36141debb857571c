// The context menu of a parameter: its entries, the plug-in's own pop-up
// menu, and the actions, which the host's context menu shares.
#include <memory>

#include "gui/ZPluginEditorWindow.h"
#include "gui/ZPopupMenu.h"
#include "params/ZParameter.h"
#include "plugin/ZAudioPlugin.h"

namespace {

constexpr int32_t kDefaultValueIcon = 116;
constexpr int32_t kHelpIcon = 30;

}  // namespace

void ZAudioPlugin::GetParameterMenuItems(int32_t index, std::vector<ZParameterMenuItem>& items) const {
  items.push_back({ZString("Default value"), ZString("Resets the parameter to its default value."),
                   kDefaultValueIcon, kMenuDefaultValue});
  // Help is left out just for a real row whose help text is empty; an index outside the table
  // skips that test, which would otherwise read a row that is not there, and keeps the entry.
  if (IsTableIndex(index) && Row(index).parameter->GetHelp().IsEmpty()) return;
  items.push_back({ZString("Help"), ZString("Displays information about the parameter."), kHelpIcon, kMenuHelp});
}

bool ZAudioPlugin::OpenParameterMenu(int32_t index, void* control) {
  if (ParentPlugin != nullptr) return false;
  ZPluginEditorWindow* window = GUITarget();
  if (window == nullptr) return false;
  std::unique_ptr<ZPopupMenu> menu = window->CreatePopupMenu(control);
  if (!menu) return false;
  std::vector<ZParameterMenuItem> items;
  GetParameterMenuItems(index, items);
  for (const ZParameterMenuItem& item : items) {
    if (item.id < 0)
      menu->AddSeparator();
    else
      menu->AddItem(item.caption, item.toolTip, item.icon, item.id);
  }
  // The chosen id goes straight to the action, and a result that is no action's id falls to the
  // default case there. Either way the call returns true, which says that the menu ran, not that
  // anything changed.
  ExecuteParameterMenuItem(index, static_cast<int32_t>(menu->RunModal()));
  return true;
}

void ZAudioPlugin::ExecuteParameterMenuItem(int32_t index, int32_t id) {
  switch (id) {
    case kMenuDefaultValue: {
      if (!IsTableIndex(index)) return;
      ZParameter& parameter = *Row(index).parameter;
      const double d = parameter.GetDefaultNormalized();
      // When SetNormalized returns false the method ends here, so the processing value stays as it
      // was and NotifyChanged is not called.
      if (!parameter.SetNormalized(d)) return;
      parameter.SetProcessingNormalized(d);
      // The edit path: the host and the undo history hear of the reset.
      parameter.NotifyChanged(true, false, false);
      return;
    }
    case kMenuHelp: {
      ZPluginEditorWindow* window = GUITarget();
      if (window == nullptr) return;
      // An index outside the table gives an empty text, and the information is shown all the same.
      const ZString text = IsTableIndex(index) ? Row(index).parameter->GetHelp() : ZString();
      window->ShowInformation(ZString("Help"), text);
      return;
    }
    default:
      return;
  }
}
