// Helpers of the multiband module tests: a multiband module made by its
// registry creator and set up with its host parameter table, six bands in
// use, audio through its host block in 512-sample blocks (the side-chain
// bus fed with its own signal), and the parameter checks of a band
// module's definition.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/multiband/ZAudioPluginMB.h"
#include "tests/modules/ZModuleTestSupport.h"

namespace mbtest {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;

template <typename M>
std::unique_ptr<M> MakeSixBands() {
  auto module = moduletest::Make<M>(kRate, 2);
  module->RebuildParameters(false);
  module->ResetBands(6, false);
  module->Setup();
  return module;
}

// Left output of `main` on both channels (and `side` on the side-chain
// bus when the module has one).
inline std::vector<float> Play(ZAudioPluginMB& module, const std::vector<float>& main,
                               const std::vector<float>& side) {
  const int32_t buses = module.InputBuses();
  std::vector<float> out(main.size());
  moduletest::Buffers in(module, buses, kBlock), o(module, 1, kBlock);
  for (size_t start = 0; start < main.size(); start += kBlock) {
    const auto n = static_cast<int32_t>(std::min<size_t>(kBlock, main.size() - start));
    for (int32_t bus = 0; bus < buses; ++bus)
      for (int32_t c = 0; c < 2; ++c)
        std::copy_n((bus == 0 ? main : side).begin() + static_cast<ptrdiff_t>(start), n, in.Data(c, bus));
    module.ProcessHostBlock(in.Pointers(), o.Pointers(), n, nullptr);
    std::copy_n(o.Data(0), n, out.begin() + static_cast<ptrdiff_t>(start));
  }
  return out;
}

inline void BypassAllBands(ZAudioPluginMB& module) {
  for (auto& bypass : module.BandBypasses) bypass->SetNormalized(1.0);
}

// One row of a band module's definition: the parameter of that id exists
// (or not) and, with expected >= 0, sits at that normalized value.
struct DefinitionRow {
  const char* id;
  bool present;
  double normalized = -1.0;
};

inline void ExpectDefinition(ZAudioPlugin& band, std::initializer_list<DefinitionRow> rows) {
  for (const DefinitionRow& row : rows) {
    ZParameterBase* p = moduletest::FindParameter(band, row.id);
    EXPECT_EQ(p != nullptr, row.present) << row.id;
    if (p != nullptr && row.normalized >= 0.0) {
      EXPECT_NEAR(p->GetNormalized(), row.normalized, 1e-9) << row.id;
    }
  }
}

}  // namespace mbtest
