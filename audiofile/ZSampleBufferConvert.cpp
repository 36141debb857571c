// Raw interleaved file samples into the buffer's float channels.
//
// Integer samples are little-endian two's complement, 8-bit ones unsigned;
// each depth has its own constant in its own precision, so that a file
// reads the same in every build:
//   8 bits   (u - 127) * float(1/127)
//   16 bits  s * float(1/32767)
//   24 bits  s * float(1/8388607)
//   32 bits  double(s) * (1/2147483647), rounded to float (float: copied)
//   64 bits  double(s) * 2^-63, rounded to float (float: the double rounded,
//            then clamped to [-100, 100])
// The 16- and 32-bit mono and stereo layouts without skipped channels take
// loops of fixed stride that the compiler vectorises; they compute the same
// expressions in the same precision, so they give the scalar bits. Samples
// are loaded with memcpy: file bytes have no alignment.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"

namespace {

constexpr float kPcmScale8 = 1.0f / 127.0f;
constexpr float kPcmScale16 = 1.0f / 32767.0f;
constexpr float kPcmScale24 = 1.0f / 8388607.0f;
constexpr double kPcmScale32 = 1.0 / 2147483647.0;
constexpr double kPcmScale64 = 1.0 / 9223372036854775808.0;  // 2^-63
constexpr float kFloat64Limit = 100.0f;

template <typename T>
T LoadRawSample(const uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof(T));
  return value;
}

int32_t LoadRaw24(const uint8_t* p) {
  // The third byte carries the sign: shift it to the top, then back.
  const uint32_t bits = uint32_t{p[0]} << 8 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 24;
  return static_cast<int32_t>(bits) >> 8;
}

float ConvertOne(const uint8_t* p, int32_t bits, bool isFloat) {
  switch (bits) {
    case 8: return static_cast<float>(int32_t{p[0]} - 127) * kPcmScale8;
    case 16: return static_cast<float>(LoadRawSample<int16_t>(p)) * kPcmScale16;
    case 24: return static_cast<float>(LoadRaw24(p)) * kPcmScale24;
    case 32:
      return isFloat ? LoadRawSample<float>(p) : static_cast<float>(static_cast<double>(LoadRawSample<int32_t>(p)) * kPcmScale32);
    default:
      if (isFloat) return std::clamp(static_cast<float>(LoadRawSample<double>(p)), -kFloat64Limit, kFloat64Limit);
      return static_cast<float>(static_cast<double>(LoadRawSample<int64_t>(p)) * kPcmScale64);
  }
}

// The vectorised layouts: channels 1 or 2 of 16- or 32-bit samples, no skip.
template <typename T, typename Convert>
void ConvertPacked(float* const* out, int32_t channels, const uint8_t* data, int32_t frames, Convert convert) {
  if (channels == 1) {
    float* left = out[0];
    for (int32_t f = 0; f < frames; ++f) left[f] = convert(LoadRawSample<T>(data + f * sizeof(T)));
    return;
  }
  float* left = out[0];
  float* right = out[1];
  for (int32_t f = 0; f < frames; ++f) {
    left[f] = convert(LoadRawSample<T>(data + (2 * f) * sizeof(T)));
    right[f] = convert(LoadRawSample<T>(data + (2 * f + 1) * sizeof(T)));
  }
}

// 24-bit mono and stereo: the general formula without its per-sample
// switch (most 24-bit files are one of these).
void ConvertPacked24(float* const* out, int32_t channels, const uint8_t* data, int32_t frames) {
  float* left = out[0];
  if (channels == 1) {
    for (int32_t f = 0; f < frames; ++f) left[f] = static_cast<float>(LoadRaw24(data + 3 * f)) * kPcmScale24;
    return;
  }
  float* right = out[1];
  for (int32_t f = 0; f < frames; ++f) {
    left[f] = static_cast<float>(LoadRaw24(data + 6 * f)) * kPcmScale24;
    right[f] = static_cast<float>(LoadRaw24(data + 6 * f + 3)) * kPcmScale24;
  }
}

bool ConvertFast(float* const* out, const uint8_t* data, int32_t frames, int32_t bits, int32_t channels, bool isFloat,
                 int32_t skip) {
  if (skip != 0 || channels > 2) return false;
  if (bits == 24) {
    ConvertPacked24(out, channels, data, frames);
    return true;
  }
  if (bits == 16) {
    ConvertPacked<int16_t>(out, channels, data, frames, [](int16_t s) { return static_cast<float>(s) * kPcmScale16; });
    return true;
  }
  if (bits != 32) return false;
  if (isFloat)
    ConvertPacked<float>(out, channels, data, frames, [](float s) { return s; });
  else
    ConvertPacked<int32_t>(out, channels, data, frames,
                           [](int32_t s) { return static_cast<float>(static_cast<double>(s) * kPcmScale32); });
  return true;
}

}  // namespace

void ZSampleBuffer::ConvertInterleaved(const void* data, int32_t byteCount, int32_t bits, int32_t channels,
                                       bool isFloat, int32_t skip, int32_t offset) {
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 64)
    throw ZException(ZString("Invalid source bitrate."));
  if (channels < 1 || skip < 0 || byteCount < 0) throw ZException(ZString("Invalid channel count."));
  const int64_t frameBytes = (int64_t{channels} + skip) * (bits / 8);
  int32_t frames = static_cast<int32_t>(byteCount / frameBytes);
  if (offset < 1) {
    offset = 0;
    Allocate(channels, frames);
  } else {
    // A later piece of a file goes behind what is there: never past the
    // buffer's end, never into channels it does not have.
    if (channels > channelCount_) throw ZException(ZString("Invalid channel count."));
    frames = std::clamp(length_ - offset, 0, frames);
  }
  ConvertFrames(static_cast<const uint8_t*>(data), frames, bits, channels, isFloat, skip, offset);
}

void ZSampleBuffer::ConvertFrames(const uint8_t* data, int32_t frames, int32_t bits, int32_t channels, bool isFloat,
                                  int32_t skip, int32_t offset) {
  const int32_t sampleBytes = bits / 8;
  const int64_t frameBytes = (int64_t{channels} + skip) * sampleBytes;
  if (channels <= 2) {
    float* out[2] = {data_[0] + offset, channels == 2 ? data_[1] + offset : nullptr};
    if (ConvertFast(out, data, frames, bits, channels, isFloat, skip)) return;
  }
  for (int32_t f = 0; f < frames; ++f) {
    const uint8_t* frame = data + f * frameBytes;
    for (int32_t c = 0; c < channels; ++c) data_[c][offset + f] = ConvertOne(frame + c * sampleBytes, bits, isFloat);
  }
}
