// The GUI's maker of presets windows for the preset manager
// (presets/ZPresetManager.h ZPresetsWindowMaker): the GUI singleton
// installs it while it lives. Showing the window also says once when its
// set file could not be read ("The preset file \"{0}\" could not be read:
// {1}").
#pragma once

#include "presets/ZPresetManager.h"

class ZGuiPresetsWindowMaker final : public ZPresetsWindowMaker {
 public:
  std::unique_ptr<ZPluginEditorWindow> MakePresetsWindow(ZPresetManager& manager, ZControl* owner) override;
  bool IsShown(ZPluginEditorWindow& window) override;
  void Show(ZPluginEditorWindow& window, ZControl* owner) override;

  static ZGuiPresetsWindowMaker& Instance();
};
