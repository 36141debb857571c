// Audio files read by libsndfile, the reference the tests and benchmarks
// hold the sample buffer's readers against. Header only; the programs that
// include it link sndfile (libsndfile1-dev).
#pragma once

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct SndfileAudio {
  std::string error;  // empty when read
  int32_t channels = 0;
  int32_t rate = 0;
  std::vector<std::vector<float>> samples;  // per channel
};

// The whole file as float channels (libsndfile's normalised scale).
inline SndfileAudio ReadWithSndfile(const std::string& path) {
  SndfileAudio out;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    out.error = std::string("libsndfile cannot read ") + path + ": " + sf_strerror(nullptr);
    return out;
  }
  out.channels = info.channels;
  out.rate = info.samplerate;
  out.samples.resize(static_cast<size_t>(info.channels));
  std::vector<float> block(4096 * static_cast<size_t>(info.channels));
  for (;;) {
    const sf_count_t got = sf_readf_float(file, block.data(), 4096);
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i)
      for (int32_t c = 0; c < info.channels; ++c)
        out.samples[static_cast<size_t>(c)].push_back(block[static_cast<size_t>(i * info.channels + c)]);
  }
  sf_close(file);
  return out;
}

// Writes interleaved-by-channel float samples as a file of the given
// libsndfile format (SF_FORMAT_RF64 | SF_FORMAT_PCM_24, ...).
inline std::string WriteWithSndfile(const std::string& path, int32_t format, int32_t rate,
                                    const std::vector<std::vector<float>>& channels) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = static_cast<int>(channels.size());
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return std::string("libsndfile cannot write ") + path + ": " + sf_strerror(nullptr);
  const size_t frames = channels.empty() ? 0 : channels[0].size();
  std::vector<float> interleaved(frames * channels.size());
  for (size_t i = 0; i < frames; ++i)
    for (size_t c = 0; c < channels.size(); ++c) interleaved[i * channels.size() + c] = channels[c][i];
  const sf_count_t written = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
  sf_close(file);
  return written == static_cast<sf_count_t>(frames) ? "" : "libsndfile wrote too few frames to " + path;
}

}  // namespace testsupport
