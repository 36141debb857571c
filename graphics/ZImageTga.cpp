// The TGA reader: uncompressed and run-length images with grey, 16-, 24-
// and 32-bit pixels, and colour-mapped images (palette mode).
//
// 32-bit uncompressed pixels and uncompressed index bytes are read in one
// request straight into the bitmap; the other forms one stream read per
// pixel value, with no intermediate buffer.
#include <cstdint>
#include <cstring>

#include "core/ZException.h"
#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZImageInput.h"
#include "settings/ZResourceLibrary.h"
#include "system/ZFileStream.h"
#include "system/ZStream.h"

namespace {

constexpr int kTgaHeaderBytes = 18;
constexpr uint8_t kTgaRunLength = 0x08;
constexpr uint8_t kTgaTopDown = 0x20;

[[noreturn]] void RaiseTgaInvalidHeader() {
  throw ZException(ZString("Invalid file contents. Invalid TGA header."), kErrorReadWrite);
}
[[noreturn]] void RaiseTgaCorrupt() { throw ZException(ZString("TGA image file is corrupt.")); }

uint32_t TgaWord(const uint8_t* bytes) { return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8; }

// One pixel value of depth 8, 16, 24 or 32 as a bitmap word.
uint32_t ReadTgaPixel(ZStream& source, int depth) {
  uint8_t v[4] = {0, 0, 0, 0};
  source.ReadExactly(v, depth / 8);
  switch (depth) {
    case 8: return 0xFF000000u | uint32_t{v[0]} * 0x010101u;
    case 16: {
      const uint32_t w = TgaWord(v);
      return ((w & 0x8000u) ? 0x80000000u : 0u) | ((w >> 10) & 0x1Fu) << 19 | ((w >> 5) & 0x1Fu) << 11 |
             (w & 0x1Fu) << 3;
    }
    case 24: return 0xFF000000u | uint32_t{v[2]} << 16 | uint32_t{v[1]} << 8 | v[0];
    default: return uint32_t{v[3]} << 24 | uint32_t{v[2]} << 16 | uint32_t{v[1]} << 8 | v[0];
  }
}

// Run-length packets into count pixel values; a packet that would pass the
// end is cut there.
void ReadTgaPixelPackets(ZStream& source, uint32_t* pixels, int64_t count, int depth) {
  int64_t i = 0;
  while (i < count) {
    uint8_t head = 0;
    source.ReadExactly(&head, 1);
    int64_t n = (head & 0x7F) + 1;
    if (n > count - i) n = count - i;
    if (head & 0x80) {
      const uint32_t value = ReadTgaPixel(source, depth);
      for (int64_t k = 0; k < n; ++k) pixels[i + k] = value;
    } else {
      for (int64_t k = 0; k < n; ++k) pixels[i + k] = ReadTgaPixel(source, depth);
    }
    i += n;
  }
}

void ReadTgaIndexPackets(ZStream& source, uint8_t* indices, int64_t count) {
  int64_t i = 0;
  while (i < count) {
    uint8_t head = 0;
    source.ReadExactly(&head, 1);
    int64_t n = (head & 0x7F) + 1;
    if (n > count - i) n = count - i;
    if (head & 0x80) {
      uint8_t value = 0;
      source.ReadExactly(&value, 1);
      std::memset(indices + i, value, static_cast<size_t>(n));
    } else if (source.Read(indices + i, n) != n) {
      RaiseTgaCorrupt();
    }
    i += n;
  }
}

// The pixels' bytes must be there before the picture is claimed: a raw
// image stores each pixel whole; a run-length packet is a head byte and at
// least one value, and stands for at most 128 pixels. A depth the reader
// does not decode still stores its pixels in whole bytes, so a header over
// nothing is refused for it too. The message is the one the reading would
// have met: one request for the whole picture finds it corrupt, reading
// value by value runs out of stream.
void CheckTgaDataCanFill(ZStream& source, int64_t count, int depth, bool runLength, bool wholeRequest) {
  const int64_t valueBytes = depth > 8 ? (depth + 7) / 8 : 1;
  const int64_t needed = runLength ? (count + 127) / 128 * (1 + valueBytes) : count * valueBytes;
  if (!zimage::CannotHold(source, needed)) return;
  if (wholeRequest) RaiseTgaCorrupt();
  ZStream::RaiseStreamReadError();
}

}  // namespace

void ZBitmap::LoadTGA(ZStream& source) {
  Free();
  uint8_t header[kTgaHeaderBytes];
  if (source.Read(header, kTgaHeaderBytes) != kTgaHeaderBytes)
    throw ZException(ZString("Invalid file contents. No TGA header present."), kErrorReadWrite);
  const bool mapped = header[1] != 0;
  const bool runLength = (header[2] & kTgaRunLength) != 0;
  const uint32_t mapLength = TgaWord(header + 5);
  const int mapEntryBits = header[7];
  const int32_t width = static_cast<int32_t>(TgaWord(header + 12));
  const int32_t height = static_cast<int32_t>(TgaWord(header + 14));
  const int depth = header[16];
  const bool topDown = (header[17] & kTgaTopDown) != 0;
  source.Seek(header[0], kSeekCurrent);  // the image ID

  // Entry sizes from 25 to 31 bits name no layout this reader knows.
  if (mapped && (mapLength > 256 || mapEntryBits < 24 || (mapEntryBits > 24 && mapEntryBits < 32)))
    RaiseTgaInvalidHeader();
  const int64_t count = static_cast<int64_t>(width) * height;
  if (count > kMaxImagePixels) RaiseTgaInvalidHeader();
  if (count == 0) return;

  if (mapped) {
    ZColor palette[kPaletteEntries];
    for (ZColor& entry : palette) entry = ZColor(0xFFFFFFFFu);
    if (mapEntryBits == 24 || mapEntryBits == 32)
      for (uint32_t k = 0; k < mapLength; ++k) {
        uint8_t v[4] = {0, 0, 0, 0xFF};
        source.ReadExactly(v, mapEntryBits / 8);
        palette[k] = ZColor(uint32_t{v[3]} << 24 | uint32_t{v[2]} << 16 | uint32_t{v[1]} << 8 | v[0]);
      }
    CheckTgaDataCanFill(source, count, 8, runLength, !runLength);
    SetSizePaletteSystem(width, height, palette);
    uint8_t* indices = Indices();
    if (!indices) return;
    if (runLength)
      ReadTgaIndexPackets(source, indices, count);
    else if (source.Read(indices, count) != count)
      RaiseTgaCorrupt();
  } else {
    const bool known = depth == 8 || depth == 16 || depth == 24 || depth == 32;
    CheckTgaDataCanFill(source, count, depth, runLength, !known || (depth == 32 && !runLength));
    SetSize(width, height);
    if (known && runLength) {
      ReadTgaPixelPackets(source, pixels_, count, depth);
    } else if (depth == 32) {
      if (source.Read(pixels_, count * 4) != count * 4) RaiseTgaCorrupt();
    } else if (known) {
      for (int64_t i = 0; i < count; ++i) pixels_[i] = ReadTgaPixel(source, depth);
    }
  }
  if (!topDown) FlipVertical();
  SetClipRect(Bounds());
  SetChanged();
}

void ZBitmap::LoadTGAFile(const ZString& path) {
  ZFileStream file;
  file.OpenRegularFile(path, kMaxImageFileBytes);
  LoadTGA(file);
  file.Close();
}

void ZBitmap::LoadTGAResource(ZResource& resource) { LoadTGA(resource.OpenStream()); }
