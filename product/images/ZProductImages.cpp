#include "product/images/ZProductImages.h"

#include "core/ZString.h"
#include "graphics/ZImageRegistry.h"

// Written by product_images_gen: one row per picture, closed by a row of
// zeros.
extern "C" const ZProductImage SolmerionProductImageTable[];

int32_t ProductImageCount() {
  int32_t n = 0;
  while (SolmerionProductImageTable[n].name) ++n;
  return n;
}

const ZProductImage& ProductImageAt(int32_t index) { return SolmerionProductImageTable[index]; }

void RegisterProductImages() {
  // The registry holds pointers into the program's read-only data, which
  // lives as long as the process: one registration serves every editor.
  static bool registered = false;
  if (registered) return;
  registered = true;
  for (const ZProductImage* image = SolmerionProductImageTable; image->name; ++image)
    ZImageRegistry::Global().Register(ZString(image->name), image->data, static_cast<int32_t>(image->size));
}
