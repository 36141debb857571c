/*
 * Walks the chunks of a RIFF stream and keeps the small ones as byte records, so they can be
 * written out again. Read steps from chunk to chunk and hands each one worth keeping to Keep,
 * which copies it into a pooled buffer and also picks out the sampler and instrument fields. The
 * stream is finally moved back to the data chunk, if one was met.
 */
#include "audiofile/ZWavChunkList.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "audiofile/ZWavReader.h"
#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "system/ZStream.h"

namespace {

constexpr int32_t kChunkErrorCode = 256;

[[noreturn]] void RaiseChunk(const char* detail) {
  ZString text("Invalid file contents. ");
  text.Append(ZString(detail));
  throw ZException(text, kChunkErrorCode);
}

// Sizes of 0x80000000 and above come out negative, which Read relies on to refuse them.
int32_t ChunkLe32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

}  // namespace

// The object was built by placement new in pool memory, so it is destroyed by hand and its record
// goes back to the pool; a plain delete would not match.
void ZWavChunkList::PooledDeleter::operator()(ZBuffer* chunk) const {
  chunk->~ZBuffer();
  ZGlobalBufferPool().Release(chunk);
}

ZWavChunkList::~ZWavChunkList() = default;

void ZWavChunkList::Read(ZStream& stream) {
  chunks_.clear();
  bool rf64 = false;
  ZWavReadRiffHeader(stream, rf64);
  int64_t dataPosition = -1;
  int64_t rf64DataSize = -1;
  while (!stream.IsEnd()) {
    uint8_t head[8];
    if (stream.Read(head, 4) < 4) RaiseChunk("No chunk identifier found.");
    const bool isData = std::memcmp(head, "data", 4) == 0;
    if (isData) dataPosition = stream.GetPosition();
    if (stream.Read(head + 4, 4) < 4) RaiseChunk("No unknown chunk length found.");
    int64_t size = ChunkLe32(head + 4);
    // A size field of all ones reads as -1 here; in RF64 files the 64-bit size from an earlier
    // ds64 chunk replaces it.
    if (isData && rf64 && size == -1 && rf64DataSize >= 0) size = rf64DataSize;
    if (size < 0) RaiseChunk("The file format seems to be broken.");
    if (!isData) size = (size + 1) & ~int64_t{1};
    if (isData || std::memcmp(head, "fmt ", 4) == 0) {
      stream.Seek(size, kSeekCurrent);
      continue;
    }
    // Declared sizes are outside input: nothing is allocated for bytes the
    // stream does not hold.
    // (One byte more: a last odd chunk often lacks its pad.)
    if (size > kMaxChunkBytes || size > stream.GetSize() - stream.GetPosition() + 1) break;
    Keep(head, size, stream);
    if (rf64 && std::memcmp(head, "ds64", 4) == 0 && size >= 16) {
      const uint8_t* d = chunks_.back()->Data() + 8;
      // The cast back to unsigned stops a low half with its top bit set from sign-extending over
      // the high half.
      const int64_t low = static_cast<uint32_t>(ChunkLe32(d + 8));
      const int64_t high = static_cast<uint32_t>(ChunkLe32(d + 12));
      rf64DataSize = high > 0x7FFFFFFF ? INT64_MAX : (high << 32 | low);
    }
  }
  if (dataPosition >= 0) stream.Seek(dataPosition, kSeekStart);
}

void ZWavChunkList::Keep(const uint8_t* head, int64_t size, ZStream& stream) {
  void* record = ZGlobalBufferPool().Acquire();
  // Owned from here on, so an exception below still returns the record to the pool.
  std::unique_ptr<ZBuffer, PooledDeleter> chunk(new (record) ZBuffer());
  chunk->Resize(size + 8);
  if (chunk->Size() != size + 8) throw ZException(ZString("Out of memory."));
  uint8_t* bytes = chunk->Data();
  std::memcpy(bytes, head, 4);
  const auto stored = static_cast<uint32_t>(size);
  // The rounded size is stored, low byte first: 1000 becomes E8 03 00 00.
  for (int32_t b = 0; b < 4; ++b) bytes[4 + b] = static_cast<uint8_t>(stored >> (8 * b));
  uint8_t* data = bytes + 8;
  const int64_t got = stream.Read(data, size);
  // The count read is not checked by the walk; what was not there is zero.
  std::fill(data + std::max<int64_t>(got, 0), data + size, uint8_t{0});
  chunks_.push_back(std::move(chunk));
  if (std::memcmp(head, "smpl", 4) == 0) {
    std::memcpy(smplHeader_, data, static_cast<size_t>(std::min<int64_t>(size, sizeof smplHeader_)));
    hasSmpl_ = true;
    if (ChunkLe32(smplHeader_ + 28) != 0) {
      // The first loop occupies bytes 36 to 59; a 48-byte chunk supplies only 12 of its 24 bytes.
      if (size > 36) std::memcpy(firstLoop_, data + 36, static_cast<size_t>(std::min<int64_t>(size, 60) - 36));
      hasLoop_ = true;
    }
  } else if (std::memcmp(head, "inst", 4) == 0) {
    std::memcpy(inst_, data, static_cast<size_t>(std::min<int64_t>(size, sizeof inst_)));
    hasInst_ = true;
  }
}
