// Feeds arbitrary bytes to the JPEG reader through a memory block stream, as
// memory images and resources arrive. Any outcome but a bitmap or a
// ZException is a fault; the pixel cap keeps every input under the
// fuzzer's memory limit.
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "system/ZBlockStream.h"

namespace {

// Reads every pixel or index, so a stated size and its storage must agree.
uint32_t FuzzJpegTouch(const ZBitmap& bitmap) {
  uint32_t sum = 0;
  const int64_t count = static_cast<int64_t>(bitmap.Width()) * bitmap.Height();
  if (bitmap.IsPaletteMode()) {
    for (int64_t i = 0; i < count; ++i) sum += bitmap.Palette()[bitmap.Indices()[i]];
  } else {
    for (int64_t i = 0; i < count; ++i) sum += bitmap.Pixels()[i];
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZBlockStream input;
  input.Attach(data, static_cast<int64_t>(size));
  ZBitmap bitmap;
  try {
    bitmap.LoadJPEG(input);
  } catch (const ZException&) {
  }
  // Also after a failure: what was reached is a consistent bitmap.
  static_cast<void>(FuzzJpegTouch(bitmap));
  return 0;
}
