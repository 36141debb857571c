// Feeds arbitrary bytes to the MP3 decoder through a memory block stream.
// Any outcome but a buffer or a ZException is a fault; the lowered sample
// cap keeps every input under the fuzzer's memory limit.
#include <cstddef>
#include <cstdint>

#include "audiofile/ZAudioFileLimits.h"
#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "system/ZBlockStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZAudioFileLimits::Set(int64_t{1} << 22);
  ZBlockStream input;
  input.Attach(data, static_cast<int64_t>(size));
  ZSampleBuffer buffer;
  try {
    buffer.ReadMP3(input);
  } catch (const ZException&) {
  }
  // Every sample is read, so the channels must hold what the length says.
  float sum = 0.0f;
  for (int32_t c = 0; c < buffer.ChannelCount(); ++c)
    for (int32_t i = 0; i < buffer.Length(); ++i) sum += buffer.Channel(c)[i];
  static_cast<void>(sum);
  return 0;
}
