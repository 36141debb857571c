// What the plug-in object needs of its editor window to give it a stored
// size: the window's GUI scale, its minimum size, the work area of the
// screen it is on, and the size it asks for. The editor window implements
// it beside ZPluginEditorWindow.
//
//   GuiScale        the scale of the window's style (1 for unscaled)
//   MinimumWidth, MinimumHeight   in pixels
//   WorkArea        the screen's work area, edges inclusive
//   RequestSize     the size the window asks for; its auto-size is off
//
// User-interface thread.
#pragma once

#include <cstdint>

struct ZScreenArea {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

class ZEditorSizing {
 public:
  virtual double GuiScale() const = 0;
  virtual int32_t MinimumWidth() const = 0;
  virtual int32_t MinimumHeight() const = 0;
  virtual ZScreenArea WorkArea() const = 0;
  virtual void RequestSize(int32_t width, int32_t height) = 0;

 protected:
  ZEditorSizing() = default;
  ~ZEditorSizing() = default;
};
