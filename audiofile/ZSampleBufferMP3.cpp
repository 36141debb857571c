// MPEG audio (MP3) streams into a sample buffer, through libmad's
// synchronous decoder over the whole stream held in memory. libmad is C: no
// exception may cross it, so the callbacks only record what happened and
// the reader raises after the decoder has returned.
//
// The stream is outside input: its size is checked before it is copied,
// and the sample cap holds while decoding, since a few kilobytes of frames
// may describe hours.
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
};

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
    mad_decoder_init(&decoder, &state, Mp3Input, nullptr, nullptr, Mp3Output, Mp3Error, nullptr);
    mad_decoder_run(&decoder, MAD_DECODER_MODE_SYNC);
    mad_decoder_finish(&decoder);
  }
  input.Clear();
  if (state.tooLong) ZAudioFileLimits::RaiseTooLong();
  if (state.outOfMemory) throw ZException(ZString("Out of memory."));

  const auto length = static_cast<int32_t>(state.length);
  SetFormat(state.channels, static_cast<double>(state.rate), length, false);
  for (int32_t c = 0; c < state.channels; ++c) std::copy_n(state.samples[c].data(), length, data_[c]);
}
