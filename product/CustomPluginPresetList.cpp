// The product's preset list and A/B slots: the operations of the preset
// IDs that touch no file.
#include <algorithm>

#include "core/ZException.h"
#include "gui/ZMessageBox.h"
#include "gui/controls/ZControl.h"
#include "params/multi/ZMultiParameter.h"
#include "product/CustomPlugin.h"
#include "product/ZProductState.h"

namespace {

// The active slot's entry of a preset ID in one of the slots' per-ID
// arrays (names or folders); a missing entry is the preset system's fault.
ZString& ActiveSlotEntry(ZDataDocument& document, const ZString& id, std::vector<ZString>& a,
                         std::vector<ZString>& b) {
  const auto index = static_cast<size_t>(document.FindPresetID(id));
  std::vector<ZString>& entries = document.ActiveSlot == 0 ? a : b;
  if (index >= entries.size()) throw ZException(ZString("Internal preset system failure."));
  return entries[index];
}

}  // namespace

ZString& CustomPlugin::GetCurrentPresetName(const ZString& id) {
  return ActiveSlotEntry(*document_, id, document_->NamesA, document_->NamesB);
}

ZString& CustomPlugin::GetCurrentPresetFolder(const ZString& id) {
  return ActiveSlotEntry(*document_, id, document_->FoldersA, document_->FoldersB);
}

void CustomPlugin::ClosePresetFolderWindow() {
  if (!presetFolderWindow_) return;
  presetFolderWindow_->OnCloseWindow();
  // Its name or question dialog, cancelled by a teardown on another thread,
  // may still unwind into its handler there (the host's user-interface
  // thread waited for that teardown): the window goes once it has.
  if (EditorWindow)
    EditorWindow->KeepUntilModalsUnwound(std::move(presetFolderWindow_));
  else
    presetFolderWindow_.reset();
}

void CustomPlugin::OnEditorClosing() { ClosePresetFolderWindow(); }

void CustomPlugin::TogglePresetFolderWindow(ZControl* control, const ZString& id) {
  try {
    if (presetFolderWindow_) {
      auto* open = dynamic_cast<ZControl*>(presetFolderWindow_.get());
      const bool shown = open != nullptr && open->Width() > 0 && open->Height() > 0 && open->IsVisibleWithParents() &&
                         open->IsPlatformWindowVisible();
      presetFolderWindow_->OnCloseWindow();
      presetFolderWindow_.reset();
      if (shown) return;
    }
    ZPresetFolderWindowMaker* maker = ZPresetFolderWindowMaker::Current();
    if (maker == nullptr) return;
    std::unique_ptr<ZPluginEditorWindow> window = maker->MakePresetFolderWindow(control, *this, id);
    if (auto* made = dynamic_cast<ZControl*>(window.get())) made->ShowWindow();
    presetFolderWindow_ = std::move(window);
  } catch (const ZException& e) {
    ZMessageBox::ShowError(control, e.Message());
  }
}

std::vector<int32_t> CustomPlugin::PresetMacros(int32_t idIndex) const {
  const ZDataDocument& document = *document_;
  // Never past the macro controls that exist, whatever "publicmulti" says.
  const auto count = static_cast<int32_t>(MultiParameterList.size());
  std::vector<int32_t> macros;
  if (idIndex >= 1 && static_cast<size_t>(idIndex) <= document.MacroLists.size()) {
    for (const int32_t i : document.MacroLists[static_cast<size_t>(idIndex - 1)])
      if (i >= 0 && i < count) macros.push_back(i);
    return macros;
  }
  const int32_t publicCount = std::clamp(document.PublicMulti, 0, count);
  for (int32_t i = 0; i < publicCount; ++i) macros.push_back(i);
  return macros;
}

void CustomPlugin::ApplyOversampling(bool reportLatency) {
  ::ApplyOversampling(*this, *document_);
  if (reportLatency) SetupAndReportLatency();
}

void CustomPlugin::RandomizePresetMacros(const ZString& id, bool small) {
  // The ID is looked up first: an unknown one records no undo step.
  const int32_t index = document_->FindPresetID(id);
  UndoStoreSettings(false);
  for (const int32_t i : PresetMacros(index))
    static_cast<ZMultiParameter&>(*MultiParameterList[static_cast<size_t>(i)]).Randomize(small);
}

void CustomPlugin::ToggleABSlot() {
  ZDataDocument& document = *document_;
  // The block serves a waiting host value under the settings lock, which
  // it only tries: held here, no serve under way writes an older host value
  // over the slot's (it lands before the switch or waits for a block after
  // it, where the slot's values have taken its place).
  ZLockRefGuard settings(SettingsLock());
  {
    const std::vector<ZSavedValues::Entry> newest = NewestMacroValues(*this, document);
    const ZSavedValues::Scope kept(newest);
    StoreABSlot(*this, document);
  }
  document.ActiveSlot = document.ActiveSlot == 0 ? 1 : 0;
  document.SyncABToggles();
  RecallABSlot(*this, document, true);
}

void CustomPlugin::CopyABSlot() {
  ZDataDocument& document = *document_;
  {
    const std::vector<ZSavedValues::Entry> newest = NewestMacroValues(*this, document);
    const ZSavedValues::Scope kept(newest);
    StoreABSlot(*this, document);
  }
  const bool a = document.ActiveSlot == 0;
  (a ? document.SlotValuesB : document.SlotValuesA) = a ? document.SlotValuesA : document.SlotValuesB;
  (a ? document.NamesB : document.NamesA) = a ? document.NamesA : document.NamesB;
  (a ? document.FoldersB : document.FoldersA) = a ? document.FoldersA : document.FoldersB;
}
