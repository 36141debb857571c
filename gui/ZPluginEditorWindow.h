// The plug-in's top-level editor window as the plug-in object owns it:
// deleted when the plug-in destroys its editor.
#pragma once

class ZPluginEditorWindow {
 public:
  virtual ~ZPluginEditorWindow() = default;
};
