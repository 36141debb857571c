// The RIFF/WAVE (and RF64/BW64) header walk and sample read behind
// ZSampleBuffer::ReadWAV. Local to one read; loading thread only.
#pragma once

#include <cstdint>
#include <memory>

class ZSampleBuffer;
class ZStream;

// Reads and checks the 12-byte RIFF/WAVE header (also "RF64" and "BW64",
// which set rf64); raises as ZWavReader::ReadHeader.
void ZWavReadRiffHeader(ZStream& stream, bool& rf64);

class ZWavReader {
 public:
  // Walks the chunks up to the first sample byte of "data": on return the
  // stream stands there, and the format and sizes below are set. Every
  // failure raises "Invalid file contents. " and the detail.
  void ReadHeader(ZStream& stream);
  // Reads the samples into the buffer, which ReadWAV has shaped to
  // Channels() × Frames(); a short read raises "Invalid file contents.
  // Could not load WAV samples.".
  void ReadSamples(ZSampleBuffer& buffer);

  int32_t Channels() const { return channels_; }
  int32_t Bits() const { return bits_; }
  int32_t SampleRate() const { return sampleRate_; }
  int64_t DataLength() const { return dataLength_; }
  // Whole frames of the data chunk.
  int64_t Frames() const { return dataLength_ / (int64_t{channels_} * (bits_ / 8)); }

 private:
  void ReadFormat(ZStream& stream);
  void ReadDataSize(ZStream& stream);
  void ReadRf64Sizes(ZStream& stream);

  bool floatFormat_ = false;
  ZStream* stream_ = nullptr;
  int32_t channels_ = 0;
  int32_t bits_ = 0;
  int64_t dataLength_ = 0;
  int64_t remaining_ = 0;
  int32_t sampleRate_ = 0;
  bool sawFormat_ = false;
  bool rf64_ = false;
  int64_t rf64DataLength_ = -1;  // from "ds64"; -1 until read
};
