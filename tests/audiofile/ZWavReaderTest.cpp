/*
 * Builds WAV, RF64 and BW64 files byte by byte and checks what ZSampleBuffer makes of them:
 * samples, format fields, kept chunks, or the message of the exception raised. The file tests go
 * through one path: WaveBytes composes the bytes, the fixture writes them to a temporary folder,
 * LoadWAV reads them, and the outcome comes back as a string that is empty on success. Sample
 * values are checked against ConvertInterleaved run over the same data bytes, or against a second
 * file holding the same data. The last test skips the folder and calls ReadWAV on a stream over
 * memory. The sample cap in ZAudioFileLimits is state outside any buffer, so a test that changes
 * it has to set it back.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audiofile/ZAudioFileLimits.h"
#include "audiofile/ZSampleBuffer.h"
#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "system/ZBlockStream.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZResidentMemory.h"
#include "tests/support/ZWaveFiles.h"

namespace ZWavReaderTest {

using testsupport::WaveBytes;

// Each UTF-16 unit is cut to one char, so only ASCII texts come through unchanged; the messages
// expected below are all ASCII.
std::string Narrow(const ZString& text) {
  const std::u16string u = text.ToU16();
  return std::string(u.begin(), u.end());
}

// Turns success into "" and a ZException into its text, so one comparison covers both outcomes. An
// exception of another type passes through and fails the test in gtest.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const ZException& e) {
    return Narrow(e.Message());
  }
  return "";
}

// Sample bytes of a pseudo-random signal; 64-bit floats stay within ±2 so
// that the clamp is not what the comparison sees.
std::vector<uint8_t> SampleBytes(int32_t bits, bool isFloat, int64_t samples, uint32_t seed) {
  std::vector<uint8_t> out;
  uint32_t x = seed;
  for (int64_t i = 0; i < samples; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same bytes on every run and
    // platform.
    x = x * 1664525u + 1013904223u;
    uint64_t v = x;
    // A float goes into v as its bit pattern, which lets the byte loop below write integers and
    // floats alike.
    if (isFloat && bits == 32) v = std::bit_cast<uint32_t>(static_cast<float>(static_cast<int32_t>(x)) * 9e-10f);
    if (isFloat && bits == 64) v = std::bit_cast<uint64_t>(static_cast<double>(static_cast<int32_t>(x)) * 9e-10);
    if (!isFloat && bits == 64) v = uint64_t{x} << 32 | (x ^ 0x5555u);
    // Low byte first, as WAV stores samples. Only the low bits / 8 bytes of v are used: at 24
    // bits, 0x78123456 becomes 56 34 12.
    for (int32_t b = 0; b < bits / 8; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
  }
  return out;
}

// gtest constructs a new fixture for each test, so tests do not share a folder. Within one test,
// loads under the default name write to the same path again.
class WavFiles : public ::testing::Test {
 protected:
  // Writes the bytes as name in the folder and loads them with LoadWAV.
  std::string Load(ZSampleBuffer& b, const WaveBytes& w, const std::string& name = "x.wav") {
    const std::string path = folder_.Path(name);
    w.WriteTo(path);
    return Message([&] { b.LoadWAV(ZString(path.c_str())); });
  }
  testsupport::TempFolder folder_;
};

TEST_F(WavFiles, EveryDepthAndLayoutReadsAsItsConversion) {
  // The file route (the float blocks of 512 frames, the conversion in
  // pieces) gives what one conversion of all the data bytes gives. 20011
  // frames span several blocks and pieces and end in a partial one.
  struct Case {
    int32_t bits;
    bool isFloat;
  };
  const Case cases[] = {{8, false}, {16, false}, {24, false}, {32, false}, {32, true}, {64, true}};
  // 20011 is 39 * 512 + 43, so the last block holds 43 frames.
  const int32_t frames = 20011;
  for (const Case& k : cases) {
    for (int32_t channels : {1, 2, 3}) {
      const std::vector<uint8_t> data = SampleBytes(k.bits, k.isFloat, int64_t{frames} * channels, 7u + k.bits);
      ZSampleBuffer b;
      ASSERT_EQ(Load(b, WaveBytes().Header().Format(k.isFloat ? 3 : 1, channels, 44100, k.bits).Data(data).Close()),
                "")
          << k.bits << " bits, " << channels << " channels";
      ZSampleBuffer want;
      want.ConvertInterleaved(data.data(), static_cast<int32_t>(data.size()), k.bits, channels, k.isFloat, 0, 0);
      ASSERT_EQ(b.ChannelCount(), channels);
      ASSERT_EQ(b.Length(), frames);
      EXPECT_EQ(b.SampleRate(), 44100.0);
      EXPECT_EQ(b.BitDepth(), k.bits);
      // The samples are compared as bit patterns, which is stricter than float equality: 0.0 and
      // -0.0 would count as different.
      for (int32_t c = 0; c < channels; ++c)
        for (int32_t i = 0; i < frames; ++i)
          ASSERT_EQ(std::bit_cast<uint32_t>(b.Channel(c)[i]), std::bit_cast<uint32_t>(want.Channel(c)[i]))
              << k.bits << " bits, " << channels << " channels, channel " << c << " frame " << i;
    }
  }
}

TEST_F(WavFiles, ExtensibleFilesFollowTheirSubFormat) {
  // Code 1 is integer PCM, code 3 IEEE float: a float file read as
  // integers would be noise.
  struct Case {
    uint32_t code;
    int32_t bits;
    bool isFloat;
  };
  for (const Case& k : {Case{1, 24, false}, Case{3, 32, true}, Case{1, 16, false}, Case{3, 64, true}}) {
    const std::vector<uint8_t> data = SampleBytes(k.bits, k.isFloat, 2 * 999, 3);
    ZSampleBuffer b;
    ASSERT_EQ(Load(b, WaveBytes().Header().ExtensibleFormat(k.code, 2, 96000, k.bits).Data(data).Close()), "");
    ZSampleBuffer want;
    want.ConvertInterleaved(data.data(), static_cast<int32_t>(data.size()), k.bits, 2, k.isFloat, 0, 0);
    ASSERT_EQ(b.Length(), 999) << k.code << " " << k.bits;
    EXPECT_EQ(b.SampleRate(), 96000.0);
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < 999; ++i) ASSERT_EQ(b.Channel(c)[i], want.Channel(c)[i]) << k.code << " " << k.bits;
  }
}

TEST_F(WavFiles, Rf64WithItsDs64SizesLoadsAsItsWavTwin) {
  const std::vector<uint8_t> data = SampleBytes(24, false, 2 * 1500, 11);
  ZSampleBuffer wav;
  ASSERT_EQ(Load(wav, WaveBytes().Header().Format(1, 2, 48000, 24).Data(data).Close()), "");
  for (const char* id : {"RF64", "BW64"}) {
    WaveBytes rf64;
    // The 28 bytes of ds64 are three 64-bit fields (RIFF size, data size, sample count) and a
    // 32-bit table length. The RIFF size is left at 0, and the file must load all the same.
    rf64.Header(id).Id("ds64").U32(28).U64(0).U64(data.size()).U64(1500).U32(0);
    // A data size of 0xFFFFFFFF is the RF64 mark for "see ds64". The length then comes from there:
    // 9000 bytes at 6 bytes per frame are 1500 frames.
    rf64.Format(1, 2, 48000, 24).Id("data").U32(0xFFFFFFFFu).Raw(data);
    ZSampleBuffer b;
    ASSERT_EQ(Load(b, rf64, "x.rf64"), "") << id;
    ASSERT_EQ(b.ChannelCount(), 2);
    ASSERT_EQ(b.Length(), 1500);
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < 1500; ++i) ASSERT_EQ(b.Channel(c)[i], wav.Channel(c)[i]) << id;
  }
  // A size beyond 2^31 - 1 frames is refused before anything is read.
  WaveBytes huge;
  // At one byte per frame this declares 2^33 frames while only 64 bytes follow. Getting the length
  // message and not the one for missing samples shows that the size is checked first.
  huge.Header("RF64").Id("ds64").U32(28).U64(0).U64(uint64_t{1} << 33).U64(0).U32(0);
  huge.Format(1, 1, 48000, 8).Id("data").U32(0xFFFFFFFFu).Zeros(64);
  ZSampleBuffer b;
  EXPECT_EQ(Load(b, huge, "huge.rf64"), "Audio file is too long.");
}

TEST_F(WavFiles, ExtraChunksAreKeptWithEvenSizesAndTheSamplerFields) {
  std::vector<uint8_t> smpl36(36, 0);
  smpl36[28] = 1;  // one loop declared, none present
  // 60 bytes are the 36 fixed bytes of a smpl chunk and one loop of 24. The count at offset 28
  // says two loops, but only the first is there.
  std::vector<uint8_t> smpl60(60, 0);
  smpl60[28] = 2;
  // Each loop byte holds its own offset in the chunk, so byte i of a copied loop must read 36 + i.
  for (int i = 36; i < 60; ++i) smpl60[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  const std::vector<uint8_t> inst = {60, 0xFE, 3, 10, 90, 1, 127, 0};
  const std::vector<uint8_t> data = SampleBytes(16, false, 40, 5);

  struct Case {
    const char* name;
    WaveBytes file;
    bool hasLoop;
    bool loopCopied;
  };
  // The smpl chunk stands before the data in the first file and after it in the second, so chunks
  // on both sides of the samples have to be collected.
  Case cases[] = {
      {"smpl 36", WaveBytes().Header().Format(1, 1, 44100, 16).Chunk("LIST", {1, 2, 3, 4, 5}).Chunk("smpl", smpl36)
                      .Data(data).Close(), true, false},
      {"smpl 60", WaveBytes().Header().Format(1, 1, 44100, 16).Chunk("LIST", {1, 2, 3, 4, 5}).Data(data)
                      .Chunk("smpl", smpl60).Chunk("inst", inst).Close(), true, true},
  };
  for (Case& k : cases) {
    ZSampleBuffer b;
    ASSERT_EQ(Load(b, k.file), "") << k.name;
    EXPECT_EQ(b.Length(), 40);
    ZWavChunkList* list = b.ChunkList();
    ASSERT_NE(list, nullptr) << k.name;
    ASSERT_GE(list->Count(), 2) << k.name;
    const ZBuffer& chunk = list->Chunk(0);
    // A kept chunk includes its 8-byte header of id and size; the five LIST bytes are padded to
    // six.
    ASSERT_EQ(chunk.Size(), 8 + 6) << k.name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk.Data()), 4), "LIST");
    EXPECT_EQ(chunk.Data()[4], 6) << "the size is rounded up to even";
    EXPECT_EQ(chunk.Data()[8 + 4], 5);
    EXPECT_TRUE(list->HasSmpl()) << k.name;
    EXPECT_EQ(list->HasLoop(), k.hasLoop) << k.name;
    // All 24 bytes are read in both cases: where the loop was declared but absent, they must be
    // zero.
    for (int i = 0; i < 24; ++i)
      EXPECT_EQ(list->FirstLoop()[i], k.loopCopied ? 36 + i : 0) << k.name << " byte " << i;
  }
  ZSampleBuffer b;
  ASSERT_EQ(Load(b, cases[1].file), "");
  ASSERT_TRUE(b.ChunkList()->HasInst());
  EXPECT_EQ(b.ChunkList()->Inst()[0], 60);
  EXPECT_EQ(b.ChunkList()->Inst()[6], 127);
  // LIST, smpl and inst are counted; fmt and data are not.
  EXPECT_EQ(b.ChunkList()->Count(), 3);
}

TEST_F(WavFiles, BrokenFilesRaiseTheirMessages) {
  const std::vector<uint8_t> data = SampleBytes(16, false, 20, 9);
  std::vector<uint8_t> shortData = data;
  struct Case {
    const char* name;
    WaveBytes file;
    const char* message;
  };
  // Each file breaks one rule, and the full text shows which check caught it. A depth of 4 bits
  // already fails as a bad format chunk, while 12 bits gets past that and is refused as a source
  // bitrate.
  Case cases[] = {
      {"short data", WaveBytes().Header().Format(1, 2, 44100, 16).Id("data").U32(400).Raw(data),
       "Invalid file contents. Could not load WAV samples."},
      {"tag 2", WaveBytes().Header().Format(2, 2, 44100, 16).Data(data),
       "Invalid file contents. Invalid WAVe file format tag contents."},
      {"data before fmt", WaveBytes().Header().Data(data).Format(1, 2, 44100, 16),
       "Invalid file contents. Invalid WAVe format chunk."},
      {"no channels", WaveBytes().Header().Format(1, 0, 44100, 16).Data(data),
       "Invalid file contents. Invalid WAVe format chunk."},
      {"4 bits", WaveBytes().Header().Format(1, 1, 44100, 4).Data(data),
       "Invalid file contents. Invalid WAVe format chunk."},
      {"12 bits", WaveBytes().Header().Format(1, 1, 44100, 12).Data(data), "Invalid source bitrate."},
      {"no data", WaveBytes().Header().Format(1, 1, 44100, 16).Chunk("LIST", {1}),
       "Invalid file contents. No data chunk found."},
      {"empty data", WaveBytes().Header().Format(1, 1, 44100, 16).Data({}),
       "Invalid file contents. Invalid data chunk length."},
      {"not RIFF", WaveBytes().Id("RIFX").U32(0).Id("WAVE"),
       "Invalid file contents. The stream is not a RIFF standard file."},
      {"not WAVE", WaveBytes().Id("RIFF").U32(0).Id("AVI "), "Invalid file contents. Note a WAVe file."},
      {"8 bytes", WaveBytes().Id("RIFF").U32(0), "Invalid file contents. No WAVe header found."},
      {"bad chunk size", WaveBytes().Header().Id("junk").U32(0xFFFFFFF0u),
       "Invalid file contents. Invalid unknown chunk length."},
  };
  for (Case& k : cases) {
    ZSampleBuffer b;
    EXPECT_EQ(Load(b, k.file), k.message) << k.name;
  }
}

TEST_F(WavFiles, DeclaredSizesBeyondTheFileOrTheCapAllocateNothing) {
  // 44 bytes that declare 2 GiB of 16-bit stereo: refused before the
  // buffer or a scratch area of that size exists.
  const int64_t before = testsupport::ResidentBytes();
  ZSampleBuffer b;
  EXPECT_EQ(Load(b, WaveBytes().Header().Format(1, 2, 44100, 16).Id("data").U32(0x7FFFFFFCu)),
            "Audio file is too long.");
  // 200000000 samples pass the length check, so this fails only because 64 bytes are present.
  // Reserving even one byte per declared sample would exceed the 64 MiB of growth allowed below.
  EXPECT_EQ(Load(b, WaveBytes().Header().Format(1, 1, 8000, 8).Id("data").U32(200000000u).Zeros(64)),
            "Invalid file contents. Could not load WAV samples.");
  if (testsupport::kResidentMemoryShowsReleases) {
    EXPECT_LT(testsupport::ResidentBytes() - before, 64 << 20);
  }
  EXPECT_TRUE(b.IsEmpty());

  // The cap counts samples over all channels.
  ZAudioFileLimits::Set(1000);
  // 501 stereo frames are 1002 samples, over the cap of 1000, though the frame count alone would
  // fit. The 500 frames below make exactly 1000 and must load.
  const std::vector<uint8_t> data = SampleBytes(16, false, 2 * 501, 1);
  EXPECT_EQ(Load(b, WaveBytes().Header().Format(1, 2, 44100, 16).Data(data)), "Audio file is too long.");
  const std::vector<uint8_t> fits = SampleBytes(16, false, 2 * 500, 1);
  EXPECT_EQ(Load(b, WaveBytes().Header().Format(1, 2, 44100, 16).Data(fits)), "");
  // Setting 0 brings back the default. The checks since the cap was lowered are EXPECTs, which
  // carry on after a failure; an ASSERT there could leave the cap at 1000 for later tests in the
  // same process.
  ZAudioFileLimits::Set(0);
  EXPECT_EQ(ZAudioFileLimits::MaxSamples(), ZAudioFileLimits::kDefaultMaxSamples);
}

TEST(WavStreams, ReadWavStartsAtTheStreamsPositionAndLeavesItAtTheDataEnd) {
  const std::vector<uint8_t> data = SampleBytes(16, false, 2 * 10, 4);
  WaveBytes w;
  // Six bytes of padding come before the RIFF header, and the LIST chunk after the data takes 10
  // bytes: its 8-byte header and two bytes of content.
  w.Zeros(6).Header().Format(1, 2, 22050, 16).Data(data).Chunk("LIST", {7, 7});
  ZBlockStream s;
  s.Attach(w.bytes.data(), static_cast<int64_t>(w.bytes.size()));
  // Without this seek the reader would meet the zero padding where it expects the RIFF id.
  s.Seek(6, kSeekStart);
  ZSampleBuffer b;
  b.ReadWAV(s);
  EXPECT_EQ(b.Length(), 10);
  EXPECT_EQ(b.SampleRate(), 22050.0);
  // The stream holds 100 bytes (6 + 44 + 40 + 10), so the position must be 90, at the start of
  // LIST.
  EXPECT_EQ(s.GetPosition(), static_cast<int64_t>(w.bytes.size()) - 10);
}

}  // namespace ZWavReaderTest
