// Feeds arbitrary bytes to the WAV and RF64 reader and to the extra-chunk
// pass through a memory block stream. Any outcome but a buffer or a
// ZException is a fault; the lowered sample cap keeps every input under the
// fuzzer's memory limit.
#include <cstddef>
#include <cstdint>

#include "audiofile/ZAudioFileLimits.h"
#include "audiofile/ZSampleBuffer.h"
#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "system/ZBlockStream.h"

namespace {

// Reads every sample and every kept chunk, so sizes and storage must agree.
float FuzzWavTouch(const ZSampleBuffer& b) {
  float sum = 0.0f;
  for (int32_t c = 0; c < b.ChannelCount(); ++c)
    for (int32_t i = 0; i < b.Length(); ++i) sum += b.Channel(c)[i];
  if (const ZWavChunkList* list = b.ChunkList())
    for (int32_t k = 0; k < list->Count(); ++k)
      for (int64_t i = 0; i < list->Chunk(k).Size(); ++i) sum += list->Chunk(k).Data()[i];
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZAudioFileLimits::Set(int64_t{1} << 22);
  ZBlockStream input;
  input.Attach(data, static_cast<int64_t>(size));
  ZSampleBuffer buffer;
  try {
    buffer.ReadWAV(input);
  } catch (const ZException&) {
  }
  static_cast<void>(FuzzWavTouch(buffer));
  ZWavChunkList chunks;
  try {
    input.Seek(0, kSeekStart);
    chunks.Read(input);
  } catch (const ZException&) {
  }
  return 0;
}
