// The plug-in's top-level editor window as the plug-in object owns it:
// deleted when the plug-in destroys its editor.
//
//   Refresh    repaint what the plug-in's state shows [nothing]
//   Relayout   rebuild the layout of the editor's contents [nothing]
//
// User-interface thread (the plug-in's display update calls both).
#pragma once

class ZPluginEditorWindow {
 public:
  virtual ~ZPluginEditorWindow() = default;
  virtual void Refresh() {}
  virtual void Relayout() {}
};
