#include "gui/windows/ZX11WindowData.h"

#include "gui/windows/ZX11SharedImage.h"

ZX11WindowData::ZX11WindowData() {
  for (int64_t& id : TouchIds) id = -1;
}

// The shared copy goes first: it is detached while the window still is.
ZX11WindowData::~ZX11WindowData() { Shared.reset(); }

int32_t ZX11WindowData::FindTouchSlot(int64_t id, bool allocate) {
  for (int32_t i = 0; i < kTouchSlots; ++i)
    if (TouchIds[i] == id) return i;
  if (!allocate) return -1;
  for (int32_t i = 0; i < kTouchSlots; ++i)
    if (TouchIds[i] == -1) {
      TouchIds[i] = id;
      return i;
    }
  // Fingers whose lifting never arrived: all forgotten (their targets too,
  // which may be gone by now).
  for (int32_t i = 0; i < kTouchSlots; ++i) {
    TouchIds[i] = -1;
    TouchTargets[i] = nullptr;
  }
  TouchIds[0] = id;
  return 0;
}
