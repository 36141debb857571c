// What the plug-in object needs of the editor's undo and redo buttons: to
// enable or disable them. User-interface thread only.
#pragma once

class ZEnableableControl {
 public:
  virtual void SetEnabled(bool enabled) = 0;

 protected:
  ZEnableableControl() = default;
  ~ZEnableableControl() = default;
};
