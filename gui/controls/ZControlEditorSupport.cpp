/*
 * Helpers that look up a control's bound parameter, copy its pixels out of a window screenshot,
 * lay it out again with notification, and query the screen work area.
 */
#include <algorithm>

#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "gui/standard/ZParameterBinding.h"
#include "gui/windows/ZWindowSystem.h"

ZParameterBase* ZControl::FindBoundParameter() const {
  // The tag's value holds the parameter's address as an integer; a negative index means no
  // binding.
  const int32_t i = PlatformData.Find(zbinding::kParameterTag);
  return i < 0 ? nullptr : reinterpret_cast<ZParameterBase*>(PlatformData.At(i).value);
}

bool ZControl::CaptureBitmap(ZBitmap& bitmap) {
  ZBitmap window;
  if (!GetScreenShot(window)) return false;
  ZRect r = RectInWindow();
  // Edges are inclusive, hence the minus 1: in a 100 pixel wide window, 90 to 120 is cut to 90 to
  // 99. A control wholly outside fails with the bitmap untouched.
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, window.Width() - 1);
  r.bottom = std::min(r.bottom, window.Height() - 1);
  if (r.IsEmpty()) return false;
  bitmap.SetSize(r.Width(), r.Height());
  for (int32_t y = 0; y < r.Height(); ++y)
    for (int32_t x = 0; x < r.Width(); ++x) bitmap.SetPixel(x, y, window.Pixel(r.left + x, r.top + y));
  return true;
}

void ZControl::RelayoutAndNotify(ZControl& control) {
  control.UpdateLayout();
  ExecuteOnChange(control);
}

ZRect ZControl::GetWorkArea(ZControl& control) {
  ZWindowSystem* system = ZControlWindowSystem();
  // With inclusive edges, right and bottom of -1 make this rectangle empty.
  if (system == nullptr) return ZRect{0, 0, -1, -1};
  return control.HasPlatformWindow() ? system->GetWorkArea(control) : system->GetWorkAreaAt(nullptr);
}
