/*
 * Keeps one set document in memory in step with its file and runs the preset commands on it.
 * Commands that need the set call LoadSet first, which rereads the file when its size or time
 * differ from the remembered stamp, then collect a flat list of node pointers and find the current
 * preset in it by path. A reload replaces the nodes, so such pointers must be taken after LoadSet
 * and not kept across it. Changes are made in the document and written by SaveSet, which renews
 * the stamp. Settings travel to and from the owner through LoadPreset and SavePreset.
 */
#include "presets/ZPresetManager.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/ZException.h"
#include "gui/ZCaptionButton.h"
#include "gui/ZPluginEditorWindow.h"
#include "gui/ZSettingsClipboard.h"
#include "presets/ZPresetOwner.h"
#include "presets/ZPresetPayload.h"
#include "settings/ZSettingsTree.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"

namespace {

// A set file is read only as a regular file (links followed) within the
// document size cap: a FIFO would block the reader, a device or a huge
// file would feed it without end. Nothing is opened to find out.
bool IsReadableSetFile(const ZString& path) {
  struct stat status {};
  if (stat(zplatform::ToUtf8(path).c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  return static_cast<int64_t>(status.st_size) <= ZDocumentLimits::MaxBytes();
}

bool SameStamp(const ZDateTime& a, const ZDateTime& b) { return a.ToMicroseconds() == b.ToMicroseconds(); }

// The top node of a tree: the node whose flags carry the preset marks.
ZDataNode& TopNodeOf(ZDataNode& node) {
  ZDataNode* top = &node;
  while (top->Parent() != nullptr) top = top->Parent();
  return *top;
}

}  // namespace

ZPresetManager::ZPresetManager() : title_("Presets") {}

ZPresetManager::~ZPresetManager() {
  // The destructor's body runs before the members are destroyed, so listeners still find a whole
  // manager while they let go of it.
  ZPresetManagerPayload payload{nullptr, this, 0, nullptr};
  DestroyedEvent.ExecuteImmediately(&payload);
}

void ZPresetManager::ForgetCaptionButtons() {
  captionButton_ = nullptr;
  // Swapping with an empty vector also gives back its storage. Only pointers are dropped, as the
  // kept buttons belong to their windows.
  std::vector<ZCaptionButton*>().swap(keptButtons_);
}

void ZPresetManager::SetType(ZEventReceiver* owner, const char* fileType, const char* settingsName) {
  (void)settingsName;
  // The cast gives null for a receiver that is no ZPresetOwner, and the commands that need an
  // owner then do nothing. The empty path means that a manager with an explicit path counts as
  // changed and loses its document.
  SetType(dynamic_cast<ZPresetOwner*>(owner), ZString(fileType), editor_, ZString());
}

void ZPresetManager::SetType(ZPresetOwner* owner, const ZString& setName, ZPluginEditorWindow* editor,
                             const ZString& setFilePath) {
  // Stored before the comparison, so a new owner or editor on the same set takes effect while the
  // loaded document stays.
  owner_ = owner;
  editor_ = editor;
  if (ZCompareNamesNoCase(setName, setName_) == 0 && ZCompareNamesNoCase(setFilePath, setFilePath_) == 0) return;
  // The old set's path and stamp go with its document: a save before the
  // next load must not write into the old set's file.
  document_.Clear();
  documentPath_ = ZString();
  fileTime_ = ZDateTime();
  fileSize_ = 0;
  setName_ = setName;
  setFilePath_ = setFilePath;
  CloseWindow();
}

void ZPresetManager::AddCaptionButton(std::unique_ptr<ZCaptionButton> button) {
  if (button) captionButtons_.push_back(std::move(button));
}

void ZPresetManager::AdoptPresetsWindow(std::unique_ptr<ZPluginEditorWindow> window) {
  CloseWindow();
  presetsWindow_ = std::move(window);
}

void ZPresetManager::ShowPresetsWindow(ZControl* owner) {
  ZPresetsWindowMaker* maker = ZPresetsWindowMaker::Current();
  if (presetsWindow_ && maker != nullptr && maker->IsShown(*presetsWindow_)) {
    CloseWindow();
    return;
  }
  // A window no longer shown goes before its successor is built.
  CloseWindow();
  if (maker == nullptr) return;
  std::unique_ptr<ZPluginEditorWindow> window = maker->MakePresetsWindow(*this, owner);
  if (!window) return;
  // Ownership passes to the member only after Show returned. If Show raises, the local pointer
  // deletes the window and presetsWindow_ stays null.
  maker->Show(*window, owner);
  presetsWindow_ = std::move(window);
}

void ZPresetManager::CloseWindow() {
  if (!presetsWindow_) return;
  presetsWindow_->OnCloseWindow();
  presetsWindow_.reset();
}

// --- the set file

void ZPresetManager::SetDocumentRoot() {
  ZString rootName = setName_;
  rootName.Append(ZString("presets"));
  document_.SetName(rootName);
  // The mark is added to the flags already there. ReadSetFile calls this again after loading, so
  // the root has its name and mark whatever the file held.
  document_.SetFlags(static_cast<uint8_t>(document_.Flags() | ZDataNode::kPresetFlag));
}

bool ZPresetManager::StampMatchesFile() {
  try {
    if (!IsReadableSetFile(documentPath_) || ZFile::GetFileSize(documentPath_) != fileSize_) return false;
    ZDateTime time;
    ZFile::GetFileTime(documentPath_, nullptr, &time, nullptr);
    return SameStamp(time, fileTime_);
  } catch (const ZException&) {
    // A file gone since: read again.
  } catch (...) {
    ZReportSystemException("LoadXML test cache");
  }
  return false;
}

// Both values are read into locals first, so a failure between the two calls cannot leave a new
// size beside an old time. When false is returned, the previous stamp stands.
bool ZPresetManager::RememberFileStamp() {
  if (!IsActive() || !IsReadableSetFile(documentPath_)) return false;
  try {
    const int64_t size = ZFile::GetFileSize(documentPath_);
    if (size < 0) return false;
    ZDateTime time;
    ZFile::GetFileTime(documentPath_, nullptr, &time, nullptr);
    fileSize_ = size;
    fileTime_ = time;
    return true;
  } catch (...) {
    return false;
  }
}

void ZPresetManager::ReadSetFile(bool tryLegacy) {
  SetDocumentRoot();
  bool failed = false;
  readProblem_ = ZString();
  try {
    // A missing file and a refused one both raise here with readProblem_ still empty. The check
    // after the outer handler tells them apart by whether the file exists.
    if (!IsReadableSetFile(documentPath_)) throw ZException(ZString("Not a readable set file."));
    try {
      document_.LoadFromFile(documentPath_);
    } catch (const ZException& e) {
      // The file is there but its presets cannot be read: kept for the
      // window to say so, and kept from being written over.
      readProblem_ = e.Message();
      throw;
    }
    // Compaction changed something, so the file is rewritten at once. This comes before the stamp
    // is taken below, or the next LoadSet would see its own write as a foreign change.
    if (CompactSet(document_) != 0) {
      try {
        document_.SaveToFile(documentPath_, false);
      } catch (const ZException&) {
        // A set that cannot be written back is used compact in memory.
      }
    }
  } catch (const ZException&) {
    failed = true;
    document_.Clear();
  }
  // An existing file the size check refused is unread too.
  if (failed && readProblem_.IsEmpty() && ZFile::FileExists(documentPath_))
    readProblem_ = ZString("The file is not a regular file within the size limit.");
  // The older file is read only while the set file is missing, so a damaged set is never silently
  // replaced by old contents. documentPath_ is unchanged, and the next save therefore goes to the
  // set file.
  if (failed && tryLegacy && !ZFile::FileExists(documentPath_)) {
    const ZString legacy = GetLegacyFilePath();
    try {
      if (!legacy.IsEmpty() && IsReadableSetFile(legacy)) document_.LoadFromFile(legacy);
    } catch (const ZException&) {
      document_.Clear();
    }
  }
  SetDocumentRoot();
  RememberFileStamp();
}

void ZPresetManager::LoadSet() {
  if (!IsActive()) return;
  documentPath_ = GetSetFilePath();
  const bool holdsAnything = document_.Attributes().Count() > 0 || document_.SubItems().Count() > 0;
  // An empty document is read again even when the stamp matches, so a set that could not be read
  // is tried anew by each command.
  if (holdsAnything && StampMatchesFile()) return;
  ReadSetFile(true);
}

// Drops unsaved changes in the document. The result tells whether the stamp was taken, not whether
// the file could be parsed; for that, see SetFileProblem.
bool ZPresetManager::ReloadSet() {
  if (!IsActive()) return false;
  documentPath_ = GetSetFilePath();
  ReadSetFile(false);
  return RememberFileStamp();
}

void ZPresetManager::MoveDamagedFileAside() {
  // Cleared on each save, so the path describes the last save alone.
  movedDamagedFile_ = ZString();
  if (readProblem_.IsEmpty() || !ZFile::FileExists(documentPath_)) return;
  // The first free name: Rename never replaces, and the names are probed
  // first so an existing older copy stays as it is.
  for (int32_t n = 1; n < 1000; ++n) {
    ZString target = documentPath_;
    target.Append(ZString(".damaged"));
    // The first copy has no number: ".damaged", then ".damaged2", and so on up to ".damaged999".
    if (n > 1) target.Append(FormatInteger(n, 10, 0, u' '));
    if (ZFile::FileExists(target)) continue;
    ZFile::Rename(documentPath_, target);
    movedDamagedFile_ = target;
    // Cleared only once the rename has returned. If it raises, SaveSet stops before writing and a
    // later save tries the move again.
    readProblem_ = ZString();
    return;
  }
  throw ZException(ZString("The damaged preset file could not be moved aside."));
}

void ZPresetManager::SaveSet() {
  if (!IsActive()) return;
  // The path is empty when the set was configured but not loaded since SetType cleared it.
  if (documentPath_.IsEmpty()) documentPath_ = GetSetFilePath();
  // This must come before SaveToFile, which writes to the same path and would otherwise replace
  // the unread file.
  MoveDamagedFileAside();
  SetDocumentRoot();
  CompactSet(document_);
  document_.SaveToFile(documentPath_, false);
  RememberFileStamp();
}

// --- commands

void ZPresetManager::FireApplied() {
  ZPresetManagerPayload payload{nullptr, this, 0, editor_};
  // Listeners run before the editor is restyled and laid out, so what they change is included in
  // that refresh.
  SettingsChangedEvent.ExecuteImmediately(&payload);
  if (editor_ != nullptr) {
    editor_->ApplyStyle();
    editor_->UpdateLayout();
  }
}

bool ZPresetManager::ApplyPreset(ZDataNode& preset, ZPluginEditorWindow* window) {
  if (!IsActive() || owner_ == nullptr) return false;
  // Declared out here because tree may point to it until LoadPreset has returned.
  ZDataNode unfolded;
  ZDataNode* tree = &preset;
  if (preset.HasAttribute(ZHashedName("compressed"))) {
    ReadPresetPayload(preset, unfolded);
    // Shared attributes are kept on the preset element or its parent, not in the payload, so the
    // unfolded tree needs them added before the owner reads it.
    ApplySharedAttributes(preset, unfolded);
    tree = &unfolded;
  }
  // For a plain preset this is the root of the set document, for a compact one the unfolded tree.
  // The mark is needed only while the owner loads, and the earlier flags are put back afterwards.
  ZDataNode& top = TopNodeOf(*tree);
  const uint8_t flags = top.Flags();
  top.SetFlags(static_cast<uint8_t>(flags | ZDataNode::kPresetFlag));
  bool applied = false;
  try {
    applied = owner_->LoadPreset(*tree, window);
  } catch (const ZException&) {
    applied = false;
  }
  top.SetFlags(flags);
  if (applied) FireApplied();
  return applied;
}

void ZPresetManager::MakeCurrent(const ZDataNode& preset, const std::vector<ZDataNode*>& list) {
  current_.Path = GetPresetPath(preset, list);
  current_.Name = preset.GetAttributeText(ZHashedName("name"), ZString());
}

bool ZPresetManager::StepPreset(ZPluginEditorWindow* window, int32_t step) {
  if (!IsActive()) return false;
  LoadSet();
  std::vector<ZDataNode*> list;
  CollectPresets(document_, list, true);
  if (list.empty()) return false;
  const int64_t count = static_cast<int64_t>(list.size());
  // Without a current preset the index is -1, so a step of +1 lands on 0, the first preset. The
  // sum is made in 64 bits so that a large step cannot overflow.
  int64_t t = int64_t{FindPresetIndex(document_, list, current_.Path)} + step;
  // Adding whole rounds of the list keeps the remainder from being negative. With 5 presets, a
  // step of -1 from index 0 gives -1 + 500 = 499, and 499 % 5 = 4, the last one. A step back
  // beyond 100 rounds ends at the first preset.
  if (t < 0) t = std::max<int64_t>(t + 100 * count, 0);
  ZDataNode& preset = *list[static_cast<size_t>(t % count)];
  // The result is not used: a preset the owner refuses still becomes current, so the next step
  // moves past it.
  ApplyPreset(preset, window);
  MakeCurrent(preset, list);
  UpdateCaption();
  CloseWindow();
  return true;
}

bool ZPresetManager::LoadRandomPreset(ZPluginEditorWindow* window) {
  if (!IsActive()) return false;
  LoadSet();
  std::vector<ZDataNode*> list;
  CollectPresets(document_, list, true);
  if (list.empty()) return false;
  const uint32_t count = static_cast<uint32_t>(list.size());
  uint32_t position = 0;
  // Draws again while the current preset comes up, ten times at most. The limit ends the loop for
  // a list of one preset, which is then simply loaded again.
  for (int32_t draw = 0; draw < 10; ++draw) {
    position = ZRandomState::Draw() % count;
    if (ZCompareNamesNoCase(GetPresetPath(*list[position], list), current_.Path) != 0) break;
  }
  ZDataNode& preset = *list[position];
  ApplyPreset(preset, window);
  MakeCurrent(preset, list);
  UpdateCaption();
  ZPresetManagerPayload payload{nullptr, this, 0, nullptr};
  RandomPresetEvent.ExecuteImmediately(&payload);
  CloseWindow();
  return true;
}

void ZPresetManager::CreatePresetWithDialog(ZPluginEditorWindow* window) {
  if (!IsActive() || owner_ == nullptr) return;
  LoadSet();
  // The proposed name counts on from the presets already in the list.
  std::vector<ZDataNode*> list;
  CollectPresets(document_, list, true);
  // The owner fills an element that is already in the document, so each way out other than success
  // has to remove it again.
  ZDataNode* preset = document_.AppendSubItem(ZString("preset"));
  bool saved = false;
  try {
    saved = owner_->SavePreset(*preset, static_cast<int32_t>(list.size()), window, false, ZString());
  } catch (...) {
    preset->RemoveAndDelete();
    throw;
  }
  if (!saved) {
    // Nothing typed, nothing kept: the set stays as it was on disk.
    preset->RemoveAndDelete();
    return;
  }
  SaveSet();
}

void ZPresetManager::SaveCurrentPreset(ZPluginEditorWindow* window) {
  if (!IsActive() || owner_ == nullptr) return;
  LoadSet();
  std::vector<ZDataNode*> list;
  CollectPresets(document_, list, true);
  const int32_t index = FindPresetIndex(document_, list, current_.Path);
  if (index < 0) throw ZException("No preset is selected.");
  // A reference into the document, valid here because nothing reloads the set between LoadSet and
  // SaveSet in this method.
  ZDataNode& preset = *list[static_cast<size_t>(index)];
  // Written apart first: a failing owner leaves the stored preset whole.
  ZDataNode fresh(preset.Name());
  for (const char* key : {"name", "info", "Favourite"}) {
    const ZHashedName name(key);
    // GetAttribute takes no key, so it has to directly follow the HasAttribute call that looked
    // the key up.
    if (preset.HasAttribute(name)) fresh.SetAttribute(name, preset.GetAttribute());
  }
  // When the owner declines, neither the document nor the file has been changed.
  if (!owner_->SavePreset(fresh, static_cast<int32_t>(list.size()), window, true, current_.Name)) return;
  // The element stays in its place and only its contents change, so its position in the list is
  // kept. "compressed" was not carried over, so SaveSet sees a plain preset and compacts it.
  preset.Assign(fresh);
  SaveSet();
}

bool ZPresetManager::ClipboardCopy(ZPluginEditorWindow* window) {
  if (!IsActive() || owner_ == nullptr) return false;
  try {
    ZDataNode document(setName_);
    owner_->SavePreset(document, 0, window, true, ZString());
    // Without a window the key counts as not held, and Copy is given true.
    const bool alt = window != nullptr && (window->GetKeyModifiers() & 0x20) != 0;
    ZSettingsClipboard::Copy(document, !alt);
    return true;
  } catch (const ZException&) {
    return false;
  } catch (...) {
    ZReportSystemException("ZPresetManager::ClipboardCopy");
    return false;
  }
}

bool ZPresetManager::ClipboardPaste(ZPluginEditorWindow* window) {
  if (!IsActive() || owner_ == nullptr) return false;
  try {
    // The pasted settings go to the owner from a local document. The set, its file and the current
    // preset reference are left as they were.
    ZDataNode document;
    ZSettingsClipboard::Paste(document);
    if (!owner_->LoadPreset(document, window)) return false;
    FireApplied();
    return true;
  } catch (const ZException&) {
    return false;
  } catch (...) {
    ZReportSystemException("ZPresetManager::ClipboardPaste");
    return false;
  }
}
