// Loads arbitrary bytes as a settings document into a spectrum analyzer,
// then updates it (sizing and configuring the analysis from whatever was
// loaded) and reads one display spectrum. Any outcome but a load or a
// ZException is a fault.
#include <cstddef>
#include <cstdint>

#include "analysis/ZSpectrumAnalyzer.h"
#include "core/ZException.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZBlockStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZSpectrumAnalyzer analyzer;
  analyzer.Capabilities = ZSpectrumAnalyzer::kInputSources | ZSpectrumAnalyzer::kSideChainSources;
  ZBlockStream input;
  input.Attach(data, static_cast<int64_t>(size));
  ZDataNode node(ZString("root"));
  try {
    node.LoadFromStream(input, static_cast<int64_t>(size));
    analyzer.Store({0, &node});
    analyzer.Update(48000.0, true);
  } catch (const ZException&) {
    return 0;
  }
  float spectrum[ZSpectrumAnalysis::kDisplayPoints];
  for (int32_t m = 0; m < ZSpectrumAnalysisMethod::kMethods; ++m)
    if (analyzer.MethodsInEffect()[m])
      analyzer.RenderDisplaySpectrum(analyzer.Entry(0), spectrum, m, analyzer.Deharmonize);
  return 0;
}
