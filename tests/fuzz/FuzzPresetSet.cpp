// Feeds arbitrary bytes to the preset manager as a set file: loaded as a
// set document, compacted, listed, stepped, drawn from at random and run
// through one randomizer pass onto an owner that takes everything, with
// the random generator fixed so that a finding replays. Any outcome but a
// result or a ZException is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/ZException.h"
#include "presets/ZPresetManager.h"
#include "presets/ZPresetOwner.h"
#include "settings/ZSettingsTree.h"
#include "system/ZPlatformText.h"

namespace {

class ZAcceptingOwner : public ZPresetOwner {
 public:
  bool LoadPreset(ZDataNode&, ZPluginEditorWindow*) override { return true; }
};

const std::string& SetFilePath() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-preset-set-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern + "/Fuzz.presets";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = SetFilePath();
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  ZRandomState::Set(0x5DEECE66Dull);
  ZAcceptingOwner owner;
  ZPresetManager manager;
  manager.SetType(&owner, ZString("Fuzz"), nullptr, zplatform::FromUtf8(path));
  const auto run = [](auto&& step) {
    try {
      step();
    } catch (const ZException&) {
    }
  };
  run([&] { manager.LoadSet(); });
  run([&] {
    std::vector<ZDataNode*> list;
    ZPresetManager::CollectPresets(manager.Document(), list, true);
    for (const ZDataNode* preset : list) (void)ZPresetManager::GetPresetPath(*preset, list);
  });
  run([&] { manager.StepPreset(nullptr, -1); });
  run([&] { manager.LoadRandomPreset(nullptr); });
  run([&] { manager.GenerateRandomSettings(); });
  return 0;
}
