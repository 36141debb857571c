// What a section's switch needs of the preset manager it owns: the
// randomizer over the section's presets, the caption refresh and the store
// of the current-preset reference.
//
//   RandomizeFromPresets        a new random mix of the section's presets
//   UpdatePresetCaption         the caption shows the current preset again
//   StoreCurrentPresetReference bidirectional store of the current-preset
//                               reference on the context's node
//
// User-interface thread, under the plug-in's locks for the store.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"

struct ZStoreContext;
class ZPresetManager;

// Payload of SettingsChangedEvent: {pending list, manager, 0}.
struct ZPresetManagerPayload {
  ZPendingEventList* List = nullptr;
  ZPresetManager* Manager = nullptr;
  intptr_t Data = 0;
};

class ZPresetManager {
 public:
  virtual ~ZPresetManager() = default;
  virtual void RandomizeFromPresets() = 0;
  virtual void UpdatePresetCaption() = 0;
  virtual void StoreCurrentPresetReference(const ZStoreContext& context) = 0;

  // The owner, the preset file type ("ZSignalGenerator" for a generator's
  // own presets) and the settings name of the owner's preset handling; a
  // change drops any cached preset list. Managers without files ignore it.
  virtual void SetType(ZEventReceiver* owner, const char* fileType, const char* settingsName) {
    (void)owner;
    (void)fileType;
    (void)settingsName;
  }

  // Fired after the manager applied a preset or random settings to its
  // owner; the owner listens to re-render or refresh.
  ZEvent<ZPresetManagerPayload> SettingsChangedEvent;
};
