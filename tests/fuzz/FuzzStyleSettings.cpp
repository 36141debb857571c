// Feeds arbitrary bytes to the editor as its "StyleSettingsV13.cfg", read
// as the module reads it, merged over the built-in style and the style
// initialised from the result (as a module's style is made: "Resize", the
// colours, the fonts), then the settings stored and compared as the module
// does before it saves. Also applied to a textured style of its own, which
// may name a style file of its folder (the folder holds one). Any outcome
// but a style or a ZException is a fault. An empty corpus is seeded with
// the settings the built-in style stores.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "core/ZException.h"
#include "gui/styles/ZTexturedStyle.h"
#include "settings/ZSettingsNode.h"
#include "system/ZFileStream.h"
#include "system/ZPlatformText.h"
#include "tests/fuzz/FuzzSeed.h"
#include "tests/fuzz/FuzzStyleMachine.h"

namespace {

std::string gSettingsPath;
std::string gStyleFolder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzstyle::StartMachine();
  gSettingsPath = zplatform::ToUtf8(ZModule::GetDataPath_File_UserRoot(ZString("StyleSettingsV13.cfg")));
  gStyleFolder = zplatform::ToUtf8(ZModule::GetDataPath_User(ZString("Styles"), false));
  // A style file the settings may name.
  ZTexturedStyle writer;
  writer.SetResources(fuzzstyle::BuiltInLibrary().release());
  ZFileStream out(zplatform::FromUtf8(gStyleFolder + "/Neon.zstyle"), ZFileStream::kWrite | ZFileStream::kCreate);
  writer.SaveResources(out);
  out.Close();
  writer.Initialize(nullptr);
  ZDataNode stored(ZString("StyleConfiguration"));
  writer.StoreSettings(stored);
  ZBlockStream seed;
  stored.SaveXml(seed, false);
  fuzzseed::SeedEmptyCorpusWith(*argc, *argv, fuzzstyle::Text(seed), "StyleSettingsV13.cfg");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream file(gSettingsPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ZDataNode settings;
  try {
    settings.LoadFromFile(zplatform::FromUtf8(gSettingsPath));
  } catch (const ZException&) {
    return 0;
  }
  try {
    ZTexturedStyle style;
    style.SetResources(fuzzstyle::BuiltInLibrary().release());
    style.GetResources().MergeFrom(settings);
    style.Initialize(nullptr);
    ZDataNode stored;
    style.StoreSettings(stored);
    static_cast<void>(style.HasSameSettings(settings));
  } catch (const ZException&) {
  }
  try {
    ZTexturedStyle style;
    style.SetStyleFolder(zplatform::FromUtf8(gStyleFolder));
    style.ApplySettings(settings);
    style.Initialize(nullptr);
  } catch (const ZException&) {
  }
  return 0;
}
