// Feeds arbitrary bytes to the settings document loader, which tries every
// stored form (ZBX plain and compressed, XML plain and compressed, "$" and
// base64), bounded by their size as a state chunk is. Any outcome but a
// document or a ZException is a fault.
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZBlockStream input;
  input.Attach(data, static_cast<int64_t>(size));
  ZDataNode node(ZString("root"));
  try {
    node.LoadFromStream(input, static_cast<int64_t>(size));
  } catch (const ZException&) {
    return 0;
  }
  return 0;
}
