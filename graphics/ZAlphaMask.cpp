/*
 * Owns the coverage bytes of a mask and what is derived from them, and loads them from a stream or
 * from memory. SetSize and Read both get their storage through Allocate, which begins with Free,
 * so the old coverage, caches and texture are gone before the new size is set. Fill keeps the
 * storage but drops the caches, because a coloured bitmap made from earlier coverage would show
 * the old shape.
 */
#include "graphics/ZAlphaMask.h"

#include <cstring>
#include <new>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "system/ZBlockStream.h"
#include "system/ZStream.h"
#include "system/ZZlibStream.h"

namespace {

constexpr uint32_t kMaskMagic = 0x4B53414Du;  // "MASK" read as a little-endian word

int32_t ReadInt32(ZStream& stream) {
  uint8_t bytes[4];
  stream.ReadExactly(bytes, 4);
  // Each byte is widened to unsigned before the shift, so the result does not depend on the
  // machine's byte order and a high top byte is not shifted into a sign bit.
  return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                              static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

[[noreturn]] void RaiseInvalidMask() { throw ZException(ZString("Alphamask stream content is invalid.")); }

}  // namespace

ZAlphaMask::~ZAlphaMask() { Free(); }

// The runs go through the 32-byte aligned delete, so whoever sets runs_ must allocate with that
// same alignment.
void ZAlphaMask::DropCaches() {
  delete coloured_;
  coloured_ = nullptr;
  ::operator delete(runs_, std::align_val_t{32});
  runs_ = nullptr;
  runCount_ = 0;
}

void ZAlphaMask::Free() {
  DropCaches();
  delete[] coverage_;
  coverage_ = nullptr;
  DeleteTexture();
  ClearSize();
}

void ZAlphaMask::Allocate(int32_t width, int32_t height, bool zeroed) {
  Free();
  if (width < 1 || height < 1) return;
  const auto bytes = static_cast<size_t>(static_cast<int64_t>(width) * height);
  coverage_ = zeroed ? new uint8_t[bytes]() : new uint8_t[bytes];
  SetSizeFields(width, height);
}

void ZAlphaMask::SetSize(int32_t width, int32_t height) { Allocate(width, height, false); }

void ZAlphaMask::Fill(uint8_t value) {
  if (coverage_) std::memset(coverage_, value, static_cast<size_t>(static_cast<int64_t>(Width()) * Height()));
  DropCaches();
}

void ZAlphaMask::Read(ZStream& stream) {
  uint8_t magic[4];
  stream.ReadExactly(magic, 4);
  uint32_t word;
  std::memcpy(&word, magic, 4);
  if (word != kMaskMagic) RaiseInvalidMask();
  const int32_t width = ReadInt32(stream);
  const int32_t height = ReadInt32(stream);
  ReadInt32(stream);
  ReadInt32(stream);
  // The product is formed in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
  if (width < 0 || height < 0 || static_cast<int64_t>(width) * height > kMaxStreamPixels) RaiseInvalidMask();
  Allocate(width, height, true);
  if (!coverage_) return;
  const int64_t bytes = static_cast<int64_t>(width) * height;
  // A short read leaves the rest zero, never old heap contents.
  int64_t done = 0;
  // One Read may deliver fewer bytes than requested, so the loop goes on until the coverage is
  // complete; no progress counts as an error.
  while (done < bytes) {
    const int64_t got = stream.Read(coverage_ + done, bytes - done);
    if (got <= 0) ZStream::RaiseStreamReadError();
    done += got;
  }
}

void ZAlphaMask::LoadFromMemory(const void* data, int64_t size, bool compressed) {
  if (compressed) {
    try {
      ZBlockStream block;
      block.Attach(data, size);
      ZZlibStream inflating;
      inflating.Open(&block, false, 100);
      Read(inflating);
      return;
    } catch (const ZException&) {
      // Not compressed after all (or damaged): read it as it is.
    }
  }
  // A fresh stream starts at the first byte again, whatever the failed attempt consumed. An
  // exception raised from here on reaches the caller.
  ZBlockStream block;
  block.Attach(data, size);
  Read(block);
}

ZBitmap* ZAlphaMask::GetColoredBitmap(const ZColor& colour) {
  // The mask keeps ownership: a request for another colour, or dropping the caches, deletes this
  // bitmap, so callers must neither delete it nor hold on to it.
  if (coloured_ && colourKey_ == colour) return coloured_;
  auto* bitmap = new ZBitmap(Width(), Height());
  if (uint32_t* pixels = bitmap->Pixels()) {
    const uint32_t rgb = colour.Word() & 0x00FFFFFFu;
    // Adding 1 lets full alpha keep the coverage exactly (256 * c >> 8 = c); alpha 127 with
    // coverage 200 gives 128 * 200 >> 8 = 100.
    const uint32_t alpha = colour.Alpha() + 1u;
    const int64_t count = static_cast<int64_t>(Width()) * Height();
    for (int64_t i = 0; i < count; ++i) pixels[i] = rgb | ((alpha * coverage_[i]) >> 8) << 24;
  }
  delete coloured_;
  coloured_ = bitmap;
  colourKey_ = colour;
  return coloured_;
}
