// A machine for font tests: user and machine folders in a temporary
// folder, Debian's font files copied into the machine-wide data root's
// "Fonts" folder, and the font engine started and stopped by the test.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/ZString.h"
#include "graphics/ZFont.h"
#include "graphics/ZFontEngine.h"
#include "system/ZFile.h"
#include "system/ZModule.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZMissingPackage.h"

namespace testsupport {

// The Debian file of a font by its file name ("Roboto-Bold.ttf",
// "DejaVuSans.ttf"; packages fonts-roboto and fonts-dejavu-core).
inline std::string DebianFontFile(const std::string& name) {
  if (name.rfind("Roboto", 0) == 0) return "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/" + name;
  return "/usr/share/fonts/truetype/dejavu/" + name;
}
inline std::string DebianFontPackage(const std::string& name) {
  return name.rfind("Roboto", 0) == 0 ? "fonts-roboto" : "fonts-dejavu-core";
}

class FontMachine {
 public:
  FontMachine() : folders_(temp_) { ZFile::ResetSpecialFolders(); }
  ~FontMachine() {
    while (started_ > 0) StopEngine();
    ZFont::UseSystemFontSources(true);
    ZFile::ResetSpecialFolders();
  }
  FontMachine(const FontMachine&) = delete;
  FontMachine& operator=(const FontMachine&) = delete;

  // The machine-wide data root's "Fonts" folder (created).
  std::string FontsFolder() const { return zplatform::ToUtf8(ZModule::GetDataPath_Global(ZString("Fonts"))); }
  // Copies a Debian font file into the Fonts folder (or a sub-folder of it);
  // returns the copy's path.
  std::string Install(const std::string& name, const std::string& subFolder = std::string()) {
    const std::filesystem::path folder = subFolder.empty() ? FontsFolder() : FontsFolder() + "/" + subFolder;
    std::filesystem::create_directories(folder);
    const std::filesystem::path target = folder / name;
    // A font that is not there fails the case naming its package, always:
    // the font tests measure these faces and no other.
    if (!std::filesystem::exists(DebianFontFile(name)))
      throw std::runtime_error(MissingPackageText(DebianFontPackage(name), DebianFontFile(name) + " is missing"));
    std::filesystem::copy_file(DebianFontFile(name), target, std::filesystem::copy_options::overwrite_existing);
    return target.string();
  }
  // Writes a file of the given bytes into the Fonts folder.
  std::string InstallBytes(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(FontsFolder());
    const std::string target = FontsFolder() + "/" + name;
    FILE* file = std::fopen(target.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return target;
  }
  // The machine has no fonts but those of its Fonts folder: neither
  // fontconfig's nor the system folder's are scanned.
  void WithoutSystemFonts() { ZFont::UseSystemFontSources(false); }
  std::string CachePath() const {
    return zplatform::ToUtf8(ZFile::JoinPath(ZFile::GetSpecialFolder(ZFile::kUserDataFolder),
                                             ZString("SystemFonts11all.cache")));
  }

  void StartEngine() {
    ZFontEngine::InitEngine();
    ++started_;
  }
  void StopEngine() {
    ZFontEngine::DoneEngine();
    --started_;
  }
  const TempFolder& Temp() const { return temp_; }

 private:
  TempFolder temp_;
  ScopedUserFolders folders_;
  int started_ = 0;
};

// The standard machine of the font tests: the engine runs for the fixture's
// life over the installed files.
class FontFixture : public ::testing::Test {
 protected:
  void StartWith(std::initializer_list<const char*> files) {
    for (const char* file : files) machine_.Install(file);
    machine_.StartEngine();
  }
  FontMachine machine_;
};

}  // namespace testsupport
