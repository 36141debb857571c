/*
 * Sets up the document's starting state and grows the ID, folder and name arrays together, so that
 * an index from FindPresetID fits all five.
 */
#include "presets/ZDataDocument.h"

#include "core/ZException.h"

ZDataDocument::ZDataDocument() {
  Oversampling.SetRange(0, 3);
  Oversampling.SetValue(0);
  AddPresetID(ZString());
}

void ZDataDocument::AddPresetID(const ZString& id) {
  PresetIDs.push_back(id);
  FoldersA.emplace_back();
  FoldersB.emplace_back();
  NamesA.emplace_back("INIT");
  NamesB.emplace_back("INIT");
}

int32_t ZDataDocument::FindPresetID(const ZString& id) const {
  for (size_t i = 0; i < PresetIDs.size(); ++i)
    if (PresetIDs[i].CompareNoCase(0, id, 0, ZString::kWhole) == 0) return static_cast<int32_t>(i);
  throw ZException(ZString("Unknown preset ID."));
}

void ZDataDocument::SyncABToggles() {
  // Both toggles are derived from ActiveSlot, so this must run after the slot changes.
  AToggle.SetValue(ActiveSlot == 0 ? 1 : 0);
  BToggle.SetValue(ActiveSlot == 1 ? 1 : 0);
}
