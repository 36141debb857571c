// Throughput of the zlib stream and of MD5 against the plain calls on the
// same data: compress2 / uncompress for zlib, one ZMD5 update over the whole
// buffer for MD5. The ratio of each pair's bytes per second is the cost of
// going through a stream.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "system/ZHashStream.h"
#include "system/ZMD5.h"
#include "system/ZZlibStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Settings-like text, about a third of its size once deflated.
const Bytes& SampleData() {
  static const Bytes data = [] {
    static const char* const kWords[] = {"gain ", "filter ", "cutoff ", "resonance ", "0.25 ", "-12 dB ",
                                         "<preset name=\"", "\"/>\n", "envelope ", "attack "};
    Bytes out;
    uint32_t x = 1;
    while (out.size() < (1u << 20)) {
      x = x * 1664525u + 1013904223u;
      const char* w = kWords[(x >> 24) % 10];
      out.insert(out.end(), w, w + std::strlen(w));
      if ((x & 0xff) < 8) out.push_back(static_cast<uint8_t>(x >> 8));
    }
    out.resize(1u << 20);
    return out;
  }();
  return data;
}

const Bytes& SamplePacked() {
  static const Bytes packed = [] {
    const Bytes& data = SampleData();
    uLongf size = compressBound(data.size());
    Bytes out(size);
    compress2(out.data(), &size, data.data(), data.size(), 9);
    out.resize(size);
    return out;
  }();
  return packed;
}

// Keeps what is written in a buffer reserved once, and reads it back.
class BufferStream : public ZStream {
 public:
  explicit BufferStream(size_t capacity) { bytes.reserve(capacity); }
  void Write(const void* data, int64_t size) override {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
  }
  int64_t Read(void* buffer, int64_t size) override {
    const int64_t n = std::min(size, static_cast<int64_t>(bytes.size()) - position);
    if (n <= 0) return 0;
    std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(n));
    position += n;
    return n;
  }

  Bytes bytes;
  int64_t position = 0;
};

void ZlibStreamCompress(benchmark::State& state) {
  const Bytes& data = SampleData();
  const auto piece = static_cast<size_t>(state.range(0));
  BufferStream sink(compressBound(data.size()));
  for (auto _ : state) {
    sink.bytes.clear();
    ZZlibStream z;
    z.Open(&sink, true, 100);
    for (size_t at = 0; at < data.size(); at += piece)
      z.Write(data.data() + at, static_cast<int64_t>(std::min(piece, data.size() - at)));
    z.Finish();
    z.Close();
    benchmark::DoNotOptimize(sink.bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(ZlibStreamCompress)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void PlainCompress2(benchmark::State& state) {
  const Bytes& data = SampleData();
  Bytes out(compressBound(data.size()));
  for (auto _ : state) {
    uLongf size = out.size();
    compress2(out.data(), &size, data.data(), data.size(), 9);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(PlainCompress2)->Unit(benchmark::kMillisecond);

void ZlibStreamDecompress(benchmark::State& state) {
  const Bytes& data = SampleData();
  BufferStream source(0);
  source.bytes = SamplePacked();
  const auto piece = static_cast<int64_t>(state.range(0));
  Bytes out(data.size());
  for (auto _ : state) {
    source.position = 0;
    ZZlibStream z;
    z.Open(&source, false, 100);
    for (int64_t at = 0; at < static_cast<int64_t>(out.size()); at += piece)
      z.Read(out.data() + at, std::min(piece, static_cast<int64_t>(out.size()) - at));
    z.Close();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(ZlibStreamDecompress)->Arg(4096)->Arg(1 << 20);

void PlainUncompress(benchmark::State& state) {
  const Bytes& data = SampleData();
  const Bytes& packed = SamplePacked();
  Bytes out(data.size());
  for (auto _ : state) {
    uLongf size = out.size();
    uncompress(out.data(), &size, packed.data(), packed.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(PlainUncompress);

// MD5 of the whole buffer in one call of the core.
void MD5OneBuffer(benchmark::State& state) {
  const Bytes& data = SampleData();
  uint8_t digest[ZMD5::kDigestBytes];
  for (auto _ : state) {
    ZMD5 md5;
    md5.Update(data.data(), data.size());
    md5.Finish();
    md5.Digest(digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(MD5OneBuffer);

// The same through the stream, written in pieces of the argument's size
// (a parameter list is written a value at a time).
void MD5Stream(benchmark::State& state) {
  const Bytes& data = SampleData();
  const auto piece = static_cast<size_t>(state.range(0));
  uint8_t digest[ZMD5::kDigestBytes];
  for (auto _ : state) {
    ZMD5Stream md5;
    for (size_t at = 0; at < data.size(); at += piece)
      md5.Write(data.data() + at, static_cast<int64_t>(std::min(piece, data.size() - at)));
    md5.Finish();
    md5.GetDigest(digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(MD5Stream)->Arg(8)->Arg(4096)->Arg(1 << 20);

}  // namespace
