// The product's preset files: where they lie, what they hold, and saving,
// loading and stepping through them.
#include <algorithm>
#include <vector>

#include "core/ZException.h"
#include "core/ZStringArray.h"
#include "params/multi/ZMultiParameter.h"
#include "plugin/ZAudioPluginInterface.h"
#include "presets/ZPresetPaths.h"
#include "product/CustomPlugin.h"
#include "product/ZProductState.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZFile.h"
#include "system/ZNaturalOrder.h"

namespace {

const ZHashedName kPresetName("name");

ZString AtID(const ZString& id) {
  ZString folder("@");
  folder.Append(id);
  return folder;
}

// base/company/product[/@id]. The parts come from the product's descriptor;
// they are checked all the same, so that no descriptor can lead out.
ZString PresetFolderUnder(const ZString& base, const ZDataNode& descriptor, const ZString& productName,
                          const ZString& id) {
  ZString company = descriptor.GetAttributeText(ZHashedName("company"), ZString("Dravenko"));
  company.RemoveWhitespace();
  const ZString product = descriptor.GetAttributeText(ZHashedName("name"), productName);
  ZString path = ZFile::JoinPath(ZFile::JoinPath(base, company), product);
  if (!id.IsEmpty()) path = ZFile::JoinPath(path, AtID(id));
  if (!IsPlainPresetName(company) || !IsPlainPresetName(product) || (!id.IsEmpty() && !IsPlainPresetName(AtID(id))))
    RaiseInvalidPresetPath(path);
  return path;
}

// Linux has no public documents folder (the common documents entry is the
// user's own), so the machine-wide presets live in the machine data
// folder's "Documents".
ZString MachineDocumentsFolder() {
  return ZFile::JoinPath(ZFile::GetSpecialFolder(ZFile::kMachineDataFolder), ZString("Documents"));
}

// Whether the machine-wide folder exists or could be made; one the user
// may not create holds nothing to seed from, which is no error.
bool MachineFolderAvailable(const ZString& machine) {
  try {
    ZFile::CreatePath(machine);
    return true;
  } catch (const ZException&) {
    return false;
  }
}

bool IsPresetFileName(const ZString& entry) {
  return ZFile::ExtractExtension(entry).CompareNoCase(0, ZString("preset"), 0, ZString::kWhole) == 0;
}

bool HasChar(const ZString& text, char16_t c) {
  for (int32_t i = 0; i < text.Length(); ++i)
    if (text.At(i) == c) return true;
  return false;
}

// How deep below an ID's folder stepping looks for presets. Each level's
// checks resolve the whole path so far, so a walk's cost grows with the
// cube of its depth: a 900-deep tree held the user-interface thread for
// minutes. No preset tree a person keeps is this deep.
constexpr size_t kMaxPresetFolderDepth = 32;

// Appends the preset files of one folder of an ID's tree and of its
// sub-folders (down to kMaxPresetFolderDepth), relative to the tree's root. A sub-folder is entered only
// when it resolves inside the tree and is not one of the folders being
// listed further up (a link to an ancestor would never end); a link to a
// folder outside is never walked at all. For the empty ID the further IDs'
// "@" folders are left out. Entries that lead outside, links and entries
// that are no regular file are left out, as loading would refuse them.
void CollectPresetFiles(const ZString& root, const ZString& relative, bool emptyID, std::vector<ZString>& chain,
                        ZStringArray& out) {
  const ZString here = relative.IsEmpty() ? root : ZFile::JoinPath(root, relative);
  ZStringArray files;
  ZFile::GetFileList(false, true, here, here, false, files, nullptr, nullptr);
  for (int32_t i = 0; i < files.Count(); ++i) {
    const ZString entry = ZFile::JoinPath(relative, files[i]);
    if (!IsPresetFileName(entry) || (emptyID && HasChar(entry, u'@'))) continue;
    if (IsListedPresetInside(root, entry)) out.Add(entry);
  }
  if (chain.size() > kMaxPresetFolderDepth) return;
  ZStringArray folders;
  ZFile::GetFileList(true, false, here, here, false, folders, nullptr, nullptr);
  for (int32_t i = 0; i < folders.Count(); ++i) {
    const ZString sub = ZFile::JoinPath(relative, folders[i]);
    if (emptyID && HasChar(sub, u'@')) continue;
    const ZString resolved = ResolvedPresetFolder(root, sub);
    if (resolved.IsEmpty()) continue;
    bool listing = false;
    for (const ZString& up : chain) listing = listing || up == resolved;
    if (listing) continue;
    chain.push_back(resolved);
    CollectPresetFiles(root, sub, emptyID, chain, out);
    chain.pop_back();
  }
}

// The preset files of an ID's folder tree, relative to it, in natural order.
std::vector<ZString> ListPresetFiles(const ZString& root, bool emptyID) {
  ZStringArray all;
  const ZString top = ResolvedPresetFolder(root, ZString());
  if (top.IsEmpty()) return {};
  std::vector<ZString> chain{top};
  CollectPresetFiles(root, ZString(), emptyID, chain, all);
  all.SortWith(CompareNatural);
  std::vector<ZString> entries;
  for (int32_t i = 0; i < all.Count(); ++i) entries.push_back(all[i]);
  return entries;
}

// The active slot's current folder and name of a preset ID. The arrays
// hold one element per ID; a missing one is the preset system's fault.
struct ZCurrentPreset {
  ZString& folder;
  ZString& name;
};

ZCurrentPreset CurrentPreset(ZDataDocument& document, size_t index) {
  const bool a = document.ActiveSlot == 0;
  std::vector<ZString>& folders = a ? document.FoldersA : document.FoldersB;
  std::vector<ZString>& names = a ? document.NamesA : document.NamesB;
  if (index >= folders.size() || index >= names.size()) throw ZException(ZString("Internal preset system failure."));
  return {folders[index], names[index]};
}

// The preset IDs whose references the empty ID's presets carry: 1 up to
// this count, within every array of the active slot.
size_t ReferenceCount(const ZDataDocument& document) {
  const bool a = document.ActiveSlot == 0;
  return std::min({document.PresetIDs.size(), (a ? document.FoldersA : document.FoldersB).size(),
                   (a ? document.NamesA : document.NamesB).size()});
}

}  // namespace

ZString CustomPlugin::GetPresetFolder(const ZString& id, bool machineWide) {
  if (machineWide) return PresetFolderUnder(MachineDocumentsFolder(), *document_, ClassId, id);
  const ZString path = PresetFolderUnder(ZFile::GetSpecialFolder(ZFile::kDocumentsFolder), *document_, ClassId, id);
  // Seeded once: a folder that exists, emptied or not, is the user's.
  if (ZFile::DirectoryExists(path)) return path;
  try {
    ZFile::CreatePath(path);
    const ZString machine = GetPresetFolder(id, true);
    if (MachineFolderAvailable(machine)) ZFile::CopyRecursive(machine, path);
  } catch (const ZException& e) {
    // The operation goes on and fails in its own file access if it must.
    ZShowErrorMessage(e.Message());
  }
  return path;
}

ZString CustomPlugin::GetPresetFilePath(const ZString& folder, const ZString& name, const ZString& id) {
  return CheckedPresetFile(GetPresetFolder(id, false), folder, name);
}

void CustomPlugin::SavePresetToNode(ZDataNode& document, const ZString& id) {
  ZDataDocument& descriptor = *document_;
  const int32_t index = descriptor.FindPresetID(id);
  for (const int32_t i : PresetMacros(index))
    static_cast<const ZMultiParameter&>(*MultiParameterList[static_cast<size_t>(i)]).WriteValueAttribute(document, true);
  StoreModuleItems(*this, ZStoreContext{ZStoreContext::kSaving, &document});
  if (index != 0) return;
  ZDataNode* presets = document.ProvideSubItem(ZString("Presets"));
  for (size_t i = 1; i < ReferenceCount(descriptor); ++i) {
    const ZCurrentPreset current = CurrentPreset(descriptor, i);
    ZDataNode* item = presets->ProvideSubItem(descriptor.PresetIDs[i]);
    item->Value() = ZVariant(current.folder);
    item->SetAttribute(kPresetName, ZVariant(current.name));
  }
}

void CustomPlugin::LoadPresetFromNode(ZDataNode& document, const ZString& id) {
  ZDataDocument& descriptor = *document_;
  const int32_t index = descriptor.FindPresetID(id);
  UndoStoreSettings(false);
  std::vector<double>& slot = descriptor.ActiveSlot == 0 ? descriptor.SlotValuesA : descriptor.SlotValuesB;
  // The macros the preset sets are newer than a host value still waiting
  // for their rows: that value goes, so it never overwrites the preset's.
  for (const int32_t i : PresetMacros(index)) {
    const ZParameterBase* value = static_cast<ZMultiParameter&>(*MultiParameterList[static_cast<size_t>(i)]).ValueParameter();
    const int32_t row = value != nullptr ? value->Index() : -1;
    if (row >= 0 && row < TableSize() && Row(row).parameter == value) ForgetWaitingHostValue(row);
  }
  const auto apply = [&] {
    StoreModuleItems(*this, ZStoreContext{0, &document});
    double* values = slot.data();
    for (const int32_t i : PresetMacros(index)) {
      auto& macro = static_cast<ZMultiParameter&>(*MultiParameterList[static_cast<size_t>(i)]);
      // The value read is recorded at the macro control's position; one
      // the slots do not hold (past "publicmulti") is loaded unrecorded.
      const bool held = macro.Position() >= 0 && static_cast<size_t>(macro.Position()) < slot.size();
      macro.ReadValueAttribute(document, held ? &values : nullptr, true);
    }
  };
  if (ResetOnPreset) {
    // The order Setup takes them: processing lock, then plug-in lock.
    ZLockRefGuard processing(ProcessingLock());
    ZLockRefGuard settings(SettingsLock());
    apply();
    LockedSetup();
  } else {
    apply();
  }
  ZAudioPluginInterface::SendAllAutomation(*this);
  if (ParentPlugin == nullptr && HostInterface() != nullptr) HostInterface()->NotifyPresetChanged();
}

void CustomPlugin::SavePreset(const ZString& folder, const ZString& name, const ZString& id) {
  ZDataDocument& descriptor = *document_;
  const ZCurrentPreset current = CurrentPreset(descriptor, static_cast<size_t>(descriptor.FindPresetID(id)));
  const ZString path = GetPresetFilePath(folder, name, id);
  ZDataNode document(ZString("preset"));
  document.SetFlags(static_cast<uint8_t>(document.Flags() | ZDataNode::kPresetFlag));
  SavePresetToNode(document, id);
  document.SaveXmlToFile(path, false);
  current.folder = folder;
  current.name = name;
}

void CustomPlugin::LoadPreset(const ZString& id) {
  ZDataDocument& descriptor = *document_;
  const ZString name = GetCurrentPresetName(id);
  const auto index = static_cast<size_t>(descriptor.FindPresetID(id));
  const ZString folder = CurrentPreset(descriptor, index).folder;
  ZDataNode document(ZString("preset"));
  // Read whole before anything changes: a missing or damaged file leaves
  // the plug-in and its undo history as they were.
  LoadPresetFile(document, GetPresetFilePath(folder, name, id));
  document.SetFlags(static_cast<uint8_t>(document.Flags() | ZDataNode::kPresetFlag));
  LoadPresetFromNode(document, id);
  if (index != 0) return;
  ZDataNode* presets = document.ProvideSubItem(ZString("Presets"));
  for (size_t i = 1; i < ReferenceCount(descriptor); ++i) {
    // Texts from the file are kept as texts; the path checks refuse them
    // where they would be used.
    const ZCurrentPreset current = CurrentPreset(descriptor, i);
    const ZDataNode* item = presets->ProvideSubItem(descriptor.PresetIDs[i]);
    current.folder = item->Value().GetString();
    current.name = item->GetAttributeText(kPresetName, ZString());
    if (current.name.IsEmpty()) current.name = ZString("INIT");
  }
}

void CustomPlugin::StepPreset(int32_t step, const ZString& id) {
  ZDataDocument& descriptor = *document_;
  const auto index = static_cast<size_t>(descriptor.FindPresetID(id));
  const ZCurrentPreset current = CurrentPreset(descriptor, index);
  const std::vector<ZString> entries = ListPresetFiles(GetPresetFolder(id, false), index == 0);
  if (entries.empty()) return;
  ZString& folder = current.folder;
  ZString& name = current.name;
  ZString file(name);
  file.Append(ZString(".preset"));
  const ZString key = ZFile::JoinPath(folder, file);
  const auto count = static_cast<int64_t>(entries.size());
  int64_t next = 0;
  for (int64_t f = 0; f < count; ++f) {
    if (entries[static_cast<size_t>(f)].CompareNoCase(0, key, 0, ZString::kWhole) != 0) continue;
    next = ((f + step) % count + count) % count;
    break;
  }
  const ZString& entry = entries[static_cast<size_t>(next)];
  folder = ZFile::ExtractFolder(entry);
  name = ZFile::ExtractFileTitle(entry);
  LoadPreset(id);
}

void CustomPlugin::StepPresetOfControl(int32_t step, int32_t idIndex) {
  const std::vector<ZString>& ids = document_->PresetIDs;
  if (idIndex < 0 || static_cast<size_t>(idIndex) >= ids.size()) throw ZException(ZString("Unknown preset ID."));
  StepPreset(step, ids[static_cast<size_t>(idIndex)]);
}
