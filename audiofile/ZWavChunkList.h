// The extra chunks of the last WAV file read into a sample buffer (sampler
// loop, instrument data, any other chunk), kept so that a writer can give
// them back. The buffer owns its list; ZSampleBuffer::LoadWAV fills it on
// the loading thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class ZBuffer;
class ZStream;

class ZWavChunkList {
 public:
  // Chunks above this size end the walk: the list is for small metadata.
  static constexpr int64_t kMaxChunkBytes = 1048576;

  ZWavChunkList() = default;
  ZWavChunkList(const ZWavChunkList&) = delete;
  ZWavChunkList& operator=(const ZWavChunkList&) = delete;
  ~ZWavChunkList();

  // Walks the whole stream from its position (the RIFF header) and keeps
  // every chunk but "fmt " and "data", each as a record: the 4-byte id, the
  // size rounded up to even (int32 LE), then that many bytes. A chunk above
  // kMaxChunkBytes, or one larger than the bytes left, ends the walk
  // quietly. Afterwards the stream stands just after the "data" id when
  // there was one. Raises "Invalid file contents. " and the detail for a
  // broken header or chunk size.
  void Read(ZStream& stream);

  int32_t Count() const { return static_cast<int32_t>(chunks_.size()); }
  const ZBuffer& Chunk(int32_t i) const { return *chunks_[static_cast<size_t>(i)]; }
  bool HasInst() const { return hasInst_; }
  bool HasSmpl() const { return hasSmpl_; }
  bool HasLoop() const { return hasLoop_; }
  // Unshifted note, fine tune, gain, low and high note, low and high velocity.
  const uint8_t* Inst() const { return inst_; }
  // Manufacturer .. sampler data size: nine int32 LE.
  const uint8_t* SmplHeader() const { return smplHeader_; }
  // Cue point id, type, start, end, fraction, play count: six int32 LE.
  const uint8_t* FirstLoop() const { return firstLoop_; }

 private:
  struct PooledDeleter {
    void operator()(ZBuffer* chunk) const;
  };
  void Keep(const uint8_t* id, int64_t size, ZStream& stream);

  std::vector<std::unique_ptr<ZBuffer, PooledDeleter>> chunks_;
  bool hasInst_ = false;
  bool hasSmpl_ = false;
  bool hasLoop_ = false;
  uint8_t inst_[7] = {};
  uint8_t smplHeader_[36] = {};
  uint8_t firstLoop_[24] = {};
};
