// Whether the process has a display to open an editor on (DISPLAY set and
// not empty). Without one the adapters answer a host's editor requests
// with "no editor" at once: nothing is made and no message is shown to a
// user who could not see it.
#pragma once

#include <cstdlib>

inline bool ZHostHasDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && display[0] != 0;
}
