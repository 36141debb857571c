/*
 * Runs a short modal menu over the editor and returns the chosen command, having shown the help
 * itself for command 2.
 */
#include "gui/graphedit/ZDefaultValueMenu.h"

#include "core/ZString.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "gui/widgets/ZMenu.h"

int64_t RunDefaultValueMenu(ZGraphEditor& editor) {
  constexpr int32_t kDefaultValueIcon = 116;
  constexpr int32_t kHelpIcon = 30;
  ZMenu menu(editor, ZString());
  menu.AddItem(ZString("Default value"), ZString("Resets the parameter to its default value."), kDefaultValueIcon, 1);
  if (!editor.HelpText.IsEmpty())
    menu.AddItem(ZString("Help"), ZString("Displays information about the parameter."), kHelpIcon, 2);
  const int64_t chosen = menu.RunModal();
  // The command is still returned afterwards, so callers must compare with 1, not with non-zero.
  if (chosen == 2) ZControl::ShowHelp(editor.Module(), 0, &editor);
  return chosen;
}
