// Feeds arbitrary bytes to the system font list as its per-user cache file
// "SystemFonts11all.cache", then rescans: the cache's faces are matched
// against the machine's font files, a face it lacks is probed and the cache
// rewritten. The machine is a folder of the target's own with one DejaVu
// face in its data root's "Fonts" folder, so the scan never reaches the
// real machine's fonts. Any outcome but a font list is a fault (the scan
// never raises). An empty corpus is seeded with the cache the first scan
// of that machine writes.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/ZString.h"
#include "graphics/ZFont.h"
#include "graphics/ZFontEngine.h"
#include "system/ZFile.h"
#include "system/ZModule.h"
#include "system/ZPlatformText.h"
#include "tests/fuzz/FuzzSeed.h"

namespace {

std::string gMachine;
std::string gCachePath;

void RemoveMachine() {
  std::error_code ignored;
  std::filesystem::remove_all(gMachine, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-font-cache-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 0;
  gMachine = pattern;
  atexit(RemoveMachine);
  std::filesystem::create_directories(gMachine + "/home");
  setenv("HOME", (gMachine + "/home").c_str(), 1);
  setenv("XDG_DATA_HOME", (gMachine + "/data").c_str(), 1);
  setenv("SOLMERION_SYSTEM_DATA", (gMachine + "/system").c_str(), 1);
  ZFile::ResetSpecialFolders();
  const std::string fonts = zplatform::ToUtf8(ZModule::GetDataPath_Global(ZString("Fonts")));
  std::error_code error;
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fonts + "/DejaVuSans.ttf", error);
  // Without the package a file the scan cannot open keeps it in the folder.
  if (error) std::ofstream(fonts + "/none.ttf") << "no font";
  gCachePath = zplatform::ToUtf8(ZModule::GetDataPath_File_UserRoot(ZString("SystemFonts11all.cache")));
  ZFontEngine::InitEngine();
  // The first scan finds no cache, probes the face and writes one.
  ZFont::ReScanSystemFonts();
  ZFont::ReleaseSystemFonts();
  fuzzseed::SeedEmptyCorpus(*argc, *argv, gCachePath, "SystemFonts11all.cache");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream cache(gCachePath, std::ios::binary | std::ios::trunc);
    cache.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ZFont::ReScanSystemFonts();
  int32_t characters = 0;
  for (const ZFontFace* face : ZFont::SystemFonts()) characters += face->family.Length() + face->path.Length();
  static_cast<void>(characters);
  ZFont::ReleaseSystemFonts();
  return 0;
}
