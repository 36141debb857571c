/*
 * Saves a preset folder to a file and brings one back, either in place of a folder's contents or
 * merged into them. Import checks the path, loads into a separate node, edits that copy and only
 * then changes the target folder, saving the manager's set at the end. If a step after loading
 * raises a ZException, the set is reloaded and the error goes on.
 */
#include "presets/ZPresetExchange.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "presets/ZPresetManager.h"
#include "settings/ZSettingsNode.h"
#include "system/ZPlatformText.h"

namespace {

// The file stream's own open failure, for a path it would open but that
// holds no document: a pipe would block the read, a device never end.
constexpr const char* kImportOpenFailed = "File \"{0}\" could not be opened. Make sure that it exists.\nError: \"{1}\".";

void RequireRegularFile(const ZString& path) {
  std::string native;
  struct stat info {};
  // EINVAL stands for a path that cannot be converted; 0 later marks one that exists but is no
  // regular file, and selects its own text.
  int error = EINVAL;
  if (zplatform::ToSystemPath(path, native)) {
    if (stat(native.c_str(), &info) != 0) {
      error = errno;
    } else if (S_ISREG(info.st_mode)) {
      return;
    } else {
      error = 0;
    }
  }
  ZFormatter message{ZString(kImportOpenFailed)};
  message.AddString(path);
  message.AddString(error == 0 ? ZString("Not a regular file") : zplatform::FromUtf8(std::strerror(error)));
  throw ZException(message.Result(), kErrorOpenCreate);
}

bool IsNamed(const ZDataNode& node, const char* name) { return ZCompareNamesNoCase(node.Name(), ZString(name)) == 0; }

void PrefixInformation(ZDataNode& root, const ZString& information) {
  const ZHashedName infoKey("info");
  ZDataNodeIterator walk;
  walk.Start(root);
  while (walk.Next()) {
    ZDataNode& node = *walk.Current();
    if (&node == &root || !IsNamed(node, "preset")) continue;
    // Information "New " before "warm" gives "New warm"; the trim removes the trailing space when
    // the preset had no text.
    ZString text = information;
    text.Append(node.GetAttributeText(infoKey, ZString()));
    text.TrimLeft();
    text.TrimRight();
    node.SetAttribute(infoKey, ZVariant(text));
  }
}

// Target's first "Directory" among its sub-items up to last whose "Name"
// equals name, case and accents ignored.
ZDataNode* FindFolderUpTo(const ZDataNode& target, const ZDataNode* last, const ZString& name) {
  const ZHashedName nameKey("Name");
  for (ZDataNode* item = target.SubItems().First(); item != nullptr; item = item->Next()) {
    // GetAttribute() takes no name here, so it relies on HasAttribute having just found "Name";
    // keep that order.
    if (IsNamed(*item, "Directory") && item->HasAttribute(nameKey) &&
        ZCompareNamesNoCase(item->GetAttribute().GetText(), name) == 0)
      return item;
    // Tested after the comparison, so last itself is still searched.
    if (item == last) break;
  }
  return nullptr;
}

}  // namespace

void ExportPresetFolder(const ZDataNode& folder, const ZString& path) { folder.SaveToFile(path, true); }

int32_t MergePresetDirectory(ZDataNode& target, ZDataNode& source) {
  int32_t added = 0;
  for (const ZDataNode* item = source.SubItems().First(); item != nullptr; item = item->Next()) {
    if (!IsNamed(*item, "preset")) continue;
    target.AppendSubItem(item->Name())->Assign(*item);
    ++added;
  }
  // Folders appended below are not searched: the source's own folders of
  // equal names each stay whole.
  const ZDataNode* last = target.SubItems().Last();
  const ZHashedName nameKey("Name");
  for (ZDataNode* item = source.SubItems().First(); item != nullptr; item = item->Next()) {
    if (!IsNamed(*item, "Directory")) continue;
    const ZString name = item->GetRequiredAttribute(nameKey).GetText();
    // last is null when target has no sub-items. If target had a folder "Bass", two source folders
    // "Bass" both merge into it; if not, both are appended whole.
    if (ZDataNode* existing = last != nullptr ? FindFolderUpTo(target, last, name) : nullptr) {
      added += MergePresetDirectory(*existing, *item);
    } else {
      target.AppendSubItem(item->Name())->Assign(*item);
      added += item->CountSubItemsRecursive(ZString("preset"));
    }
  }
  return added;
}

int32_t ImportPresetFolder(ZPresetManager& manager, ZDataNode& folder, const ZString& path,
                           const ZString& information, ZPresetImportMode mode) {
  // Stays outside the try: a bad path or an unreadable document raises before folder is touched,
  // so no reload is needed.
  RequireRegularFile(path);
  ZDataNode loaded;
  loaded.LoadFromFile(path);
  try {
    if (!information.IsEmpty()) PrefixInformation(loaded, information);
    int32_t count = 0;
    if (mode == ZPresetImportMode::kReplace) {
      folder.ClearSubItems();
      folder.CopySubItems(loaded, folder.Parent());
      count = folder.CountSubItemsRecursive(ZString("preset"));
    } else {
      count = MergePresetDirectory(folder, loaded);
    }
    // Inside the try, so that a failed save also leads to the reload.
    manager.SaveSet();
    return count;
  } catch (const ZException&) {
    manager.ReloadSet();
    throw;
  }
}
