// The WAV header walk and sample read. Sizes in the file are outside
// input: the data size is checked against the bytes left in the stream and
// against the sample cap before ReadWAV allocates anything.
#include "audiofile/ZWavReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "audiofile/ZAudioFileLimits.h"
#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "dsp/kernels/ZStridedKernels.h"
#include "system/ZStream.h"

namespace {

constexpr int32_t kErrorInvalidContents = 256;
constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;
constexpr int64_t kFormatBytes = 16;    // tag .. bits per sample
constexpr int64_t kExtensionBytes = 10;  // extension size, valid bits, channel mask, sub-format code
constexpr uint32_t kRf64SizeMarker = 0xFFFFFFFFu;
constexpr int32_t kStereoBlockFrames = 512;
constexpr int64_t kConvertPieceBytes = 65536;

[[noreturn]] void RaiseWav(const char* detail) {
  ZString text("Invalid file contents. ");
  text.Append(ZString(detail));
  throw ZException(text, kErrorInvalidContents);
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened to unsigned before its shift, as a top byte of 0x80 or more shifted by 24
// would not fit a signed int.
uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint64_t Le64(const uint8_t* p) { return uint64_t{Le32(p)} | uint64_t{Le32(p + 4)} << 32; }

bool IsId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

void ReadOrRaise(ZStream& stream, void* target, int64_t bytes, const char* detail) {
  if (stream.Read(target, bytes) < bytes) RaiseWav(detail);
}

}  // namespace

// Leaves the stream at the first chunk id, 12 bytes on. The RIFF size in bytes 4 to 7 is read but
// not compared with anything.
void ZWavReadRiffHeader(ZStream& stream, bool& rf64) {
  uint8_t header[12];
  ReadOrRaise(stream, header, 12, "No WAVe header found.");
  rf64 = IsId(header, "RF64") || IsId(header, "BW64");
  if (!IsId(header, "RIFF") && !rf64) RaiseWav("The stream is not a RIFF standard file.");
  if (!IsId(header + 8, "WAVE")) RaiseWav("Note a WAVe file.");
}

// Each branch consumes its chunk's size field and body, so the next turn starts on an id. The data
// branch is the only way out without an exception, and only there is stream_ set; the stream is
// borrowed and must live until ReadSamples is done.
void ZWavReader::ReadHeader(ZStream& stream) {
  stream_ = nullptr;
  ZWavReadRiffHeader(stream, rf64_);
  if (!stream.IsEnd()) {
    do {
      uint8_t id[4];
      ReadOrRaise(stream, id, 4, "No chunk identifier found.");
      if (IsId(id, "fmt ")) {
        ReadFormat(stream);
      } else if (IsId(id, "data")) {
        ReadDataSize(stream);
        stream_ = &stream;
        return;
      } else if (rf64_ && IsId(id, "ds64")) {
        ReadRf64Sizes(stream);
      } else {
        uint8_t size[4];
        ReadOrRaise(stream, size, 4, "No unknown chunk length found.");
        const int64_t length = static_cast<int32_t>(Le32(size));
        if (length < -2) RaiseWav("Invalid unknown chunk length.");
        // The pad byte of an odd chunk is skipped with it.
        stream.Seek((length + 1) & ~int64_t{1}, kSeekCurrent);
      }
    } while (!stream.IsEnd());
  }
  RaiseWav("No data chunk found.");
}

void ZWavReader::ReadFormat(ZStream& stream) {
  uint8_t f[4 + kFormatBytes];
  ReadOrRaise(stream, f, sizeof f, "No format chunk found.");
  // Taken as unsigned, so unlike the sizes of unknown chunks it cannot turn negative.
  const int64_t size = Le32(f);
  const uint16_t tag = Le16(f + 4);
  if (tag != kTagPcm && tag != kTagFloat && tag != kTagExtensible) RaiseWav("Invalid WAVe file format tag contents.");
  channels_ = Le16(f + 6);
  sampleRate_ = static_cast<int32_t>(Le32(f + 8));
  bits_ = Le16(f + 18);
  // An extensible tag counts as integer until the sub-format code below says otherwise, and stays
  // integer when the chunk is too short to hold that code.
  floatFormat_ = tag == kTagFloat;
  // At least one channel and 8 bits make the frame size at least one byte, which Frames() needs as
  // its divisor.
  if (size < kFormatBytes || channels_ == 0 || bits_ < 8) RaiseWav("Invalid WAVe format chunk.");
  // The rest of the chunk and its pad byte.
  int64_t skip = (size - 15) & ~int64_t{1};
  if (tag == kTagExtensible && size >= kFormatBytes + kExtensionBytes) {
    // The sub-format's code (its first two bytes) says integer or float.
    uint8_t e[kExtensionBytes];
    ReadOrRaise(stream, e, sizeof e, "No format chunk found.");
    floatFormat_ = Le16(e + 8) == kTagFloat;
    // A 40-byte chunk has 24 bytes after the basic fields; taking off these 10 leaves 14 to skip.
    // At the minimum of 26 bytes nothing is left, so the seek never goes backwards.
    skip -= kExtensionBytes;
  }
  stream.Seek(skip, kSeekCurrent);
  sawFormat_ = true;
}

void ZWavReader::ReadRf64Sizes(ZStream& stream) {
  // ds64: chunk size, then 64-bit RIFF size, data size and sample count.
  uint8_t d[4 + 16];
  ReadOrRaise(stream, d, sizeof d, "No unknown chunk length found.");
  const int64_t size = Le32(d);
  if (size < 16) RaiseWav("Invalid unknown chunk length.");
  const uint64_t dataSize = Le64(d + 12);
  // Clamped so that a huge size cannot become negative and pass for the -1 that means no ds64
  // chunk was read.
  rf64DataLength_ = dataSize > uint64_t{INT64_MAX} ? INT64_MAX : static_cast<int64_t>(dataSize);
  // 16 bytes of the body are already consumed: a 28-byte chunk leaves 12 to skip.
  stream.Seek(((size + 1) & ~int64_t{1}) - 16, kSeekCurrent);
}

void ZWavReader::ReadDataSize(ZStream& stream) {
  uint8_t s[4];
  ReadOrRaise(stream, s, 4, "No data chunk length found.");
  // Must come before any call of Frames(), which would divide by zero without a format.
  if (!sawFormat_) RaiseWav("Invalid WAVe format chunk.");
  const uint32_t field = Le32(s);
  // Read as signed, so sizes from 0x80000000 up are refused below, except the RF64 marker once
  // ds64 has supplied the real size.
  int64_t length = static_cast<int32_t>(field);
  if (rf64_ && field == kRf64SizeMarker && rf64DataLength_ >= 0) length = rf64DataLength_;
  if (length <= 0) RaiseWav("Invalid data chunk length.");
  dataLength_ = length;
  remaining_ = length;
  // Declared sizes are outside input: refuse what the stream cannot hold
  // or the cap forbids before anything is allocated for it.
  const int64_t frameBytes = int64_t{channels_} * (bits_ / 8);
  ZAudioFileLimits::CheckLength(channels_, Frames());
  const int64_t left = stream.GetSize() - stream.GetPosition();
  // Only whole frames have to be present: 10 bytes of 4-byte frames count as 2 frames, so 8 bytes
  // are enough. The product cannot overflow, as it never exceeds dataLength_.
  if (Frames() * frameBytes > left) RaiseWav("Could not load WAV samples.");
}

// Needs a successful ReadHeader first, for stream_ and the format. Float mono goes straight into
// the channel, float stereo through a small block that is split in two, and everything else
// through ConvertFrames.
void ZWavReader::ReadSamples(ZSampleBuffer& buffer) {
  if (remaining_ == 0) {
    buffer.Clear();
    return;
  }
  const int64_t frameBytes = int64_t{channels_} * (bits_ / 8);
  // Bounded by the buffer's length as well as by the data left, so the direct reads below cannot
  // run past a channel.
  const int64_t n = std::min(remaining_, frameBytes * buffer.Length());
  ZStream& stream = *stream_;
  if (bits_ == 32 && floatFormat_ && channels_ == 1) {
    ReadOrRaise(stream, buffer.Channel(0), n, "Could not load WAV samples.");
  } else if (bits_ == 32 && floatFormat_ && channels_ == 2 && buffer.ChannelCount() == 2) {
    float block[2 * kStereoBlockFrames];
    for (int64_t done = 0; done < n;) {
      const int64_t bytes = std::min<int64_t>(n - done, sizeof block);
      ReadOrRaise(stream, block, bytes, "Could not load WAV samples.");
      // A stereo float frame takes 8 bytes, so done / 8 is the frame index; the count passed below
      // is in single values, 1024 for a full block of 512 frames.
      const int64_t frame = done / 8;
      zkernel::DeinterleaveStereo(buffer.Channel(0) + frame, buffer.Channel(1) + frame, block,
                                  static_cast<int32_t>(bytes / 4));
      done += bytes;
    }
  } else {
    // Whole frames through a bounded scratch area, so a long file costs no
    // second copy of its size.
    const int64_t pieceFrames = std::max<int64_t>(1, kConvertPieceBytes / frameBytes);
    // 24-bit stereo has 6-byte frames, giving 10922 frames or 65532 bytes per piece; a frame
    // larger than the piece size still gets room for one. The non-throwing new lets a failed
    // allocation surface as a ZException.
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[static_cast<size_t>(pieceFrames * frameBytes)]);
    if (!scratch) throw ZException(ZString("Out of memory."));
    const int64_t frames = n / frameBytes;
    for (int64_t done = 0; done < frames;) {
      const int64_t count = std::min(pieceFrames, frames - done);
      ReadOrRaise(stream, scratch.get(), count * frameBytes, "Could not load WAV samples.");
      buffer.ConvertFrames(scratch.get(), static_cast<int32_t>(count), bits_, buffer.ChannelCount(), floatFormat_,
                           channels_ - buffer.ChannelCount(), static_cast<int32_t>(done));
      done += count;
    }
  }
  // What was consumed is taken off, so another call would continue with the following samples, and
  // one with nothing left clears the buffer.
  remaining_ -= n;
}

// The header is fully checked before the buffer is shaped, and the shape must be right before
// ReadSamples, which takes its bounds from the buffer.
void ZSampleBuffer::ReadWAV(ZStream& stream) {
  Clear();
  ZWavReader reader;
  reader.ReadHeader(stream);
  const int32_t bits = reader.Bits();
  // ReadHeader accepts any depth from 8 up, so one such as 12 is turned away here, before the
  // allocation.
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 64)
    throw ZException(ZString("Invalid source bitrate."));
  bitDepth_ = bits;
  const auto frames = static_cast<int32_t>(reader.Frames());
  if (reader.Channels() != channelCount_ || frames != length_ ||
      std::abs(reader.SampleRate() - rate_) >= 1e-10) {
    Clear();
    rate_ = reader.SampleRate();
    Allocate(reader.Channels(), frames);
  }
  // If the data ends early this raises with the buffer still allocated and the pieces already
  // converted left in it.
  reader.ReadSamples(*this);
}
