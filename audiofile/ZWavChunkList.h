// The extra chunks of the last WAV file read into a sample buffer (sampler
// loop, instrument data, any other chunk), kept so that a writer can give
// them back. The buffer owns its list; the WAV reader fills it, and until
// that reader exists no buffer holds one.
#pragma once

class ZWavChunkList {
 public:
  ZWavChunkList() = default;
  ZWavChunkList(const ZWavChunkList&) = delete;
  ZWavChunkList& operator=(const ZWavChunkList&) = delete;
  ~ZWavChunkList() = default;
};
