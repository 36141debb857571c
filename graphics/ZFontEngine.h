// The font engine's start and stop: FreeType, started by the first module
// and shut down by the stop that matches that first start.
//
// Every module start counts; only the first initialises the FreeType
// library and only the stop that brings the count back to zero shuts it
// down. Neither reports a failure: a library that cannot be initialised
// leaves the engine not ready. The module object reaches these through the
// hooks this library registers while it loads (system/ZModule.h), since
// the system library is built before this one.
//
// Calls come from module construction and destruction, under the module
// registry's lock.
#pragma once

#include <cstdint>

struct FT_LibraryRec_;

class ZFontEngine {
 public:
  ZFontEngine() = delete;

  static void InitEngine();
  static void DoneEngine();

  // FreeType is initialised and not yet shut down.
  static bool IsReady();
  // The FreeType library handle while ready, else null.
  static FT_LibraryRec_* Library();
  // Starts not yet matched by a stop.
  static int32_t StartCount();
};
