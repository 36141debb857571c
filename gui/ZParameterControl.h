// What a parameter needs of the editor control bound to it.
//
// The editor builder binds a control to a parameter when the editor opens and
// the parameter forgets it when the editor closes. The parameter only pushes
// its enabled and visible states to it.
//
//   SetEnabled  enables or disables the control and its linked control; a
//               disabled control loses the focus
//   SetVisible  shows or hides the control and lays it out again; the focus
//               moves away from a hidden control; returns the control's answer
//
// User-interface thread only.
#pragma once

class ZParameterControl {
 public:
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool SetVisible(bool visible) = 0;

 protected:
  ZParameterControl() = default;
  ~ZParameterControl() = default;
};
