// Feeds arbitrary bytes to a style as its style library (a ".zstyle" file:
// header, style sheet, data block), then initialises the style from it
// (metrics, fonts, colours, icons, bitmaps, the textured style's layers)
// and stores its settings. Any outcome but a style or a ZException is a
// fault. An empty corpus is seeded with the built-in library.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ZException.h"
#include "gui/styles/ZTexturedStyle.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "tests/fuzz/FuzzSeed.h"
#include "tests/fuzz/FuzzStyleMachine.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzstyle::StartMachine();
  const std::vector<uint8_t>& bytes = fuzzstyle::BuiltInLibraryBytes();
  fuzzseed::SeedEmptyCorpusWith(*argc, *argv, std::string(bytes.begin(), bytes.end()), "BuiltIn.zstyle");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZTexturedStyle style;
  try {
    ZBlockStream stream;
    stream.Attach(data, static_cast<int64_t>(size));
    style.LoadResources(stream);
    style.Initialize(nullptr);
    ZDataNode stored;
    style.StoreSettings(stored);
    static_cast<void>(style.HasSameSettings(stored));
  } catch (const ZException&) {
  }
  return 0;
}
