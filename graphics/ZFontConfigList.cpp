#include <fontconfig/fontconfig.h>

#include "core/ZStringArray.h"
#include "graphics/ZFont.h"
#include "system/ZFileFilter.h"
#include "system/ZPlatformText.h"

void ZListFontConfigFiles(ZStringArray& out, const ZFileFilterList& filter) {
  // A private configuration: the host's own fontconfig state is left alone,
  // and FcFini is never called for the same reason.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr));
  FcFontSet* fonts = pattern && objects ? FcFontList(config, pattern, objects) : nullptr;
  if (fonts) {
    for (int i = 0; i < fonts->nfont; ++i) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
      const ZString path = zplatform::FromUtf8(reinterpret_cast<const char*>(file));
      if (filter.Matches(path)) out.Add(path);
    }
    FcFontSetDestroy(fonts);
  }
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  FcConfigDestroy(config);
}
