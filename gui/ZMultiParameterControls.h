// What a macro control needs of the editor controls that show it: to
// switch them on and off and show or hide them, and of a selector's list
// value: its item count, the selected position with its changed flag, and
// a refresh of the control that shows it. The editor builder fills these
// in. User-interface thread only.
#pragma once

#include <cstdint>

class ZStateControl {
 public:
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetVisible(bool visible) = 0;

 protected:
  ZStateControl() = default;
  ~ZStateControl() = default;
};

class ZSelectorBinding {
 public:
  virtual int32_t ItemCount() const = 0;
  virtual int32_t Position() const = 0;
  virtual void SetPosition(int32_t position) = 0;
  virtual void MarkChanged() = 0;
  virtual void RefreshControl() = 0;

 protected:
  ZSelectorBinding() = default;
  ~ZSelectorBinding() = default;
};
