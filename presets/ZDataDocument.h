// The product's descriptor document: the parsed descriptor (this node is
// its root) followed by the instance state that the editor, the A/B
// compare slots and the preset list keep beside it.
//
//   AddPresetID     a preset ID with an empty folder and the name "INIT" in
//                   both slots
//   FindPresetID    the first preset ID equal to a text (case ignored,
//                   accents folded); raises "Unknown preset ID."
//   SyncABToggles   the A toggle on while slot A is active, the B toggle
//                   while slot B is
//
// Element 0 of the preset IDs is the empty ID, added by the constructor;
// the four folder and name arrays always have one element per preset ID.
// One document per plug-in instance, used on the thread that creates the
// plug-in and later on the user-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZLock.h"
#include "core/ZString.h"
#include "params/ZBoolValue.h"
#include "params/ZIntegerValue.h"
#include "settings/ZSettingsNode.h"

class ZDataDocument : public ZDataNode {
 public:
  ZDataDocument();
  ZDataDocument(const ZDataDocument&) = delete;
  ZDataDocument& operator=(const ZDataDocument&) = delete;

  void AddPresetID(const ZString& id);
  int32_t FindPresetID(const ZString& id) const;
  void SyncABToggles();

  // Slot 0 is A, 1 is B.
  uint8_t ActiveSlot = 0;
  bool OtherSlotInitialised = false;
  // One value per public multiparameter, sized by the preset set-up.
  std::vector<double> SlotValuesA;
  std::vector<double> SlotValuesB;
  ZBoolValue AToggle;
  ZBoolValue BToggle;

  std::vector<ZString> PresetIDs;
  // Element k-1 belongs to preset ID k: 0-based multiparameter indices.
  std::vector<std::vector<int32_t>> MacroLists;
  std::vector<ZString> FoldersA;
  std::vector<ZString> FoldersB;
  std::vector<ZString> NamesA;
  std::vector<ZString> NamesB;

  // Its value v selects the oversampling factor 2^v.
  ZIntegerValue Oversampling;
  // The descriptor's "publicmulti": the multiparameters the host sees and
  // the slots hold (the plug-in's multiparameter count override is another
  // number).
  int32_t PublicMulti = 0;
  // The editor's current GUI variant, as the panel builder last reduced it
  // by the layout's variant count.
  int32_t GuiVariant = 0;

  ZCriticalSection EditorLock;
};
