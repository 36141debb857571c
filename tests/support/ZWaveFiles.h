// RIFF/WAVE (and RF64) files put together byte by byte, so that a test says
// exactly which chunks, sizes and format fields a reader meets. Header only.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

class WaveBytes {
 public:
  std::vector<uint8_t> bytes;

  WaveBytes& Id(const char* id) {
    bytes.insert(bytes.end(), id, id + 4);
    return *this;
  }
  WaveBytes& U16(uint32_t v) { return Le(v, 2); }
  WaveBytes& U32(uint64_t v) { return Le(v, 4); }
  WaveBytes& U64(uint64_t v) { return Le(v, 8); }
  WaveBytes& Raw(const std::vector<uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  WaveBytes& Zeros(size_t n) {
    bytes.insert(bytes.end(), n, 0);
    return *this;
  }

  // "RIFF", a size (not read by the readers, still right) and "WAVE".
  WaveBytes& Header(const char* riff = "RIFF") { return Id(riff).U32(0).Id("WAVE"); }
  // A 16-byte fmt chunk.
  WaveBytes& Format(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t bits) {
    const uint32_t align = channels * (bits / 8);
    return Id("fmt ").U32(16).U16(tag).U16(channels).U32(rate).U32(rate * align).U16(align).U16(bits);
  }
  // A 40-byte extensible fmt chunk whose sub-format begins with code.
  WaveBytes& ExtensibleFormat(uint32_t code, uint32_t channels, uint32_t rate, uint32_t bits) {
    const uint32_t align = channels * (bits / 8);
    Id("fmt ").U32(40).U16(0xFFFE).U16(channels).U32(rate).U32(rate * align).U16(align).U16(bits);
    U16(22).U16(bits).U32(channels == 2 ? 3 : 4).U16(code);
    const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    bytes.insert(bytes.end(), guidTail, guidTail + 14);
    return *this;
  }
  // Any chunk with its pad byte.
  WaveBytes& Chunk(const char* id, const std::vector<uint8_t>& data) {
    Id(id).U32(data.size()).Raw(data);
    if (data.size() % 2 != 0) bytes.push_back(0);
    return *this;
  }
  WaveBytes& Data(const std::vector<uint8_t>& samples) { return Id("data").U32(samples.size()).Raw(samples); }
  // Patches the RIFF size to the file's length, as a writer would.
  WaveBytes& Close() {
    const uint64_t size = bytes.size() - 8;
    for (int b = 0; b < 4; ++b) bytes[4 + b] = static_cast<uint8_t>(size >> (8 * b));
    return *this;
  }

  void WriteTo(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  WaveBytes& Le(uint64_t v, int n) {
    for (int b = 0; b < n; ++b) bytes.push_back(static_cast<uint8_t>(v >> (8 * b)));
    return *this;
  }
};

}  // namespace testsupport
