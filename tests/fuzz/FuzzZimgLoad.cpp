// Feeds arbitrary bytes to the ZIMG reader through a memory block stream,
// as built-in images arrive, then to the size reader and, as a blob, to an
// image registry and its lookup. Any outcome but a bitmap or a ZException
// is a fault; the pixel cap keeps every input under the fuzzer's memory
// limit.
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZImageRegistry.h"
#include "system/ZBlockStream.h"

namespace {

uint32_t FuzzZimgTouch(const ZBitmap& bitmap) {
  uint32_t sum = 0;
  const int64_t count = static_cast<int64_t>(bitmap.Width()) * bitmap.Height();
  if (bitmap.IsPaletteMode()) {
    for (int64_t i = 0; i < count; ++i) sum += bitmap.Palette()[bitmap.Indices()[i]];
  } else if (bitmap.Pixels()) {
    for (int64_t i = 0; i < count; ++i) sum += bitmap.Pixels()[i];
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    ZBlockStream input;
    input.Attach(data, static_cast<int64_t>(size));
    ZBitmap bitmap;
    try {
      bitmap.LoadZIMG(input);
    } catch (const ZException&) {
    }
    static_cast<void>(FuzzZimgTouch(bitmap));
  }
  {
    ZBlockStream input;
    input.Attach(data, static_cast<int64_t>(size));
    ZBitmap bitmap;
    try {
      bitmap.ReadZIMGSize(input);
      if (bitmap.Pixels() != nullptr) __builtin_trap();  // a size, never pixels
    } catch (const ZException&) {
    }
  }
  ZImageRegistry registry;
  try {
    registry.Register(ZString("Fuzz"), data, static_cast<int32_t>(size));
    ZImageList list;
    ZColorFilter filter;
    filter.colorizeEnable = true;
    filter.colorize = ZColor(0x80FF8000u);
    if (!ZImageRegistry::Find(list, ZString("fuzz"), &registry, filter, ZString())) __builtin_trap();
    static_cast<void>(FuzzZimgTouch(ZImageRegistry::GetBitmapForSize(list, 16, true)));
  } catch (const ZException&) {
  }
  return 0;
}
