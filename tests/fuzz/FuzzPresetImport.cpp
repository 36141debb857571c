// Feeds arbitrary bytes to the import of a preset folder as an exchange
// file, once adding to and once replacing the contents of a small test
// set's folder, with an information text. Any outcome but a count or a
// ZException is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/ZException.h"
#include "presets/ZPresetExchange.h"
#include "presets/ZPresetManager.h"
#include "presets/ZPresetOwner.h"
#include "system/ZPlatformText.h"

namespace {

class ZAcceptingOwner : public ZPresetOwner {
 public:
  bool LoadPreset(ZDataNode&, ZPluginEditorWindow*) override { return true; }
};

struct ZImportPlace {
  ZImportPlace() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-preset-import-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) std::abort();
    set = folder + "/Fuzz.presets";
    input = folder + "/in.zpresets";
  }
  static void Write(const std::string& path, const std::string& bytes) {
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
    }
  }
  std::string set;
  std::string input;
};

ZImportPlace& Place() {
  static ZImportPlace place;
  return place;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZImportPlace& place = Place();
  ZImportPlace::Write(place.input, std::string(reinterpret_cast<const char*>(data), size));
  for (const ZPresetImportMode mode : {ZPresetImportMode::kAdd, ZPresetImportMode::kReplace}) {
    ZImportPlace::Write(place.set,
                        "<Fuzzpresets><preset name=\"a\" info=\"x\"/><Directory Name=\"Bass\"><preset name=\"b\"/>"
                        "</Directory></Fuzzpresets>");
    ZAcceptingOwner owner;
    ZPresetManager manager;
    manager.SetType(&owner, ZString("Fuzz"), nullptr, zplatform::FromUtf8(place.set));
    try {
      manager.LoadSet();
      const int32_t count =
          ImportPresetFolder(manager, manager.Document(), zplatform::FromUtf8(place.input), ZString("Fuzz\n"), mode);
      if (count < 0) std::abort();
    } catch (const ZException&) {
    }
  }
  return 0;
}
