#include "graphics/ZFontEngine.h"

#include <atomic>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "graphics/ZFont.h"
#include "graphics/ZFontInstance.h"
#include "system/ZModule.h"

namespace {

// The starts and stops change only under the module registry's lock;
// atomics so that any thread may ask. FreeType itself is made on the
// first ask after a start (under its own lock): a module whose instances
// draw no text, a host scanning or running it without an editor, never
// loads the library.
constinit std::atomic<int32_t> gStarts{0};
constinit std::atomic<bool> gStarted{false};
constinit std::atomic<FT_Library> gLibrary{nullptr};
// Under MakeLock: made once per start, a failure not tried again.
bool gTried = false;

std::mutex& MakeLock() {
  static std::mutex lock;
  return lock;
}

FT_Library Made() {
  if (FT_Library library = gLibrary.load(std::memory_order_acquire)) return library;
  if (!gStarted.load(std::memory_order_acquire)) return nullptr;
  const std::lock_guard<std::mutex> guard(MakeLock());
  if (!gStarted.load(std::memory_order_acquire) || gTried) return gLibrary.load(std::memory_order_acquire);
  gTried = true;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  gLibrary.store(library, std::memory_order_release);
  return library;
}

// The module object starts and stops the engine through these; registered
// while this library loads.
[[maybe_unused]] const bool gHooksRegistered =
    (ZModule::SetFontEngineHooks(&ZFontEngine::InitEngine, &ZFontEngine::DoneEngine), true);

}  // namespace

void ZFontEngine::InitEngine() {
  if (gStarts++ > 0) return;
  const std::lock_guard<std::mutex> guard(MakeLock());
  gTried = false;
  gStarted.store(true, std::memory_order_release);
}

void ZFontEngine::DoneEngine() {
  if (gStarts <= 0) return;
  if (--gStarts > 0) return;
  // No new library from here on; the font lists go first: their faces
  // were made by the library.
  gStarted.store(false, std::memory_order_release);
  ZFont::ReleaseSystemFonts();
  ZFontInstance::DeleteAll();
  FT_Library library = nullptr;
  {
    const std::lock_guard<std::mutex> guard(MakeLock());
    library = gLibrary.exchange(nullptr, std::memory_order_acq_rel);
  }
  if (library != nullptr) FT_Done_FreeType(library);
}

bool ZFontEngine::IsReady() { return Made() != nullptr; }

FT_LibraryRec_* ZFontEngine::Library() { return Made(); }

int32_t ZFontEngine::StartCount() { return gStarts.load(); }
