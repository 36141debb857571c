#include "tests/support/ZCompressedBomb.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr int64_t kBlockBytes = 65536;

class Deflater {
 public:
  Deflater() {
    if (deflateInit(&z_, 9) != Z_OK) throw std::runtime_error("deflateInit");
  }
  ~Deflater() { deflateEnd(&z_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Everything the input gives, up to a byte boundary (sync) or the end.
  std::string Take(const std::string& input, int flush) {
    std::string out;
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    z_.avail_in = static_cast<uInt>(input.size());
    unsigned char piece[16384];
    do {
      z_.next_out = piece;
      z_.avail_out = sizeof(piece);
      deflate(&z_, flush);
      out.append(reinterpret_cast<char*>(piece), sizeof(piece) - z_.avail_out);
    } while (z_.avail_out == 0);
    return out;
  }

 private:
  z_stream z_{};
};

uLong AdlerOf(uLong adler, const std::string& bytes) {
  return adler32(adler, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
}

}  // namespace

std::string CompressedRepeat(const std::string& prefix, const std::string& pattern, const std::string& suffix,
                             int64_t targetBytes, int64_t* inflatedBytes) {
  if (pattern.empty()) throw std::invalid_argument("empty pattern");
  const int64_t period = static_cast<int64_t>(pattern.size());
  const int64_t perBlock = std::max<int64_t>(2, (kBlockBytes + period - 1) / period);
  std::string chunk;
  for (int64_t i = 0; i < perBlock; ++i) chunk += pattern;

  Deflater deflater;
  std::string stream = deflater.Take(prefix + chunk, Z_SYNC_FLUSH);
  const std::string block = deflater.Take(chunk, Z_SYNC_FLUSH);
  std::string tail = deflater.Take(suffix, Z_FINISH);

  const int64_t copies = std::max<int64_t>(1, (targetBytes - static_cast<int64_t>(stream.size())) /
                                                  static_cast<int64_t>(block.size()));
  stream.reserve(stream.size() + static_cast<size_t>(copies) * block.size() + tail.size());
  for (int64_t i = 0; i < copies; ++i) stream += block;

  // The deflater's trailer counts two chunks; the stream holds 1 + copies.
  uLong adler = AdlerOf(AdlerOf(adler32(0, nullptr, 0), prefix), chunk);
  const uLong chunkAdler = AdlerOf(adler32(0, nullptr, 0), chunk);
  for (int64_t i = 0; i < copies; ++i) adler = adler32_combine(adler, chunkAdler, static_cast<z_off_t>(chunk.size()));
  adler = AdlerOf(adler, suffix);
  const size_t at = tail.size() - 4;
  for (int k = 0; k < 4; ++k) tail[at + static_cast<size_t>(k)] = static_cast<char>((adler >> (24 - 8 * k)) & 0xFF);
  stream += tail;

  if (inflatedBytes)
    *inflatedBytes = static_cast<int64_t>(prefix.size() + suffix.size()) + (1 + copies) * static_cast<int64_t>(chunk.size());
  return stream;
}

}  // namespace testsupport
