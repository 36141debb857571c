// Feeds arbitrary bytes to the special folders as the user's
// "~/.config/user-dirs.dirs", then resolves every special folder again and
// reads each. Any outcome but the folders is a fault (the reading never
// raises). The home folder is one of the target's own.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "core/ZString.h"
#include "system/ZFile.h"
#include "tests/support/TempFolder.h"

namespace {

std::string gFile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static testsupport::TempFolder machine;
  static testsupport::ScopedUserFolders users(machine);
  std::error_code error;
  std::filesystem::create_directories(machine.Path("home/.config"), error);
  gFile = machine.Path("home/.config/user-dirs.dirs");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream file(gFile, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ZFile::ResetSpecialFolders();
  int32_t characters = 0;
  for (int32_t i = 0; i < ZFile::kSpecialFolderCount; ++i) characters += ZFile::GetSpecialFolder(i).Length();
  static_cast<void>(characters);
  return 0;
}
