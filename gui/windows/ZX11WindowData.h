// The record of one platform window, hung on its top-level control's
// platform data table under ZWindowSystem::kWindowDataTag (owned there).
// The software drawer paints into the back buffer, which is empty until
// the window is first painted.
#pragma once

#include <cstdint>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/windows/ZPlatformDataTable.h"

class ZX11WindowData final : public ZPlatformData {
 public:
  ZWindowBitmapDrawer SoftwareDrawer;
  ZBitmap BackBuffer;
  uint64_t Window = 0;  // the X window, 0 until made
  uint64_t Host = 0;    // the host's window it is embedded in, 0 when free
  double Scale = 1.0;
  ZRect SavedRect;      // before maximising; empty until then
  bool Maximized = false;
  bool Embedded = false;

  // The area waiting for paint, as the platform keeps it: left and top
  // inclusive, right and bottom exclusive; empty (right <= left) when
  // none. A paint message is queued once for it.
  ZRect UpdateArea{0, 0, 0, 0};
  bool PaintQueued = false;
  // What the last software paint copied to the window (its rectangle,
  // right and bottom exclusive), and how often the back buffer was made.
  ZRect LastCopy{0, 0, 0, 0};
  int32_t BackBufferAllocations = 0;
};
