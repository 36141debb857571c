// Feeds arbitrary bytes to the PNG reader through a memory block stream, as
// memory images and resources arrive. Any outcome but a bitmap or a
// ZException is a fault; the pixel cap keeps every input under the
// fuzzer's memory limit.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "system/ZBlockStream.h"

namespace {

// Reads every pixel or index, so a stated size and its storage must agree.
uint32_t FuzzPngTouch(const ZBitmap& bitmap) {
  uint32_t sum = 0;
  const int64_t count = static_cast<int64_t>(bitmap.Width()) * bitmap.Height();
  if (bitmap.IsPaletteMode()) {
    for (int64_t i = 0; i < count; ++i) sum += bitmap.Palette()[bitmap.Indices()[i]];
  } else {
    for (int64_t i = 0; i < count; ++i) sum += bitmap.Pixels()[i];
  }
  return sum;
}

// The bytes as chunks behind a PNG signature, each chunk's CRC made right,
// so that mutations reach the chunk contents rather than stopping at the
// signature and checksum tests.
std::vector<uint8_t> FuzzPngWithChecksums(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.insert(out.end(), data, data + size);
  size_t at = 8;
  while (at + 12 <= out.size()) {
    const size_t length = static_cast<size_t>(out[at]) << 24 | static_cast<size_t>(out[at + 1]) << 16 |
                          static_cast<size_t>(out[at + 2]) << 8 | out[at + 3];
    if (length > out.size() - at - 12) break;
    const uLong crc = crc32(0, out.data() + at + 4, static_cast<uInt>(length + 4));
    for (int i = 0; i < 4; ++i) out[at + 8 + length + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += length + 12;
  }
  return out;
}

void FuzzPngRead(const uint8_t* data, size_t size) {
  ZBlockStream input;
  input.Attach(data, static_cast<int64_t>(size));
  ZBitmap bitmap;
  try {
    bitmap.LoadPNG(input);
  } catch (const ZException&) {
  }
  // Also after a failure: what was reached is a consistent bitmap.
  static_cast<void>(FuzzPngTouch(bitmap));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzPngRead(data, size);
  const std::vector<uint8_t> chunks = FuzzPngWithChecksums(data, size);
  FuzzPngRead(chunks.data(), chunks.size());
  return 0;
}
