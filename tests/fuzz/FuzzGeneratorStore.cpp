// Loads arbitrary bytes as a settings document into a signal generator (the
// embedded FLAC custom sample, the envelopes and the harmonics arrays
// included) and renders its table. Any outcome but a load or a ZException
// is a fault.
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZBlockStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One generator for the run: construction builds tables and plans.
  static ZSignalGenerator* generator = new ZSignalGenerator();
  ZBlockStream input;
  input.Attach(data, static_cast<int64_t>(size));
  ZDataNode node(ZString("root"));
  try {
    node.LoadFromStream(input, static_cast<int64_t>(size));
    generator->Store({0, &node});
  } catch (const ZException&) {
    return 0;
  }
  generator->RenderTable();
  return 0;
}
