// The framework's ZIMG container and the film-strip frame decoders.
//
// Header: 36 bytes, nine little-endian int32: magic "ZIMG", width, height,
// period (type 2: rows per alpha frame), type (0 zlib pixels, 1 JPEG, 2 JPEG
// and a zlib alpha plane), colour size (type 2: JPEG bytes), alpha size
// (type 2: zlib bytes), two reserved words (-1). Type 0 inflates once,
// straight into the pixels; the alpha plane passes through one 4096-byte
// buffer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZBitmapHalving.h"
#include "graphics/ZImageInput.h"
#include "system/ZFileStream.h"
#include "system/ZStream.h"
#include "system/ZSubStream.h"
#include "system/ZZlibStream.h"

namespace {

constexpr int32_t kZimgMaxSide = 262144;
constexpr int32_t kZimgAlphaPiece = 4096;
constexpr uint32_t kZimgMagic = 0x474D495Au;  // "ZIMG" read as a little-endian word

struct ZimgHeader {
  uint32_t magic = kZimgMagic;
  int32_t width = 0;
  int32_t height = 0;
  int32_t period = 0;
  int32_t type = 0;
  int32_t colourSize = 0;
  int32_t alphaSize = 0;
  int32_t reserved[2] = {-1, -1};
};
static_assert(sizeof(ZimgHeader) == 36);

[[noreturn]] void RaiseZimgCorrupt() { throw ZException(ZString("ZIMG file is corrupt.")); }

int32_t ZimgField(const uint8_t* bytes) {
  uint32_t v = 0;
  std::memcpy(&v, bytes, 4);  // little-endian on every target we build for
  return static_cast<int32_t>(v);
}

ZimgHeader ReadZimgHeader(ZStream& source) {
  uint8_t bytes[36];
  source.ReadExactly(bytes, sizeof bytes);
  ZimgHeader header;
  header.magic = static_cast<uint32_t>(ZimgField(bytes));
  header.width = ZimgField(bytes + 4);
  header.height = ZimgField(bytes + 8);
  header.period = ZimgField(bytes + 12);
  header.type = ZimgField(bytes + 16);
  header.colourSize = ZimgField(bytes + 20);
  header.alphaSize = ZimgField(bytes + 24);
  header.reserved[0] = ZimgField(bytes + 28);
  header.reserved[1] = ZimgField(bytes + 32);
  if (header.magic != kZimgMagic || header.width < 0 || header.height < 0 || header.width > kZimgMaxSide ||
      header.height > kZimgMaxSide ||
      static_cast<int64_t>(header.width) * header.height > ZBitmap::kMaxImagePixels)
    RaiseZimgCorrupt();
  return header;
}

// Reads count bytes into the alpha bytes of the pixels, in pieces of at
// most 4096 bytes that must each arrive whole.
void ZimgReadAlphaPlane(ZStream& source, uint32_t* pixels, int64_t count) {
  uint8_t piece[kZimgAlphaPiece];
  for (int64_t done = 0; done < count;) {
    const int64_t n = count - done < kZimgAlphaPiece ? count - done : kZimgAlphaPiece;
    source.ReadExactly(piece, n);
    for (int64_t k = 0; k < n; ++k)
      pixels[done + k] = (pixels[done + k] & 0x00FFFFFFu) | static_cast<uint32_t>(piece[k]) << 24;
    done += n;
  }
}

// A type 0 picture is claimed only when the bytes left in the stream can
// unfold to every pixel byte at deflate's most (a few bytes that declare a
// large picture are refused at the cost of reading the header). Then the
// zlib stream is inflated once, straight into the pixels: a stream that
// ends early or is damaged is found by the inflating, which raises, and
// the claim goes with the bitmap. A stream that cannot say how much it
// holds is bounded by the pixel cap alone.
void CheckZimgPixelsCanUnfold(ZStream& source, int64_t bytes) {
  if (zimage::CannotHold(source, bytes / zimage::kDeflateMostUnfolding)) ZStream::RaiseStreamReadError();
}

uint32_t ZimgAddToAlpha(uint32_t pixel, uint32_t reference) {
  const uint32_t alpha = ((pixel >> 24) + (reference >> 24) + 128) & 0xFF;
  return (pixel & 0x00FFFFFFu) | alpha << 24;
}

}  // namespace

void ZBitmap::ReadZIMGSize(ZStream& source) {
  Free();
  const ZimgHeader header = ReadZimgHeader(source);
  StateSizeWithoutPixels(header.width, header.height);
}

void ZBitmap::StateSizeWithoutPixels(int32_t width, int32_t height) {
  Free();
  SetSizeFields(width < 0 ? 0 : width, height < 0 ? 0 : height);
}

void ZBitmap::ReadZIMGSizeFromFile(const ZString& path) {
  ZFileStream file;
  file.OpenRegularFile(path, kMaxImageFileBytes);
  ReadZIMGSize(file);
  file.Close();
}

void ZBitmap::LoadZIMG(ZStream& source) {
  Free();
  const ZimgHeader header = ReadZimgHeader(source);
  const int64_t count = static_cast<int64_t>(header.width) * header.height;
  switch (header.type) {
    case 0: {
      if (count > 0) CheckZimgPixelsCanUnfold(source, count * 4);
      SetSize(header.width, header.height);
      if (count == 0) break;
      // A stream that fails part way leaves no half picture behind: the
      // bitmap is empty, as when the check refuses it.
      try {
        ZZlibStream pixels;
        pixels.Open(&source, false, 100);
        if (pixels.Read(pixels_, count * 4) != count * 4) ZStream::RaiseStreamReadError();
        pixels.Close();
      } catch (...) {
        Free();
        throw;
      }
      break;
    }
    case 1:
      LoadJPEG(source);
      break;
    case 2: {
      if (header.colourSize < 0 || header.alphaSize < 0) RaiseZimgCorrupt();
      ZSubStream colour;
      colour.Attach(&source, header.colourSize, false, false);
      LoadJPEG(colour);
      // The alpha plane is read for the header's size: a colour part of
      // another size would put it beside the pixels.
      if (Width() != header.width || Height() != header.height) RaiseZimgCorrupt();
      // Bytes after the JPEG's end in its window belong to no part.
      uint8_t rest[256];
      while (colour.Read(rest, sizeof rest) > 0) {
      }
      ZSubStream alphaWindow;
      alphaWindow.Attach(&source, header.alphaSize, false, false);
      ZZlibStream alpha;
      alpha.Open(&alphaWindow, false, 100);
      ResolvePalette();
      ZimgReadAlphaPlane(alpha, pixels_, count);
      // Frames after the first are stored against the first frame.
      const int64_t frame = static_cast<int64_t>(header.period) * header.width;
      if (header.period > 0 && frame < count)
        for (int64_t i = frame; i < count; ++i) pixels_[i] = ZimgAddToAlpha(pixels_[i], pixels_[i % frame]);
      alpha.Close();
      break;
    }
    default:
      throw ZException(ZString("Unknown ZIMG file type. Please update the software."));
  }
  SetChanged();
}

bool zbitmap::LoadZimgHalved(ZBitmap& target, ZStream& source) {
  const ZimgHeader header = ReadZimgHeader(source);
  if (header.type != 0 || header.width < 2 || header.height < 2 || (header.width & 1) || (header.height & 1))
    return false;
  target.Free();
  const int64_t count = static_cast<int64_t>(header.width) * header.height;
  CheckZimgPixelsCanUnfold(source, count * 4);
  const int32_t width = header.width / 2;
  const int32_t height = header.height / 2;
  target.SetSize(width, height);
  // Two rows of the full picture at a time, reduced into one of the half.
  const int64_t pairBytes = static_cast<int64_t>(header.width) * 8;
  std::vector<uint32_t> pair(static_cast<size_t>(header.width) * 2);
  try {
    ZZlibStream pixels;
    pixels.Open(&source, false, 100);
    uint32_t* out = target.Pixels();
    for (int32_t y = 0; y < height; ++y) {
      if (pixels.Read(pair.data(), pairBytes) != pairBytes) ZStream::RaiseStreamReadError();
      HalveRowPair(pair.data(), pair.data() + header.width, out + static_cast<int64_t>(y) * width, width);
    }
    pixels.Close();
  } catch (...) {
    target.Free();
    throw;
  }
  target.SetChanged();
  return true;
}

void ZBitmap::LoadZIMGFile(const ZString& path) {
  ZFileStream file;
  file.OpenRegularFile(path, kMaxImageFileBytes);
  LoadZIMG(file);
  file.Close();
}

void ZBitmap::DecodeFrameDeltas(int32_t rows) {
  ResolvePalette();
  if (rows <= 0 || IsEmpty()) return;
  const int64_t frameBytes = static_cast<int64_t>(rows) * Width() * 4;
  const int64_t total = PixelCount() * 4;
  if (frameBytes >= total) return;
  // Ascending, so each byte's counterpart one frame up is already decoded.
  uint8_t* bytes = reinterpret_cast<uint8_t*>(pixels_);
  for (int64_t k = 0; k < total - frameBytes; ++k)
    bytes[k + frameBytes] = static_cast<uint8_t>(bytes[k + frameBytes] + bytes[k] + 128);
  SetChanged();
}

void ZBitmap::ReadFrameDeltaAlpha(int32_t rows, ZStream& source) {
  ResolvePalette();
  const int64_t count = PixelCount();
  if (count <= 0) return;
  ZimgReadAlphaPlane(source, pixels_, count);
  SetChanged();
  const int64_t frame = static_cast<int64_t>(rows) * Width();
  if (Height() <= rows || frame <= 0) return;
  for (int64_t start = frame; start < count; start += frame) {
    const int64_t n = count - start < frame ? count - start : frame;
    for (int64_t i = 0; i < n; ++i) pixels_[start + i] = ZimgAddToAlpha(pixels_[start + i], pixels_[i]);
  }
}
