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

struct ZStoreContext;

class ZPresetManager {
 public:
  virtual ~ZPresetManager() = default;
  virtual void RandomizeFromPresets() = 0;
  virtual void UpdatePresetCaption() = 0;
  virtual void StoreCurrentPresetReference(const ZStoreContext& context) = 0;
};
