// A piece of audio in memory: channels of 32-bit float samples of one common
// length, and their sample rate.
//
// The buffer either owns its channel storage or refers to arrays that belong
// to somebody else (attached); it frees only what it allocated. An owned
// channel is one aligned block of length × 4 + 16 bytes whose sample 0 lies
// one float in: one guard sample before the data and three after it, all
// 0.0, so interpolating readers may look one sample back and three ahead.
//
// Every operation here may allocate or free: user-interface or worker
// threads only, one at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "audiofile/ZWavChunkList.h"
#include "core/ZArray.h"
#include "core/ZString.h"

class ZStream;

class ZSampleBuffer {
 public:
  static constexpr double kDefaultRate = 48000.0;
  static constexpr int32_t kDefaultBitDepth = 32;
  static constexpr int32_t kGuardBefore = 1;
  static constexpr int32_t kGuardAfter = 3;
  // The largest audio file opened: the 32-bit sizes of WAV and AIFF reach
  // 4 GiB, and nothing we read is longer.
  static constexpr int64_t kMaxAudioFileBytes = int64_t{4} << 30;

  ZSampleBuffer() = default;
  ZSampleBuffer(const ZSampleBuffer&) = delete;
  ZSampleBuffer& operator=(const ZSampleBuffer&) = delete;
  ~ZSampleBuffer();

  // Frees the owned channel blocks and the chunk list; afterwards empty and
  // not attached. Attached arrays are left untouched.
  void Clear();

  // Owned storage for that many channels of that length; does nothing when
  // both equal the current ones (the samples stay). The samples are not
  // initialised, the guards are 0. A negative count or length, or a block
  // beyond the 32-bit range, raises "Out of memory." with the buffer
  // cleared; so does a failed allocation, whose earlier channels stay
  // allocated until the next Clear.
  void Allocate(int32_t channels, int32_t length);

  // Reallocates when the channel count or length differs, or the rate by
  // 1e-10 or more; then, with zero set, fills the samples (not the guards)
  // with 0.0.
  void SetFormat(int32_t channels, double rate, int32_t length, bool zero);

  // Refers to outside arrays: channel c's sample i is arrays[c][offset + i].
  // The rate is kept.
  void AttachChannels(float* const* arrays, int32_t channels, int32_t length, int32_t offset);

  // Refers to the other buffer's storage from offset on: its channel count,
  // rate and name, and length min(other length - offset, maximum). The
  // offset is clamped into 0..other length, so the view never reaches past
  // the other buffer's channels.
  void AttachTo(const ZSampleBuffer& other, int32_t maximum, int32_t offset);

  // Drops the channels without freeing any sample array (the end of an
  // attachment whose arrays must stay alive). Also called ReleaseChannels.
  void ReleaseArrays();

  // --- FLAC streams (ZSampleBufferFLAC.cpp), through libFLAC over a ZStream
  // Decodes the FLAC stream at the source's position. The stream must have
  // 8 to 64 bits, 11000 to 9999999 Hz and 1 to 8 channels, else "Could not
  // load FLAC file."; a frame whose channel count is not the STREAMINFO's
  // (bare frames without one included) is refused the same way. Decoding
  // stops once maximumLength frames are in (the stream's later frames are
  // never decoded) and keeps those; a decode that would pass
  // ZAudioFileLimits::MaxSamples raises "Audio file is too long.". The
  // buffer takes the stream's rate, bit depth, channels and length; samples
  // of 8 to 31 bits are left justified to 32 bits and scaled by
  // 1/2147483647, 32-bit ones are only scaled. On failure the buffer is
  // unchanged.
  void ReadFLAC(ZStream& source, int32_t maximumLength);
  // Encodes the buffer as one FLAC stream into the target: 24 bits when
  // BitDepth() is 24 or more, else 16, the rate rounded, verification on,
  // compression level 8, blocks of 4096 / channels frames. A sample scales
  // by 8388605 (24 bits, in double) or 32765 (16 bits, in float),
  // truncated; samples outside -1..1 are clamped first and NaN is written
  // as 0. Raises "Error allocating FLAC encoder.", "Error initializing FLAC
  // encoder." (with the libFLAC status text appended), "Error encoding FLAC
  // stream." or "Error finishing FLAC stream." (with the encoder's state
  // text); a buffer without channels fails the encoder's init.
  void WriteFLAC(ZStream& target) const;

  // --- Sample conversion (ZSampleBufferConvert.cpp)
  // Converts byteCount bytes of interleaved file samples (bits 8, 16, 24,
  // 32 or 64; integers little-endian, 8-bit unsigned; isFloat reads 32- and
  // 64-bit samples as IEEE floats) into channels 0..channels-1, passing
  // over skip further channels of every frame. Frames = byteCount /
  // ((channels + skip) * bits / 8). With offset below 1 the buffer is
  // allocated to channels × frames first; with a larger offset frame 0 goes
  // to sample offset and only the frames that fit the buffer are written.
  // Another depth raises "Invalid source bitrate."; a channel count below 1,
  // a negative skip, or (with an offset) more channels than the buffer has
  // raise "Invalid channel count.". The rate is not touched.
  void ConvertInterleaved(const void* data, int32_t byteCount, int32_t bits, int32_t channels, bool isFloat,
                          int32_t skip, int32_t offset);
  // The readers' piecewise form: frames whole frames of data into samples
  // offset.. of channels 0..channels-1, which the caller has checked fit;
  // bits must be one of the depths above. Allocates nothing.
  void ConvertFrames(const uint8_t* data, int32_t frames, int32_t bits, int32_t channels, bool isFloat, int32_t skip,
                     int32_t offset);

  // --- WAV files (ZWavReader.cpp)
  // Reads a RIFF/WAVE or RF64/BW64 stream from its position: the buffer
  // takes the file's channels, rate, bit depth and samples. Raises
  // "Invalid file contents. " and the detail for a broken header or short
  // data, "Invalid source bitrate." for an unsupported depth and "Audio
  // file is too long." beyond ZAudioFileLimits; nothing is allocated for a
  // declared size that the stream does not hold.
  void ReadWAV(ZStream& stream);
  // --- AIFF and AIFC streams (ZAiffReader.cpp)
  // Reads a FORM AIFF or AIFC stream from its position: the COMM chunk's
  // channels, depth and rate (rounded to an integer), the SSND samples.
  // Samples are big-endian except AIFC "sowt"; 32- and 64-bit samples are
  // IEEE floats only under AIFC "fl32"/"FL32"/"fl64"/"FL64", integers
  // otherwise. Raises "Invalid file contents. The stream is not an AIFF
  // standard file.", "... Invalid AIFF format chunk." (SSND before COMM,
  // no channels, fewer than 8 bits), "... Could not load AIFF samples." for
  // data the stream does not hold, "Invalid source bitrate." and "Audio
  // file is too long."; a header field the stream ends in raises the
  // stream's read error.
  void ReadAIFF(ZStream& stream);
  void LoadAIFF(const ZString& path);

  // --- ZAF streams (ZZafReader.cpp)
  // Reads a ZAF stream (60-byte header, planar int32 samples scaled by the
  // header's float in double precision). Raises "Invalid file contents. No
  // ZAF header found.", "... Invalid ZAF header." or "... Could not load
  // samples." (the samples read before the end stay), and "Audio file is
  // too long.". A stream holding less than half of its declared samples is
  // refused before anything is allocated.
  void ReadZAF(ZStream& stream);
  void LoadZAF(const ZString& path);

  // --- MP3 streams (ZSampleBufferMP3.cpp), through libmad
  // Decodes the whole MPEG audio stream from the source's position, held
  // in memory: libmad's 28-bit fixed-point samples scaled to float and
  // clamped to -1..1, the rate of the last frame, as many channels as the
  // widest frame (a channel a frame does not write is 0 there). Damaged
  // frames and junk are skipped; a stream without a decodable frame gives
  // an empty buffer. A source of 2 GiB or more, or a decode that would pass
  // ZAudioFileLimits::MaxSamples, raises "Audio file is too long.".
  void ReadMP3(ZStream& source);
  void LoadMP3(const ZString& path);

  // --- Loading files (ZSampleBufferLoad.cpp). Only regular files are
  // opened, never waiting, and none over kMaxAudioFileBytes
  // (ZFileStream::OpenRegularFile); the open failure names the path.
  // Chooses the reader by the extension of the path's last component
  // (ignoring case): "wav", "aif..." (aiff, aifc), "zaf", "flac" (whole
  // stream) and "mp3" read as such and raise what their reader raises. Any
  // other extension tries WAV, AIFF, ZAF, then FLAC; when all raise, "mpg"
  // and "mpeg" read as MP3, any other raises "Unknown audio format {0}."
  // with the path. A buffer so loaded without samples raises "Empty audio
  // file.".
  void LoadFile(const ZString& path);
  // Opens the file, ReadWAV, then keeps the file's other chunks in a new
  // chunk list (ZWavChunkList::Read). A broken chunk walk never fails the
  // load: the list keeps what it read. The file is closed on every path.
  void LoadWAV(const ZString& path);
  // Opens the file and ReadFLAC with that maximum length.
  void LoadFLAC(const ZString& path, int32_t maximumLength);

  // --- Length resampling (ZSampleBufferResample.cpp)
  // Resamples every channel to the new length; the rate and name stay. The
  // source is read at steps of r = old length / new length, with a
  // windowed-sinc kernel of 37 taps (high quality) or the four-point cubic
  // of RenderResampled. With scaleByRatio the result is multiplied by r.
  // The chunk list goes (its sample positions no longer hold).
  // A length below 1 empties the buffer (Clear). A failed allocation of
  // the new storage raises "Out of memory." and keeps the old samples.
  void ResampleToLength(int32_t length, bool highQuality, bool scaleByRatio);

  // Renders count samples of source, read with the four-point cubic at
  // position + k * step and multiplied by gain, into target from
  // targetOffset on; target channel c reads source channel
  // c % source.ChannelCount(). Positions below 0 and samples past the
  // readable part of the source give 0, as do a non-finite position or
  // step. Returns position + step * count. The target must hold
  // targetOffset + count frames. Allocates nothing; 4 KiB of stack.
  static double RenderResampled(ZSampleBuffer& target, int32_t targetOffset, int32_t count,
                                const ZSampleBuffer& source, double position, double step, float gain);

  int32_t ChannelCount() const { return channelCount_; }
  int32_t Length() const { return length_; }
  bool IsEmpty() const { return channelCount_ == 0 || length_ == 0; }
  float* Channel(int32_t c) { return data_[c]; }
  const float* Channel(int32_t c) const { return data_[c]; }
  float* const* Channels() { return data_.Data(); }
  double SampleRate() const { return rate_; }
  void SetSampleRate(double rate) { rate_ = rate; }
  int32_t BitDepth() const { return bitDepth_; }
  void SetBitDepth(int32_t bits) { bitDepth_ = bits; }
  bool IsAttached() const { return attached_; }
  const ZString& Name() const { return name_; }
  void SetName(const ZString& name) { name_ = name; }
  ZWavChunkList* ChunkList() const { return chunks_.get(); }

 private:
  void ResizePointerArrays(int32_t channels);
  void EmptyPointerArrays();
  void TakeStorageOf(ZSampleBuffer& other);
  void LoadWholeFLAC(const ZString& path);
  // One reader of LoadFile's chain: true when it loaded.
  bool LoadsWith(void (ZSampleBuffer::*load)(const ZString&), const ZString& path);

  ZAlignedArray<float*, 2> data_;    // per channel: sample 0
  ZAlignedArray<float*, 2> blocks_;  // per channel: the block (owned) or the array (attached)
  int32_t length_ = 0;
  double rate_ = kDefaultRate;
  int32_t channelCount_ = 0;
  int32_t bitDepth_ = kDefaultBitDepth;
  bool attached_ = false;
  std::unique_ptr<ZWavChunkList> chunks_;
  ZString name_;
};
