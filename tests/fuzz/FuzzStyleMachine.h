// The machine of the style targets: the user's and the machine's folders in
// a temporary folder of the target's own (removed at exit), Roboto's faces
// in the machine-wide "Fonts" folder and the font engine running, so that a
// style's fonts resolve as on a user's machine and no run reaches the real
// one. With the built-in style library's bytes, from which the targets
// mutate or to which they add.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/ZString.h"
#include "graphics/ZFontEngine.h"
#include "gui/styles/ZBuiltInStyle.h"
#include "settings/ZResourceLibrary.h"
#include "system/ZBlockStream.h"
#include "system/ZFile.h"
#include "system/ZModule.h"
#include "system/ZPlatformText.h"
#include "tests/support/TempFolder.h"

namespace fuzzstyle {

struct Machine {
  testsupport::TempFolder temp;
  testsupport::ScopedUserFolders users{temp};
};

inline void StartMachine() {
  static Machine* machine = [] {
    static Machine made;
    std::error_code error;
    std::filesystem::create_directories(made.temp.Path("tmp"), error);
    ZFile::ResetSpecialFolders();
    const std::string fonts = zplatform::ToUtf8(ZModule::GetDataPath_Global(ZString("Fonts")));
    for (const char* face : {"Roboto-Regular.ttf", "Roboto-Bold.ttf", "Roboto-Italic.ttf"})
      std::filesystem::copy_file(std::string("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/") + face,
                                 fonts + "/" + face, error);
    ZFontEngine::InitEngine();
    return &made;
  }();
  static_cast<void>(machine);
}

// The built-in style library: the resource "zstyle" of the built-in
// resource library, as a stream's bytes.
inline const std::vector<uint8_t>& BuiltInLibraryBytes() {
  static const std::vector<uint8_t> bytes = [] {
    const ZBuiltInBlock block = ZBuiltInResourceLibrary();
    ZResourceLibrary resources;
    resources.AttachMemory(block.data, block.size);
    ZBlockStream& stream = resources.GetResource(ZString("zstyle")).GetMemoryStream();
    return std::vector<uint8_t>(stream.Data(), stream.Data() + stream.GetSize());
  }();
  return bytes;
}

// A fresh copy of the built-in library, for a style to own.
inline std::unique_ptr<ZResourceLibrary> BuiltInLibrary() {
  auto library = std::make_unique<ZResourceLibrary>();
  ZBlockStream stream;
  stream.Attach(BuiltInLibraryBytes().data(), static_cast<int64_t>(BuiltInLibraryBytes().size()));
  library->LoadFromStream(stream);
  return library;
}

inline std::string Text(ZBlockStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.GetSize()));
}

}  // namespace fuzzstyle
