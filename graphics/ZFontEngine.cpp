#include "graphics/ZFontEngine.h"

#include <atomic>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "graphics/ZFont.h"
#include "graphics/ZFontInstance.h"
#include "system/ZModule.h"

namespace {

// Changed only under the module registry's lock; atomics so that any
// thread may ask.
constinit std::atomic<int32_t> gStarts{0};
constinit std::atomic<FT_Library> gLibrary{nullptr};
constinit std::atomic<bool> gReady{false};

// The module object starts and stops the engine through these; registered
// while this library loads.
[[maybe_unused]] const bool gHooksRegistered =
    (ZModule::SetFontEngineHooks(&ZFontEngine::InitEngine, &ZFontEngine::DoneEngine), true);

}  // namespace

void ZFontEngine::InitEngine() {
  if (gStarts++ > 0) return;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return;
  gLibrary.store(library);
  gReady.store(true);
}

void ZFontEngine::DoneEngine() {
  if (gStarts <= 0) return;
  if (--gStarts > 0) return;
  // The font lists go first: their faces were made by the library.
  ZFont::ReleaseSystemFonts();
  ZFontInstance::DeleteAll();
  gReady.store(false);
  if (FT_Library library = gLibrary.exchange(nullptr)) FT_Done_FreeType(library);
}

bool ZFontEngine::IsReady() { return gReady.load(); }

FT_LibraryRec_* ZFontEngine::Library() { return gLibrary.load(); }

int32_t ZFontEngine::StartCount() { return gStarts.load(); }
