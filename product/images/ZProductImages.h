// The product editor's pictures, compiled into the program (drawn at build
// time by tools/productimages) and registered by name in the global image
// registry, where the product's layout finds them.
//
//   RegisterProductImages   the 24 pictures into ZImageRegistry::Global(),
//                           pointers into the program's read-only data (not
//                           copied); once per process: the flag is set
//                           before the first registration, later calls
//                           return at once. Raises what Register raises.
//   ProductImageCount, ProductImageAt   the embedded pictures in their
//                           registration order
//
// User-interface thread.
#pragma once

#include <cstdint>

struct ZProductImage {
  const char* name;
  const uint8_t* data;
  uint64_t size;
};

void RegisterProductImages();
int32_t ProductImageCount();
const ZProductImage& ProductImageAt(int32_t index);
