// FLAC streams made and read by libFLAC directly, apart from the sample
// buffer's codec: what the tests hand to ReadFLAC and check WriteFLAC's
// output against. Header only; the programs that include it link libFLAC
// through audiofile.
#pragma once

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

namespace testsupport {

struct FlacStreamFormat {
  uint32_t channels = 1;
  uint32_t bits = 16;
  uint32_t rate = 48000;
  uint64_t frames = 0;
  uint32_t blockSize = 4096;   // 0: libFLAC's choice for the level
  uint32_t level = 5;
};

// A whole FLAC stream of the format; sample(c, i) gives the integer of
// channel c at frame i, and without a function every sample is 0 (silence
// of any length, fed in pieces of 65536 frames).
inline std::vector<uint8_t> EncodeFlac(const FlacStreamFormat& f,
                                       const std::function<int32_t(uint32_t, uint64_t)>& sample = nullptr) {
  std::vector<uint8_t> out;
  FLAC__StreamEncoder* e = FLAC__stream_encoder_new();
  FLAC__stream_encoder_set_channels(e, f.channels);
  FLAC__stream_encoder_set_bits_per_sample(e, f.bits);
  FLAC__stream_encoder_set_sample_rate(e, f.rate);
  FLAC__stream_encoder_set_compression_level(e, f.level);
  // Depths and rates outside the streamable subset too.
  FLAC__stream_encoder_set_streamable_subset(e, false);
  if (f.blockSize != 0) FLAC__stream_encoder_set_blocksize(e, f.blockSize);
  FLAC__stream_encoder_set_total_samples_estimate(e, f.frames);
  auto write = [](const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes, uint32_t, uint32_t,
                  void* client) {
    auto& o = *static_cast<std::vector<uint8_t>*>(client);
    o.insert(o.end(), buffer, buffer + bytes);
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
  };
  if (FLAC__stream_encoder_init_stream(e, write, nullptr, nullptr, nullptr, &out) !=
      FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
    FLAC__stream_encoder_delete(e);
    throw std::runtime_error("test FLAC encoder did not start");
  }
  constexpr uint64_t kPiece = 65536;
  std::vector<FLAC__int32> block;
  for (uint64_t start = 0; start < f.frames; start += kPiece) {
    const uint64_t n = std::min(kPiece, f.frames - start);
    block.resize(n * f.channels);
    for (uint64_t i = 0; sample && i < n; ++i)
      for (uint32_t c = 0; c < f.channels; ++c) block[i * f.channels + c] = sample(c, start + i);
    FLAC__stream_encoder_process_interleaved(e, block.data(), static_cast<uint32_t>(n));
  }
  FLAC__stream_encoder_finish(e);
  FLAC__stream_encoder_delete(e);
  return out;
}

// The stream's frames alone: "fLaC" and every metadata block cut off, so
// that no STREAMINFO precedes the first frame.
inline std::vector<uint8_t> BareFlacFrames(const std::vector<uint8_t>& stream) {
  size_t at = 4;
  bool last = false;
  while (!last && at + 4 <= stream.size()) {
    last = (stream[at] & 0x80) != 0;
    const size_t length = (size_t{stream[at + 1]} << 16) | (size_t{stream[at + 2]} << 8) | stream[at + 3];
    at += 4 + length;
  }
  return std::vector<uint8_t>(stream.begin() + static_cast<std::ptrdiff_t>(at), stream.end());
}

// What libFLAC's own decoder finds in a stream.
struct DecodedFlac {
  bool ok = false;
  uint32_t channels = 0;
  uint32_t bits = 0;
  uint32_t rate = 0;
  uint64_t totalSamples = 0;
  std::vector<std::vector<int32_t>> samples;  // per channel
  std::vector<uint32_t> blockSizes;           // per frame
};

inline DecodedFlac DecodeFlac(const std::vector<uint8_t>& bytes) {
  struct Client {
    const std::vector<uint8_t>* in;
    size_t at = 0;
    bool error = false;
    DecodedFlac result;
  } client{&bytes, 0, false, {}};
  auto read = [](const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* n, void* data) {
    auto& c = *static_cast<Client*>(data);
    const size_t left = c.in->size() - c.at;
    *n = std::min(*n, left);
    std::memcpy(buffer, c.in->data() + c.at, *n);
    c.at += *n;
    return *n == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
  };
  auto write = [](const FLAC__StreamDecoder*, const FLAC__Frame* frame, const FLAC__int32* const buffer[],
                  void* data) {
    auto& r = static_cast<Client*>(data)->result;
    r.samples.resize(frame->header.channels);
    r.blockSizes.push_back(frame->header.blocksize);
    for (uint32_t c = 0; c < frame->header.channels; ++c)
      r.samples[c].insert(r.samples[c].end(), buffer[c], buffer[c] + frame->header.blocksize);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  };
  auto metadata = [](const FLAC__StreamDecoder*, const FLAC__StreamMetadata* m, void* data) {
    if (m->type != FLAC__METADATA_TYPE_STREAMINFO) return;
    auto& r = static_cast<Client*>(data)->result;
    r.channels = m->data.stream_info.channels;
    r.bits = m->data.stream_info.bits_per_sample;
    r.rate = m->data.stream_info.sample_rate;
    r.totalSamples = m->data.stream_info.total_samples;
  };
  auto error = [](const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) {
    static_cast<Client*>(data)->error = true;
  };
  FLAC__StreamDecoder* d = FLAC__stream_decoder_new();
  FLAC__stream_decoder_set_md5_checking(d, true);
  FLAC__stream_decoder_init_stream(d, read, nullptr, nullptr, nullptr, nullptr, write, metadata, error, &client);
  client.result.ok = FLAC__stream_decoder_process_until_end_of_stream(d) != 0;
  // The MD5 signature is compared when the decode finishes.
  client.result.ok = FLAC__stream_decoder_finish(d) != 0 && client.result.ok && !client.error;
  FLAC__stream_decoder_delete(d);
  return client.result;
}

}  // namespace testsupport
