// Pictures of sample buffers on the GUI thread: a 60 s 44.1 kHz stereo
// waveform into 1000 x 200 beside a plain min/max pass over the same
// columns, and a 30 s 48 kHz sonogram of 1000 x 512 with the default jobs
// beside one job. Targets, read from one run: the waveform within 2x of the
// plain pass; the default jobs at least 3x faster than one on 6 cores.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audiofile/ZSampleBuffer.h"
#include "bench/ZBenchSupport.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZSonogramRenderer.h"
#include "graphics/ZWaveformRenderer.h"

namespace {

// Tones and noise: a waveform with detail in every column.
void FillMusic(ZSampleBuffer& b, int32_t channels, double rate, int32_t frames) {
  b.SetFormat(channels, rate, frames, false);
  const std::vector<float> noise = zbench::Noise(frames);
  for (int32_t c = 0; c < channels; ++c) {
    float* x = b.Channel(c);
    for (int32_t i = 0; i < frames; ++i)
      x[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * (220.0 + 110.0 * c) * i / rate)) +
             0.2f * noise[static_cast<size_t>(i)];
  }
}

const ZSampleBuffer& WaveformSource() {
  static ZSampleBuffer b;
  if (b.IsEmpty()) FillMusic(b, 2, 44100.0, 60 * 44100);
  return b;
}

const ZSampleBuffer& SonogramSource() {
  static ZSampleBuffer b;
  if (b.IsEmpty()) FillMusic(b, 1, 48000.0, 30 * 48000);
  return b;
}

void BM_RenderWaveform(benchmark::State& state) {
  const ZSampleBuffer& b = WaveformSource();
  ZBitmap bitmap(1000, 200);
  for (auto _ : state) {
    bitmap.Fill(ZColor(0));
    RenderWaveform(b, bitmap, false, 0, b.Length() - 1, -1.0, 1.0, 0xFF3080C0u, 0xC0C08030u, 0);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
}

// The least a waveform costs: each column's minimum and maximum by a plain
// loop, channel by channel, nothing drawn.
void BM_PlainColumnMinMax(benchmark::State& state) {
  const ZSampleBuffer& b = WaveformSource();
  std::vector<float> ranges(2 * 1000 * static_cast<size_t>(b.ChannelCount()));
  const int64_t n = b.Length();
  for (auto _ : state) {
    float* out = ranges.data();
    for (int32_t c = 0; c < b.ChannelCount(); ++c) {
      const float* x = b.Channel(c);
      int64_t start = 0;
      for (int32_t t = 0; t < 1000; ++t) {
        const int64_t end = (t + 1) * n / 1000;
        float lo = x[start];
        float hi = x[start];
        for (int64_t i = start + 1; i < end; ++i) lo = std::min(lo, x[i]), hi = std::max(hi, x[i]);
        *out++ = lo;
        *out++ = hi;
        start = end;
      }
    }
    benchmark::DoNotOptimize(ranges.data());
  }
}

void RenderSonogram(benchmark::State& state, int32_t jobs) {
  const ZSampleBuffer& b = SonogramSource();
  ZSonogramRenderer renderer(jobs);
  renderer.lastSample = b.Length() - 1;
  ZBitmap bitmap(1000, 512);
  renderer.Render(b, bitmap);  // the jobs and their transforms, once
  for (auto _ : state) {
    renderer.Render(b, bitmap);
    benchmark::DoNotOptimize(bitmap.Pixels());
  }
  state.counters["jobs"] = renderer.JobCount();
}

void BM_SonogramDefaultJobs(benchmark::State& state) { RenderSonogram(state, 0); }
void BM_SonogramOneJob(benchmark::State& state) { RenderSonogram(state, 1); }

}  // namespace

BENCHMARK(BM_RenderWaveform)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainColumnMinMax)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SonogramDefaultJobs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SonogramOneJob)->Unit(benchmark::kMillisecond)->UseRealTime();
