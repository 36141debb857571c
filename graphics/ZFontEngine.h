// The font engine's start and stop: FreeType, started by the first module
// and shut down by the stop that matches that first start.
//
// Every module start counts; after the first, the FreeType library is
// initialised on the first ask (IsReady or Library), so a module that
// draws no text never loads it, and only the stop that brings the count
// back to zero shuts it down. Nothing reports a failure: a library that
// cannot be initialised leaves the engine not ready until the next first
// start. The module object reaches these through the
// hooks this library registers while it loads (system/ZModule.h), since
// the system library is built before this one.
//
// Starts and stops come from module construction and destruction, under
// the module registry's lock; the questions from any thread.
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
