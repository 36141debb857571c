// ZAF, the framework's own uncompressed format: a 60-byte header, then
// planar int32 samples with a float scale. The header's channels × length
// is outside input: checked against the bytes left in the stream and the
// sample cap before the buffer is allocated.
#include <algorithm>
#include <cstring>

#include "audiofile/ZAudioFileLimits.h"
#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "system/ZStream.h"

namespace {

constexpr int32_t kZafErrorCode = 256;
constexpr int64_t kZafHeaderBytes = 60;
constexpr int32_t kZafPieceSamples = 16384;

[[noreturn]] void RaiseZaf(const char* detail) {
  ZString text("Invalid file contents. ");
  text.Append(ZString(detail));
  throw ZException(text, kZafErrorCode);
}

int32_t ZafLe32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}

}  // namespace

void ZSampleBuffer::ReadZAF(ZStream& stream) {
  Clear();
  uint8_t h[kZafHeaderBytes];
  if (stream.Read(h, kZafHeaderBytes) < kZafHeaderBytes) RaiseZaf("No ZAF header found.");
  const int32_t rate = ZafLe32(h + 36);
  const int32_t channels = ZafLe32(h + 40);
  const int32_t length = ZafLe32(h + 44);
  float scale;
  std::memcpy(&scale, h + 48, sizeof scale);
  if (std::memcmp(h, "ZAF1", 4) != 0 || channels <= 0 || length <= 0 || rate <= 0) RaiseZaf("Invalid ZAF header.");
  ZAudioFileLimits::CheckLength(channels, length);
  // A truncated file is read as far as it goes (the samples that arrived
  // stay) when it holds at least half of its declared samples; anything
  // shorter is refused before allocation, so the buffer never exceeds twice
  // the bytes the file has.
  if (int64_t{channels} * length * 4 > 2 * (stream.GetSize() - stream.GetPosition()))
    RaiseZaf("Could not load samples.");
  rate_ = rate;
  bitDepth_ = 32;
  Allocate(channels, length);
  // The scale in double, as the format defines it: scale × (1 / 2147483647).
  const double factor = static_cast<double>(scale) * (1.0 / 2147483647.0);
  int32_t piece[kZafPieceSamples];
  for (int32_t c = 0; c < channels; ++c) {
    float* out = data_[c];
    for (int32_t done = 0; done < length;) {
      const int32_t count = std::min(kZafPieceSamples, length - done);
      const int64_t got = stream.Read(piece, int64_t{count} * 4);
      // Whole samples that arrived are kept before the failure is raised.
      const auto whole = static_cast<int32_t>(std::max<int64_t>(got, 0) / 4);
      const auto* bytes = reinterpret_cast<const uint8_t*>(piece);
      for (int32_t i = 0; i < whole; ++i) out[done + i] = static_cast<float>(ZafLe32(bytes + 4 * i) * factor);
      if (whole < count) RaiseZaf("Could not load samples.");
      done += count;
    }
  }
}
