// Process-wide facts about the host application that change how the window
// system treats its messages.
//
//   ZHostQuirkKeyMessages  set once a host is detected whose key messages
//                          need the window system's special translation;
//                          never cleared. A plain byte: written on the
//                          user-interface thread while an instance is set
//                          up, read on the same thread when keys arrive.
#pragma once

#include <cstdint>

inline uint8_t ZHostQuirkKeyMessages = 0;
