// Audio files read by libsndfile, the reference the tests and benchmarks
// hold the sample buffer's readers against. Header only; the programs that
// include it link sndfile (libsndfile1-dev).
#pragma once

#include <sndfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

// Decodes a whole file held in memory with libsndfile's virtual I/O into
// interleaved floats (out is resized to the file's frames × channels), as
// a program reading through libsndfile would. Returns the frames read, or
// -1 when libsndfile refused the bytes.
inline int64_t DecodeWithSndfile(const std::vector<uint8_t>& bytes, std::vector<float>& out) {
  struct Memory {
    const std::vector<uint8_t>* bytes;
    sf_count_t position;
  } memory{&bytes, 0};
  SF_VIRTUAL_IO io{};
  io.get_filelen = [](void* m) { return static_cast<sf_count_t>(static_cast<Memory*>(m)->bytes->size()); };
  io.seek = [](sf_count_t offset, int whence, void* m) {
    auto& mem = *static_cast<Memory*>(m);
    const auto size = static_cast<sf_count_t>(mem.bytes->size());
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? mem.position : size;
    mem.position = std::clamp<sf_count_t>(base + offset, 0, size);
    return mem.position;
  };
  io.read = [](void* to, sf_count_t count, void* m) {
    auto& mem = *static_cast<Memory*>(m);
    const sf_count_t n = std::min<sf_count_t>(count, static_cast<sf_count_t>(mem.bytes->size()) - mem.position);
    std::memcpy(to, mem.bytes->data() + mem.position, static_cast<size_t>(n));
    mem.position += n;
    return n;
  };
  io.write = [](const void*, sf_count_t, void*) { return sf_count_t{0}; };
  io.tell = [](void* m) { return static_cast<Memory*>(m)->position; };
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (file == nullptr) return -1;
  out.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  const sf_count_t got = sf_readf_float(file, out.data(), info.frames);
  sf_close(file);
  return got;
}

}  // namespace testsupport
