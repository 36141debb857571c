// What the libraries below presets (params, the generator) use of a preset
// manager they own, declared in full here so that they call it without
// linking presets: every operation pure, the destructor inline, so no
// program that links them needs presets' type information (the
// undefined-behaviour sanitizer's type checks take it wherever a call goes
// through the interface). ZPresetManager implements it; code that links
// presets makes the managers they adopt.
//
//   GenerateRandomSettings  a new random mix of the section's presets
//   UpdateCaption           the caption shows the current preset again
//   SetType                 the owner, the preset file type and the
//                           settings name of the owner's preset handling
//   CurrentPreset           the current-preset reference and its store
//   SettingsChanged         fired after the manager applied a preset or
//                           random settings to its owner
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "presets/ZPresetReference.h"

class ZPresetManager;
class ZPluginEditorWindow;

// Payload of the settings-changed event: {pending list, manager, 0}.
struct ZPresetManagerPayload {
  ZPendingEventList* List = nullptr;
  ZPresetManager* Manager = nullptr;
  intptr_t Data = 0;
  // The applied notice's editor window (the manager's editor control).
  ZPluginEditorWindow* Window = nullptr;
};

class ZPresetManagerInterface {
 public:
  virtual ~ZPresetManagerInterface() = default;
  virtual void GenerateRandomSettings() = 0;
  virtual void UpdateCaption() = 0;
  virtual void SetType(ZEventReceiver* owner, const char* fileType, const char* settingsName) = 0;
  virtual ZPresetReference& CurrentPreset() = 0;
  virtual ZEvent<ZPresetManagerPayload>& SettingsChanged() = 0;
};
