#include <limits>
#include <optional>

#include "core/ZException.h"
#include "gui/ZFileChooser.h"
#include "gui/editor/ZPluginEditor.h"
#include "product/CustomPlugin.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBase64.h"
#include "system/ZBlockStream.h"
#include "system/ZFileStream.h"

namespace settings_files {

// Saving and loading share the dialog's name, so both remember one folder.
std::optional<ZChosenFile> Ask(ZPluginEditor& editor, bool save) {
  ZFileFilterList filters;
  filters.Add(ZString("Settings files"), ZString("settings"));
  return ZFileChooser::Choose(&editor, save, ZString(save ? "Save settings" : "Load settings"),
                              ZString("SaveSettings"), filters);
}

}  // namespace settings_files

void ZPluginEditor::SaveSettingsFile() {
  const std::optional<ZChosenFile> chosen = settings_files::Ask(*this, true);
  if (!chosen) return;
  // The text is made before the file is touched: a failing store leaves an
  // existing file as it was.
  ZDataNode node(ZString("settings"));
  plugin_->SavePresetToNode(node, ZString());
  ZBlockStream bytes;
  node.SaveZbx(bytes, false);
  ZString text;
  Base64EncodeStream(bytes, text, true, true);
  ZFileStream file(chosen->Path(), ZFileStream::kWrite | ZFileStream::kCreate);
  file.WriteLine(text);
}

void ZPluginEditor::LoadSettingsFile() {
  const std::optional<ZChosenFile> chosen = settings_files::Ask(*this, false);
  if (!chosen) return;
  ZDataNode node(ZString("settings"));
  {
    // The bound is checked here, from the size at the open, so that the
    // message names what a settings file may hold.
    ZFileStream file;
    const int64_t size = file.OpenRegularFile(chosen->Path(), std::numeric_limits<int64_t>::max());
    // Outside input: a file far above any settings document is refused
    // before the parser sees it.
    if (size > kMaxSettingsFileBytes)
      throw ZException(ZString("The file is too large for a settings file (over 16 MB)."));
    node.LoadFromStream(file, size);
  }
  // Parsed whole: only now does the plug-in change.
  plugin_->LoadPresetFromNode(node, ZString());
}
