// Audio files read from memory on a loading thread: 60 s of 44.1 kHz
// stereo as a 24-bit WAV, a 16-bit FLAC and a 192 kbit/s MP3, each read by
// the sample buffer beside libsndfile's sf_readf_float over the same bytes
// in the same run. Targets, read from one run: ReadWAV at 24 bits within
// 1.5x of libsndfile, ReadFLAC (MD5 checked) within 2x, ReadMP3 within 3x.
// The MP3 file is made by lame; without it the MP3 pair is skipped.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audiofile/ZSampleBuffer.h"
#include "bench/ZBenchSupport.h"
#include "system/ZBlockStream.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZAudioTools.h"
#include "tests/support/ZFlacStreams.h"
#include "tests/support/ZSndfileDecode.h"
#include "tests/support/ZWaveFiles.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kFrames = 60 * kRate;

// Music-like material: two tones and quieter noise per channel, in 16-bit
// integers (the FLAC and MP3 input) and 24-bit ones (the WAV).
int32_t SampleAt(int32_t c, int32_t i, const std::vector<float>& noise) {
  const double t = static_cast<double>(i) / kRate;
  const double tone = 0.4 * std::sin(2.0 * M_PI * (220.0 + 110.0 * c) * t) + 0.2 * std::sin(2.0 * M_PI * 1830.0 * t);
  return static_cast<int32_t>(std::lround((tone + 0.1 * noise[static_cast<size_t>(2 * i + c)]) * 8388607.0));
}

struct AudioFiles {
  std::vector<uint8_t> wav24;
  std::vector<uint8_t> flac16;
  std::vector<uint8_t> mp3;
  std::string mp3Error;
};

const AudioFiles& Files() {
  static const AudioFiles files = [] {
    AudioFiles f;
    const std::vector<float> noise = zbench::Noise(2 * kFrames);
    std::vector<uint8_t> pcm24;
    std::vector<uint8_t> pcm16;
    for (int32_t i = 0; i < kFrames; ++i)
      for (int32_t c = 0; c < 2; ++c) {
        const auto v = static_cast<uint32_t>(SampleAt(c, i, noise));
        pcm24.insert(pcm24.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16)});
        pcm16.insert(pcm16.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16)});
      }
    f.wav24 = testsupport::WaveBytes().Header().Format(1, 2, kRate, 24).Data(pcm24).Close().bytes;
    testsupport::FlacStreamFormat format;
    format.channels = 2;
    format.bits = 16;
    format.rate = kRate;
    format.frames = kFrames;
    f.flac16 = testsupport::EncodeFlac(format, [&](uint32_t c, uint64_t i) {
      return SampleAt(static_cast<int32_t>(c), static_cast<int32_t>(i), noise) >> 8;
    });
    testsupport::TempFolder folder;
    const std::string wav16 = folder.Path("in.wav");
    const std::vector<uint8_t> wav16Bytes = testsupport::WaveBytes().Header().Format(1, 2, kRate, 16).Data(pcm16).Close().bytes;
    std::ofstream(wav16, std::ios::binary)
        .write(reinterpret_cast<const char*>(wav16Bytes.data()), static_cast<std::streamsize>(wav16Bytes.size()));
    f.mp3Error = testsupport::RunAudioTool({"lame", "--quiet", "-b", "192", wav16, folder.Path("out.mp3")}, "lame");
    if (f.mp3Error.empty()) {
      std::ifstream in(folder.Path("out.mp3"), std::ios::binary);
      f.mp3.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return f;
  }();
  return files;
}

void ReportFrames(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFrames);
}

template <typename Read>
void ReadWithBuffer(benchmark::State& state, const std::vector<uint8_t>& bytes, Read read) {
  ZSampleBuffer buffer;
  for (auto _ : state) {
    ZBlockStream in;
    in.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
    read(buffer, in);
    benchmark::DoNotOptimize(buffer.Channel(0));
  }
  if (buffer.Length() < kFrames) state.SkipWithError("the file decoded short");
  ReportFrames(state);
}

void ReadWithSndfile(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  std::vector<float> interleaved;
  int64_t frames = 0;
  for (auto _ : state) {
    frames = testsupport::DecodeWithSndfile(bytes, interleaved);
    benchmark::DoNotOptimize(interleaved.data());
  }
  if (frames < kFrames) state.SkipWithError("libsndfile decoded short");
  ReportFrames(state);
}

void BM_ReadWAV24(benchmark::State& state) {
  ReadWithBuffer(state, Files().wav24, [](ZSampleBuffer& b, ZBlockStream& in) { b.ReadWAV(in); });
}
void BM_SndfileWAV24(benchmark::State& state) { ReadWithSndfile(state, Files().wav24); }

void BM_ReadFLAC(benchmark::State& state) {
  ReadWithBuffer(state, Files().flac16, [](ZSampleBuffer& b, ZBlockStream& in) { b.ReadFLAC(in, 2147483647); });
}
void BM_SndfileFLAC(benchmark::State& state) { ReadWithSndfile(state, Files().flac16); }

void BM_ReadMP3(benchmark::State& state) {
  if (!Files().mp3Error.empty()) return state.SkipWithError(Files().mp3Error.c_str());
  ReadWithBuffer(state, Files().mp3, [](ZSampleBuffer& b, ZBlockStream& in) { b.ReadMP3(in); });
}
void BM_SndfileMP3(benchmark::State& state) {
  if (!Files().mp3Error.empty()) return state.SkipWithError(Files().mp3Error.c_str());
  ReadWithSndfile(state, Files().mp3);
}

}  // namespace

BENCHMARK(BM_ReadWAV24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SndfileWAV24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFLAC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SndfileFLAC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMP3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SndfileMP3)->Unit(benchmark::kMillisecond);
