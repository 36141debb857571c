// FLAC streams into and out of a sample buffer, through libFLAC's stream
// decoder and encoder over a ZStream. libFLAC is C: no exception may cross
// it, so every callback turns a ZException (or any other) of the stream
// into a libFLAC status, and the next libFLAC call reports the failure.
#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "audiofile/ZAudioFileLimits.h"
#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "system/ZStream.h"

namespace {

constexpr int32_t kMaxFlacChannels = 8;
constexpr int32_t kEncoderBlockSamples = 4096;  // interleaved samples per encoder call
constexpr double kReadScale = 1.0 / 2147483647.0;
constexpr double kScale24 = 8388605.0;
constexpr float kScale16 = 32765.0f;

[[noreturn]] void RaiseFlac(const char* message, const char* detail = nullptr) {
  ZString text(message);
  if (detail != nullptr) text.Append(ZString(detail));
  throw ZException(text);
}

struct DecoderDeleter {
  void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};
struct EncoderDeleter {
  void operator()(FLAC__StreamEncoder* encoder) const { FLAC__stream_encoder_delete(encoder); }
};

// What one decode gathers before the buffer is touched.
struct FlacDecodeState {
  ZStream* source = nullptr;
  std::vector<std::vector<int32_t>> channels;  // one array per STREAMINFO channel
  uint64_t totalSamples = 0;
  int32_t rate = 0;
  int32_t channelCount = 0;
  int32_t bits = 0;
  uint32_t justification = 1;
  int32_t maximumLength = 0;
  bool reachedMaximum = false;  // the write callback stopped at the limit
  bool malformed = false;       // a frame that does not fit the stream's channels
  bool tooLong = false;         // the decoded samples would pass the sample cap
};

// Left justification to 32 bits: every depth from 8 to 31 bits reaches full
// scale (a 12- or 20-bit file is as loud as a 16- or 24-bit one); 32 bits
// and the depths libFLAC cannot give keep 1.
uint32_t JustificationFor(int32_t bits) { return bits >= 8 && bits <= 31 ? 1u << (32 - bits) : 1u; }

FLAC__StreamDecoderReadStatus DecoderRead(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                          void* client) {
  auto& state = *static_cast<FlacDecodeState*>(client);
  if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  try {
    const int64_t got = state.source->Read(buffer, static_cast<int64_t>(*bytes));
    *bytes = static_cast<size_t>(std::max<int64_t>(got, 0));
  } catch (...) {
    return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  }
  return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus DecoderSeek(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* client) {
  try {
    static_cast<FlacDecodeState*>(client)->source->Seek(static_cast<int64_t>(offset), kSeekStart);
  } catch (...) {
    return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
  }
  return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus DecoderTell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* client) {
  try {
    *offset = static_cast<FLAC__uint64>(static_cast<FlacDecodeState*>(client)->source->GetPosition());
  } catch (...) {
    return FLAC__STREAM_DECODER_TELL_STATUS_UNSUPPORTED;
  }
  return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus DecoderLength(const FLAC__StreamDecoder*, FLAC__uint64* length, void* client) {
  try {
    *length = static_cast<FLAC__uint64>(static_cast<FlacDecodeState*>(client)->source->GetSize());
  } catch (...) {
    return FLAC__STREAM_DECODER_LENGTH_STATUS_UNSUPPORTED;
  }
  return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool DecoderEof(const FLAC__StreamDecoder*, void* client) {
  try {
    return static_cast<FlacDecodeState*>(client)->source->IsEnd();
  } catch (...) {
    return true;
  }
}

FLAC__StreamDecoderWriteStatus DecoderWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                            const FLAC__int32* const buffer[], void* client) {
  auto& state = *static_cast<FlacDecodeState*>(client);
  // Bare frames without STREAMINFO, or a frame with other channels than
  // the stream declared, have nowhere to go.
  if (state.channels.empty() || frame->header.channels != state.channels.size()) {
    state.malformed = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  const uint32_t count = frame->header.blocksize;
  // A few hundred compressed bytes may describe hours: the sample cap holds
  // while decoding, before the arrays grow.
  const int64_t kept = std::min<int64_t>(static_cast<int64_t>(state.channels[0].size()) + count, state.maximumLength);
  if (kept * static_cast<int64_t>(state.channels.size()) > ZAudioFileLimits::MaxSamples()) {
    state.tooLong = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  try {
    for (size_t c = 0; c < state.channels.size(); ++c) {
      std::vector<int32_t>& out = state.channels[c];
      const size_t start = out.size();
      out.resize(start + count);
      // Unsigned: a crafted frame's samples may exceed its depth, and the
      // justification then wraps instead of overflowing.
      for (uint32_t i = 0; i < count; ++i)
        out[start + i] = static_cast<int32_t>(static_cast<uint32_t>(buffer[c][i]) * state.justification);
    }
  } catch (...) {
    state.malformed = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  if (state.channels[0].size() >= static_cast<size_t>(state.maximumLength)) {
    state.reachedMaximum = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void DecoderMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client) {
  if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
  auto& state = *static_cast<FlacDecodeState*>(client);
  const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
  if (info.total_samples != 0) state.totalSamples = info.total_samples;
  if (info.sample_rate != 0) state.rate = static_cast<int32_t>(info.sample_rate);
  if (info.channels != 0) state.channelCount = static_cast<int32_t>(info.channels);
  if (info.bits_per_sample != 0) state.bits = static_cast<int32_t>(info.bits_per_sample);
  state.channels.resize(static_cast<size_t>(std::clamp(state.channelCount, 0, kMaxFlacChannels)));
  state.justification = JustificationFor(state.bits);
}

void DecoderError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

FLAC__StreamEncoderWriteStatus EncoderWrite(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                            uint32_t, uint32_t, void* client) {
  if (bytes == 0) return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
  try {
    static_cast<ZStream*>(client)->Write(buffer, static_cast<int64_t>(bytes));
  } catch (...) {
    return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
  }
  return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

FLAC__StreamEncoderSeekStatus EncoderSeek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* client) {
  try {
    static_cast<ZStream*>(client)->Seek(static_cast<int64_t>(offset), kSeekStart);
  } catch (...) {
    return FLAC__STREAM_ENCODER_SEEK_STATUS_UNSUPPORTED;
  }
  return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

FLAC__StreamEncoderTellStatus EncoderTell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* client) {
  try {
    *offset = static_cast<FLAC__uint64>(static_cast<ZStream*>(client)->GetPosition());
  } catch (...) {
    return FLAC__STREAM_ENCODER_TELL_STATUS_UNSUPPORTED;
  }
  return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

void EncoderMetadata(const FLAC__StreamEncoder*, const FLAC__StreamMetadata*, void*) {}

// One sample as the encoder's integer: clamped into -1..1 (NaN as 0), then
// scaled and truncated toward zero.
int32_t EncodedSample(float sample, bool wide) {
  const float v = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
  return wide ? static_cast<int32_t>(static_cast<double>(v) * kScale24) : static_cast<int32_t>(v * kScale16);
}

}  // namespace

void ZSampleBuffer::ReadFLAC(ZStream& source, int32_t maximumLength) {
  std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
  if (!decoder) RaiseFlac("Error allocating FLAC decoder.");
  FLAC__stream_decoder_set_md5_checking(decoder.get(), true);
  FlacDecodeState state;
  state.source = &source;
  state.maximumLength = std::max(maximumLength, 1);
  if (FLAC__stream_decoder_init_stream(decoder.get(), DecoderRead, DecoderSeek, DecoderTell, DecoderLength,
                                       DecoderEof, DecoderWrite, DecoderMetadata, DecoderError,
                                       &state) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
    RaiseFlac("Error initializing FLAC decoder.");
  // libFLAC reports the stop at the maximum as a failed decode; the
  // samples before it are kept.
  const bool processed = FLAC__stream_decoder_process_until_end_of_stream(decoder.get()) != 0;
  decoder.reset();
  if (state.tooLong) ZAudioFileLimits::RaiseTooLong();
  const bool complete = (processed || state.reachedMaximum) && !state.malformed;
  if (!complete || state.bits < 8 || state.bits > 64 || state.rate < 11000 || state.rate > 9999999 ||
      state.channelCount < 1 || state.channelCount > kMaxFlacChannels)
    RaiseFlac("Could not load FLAC file.");

  const int32_t length =
      static_cast<int32_t>(std::min<size_t>(state.channels[0].size(), static_cast<size_t>(state.maximumLength)));
  SetFormat(state.channelCount, static_cast<double>(state.rate), length, false);
  SetBitDepth(state.bits);
  for (int32_t c = 0; c < state.channelCount; ++c) {
    const int32_t* in = state.channels[static_cast<size_t>(c)].data();
    float* out = Channel(c);
    for (int32_t i = 0; i < length; ++i) out[i] = static_cast<float>(static_cast<double>(in[i]) * kReadScale);
  }
}

void ZSampleBuffer::WriteFLAC(ZStream& target) const {
  // libFLAC refuses no channels at its init; saying so here, as it would,
  // keeps the block size below from dividing by zero.
  if (channelCount_ <= 0)
    RaiseFlac("Error initializing FLAC encoder.",
              FLAC__StreamEncoderInitStatusString[FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_NUMBER_OF_CHANNELS]);
  std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter> encoder(FLAC__stream_encoder_new());
  if (!encoder) RaiseFlac("Error allocating FLAC encoder.");
  const bool wide = bitDepth_ >= 24;
  FLAC__StreamEncoder* e = encoder.get();
  const bool configured = FLAC__stream_encoder_set_verify(e, true) &&
                          FLAC__stream_encoder_set_compression_level(e, 8) &&
                          FLAC__stream_encoder_set_channels(e, static_cast<uint32_t>(channelCount_)) &&
                          FLAC__stream_encoder_set_bits_per_sample(e, wide ? 24 : 16) &&
                          FLAC__stream_encoder_set_sample_rate(e, static_cast<uint32_t>(std::llround(std::max(rate_, 0.0)))) &&
                          FLAC__stream_encoder_set_total_samples_estimate(e, static_cast<FLAC__uint64>(length_));
  if (!configured) RaiseFlac("Error initializing FLAC encoder.");
  const FLAC__StreamEncoderInitStatus status =
      FLAC__stream_encoder_init_stream(e, EncoderWrite, EncoderSeek, EncoderTell, EncoderMetadata, &target);
  if (status != FLAC__STREAM_ENCODER_INIT_STATUS_OK)
    RaiseFlac("Error initializing FLAC encoder.", FLAC__StreamEncoderInitStatusString[status]);

  const int32_t framesPerBlock = kEncoderBlockSamples / channelCount_;
  std::vector<FLAC__int32> block(static_cast<size_t>(framesPerBlock) * static_cast<size_t>(channelCount_));
  for (int32_t start = 0; start < length_; start += framesPerBlock) {
    const int32_t frames = std::min(framesPerBlock, length_ - start);
    for (int32_t i = 0; i < frames; ++i)
      for (int32_t c = 0; c < channelCount_; ++c)
        block[static_cast<size_t>(i * channelCount_ + c)] = EncodedSample(data_[c][start + i], wide);
    if (!FLAC__stream_encoder_process_interleaved(e, block.data(), static_cast<uint32_t>(frames)))
      RaiseFlac("Error encoding FLAC stream.", FLAC__StreamEncoderStateString[FLAC__stream_encoder_get_state(e)]);
  }
  if (!FLAC__stream_encoder_finish(e))
    RaiseFlac("Error finishing FLAC stream.", FLAC__StreamEncoderStateString[FLAC__stream_encoder_get_state(e)]);
}
