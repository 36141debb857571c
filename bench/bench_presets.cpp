// Stepping through a cached preset set of 5000 compact presets in 200
// directories, beside a plain depth-first walk over the same nodes: the
// step's list building, lookup, file-stamp test and one apply, against the
// least any pass over the set costs. Target: the step within 3x of the walk.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "presets/ZPresetManager.h"
#include "presets/ZPresetOwner.h"
#include "system/ZPlatformText.h"

namespace {

class ZTakingOwner : public ZPresetOwner {
 public:
  bool LoadPreset(ZDataNode& node, ZPluginEditorWindow*) override {
    benchmark::DoNotOptimize(node.Attributes().Count());
    return true;
  }
};

// The set written once to a temporary file (never the user's data root)
// and loaded by the manager, so stepping finds it cached.
struct ZSteppedSet {
  ZSteppedSet() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench-presets-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) std::abort();
    path = folder + "/Bench.presets";
    ZDataNode set(ZString("Benchpresets"));
    for (int d = 0; d < 200; ++d) {
      ZDataNode* directory = set.AppendSubItem(ZString("Directory"));
      directory->SetAttribute(ZHashedName("Name"), ZVariant(zplatform::FromUtf8("Folder " + std::to_string(199 - d))));
      for (int p = 0; p < 25; ++p) {
        ZDataNode* preset = directory->AppendSubItem(ZString("preset"));
        preset->SetAttribute(ZHashedName("name"), ZVariant(zplatform::FromUtf8("Preset " + std::to_string(p))));
        preset->SetAttribute(ZHashedName("Attack"), ZVariant(0.01 * p));
        preset->SetAttribute(ZHashedName("Release"), ZVariant(0.2 * d));
      }
    }
    ZPresetManager::CompactSet(set);
    set.SaveToFile(zplatform::FromUtf8(path), false);
    manager.SetType(&owner, ZString("Bench"), nullptr, zplatform::FromUtf8(path));
    manager.LoadSet();
  }
  ~ZSteppedSet() {
    std::remove(path.c_str());
    std::remove(path.substr(0, path.rfind('/')).c_str());
  }

  std::string path;
  ZTakingOwner owner;
  ZPresetManager manager;
};

ZSteppedSet& Set() {
  static ZSteppedSet set;
  return set;
}

void BM_StepPreset(benchmark::State& state) {
  ZSteppedSet& set = Set();
  for (auto _ : state) benchmark::DoNotOptimize(set.manager.StepPreset(nullptr, 1));
}
BENCHMARK(BM_StepPreset);

// Every node of the set visited once, presets counted by name.
void BM_PlainWalk(benchmark::State& state) {
  ZSteppedSet& set = Set();
  const ZString preset("preset");
  for (auto _ : state) {
    int64_t presets = 0;
    ZDataNodeIterator walk;
    walk.Start(set.manager.Document());
    while (walk.Next()) presets += ZCompareNamesNoCase(walk.Current()->Name(), preset) == 0;
    benchmark::DoNotOptimize(presets);
  }
}
BENCHMARK(BM_PlainWalk);

}  // namespace
