// AIFF and AIFC streams (big-endian interchange files, and AIFC's
// little-endian "sowt"). Sizes in the file are outside input: the sample
// data is checked against the bytes left in the stream and against the
// sample cap before anything is allocated, then read in bounded pieces.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "audiofile/ZAudioFileLimits.h"
#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "system/ZStream.h"

namespace {

constexpr int32_t kAiffErrorCode = 256;
constexpr int64_t kAiffPieceBytes = 65536;
constexpr int64_t kCommonFieldBytes = 22;  // channels .. rate, and 4 bytes of compression type

[[noreturn]] void RaiseAiff(const char* detail) {
  ZString text("Invalid file contents. ");
  text.Append(ZString(detail));
  throw ZException(text, kAiffErrorCode);
}

uint32_t Be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}
int32_t Be16(const uint8_t* p) { return static_cast<int16_t>(p[0] << 8 | p[1]); }

bool IsAiffId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// The 80-bit extended rate: value = high × 2^(e − 16414) + low × 2^(e − 16446).
double ExtendedToDouble(const uint8_t* p) {
  const int32_t exponent = (p[0] & 0x7F) << 8 | p[1];
  const uint32_t high = Be32(p + 2);
  const uint32_t low = Be32(p + 6);
  double value = 0.0;
  if (exponent == 32767)
    value = std::numeric_limits<double>::infinity();
  else if (exponent != 0 || high != 0 || low != 0)
    value = std::ldexp(static_cast<double>(high), exponent - 16414) + std::ldexp(static_cast<double>(low), exponent - 16446);
  return (p[0] & 0x80) != 0 ? -value : value;
}

// Big-endian samples into the little-endian order of the conversion; AIFF's
// 8-bit samples are signed, the conversion's unsigned.
void ToLittleEndian(uint8_t* bytes, int64_t count, int32_t sampleBytes) {
  switch (sampleBytes) {
    case 1:
      for (int64_t i = 0; i < count; ++i) bytes[i] ^= 0x80;
      break;
    case 2:
      for (int64_t i = 0; i + 1 < count; i += 2) std::swap(bytes[i], bytes[i + 1]);
      break;
    case 3:
      for (int64_t i = 0; i + 2 < count; i += 3) std::swap(bytes[i], bytes[i + 2]);
      break;
    default:
      for (int64_t i = 0; i + sampleBytes - 1 < count; i += sampleBytes) std::reverse(bytes + i, bytes + i + sampleBytes);
      break;
  }
}

void SignedToUnsigned8(uint8_t* bytes, int64_t count) {
  for (int64_t i = 0; i < count; ++i) bytes[i] ^= 0x80;
}

}  // namespace

void ZSampleBuffer::ReadAIFF(ZStream& stream) {
  Clear();
  uint8_t head[12];
  stream.ReadExactly(head, 4);
  if (!IsAiffId(head, "FORM")) RaiseAiff("The stream is not an AIFF standard file.");
  stream.ReadExactly(head + 4, 8);
  const bool aifc = IsAiffId(head + 8, "AIFC");
  if (!aifc && !IsAiffId(head + 8, "AIFF")) RaiseAiff("The stream is not an AIFF standard file.");

  bool swap = true;
  bool isFloat = false;
  bool sawCommon = false;
  int32_t channels = 0;
  int32_t bits = 0;
  int64_t ssndSize = 0;
  for (;;) {
    uint8_t chunk[8];
    stream.ReadExactly(chunk, 8);
    const int64_t size = Be32(chunk + 4);
    if (IsAiffId(chunk, "SSND")) {
      ssndSize = size;
      break;
    }
    if (!IsAiffId(chunk, "COMM")) {
      // Odd chunks are followed by a pad byte.
      stream.Seek(size + (size & 1), kSeekCurrent);
      continue;
    }
    uint8_t c[kCommonFieldBytes];
    stream.ReadExactly(c, sizeof c);
    channels = Be16(c);
    bits = Be16(c + 6);
    bitDepth_ = bits;
    rate_ = std::nearbyint(ExtendedToDouble(c + 8));
    // The compression type exists in AIFC only; in a plain AIFF these are
    // the next chunk's first bytes, which the skip below steps back over.
    const uint8_t* type = c + 18;
    swap = !(aifc && IsAiffId(type, "sowt"));
    isFloat = aifc && (IsAiffId(type, "fl32") || IsAiffId(type, "FL32") || IsAiffId(type, "fl64") ||
                       IsAiffId(type, "FL64"));
    stream.Seek(size - kCommonFieldBytes + (size & 1), kSeekCurrent);
    sawCommon = true;
  }
  if (!sawCommon || channels < 1 || bits < 8) RaiseAiff("Invalid AIFF format chunk.");
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 64)
    throw ZException(ZString("Invalid source bitrate."));

  uint8_t ssnd[8];
  stream.ReadExactly(ssnd, 8);
  const int64_t offset = Be32(ssnd);
  stream.Seek(offset, kSeekCurrent);
  const int64_t sampleBytes = bits / 8;
  const int64_t frameBytes = channels * sampleBytes;
  const int64_t dataBytes = std::max<int64_t>(0, ssndSize - offset - 8);
  const int64_t frames = dataBytes / frameBytes;
  ZAudioFileLimits::CheckLength(channels, frames);
  if (dataBytes > stream.GetSize() - stream.GetPosition()) RaiseAiff("Could not load AIFF samples.");

  Allocate(channels, static_cast<int32_t>(frames));
  const int64_t pieceFrames = std::max<int64_t>(1, kAiffPieceBytes / frameBytes);
  std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[static_cast<size_t>(pieceFrames * frameBytes)]);
  if (!scratch) throw ZException(ZString("Out of memory."));
  for (int64_t done = 0; done < frames;) {
    const int64_t count = std::min(pieceFrames, frames - done);
    const int64_t bytes = count * frameBytes;
    if (stream.Read(scratch.get(), bytes) < bytes) RaiseAiff("Could not load AIFF samples.");
    if (swap)
      ToLittleEndian(scratch.get(), bytes, static_cast<int32_t>(sampleBytes));
    else if (sampleBytes == 1)
      SignedToUnsigned8(scratch.get(), bytes);
    ConvertFrames(scratch.get(), static_cast<int32_t>(count), bits, channels, isFloat, 0, static_cast<int32_t>(done));
    done += count;
  }
}
