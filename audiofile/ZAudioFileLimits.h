// The bound on what one audio file may make the readers allocate. Sizes in
// a file's header are outside input: a 60-byte file may declare gigabytes.
// Every reader checks a declared size against the bytes left in its stream
// and the decoded total (channels × frames) against MaxSamples before it
// allocates, and the compressed formats keep to MaxSamples while decoding.
#pragma once

#include <cstdint>

struct ZAudioFileLimits {
  // 2^28 samples over all channels: 1 GiB of float samples, about 50
  // minutes of 44.1 kHz stereo.
  static constexpr int64_t kDefaultMaxSamples = int64_t{1} << 28;

  static int64_t MaxSamples();
  // Process-wide; for tests and tools. Values below 1 restore the default.
  static void Set(int64_t maxSamples);

  // Raises "Audio file is too long." when channels × frames is above
  // MaxSamples or frames above 2^31 - 1.
  static void CheckLength(int64_t channels, int64_t frames);
  [[noreturn]] static void RaiseTooLong();
};
