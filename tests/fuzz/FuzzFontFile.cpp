// Feeds arbitrary bytes to the font reader as a font file in a stream (what
// ZFont's private instances open: a style's embedded font), sizes it and
// measures a text, which loads and renders its glyphs. Any outcome but a
// font or a ZException is a fault. An empty corpus is seeded with a DejaVu
// face (fonts-dejavu-core).
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "core/ZString.h"
#include "graphics/ZFont.h"
#include "graphics/ZFontEngine.h"
#include "system/ZBlockStream.h"
#include "tests/fuzz/FuzzSeed.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzseed::SeedEmptyCorpus(*argc, *argv, "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "DejaVuSansMono.ttf");
  ZFontEngine::InitEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZBlockStream input;
  input.Attach(data, static_cast<int64_t>(size));
  ZFont font;
  try {
    font.SelectFromStream(input, false, false, -13.0, 0.0);
    // Letters, digits, an accent and a character few faces hold.
    static_cast<void>(font.GetTextWidth(ZString(u"Hallo, W\u00f6rld 0123 \u4e2d")));
    static_cast<void>(font.GetTextSize(ZString("two\nlines")));
  } catch (const ZException&) {
  }
  return 0;
}
