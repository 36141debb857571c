/*
 * Builds AIFF, AIFC, ZAF and WAV images in memory, loads them through ZSampleBuffer's readers and
 * checks samples, header values and error texts. Read is the common path: it wraps the bytes in a
 * stream, calls the chosen reader and turns a ZException into a string, so an empty string means
 * success. AIFF samples are judged against the WAV reader's result for the same data or against
 * worked values, ZAF samples against the scaling formula. The refusal cases also require an empty
 * buffer, while the last test expects samples read before a failure to remain.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "system/ZBlockStream.h"
#include "tests/support/ZWaveFiles.h"

namespace ZAiffZafReaderTest {

std::string Narrow(const ZString& text) {
  const std::u16string u = text.ToU16();
  return std::string(u.begin(), u.end());
}

// The buffer is the caller's and outlives a throw, so a test can inspect what a failed read left
// in it.
std::string Read(ZSampleBuffer& b, const std::vector<uint8_t>& bytes, void (ZSampleBuffer::*reader)(ZStream&)) {
  ZBlockStream s;
  s.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  try {
    (b.*reader)(s);
  } catch (const ZException& e) {
    return Narrow(e.Message());
  }
  return "";
}

// Big-endian chunk writer for AIFF and AIFC.
struct AiffBytes {
  std::vector<uint8_t> bytes;
  AiffBytes& Id(const char* id) {
    bytes.insert(bytes.end(), id, id + 4);
    return *this;
  }
  // Writes the low n bytes, highest first: Be(24, 4) gives 0, 0, 0, 24. n may be at most 8, as a
  // larger shift of a 64-bit value is undefined.
  AiffBytes& Be(uint64_t v, int n) {
    for (int b = n - 1; b >= 0; --b) bytes.push_back(static_cast<uint8_t>(v >> (8 * b)));
    return *this;
  }
  AiffBytes& Raw(const std::vector<uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  // The FORM size stays 0, so the loads that succeed show that the reader does not depend on it.
  AiffBytes& Form(const char* type) { return Id("FORM").Be(0, 4).Id(type); }
  // 44100 as an 80-bit extended: exponent 16398, mantissa 0xAC44 << 48.
  static std::vector<uint8_t> Rate44100() { return {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}; }
  AiffBytes& Comm(int channels, int bits, const char* compression = nullptr,
                  const std::vector<uint8_t>& rate = Rate44100()) {
    // The size is 2 + 4 + 2 + 10 = 18 bytes, plus 4 for the compression id and 2 for the name =
    // 24. The frame count is written as 0, yet the tests expect 9001 or 2 frames, so the length
    // has to come from the SSND size.
    Id("COMM").Be(compression ? 24 : 18, 4).Be(static_cast<uint64_t>(channels), 2).Be(0, 4).Be(bits, 2).Raw(rate);
    if (compression) Id(compression).Be(0, 2);  // an empty name, padded
    return *this;
  }
  AiffBytes& Ssnd(const std::vector<uint8_t>& samples) {
    // The chunk size counts the 8 bytes of offset and block size before the samples. No pad byte
    // follows odd data, so such a chunk must be the last one in the file.
    return Id("SSND").Be(samples.size() + 8, 4).Be(0, 4).Be(0, 4).Raw(samples);
  }
};

// Interleaved samples as little-endian file bytes (WAV order).
std::vector<uint8_t> LittleSamples(int32_t sampleBytes, int64_t count, bool isFloat) {
  std::vector<uint8_t> out;
  uint32_t x = 77;
  for (int64_t i = 0; i < count; ++i) {
    x = x * 1664525u + 1013904223u;
    uint64_t v = x;
    // A signed 32-bit value times 4e-10 stays within about 0.86 either way, so float samples are
    // finite and inside full scale.
    if (isFloat && sampleBytes == 4) v = std::bit_cast<uint32_t>(static_cast<float>(static_cast<int32_t>(x)) * 4e-10f);
    if (isFloat && sampleBytes == 8) v = std::bit_cast<uint64_t>(static_cast<double>(static_cast<int32_t>(x)) * 4e-10);
    for (int32_t b = 0; b < sampleBytes; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
  }
  return out;
}

std::vector<uint8_t> Reversed(const std::vector<uint8_t>& little, int32_t sampleBytes) {
  std::vector<uint8_t> big = little;
  // The size must be a multiple of sampleBytes, or the last reverse would run past the end.
  for (size_t i = 0; i < big.size(); i += static_cast<size_t>(sampleBytes))
    std::reverse(big.begin() + static_cast<std::ptrdiff_t>(i), big.begin() + static_cast<std::ptrdiff_t>(i) + sampleBytes);
  return big;
}

TEST(AiffReader, EveryVariantEqualsTheSameSamplesReadFromWav) {
  struct Case {
    const char* name;
    const char* form;
    const char* compression;  // null: plain AIFF
    int32_t bits;
    bool isFloat;
    bool bigEndian;
  };
  const Case cases[] = {
      {"AIFF 8", "AIFF", nullptr, 8, false, true},      {"AIFF 16", "AIFF", nullptr, 16, false, true},
      {"AIFF 24", "AIFF", nullptr, 24, false, true},    {"AIFF 32 integer", "AIFF", nullptr, 32, false, true},
      {"AIFC NONE 16", "AIFC", "NONE", 16, false, true}, {"AIFC sowt 16", "AIFC", "sowt", 16, false, false},
      {"AIFC sowt 24", "AIFC", "sowt", 24, false, false}, {"AIFC fl32", "AIFC", "fl32", 32, true, true},
      {"AIFC FL32", "AIFC", "FL32", 32, true, true},      {"AIFC fl64", "AIFC", "fl64", 64, true, true},
      {"AIFC NONE 32 integer", "AIFC", "NONE", 32, false, true},
  };
  for (const Case& k : cases) {
    for (int32_t channels : {1, 2}) {
      const int32_t frames = 9001;  // beyond one read piece
      const int32_t sampleBytes = k.bits / 8;
      const std::vector<uint8_t> little = LittleSamples(sampleBytes, int64_t{frames} * channels, k.isFloat);
      ZSampleBuffer wav;
      ASSERT_EQ(Read(wav,
                     testsupport::WaveBytes().Header().Format(k.isFloat ? 3 : 1, channels, 44100, k.bits).Data(little)
                         .bytes,
                     &ZSampleBuffer::ReadWAV),
                "");
      std::vector<uint8_t> fileSamples = k.bigEndian ? Reversed(little, sampleBytes) : little;
      // AIFF's 8-bit samples are signed, WAV's unsigned.
      if (k.bits == 8)
        for (uint8_t& byte : fileSamples) byte ^= 0x80;
      AiffBytes a;
      a.Form(k.form).Comm(channels, k.bits, k.compression).Ssnd(fileSamples);
      ZSampleBuffer b;
      ASSERT_EQ(Read(b, a.bytes, &ZSampleBuffer::ReadAIFF), "") << k.name;
      ASSERT_EQ(b.ChannelCount(), channels) << k.name;
      ASSERT_EQ(b.Length(), frames) << k.name;
      EXPECT_EQ(b.SampleRate(), 44100.0) << k.name;
      EXPECT_EQ(b.BitDepth(), k.bits) << k.name;
      // Comparing bit patterns demands the identical float, so a result that differs from the WAV
      // path in its last bit fails, as does -0.0 against 0.0.
      for (int32_t c = 0; c < channels; ++c)
        for (int32_t i = 0; i < frames; ++i)
          ASSERT_EQ(std::bit_cast<uint32_t>(b.Channel(c)[i]), std::bit_cast<uint32_t>(wav.Channel(c)[i]))
              << k.name << " channel " << c << " frame " << i;
    }
  }
}

TEST(AiffReader, OddChunksArePaddedAndRatesDecodeFromEightyBits) {
  const std::vector<uint8_t> samples = {0x40, 0x00, 0xC0, 0x00};
  struct Case {
    const char* name;
    std::vector<uint8_t> rate;
    double want;
  };
  // The value is mantissa / 2^63 x 2^(exponent - 16383). For 48000, 0x400E is 16398, which gives
  // 2^15, and the top 16 mantissa bits 0xBB80 read as 48000. In the last row 0x400D halves 44100.8
  // to 22050.4, which must come out as 22050.
  const Case cases[] = {
      {"44100", AiffBytes::Rate44100(), 44100.0},
      {"zero", std::vector<uint8_t>(10, 0), 0.0},
      {"48000", {0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0}, 48000.0},
      {"22050.4 rounds", {0x40, 0x0D, 0xAC, 0x44, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCD}, 22050.0},
  };
  for (const Case& k : cases) {
    AiffBytes a;
    // An odd marker chunk with its pad byte before COMM, an odd one after.
    a.Form("AIFF").Id("MARK").Be(3, 4).Raw({1, 2, 3, 0}).Comm(1, 16, nullptr, k.rate);
    a.Id("ANNO").Be(1, 4).Raw({'x', 0}).Ssnd(samples);
    ZSampleBuffer b;
    ASSERT_EQ(Read(b, a.bytes, &ZSampleBuffer::ReadAIFF), "") << k.name;
    EXPECT_EQ(b.SampleRate(), k.want) << k.name;
    ASSERT_EQ(b.Length(), 2) << k.name;
    // 0x4000 is 16384 and 0xC000 is -16384. The comparison is exact, so the expected value
    // multiplies by the float reciprocal of 32767; a division could round differently.
    EXPECT_EQ(b.Channel(0)[0], 16384.0f * (1.0f / 32767.0f));
    EXPECT_EQ(b.Channel(0)[1], -16384.0f * (1.0f / 32767.0f));
  }
}

TEST(AiffReader, BrokenAndHostileStreamsAreRefusedBeforeAllocation) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // A claimed size is tested before the data behind it: nothing follows the 4 GiB chunk's offset
  // and block size, yet the length is what gets reported. The next row promises 5992 sample bytes
  // and holds 6, a single stereo 24-bit frame.
  const Case cases[] = {
      {"not FORM", AiffBytes().Id("RIFF").Be(0, 4).Id("AIFF").bytes,
       "Invalid file contents. The stream is not an AIFF standard file."},
      {"not AIFF", AiffBytes().Form("WAVE").bytes, "Invalid file contents. The stream is not an AIFF standard file."},
      {"SSND before COMM", AiffBytes().Form("AIFF").Ssnd({1, 2}).Comm(1, 16).bytes,
       "Invalid file contents. Invalid AIFF format chunk."},
      {"no channels", AiffBytes().Form("AIFF").Comm(0, 16).Ssnd({1, 2}).bytes,
       "Invalid file contents. Invalid AIFF format chunk."},
      {"4 bits", AiffBytes().Form("AIFF").Comm(1, 4).Ssnd({1, 2}).bytes,
       "Invalid file contents. Invalid AIFF format chunk."},
      {"SSND of 4 GiB", AiffBytes().Form("AIFF").Comm(1, 16).Id("SSND").Be(0xFFFFFFFFu, 4).Be(0, 8).bytes,
       "Audio file is too long."},
      {"SSND beyond the stream", AiffBytes().Form("AIFF").Comm(2, 24).Id("SSND").Be(6000, 4).Be(0, 8).Be(0, 6).bytes,
       "Invalid file contents. Could not load AIFF samples."},
      {"ends in the header", AiffBytes().Form("AIFF").Id("COMM").bytes,
       "Could not read the required data from stream."},
  };
  for (const Case& k : cases) {
    ZSampleBuffer b;
    EXPECT_EQ(Read(b, k.bytes, &ZSampleBuffer::ReadAIFF), k.message) << k.name;
    EXPECT_TRUE(b.IsEmpty()) << k.name;
  }
}

// Fields not set stay 0. The numbers are copied in the machine's byte order, which matches
// PutInt32's little-endian samples on a little-endian machine. length counts samples per channel:
// 5 with two channels needs ten values after the header.
std::vector<uint8_t> ZafHeader(int32_t rate, int32_t channels, int32_t length, float scale) {
  std::vector<uint8_t> h(60, 0);
  std::memcpy(h.data(), "ZAF1", 4);
  std::memcpy(h.data() + 36, &rate, 4);
  std::memcpy(h.data() + 40, &channels, 4);
  std::memcpy(h.data() + 44, &length, 4);
  std::memcpy(h.data() + 48, &scale, 4);
  return h;
}

void PutInt32(std::vector<uint8_t>& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(u >> (8 * b)));
}

TEST(ZafReader, SamplesScaleInDoublePrecisionChannelAfterChannel) {
  const int32_t values[] = {2147483647, -2147483647 - 1, 0, 1073741824, -5};
  for (float scale : {1.0f, 0.5f, 3.25f}) {
    std::vector<uint8_t> z = ZafHeader(96000, 2, 5, scale);
    // Halving before negating keeps the lowest value in range: -(-2147483648 / 2) is 1073741824,
    // while negating -2147483648 itself would overflow.
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t v : values) PutInt32(z, c == 0 ? v : -(v / 2));
    ZSampleBuffer b;
    ASSERT_EQ(Read(b, z, &ZSampleBuffer::ReadZAF), "") << scale;
    ASSERT_EQ(b.ChannelCount(), 2);
    ASSERT_EQ(b.Length(), 5);
    EXPECT_EQ(b.SampleRate(), 96000.0);
    EXPECT_EQ(b.BitDepth(), 32);
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < 5; ++i) {
        const int32_t v = c == 0 ? values[i] : -(values[i] / 2);
        // The product is formed in double and rounded to float once; casting 2147483647 to float
        // first would already give 2147483648.
        EXPECT_EQ(b.Channel(c)[i], static_cast<float>(v * (static_cast<double>(scale) * (1.0 / 2147483647.0))))
            << scale << " " << c << " " << i;
      }
    // Full scale yields the header's scale itself, so 3.25 is neither clipped nor normalised.
    EXPECT_EQ(b.Channel(0)[0], scale);
  }
}

TEST(ZafReader, BrokenAndHostileHeadersRaiseTheirMessages) {
  std::vector<uint8_t> badMagic = ZafHeader(44100, 1, 1, 1.0f);
  badMagic[3] = '2';
  std::vector<uint8_t> short59 = ZafHeader(44100, 1, 1, 1.0f);
  short59.pop_back();
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // 4 x 2^28 is 2^30 samples and exceeds the length limit, while 2^27 passes it and fails only
  // because no sample follows the 60-byte header.
  const Case cases[] = {
      {"59 bytes", short59, "Invalid file contents. No ZAF header found."},
      {"no channels", ZafHeader(44100, 0, 10, 1.0f), "Invalid file contents. Invalid ZAF header."},
      {"no length", ZafHeader(44100, 1, 0, 1.0f), "Invalid file contents. Invalid ZAF header."},
      {"no rate", ZafHeader(0, 1, 10, 1.0f), "Invalid file contents. Invalid ZAF header."},
      {"magic", badMagic, "Invalid file contents. Invalid ZAF header."},
      {"2^30 samples", ZafHeader(44100, 4, 1 << 28, 1.0f), "Audio file is too long."},
      {"2^27 samples in 60 bytes", ZafHeader(44100, 1, 1 << 27, 1.0f), "Invalid file contents. Could not load samples."},
  };
  for (const Case& k : cases) {
    ZSampleBuffer b;
    EXPECT_EQ(Read(b, k.bytes, &ZSampleBuffer::ReadZAF), k.message) << k.name;
    EXPECT_TRUE(b.IsEmpty()) << k.name;
  }
}

TEST(ZafReader, AStreamEndingInChannelOneKeepsChannelZero) {
  std::vector<uint8_t> z = ZafHeader(44100, 2, 1000, 1.0f);
  for (int32_t i = 0; i < 1000; ++i) PutInt32(z, i * 1000);
  for (int32_t i = 0; i < 400; ++i) PutInt32(z, -i);
  ZSampleBuffer b;
  // The message is the same as for a header with no samples behind it, but here the buffer stays
  // filled: full length, all of channel 0 and the 400 values of channel 1 that arrived. Frames 400
  // to 999 of channel 1 are left unchecked.
  EXPECT_EQ(Read(b, z, &ZSampleBuffer::ReadZAF), "Invalid file contents. Could not load samples.");
  ASSERT_EQ(b.Length(), 1000);
  for (int32_t i = 0; i < 1000; ++i) ASSERT_EQ(b.Channel(0)[i], static_cast<float>(i * 1000 * (1.0 / 2147483647.0)));
  for (int32_t i = 0; i < 400; ++i) ASSERT_EQ(b.Channel(1)[i], static_cast<float>(-i * (1.0 / 2147483647.0)));
}

}  // namespace ZAiffZafReaderTest
