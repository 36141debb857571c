// The descriptor bytes of the damaged test module: a zlib header followed
// by data that inflates to nothing readable, so that every creation of the
// product fails in its constructor.
#include "product/ZEmbeddedDocument.h"

namespace {

const uint8_t kBytes[] = {0x78, 0xDA, 0x13, 0x8B, 0x0A, 0x72, 0x00, 0xFF, 0xFF, 0x55, 0xAA, 0x00, 0x01, 0x02};

}  // namespace

ZEmbeddedDocument ProductDescriptorDocument() {
  return ZEmbeddedDocument{kBytes, static_cast<int64_t>(sizeof kBytes)};
}
