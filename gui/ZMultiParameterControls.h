// What a macro control needs of the editor controls that show it: to
// switch them on and off, show or hide them, and redraw a selector after
// its position moved. The editor builder supplies the controls.
// User-interface thread only.
#pragma once

class ZStateControl {
 public:
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetVisible(bool visible) = 0;

 protected:
  ZStateControl() = default;
  ~ZStateControl() = default;
};

class ZRefreshableControl {
 public:
  virtual void Refresh() = 0;

 protected:
  ZRefreshableControl() = default;
  ~ZRefreshableControl() = default;
};
