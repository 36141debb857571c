// Feeds arbitrary bytes to the GUI settings as "GPU.xml" in the user's data
// root: read as the editor reads it at start-up (every key of the file
// through the settings' own store: OpenGL mode, frame rate, keyboard,
// sample root, ...), then saved back as the settings window saves it and
// read again. Any outcome but settings (or a ZException from the save) is
// a fault. An empty corpus is seeded with the file the save writes.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/ZException.h"
#include "gui/windows/ZGuiSettings.h"
#include "system/ZFile.h"
#include "system/ZPlatformText.h"
#include "tests/fuzz/FuzzSeed.h"
#include "tests/support/TempFolder.h"

namespace {

std::string gPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static testsupport::TempFolder machine;
  static testsupport::ScopedUserFolders users(machine);
  ZFile::ResetSpecialFolders();
  gPath = zplatform::ToUtf8(ZGuiSettings::FilePath());
  ZGuiSettings::ResetToStartUp();
  ZGuiSettings::SaveFile();
  fuzzseed::SeedEmptyCorpus(*argc, *argv, gPath, "GPU.xml");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream file(gPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ZGuiSettings::ResetToStartUp();
  ZGuiSettings::LoadFile();
  static_cast<void>(ZGuiSettings::TickPeriodMs());
  try {
    ZGuiSettings::SaveFile();
  } catch (const ZException&) {
  }
  ZGuiSettings::LoadFile();
  return 0;
}
