// Feeds arbitrary bytes to the coverage mask reader through a memory block
// stream, as built-in and resource masks arrive. Any outcome but a mask or
// a ZException is a fault; a declared size is bounded before anything is
// allocated, so no input reaches the memory limit.
#include <cstddef>
#include <cstdint>

#include "core/ZException.h"
#include "graphics/ZAlphaMask.h"
#include "system/ZBlockStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZBlockStream input;
  input.Attach(data, static_cast<int64_t>(size));
  ZAlphaMask mask;
  try {
    mask.Read(input);
    // Touch every byte read, so a size and its coverage must agree.
    uint32_t sum = 0;
    const int64_t count = static_cast<int64_t>(mask.Width()) * mask.Height();
    for (int64_t i = 0; i < count; ++i) sum += mask.Coverage()[i];
    if (count > 0 && mask.GetClip().right != mask.Width() - 1) __builtin_trap();
    static_cast<void>(sum);
  } catch (const ZException&) {
    return 0;
  }
  return 0;
}
