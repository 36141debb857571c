// What the controls' manual hooks see of the manual being written: the
// section writer they hand their sub-windows to, the heading level a graph
// view raises for its elements, and the process-wide mode word.
//
//   ManualMode     0 while no manual is written (the hooks do nothing);
//                  2 also skips the graph editors' sub-window sections
//   Depth          the writes running: a hook that raises it has the
//                  sub-windows it writes nested in its own section
//   WriteSubWindowSection(window, name, mode)
//                  the window's section: mode < 0 by depth (inside a walk
//                  as a sub-window), 0 directly, > 0 as a sub-window
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZControl;

class ZManualWriter {
 public:
  static inline int32_t ManualMode = 0;

  virtual ~ZManualWriter() = default;
  virtual void WriteSubWindowSection(ZControl& window, const ZString& name, int32_t mode) = 0;

  int32_t HeadingLevel = 1;
  int32_t Depth = 0;
};
