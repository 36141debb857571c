// MPEG audio (MP3) streams into a sample buffer, through libmad's
// synchronous decoder over the whole stream held in memory. libmad is C: no
// exception may cross it, so the callbacks only record what happened and
// the reader raises after the decoder has returned.
//
// The stream is outside input: its size is checked before it is copied,
// and the sample cap holds while decoding, since a few kilobytes of frames
// may describe hours.
//
// An encoder's Xing or Info frame (the first frame, holding no audio) is
// metadata and is not decoded into samples. Where its LAME extension states
// the encoder's delay and padding, they are dropped, with libmad's own
// decoder delay, so that the samples line up with the encoded source and
// have its length; a file without the tag keeps all libmad delivers.
#include <mad.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "audiofile/ZAudioFileLimits.h"
#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "system/ZBlockStream.h"
#include "system/ZStream.h"

namespace {

// libmad's sample is a fixed-point number with 28 fractional bits.
constexpr float kMp3SampleScale = 1.0f / static_cast<float>(1 << MAD_F_FRACBITS);
// The decoder takes the input size as an int32; 2 GiB or more is refused.
constexpr int64_t kMp3MaxSourceBytes = std::numeric_limits<int32_t>::max();
constexpr int32_t kMp3MaxChannels = 2;
// libmad's synthesis delays the output by 529 samples (the polyphase
// filter bank's 512 taps and the hybrid filter's overlap, less one).
constexpr int64_t kMadDecoderDelay = 529;

// What the encoder's information frame said.
struct Mp3EncoderTag {
  bool found = false;      // a Xing or Info frame led the stream
  bool gapless = false;    // it carried the LAME extension's delay and padding
  int64_t delay = 0;       // samples the encoder put before the source
  int64_t padding = 0;     // samples it put after the source
};

// What one decode gathers before the buffer is touched.
struct Mp3DecodeState {
  const unsigned char* input = nullptr;
  int64_t inputSize = 0;  // bytes still to hand over: 0 after the first hand-over
  int32_t rate = 0;       // of the last decoded frame
  int32_t channels = 0;   // the most channels of any decoded frame
  int64_t length = 0;     // frames decoded, the same in every channel array
  std::vector<float> samples[kMp3MaxChannels];
  bool tooLong = false;
  bool outOfMemory = false;
  bool firstFrame = true;
  Mp3EncoderTag tag;
};

uint32_t Mp3Word(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The information frame of a layer III frame starting at `frame` with
// `available` bytes: "Xing" (variable bit rate) or "Info" (constant) after
// the side information, then the fields its flags name, then an encoder's
// LAME extension, whose bytes 21 to 23 hold the delay and the padding in
// twelve bits each.
Mp3EncoderTag ReadMp3EncoderTag(const mad_header& header, const unsigned char* frame, size_t available) {
  Mp3EncoderTag tag;
  if (header.layer != MAD_LAYER_III) return tag;
  const bool mono = header.mode == MAD_MODE_SINGLE_CHANNEL;
  const bool mpeg1 = (header.flags & MAD_FLAG_LSF_EXT) == 0;
  size_t at = 4 + ((header.flags & MAD_FLAG_PROTECTION) ? 2 : 0) + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
  if (available < at + 8) return tag;
  const unsigned char* p = frame + at;
  const bool xing = p[0] == 'X' && p[1] == 'i' && p[2] == 'n' && p[3] == 'g';
  const bool info = p[0] == 'I' && p[1] == 'n' && p[2] == 'f' && p[3] == 'o';
  if (!xing && !info) return tag;
  tag.found = true;
  const uint32_t flags = Mp3Word(p + 4);
  at += 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
  if (available < at + 24) return tag;
  p = frame + at;
  const bool lame = (p[0] == 'L' && p[1] == 'A' && p[2] == 'M' && p[3] == 'E') ||
                    (p[0] == 'L' && p[1] == 'a' && p[2] == 'v' && (p[3] == 'c' || p[3] == 'f'));
  if (!lame) return tag;
  tag.gapless = true;
  tag.delay = int64_t{p[21]} << 4 | p[22] >> 4;
  tag.padding = int64_t{p[22] & 0x0Fu} << 8 | p[23];
  return tag;
}

// Only the first frame may be an information frame; it is left out of the
// synthesis and so of the samples.
mad_flow Mp3Filter(void* client, const mad_stream* stream, mad_frame* frame) {
  auto& state = *static_cast<Mp3DecodeState*>(client);
  if (!state.firstFrame) return MAD_FLOW_CONTINUE;
  state.firstFrame = false;
  state.tag = ReadMp3EncoderTag(frame->header, stream->this_frame,
                                static_cast<size_t>(stream->bufend - stream->this_frame));
  return state.tag.found ? MAD_FLOW_IGNORE : MAD_FLOW_CONTINUE;
}

mad_flow Mp3Input(void* client, mad_stream* stream) {
  auto& state = *static_cast<Mp3DecodeState*>(client);
  if (state.inputSize <= 0) return MAD_FLOW_STOP;
  mad_stream_buffer(stream, state.input, static_cast<unsigned long>(state.inputSize));
  state.inputSize = 0;
  return MAD_FLOW_CONTINUE;
}

// One frame appended to every channel array. A stream may change between
// mono and stereo frames: whatever a frame does not write is zero, and a
// channel that first appears late is zero before it.
mad_flow Mp3Output(void* client, const mad_header*, mad_pcm* pcm) {
  auto& state = *static_cast<Mp3DecodeState*>(client);
  state.rate = static_cast<int32_t>(std::min<unsigned int>(pcm->samplerate, std::numeric_limits<int32_t>::max()));
  const int32_t frameChannels = std::min<int32_t>(pcm->channels, kMp3MaxChannels);
  if (frameChannels < 1 || pcm->length == 0) return MAD_FLOW_CONTINUE;
  const int32_t channels = std::max(state.channels, frameChannels);
  const int64_t length = state.length + pcm->length;
  if (length > std::numeric_limits<int32_t>::max() || length * channels > ZAudioFileLimits::MaxSamples()) {
    state.tooLong = true;
    return MAD_FLOW_STOP;
  }
  try {
    // resize grows by doubling and zero-fills what it adds.
    for (int32_t c = 0; c < channels; ++c) state.samples[c].resize(static_cast<size_t>(length));
  } catch (const std::bad_alloc&) {
    state.outOfMemory = true;
    return MAD_FLOW_STOP;
  }
  for (int32_t c = 0; c < frameChannels; ++c) {
    const mad_fixed_t* in = pcm->samples[c];
    float* out = state.samples[c].data() + state.length;
    for (uint32_t i = 0; i < pcm->length; ++i)
      out[i] = std::clamp(static_cast<float>(in[i]) * kMp3SampleScale, -1.0f, 1.0f);
  }
  state.channels = channels;
  state.length = length;
  return MAD_FLOW_CONTINUE;
}

// Damaged frames and junk between frames (tags included) are passed over.
mad_flow Mp3Error(void*, mad_stream*, mad_frame*) { return MAD_FLOW_CONTINUE; }

}  // namespace

void ZSampleBuffer::ReadMP3(ZStream& source) {
  Clear();
  if (source.GetSize() - source.GetPosition() > kMp3MaxSourceBytes) ZAudioFileLimits::RaiseTooLong();
  ZBlockStream input;
  // A stream that delivers more than its size said stops at the same bound.
  const int64_t copied = source.CopyTo(input, kMp3MaxSourceBytes + 1);
  if (copied > kMp3MaxSourceBytes) ZAudioFileLimits::RaiseTooLong();

  Mp3DecodeState state;
  if (copied > 0) {
    // libmad decodes a frame only when MAD_BUFFER_GUARD bytes follow it;
    // zeros after the last frame let that frame through.
    input.WriteZeros(MAD_BUFFER_GUARD);
    state.input = input.Data();
    state.inputSize = input.GetSize();
    mad_decoder decoder;
    mad_decoder_init(&decoder, &state, Mp3Input, nullptr, Mp3Filter, Mp3Output, Mp3Error, nullptr);
    mad_decoder_run(&decoder, MAD_DECODER_MODE_SYNC);
    mad_decoder_finish(&decoder);
  }
  input.Clear();
  if (state.tooLong) ZAudioFileLimits::RaiseTooLong();
  if (state.outOfMemory) throw ZException(ZString("Out of memory."));

  // The encoder's delay and libmad's at the start; at the end the padding,
  // of which libmad's delay has already kept back its share.
  int64_t first = 0;
  int64_t count = state.length;
  if (state.tag.gapless) {
    first = std::min(count, state.tag.delay + kMadDecoderDelay);
    count -= first + std::min(count - first, std::max<int64_t>(0, state.tag.padding - kMadDecoderDelay));
  }
  const auto length = static_cast<int32_t>(count);
  SetFormat(state.channels, static_cast<double>(state.rate), length, false);
  for (int32_t c = 0; c < state.channels; ++c) std::copy_n(state.samples[c].data() + first, length, data_[c]);
}
