// A settings document compiled into the program: the zlib stream of its
// ZBX form, made from the XML in product/data/ at build time
// (cmake/EmbedDocument.cmake). Each function is defined by the generated
// source of its document.
#pragma once

#include <cstdint>

struct ZEmbeddedDocument {
  const uint8_t* Data;
  int64_t Size;
};

// The product descriptor (product/data/ProductDescriptor.xml).
ZEmbeddedDocument ProductDescriptorDocument();
// The processing graph (product/data/graph.xml).
ZEmbeddedDocument ProcessingGraphDocument();
