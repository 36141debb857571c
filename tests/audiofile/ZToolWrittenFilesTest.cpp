// Files other programs wrote: sox's WAV, AIFF and AIFC variants and
// libsndfile's RF64 and little-endian AIFC, each loaded beside a plain WAV
// twin of the same samples in the same encoding.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZAudioTools.h"
#include "tests/support/ZSndfileDecode.h"
#include "tests/support/ZWaveFiles.h"

namespace ZToolWrittenFilesTest {

constexpr int32_t kFrames = 3000;
constexpr int32_t kRate = 44100;

std::string Narrow(const ZString& text) {
  const std::u16string u = text.ToU16();
  return std::string(u.begin(), u.end());
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A 24-bit stereo WAV written here: a tone on the left, a slower one on the
// right, both channels' extremes (8388607 and -8388608) in the first frames.
std::vector<int32_t> SourceValue(int32_t i) {
  if (i == 0) return {8388607, -8388608};
  if (i == 1) return {-8388608, 8388607};
  return {static_cast<int32_t>(std::lround(8000000.0 * std::sin(0.031 * i))),
          static_cast<int32_t>(std::lround(-5000000.0 * std::sin(0.0071 * i + 0.3)))};
}

void WriteSource(const std::string& path) {
  std::vector<uint8_t> pcm;
  for (int32_t i = 0; i < kFrames; ++i)
    for (int32_t v : SourceValue(i))
      for (int32_t b = 0; b < 3; ++b) pcm.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b)));
  const std::vector<uint8_t> bytes = testsupport::WaveBytes().Header().Format(1, 2, kRate, 24).Data(pcm).Close().bytes;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ToolFiles : public ::testing::Test {
 protected:
  void SetUp() override { WriteSource(Path("source.wav")); }
  std::string Path(const std::string& name) const { return folder_.Path(name); }
  // sox converts the source into name with the given output options,
  // without dither, so that two conversions to one depth agree.
  std::string Sox(const std::string& name, std::vector<std::string> options) const {
    std::vector<std::string> arguments = {"sox", "-D", Path("source.wav")};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(Path(name));
    return testsupport::RunAudioTool(arguments, "sox");
  }
  // libsndfile writes the source's samples (read by libsndfile) in format.
  std::string Sndfile(const std::string& name, int32_t format) const {
    const testsupport::SndfileAudio source = testsupport::ReadWithSndfile(Path("source.wav"));
    if (!source.error.empty()) return source.error;
    return testsupport::WriteWithSndfile(Path(name), format, source.rate, source.samples);
  }
  static std::string Load(ZSampleBuffer& b, const std::string& path) {
    try {
      b.LoadFile(ZString(path.c_str()));
    } catch (const ZException& e) {
      return Narrow(e.Message());
    }
    return "";
  }
  void ExpectSameSamples(const std::string& file, const std::string& twin) {
    ZSampleBuffer a;
    ZSampleBuffer b;
    ASSERT_EQ(Load(a, Path(file)), "");
    ASSERT_EQ(Load(b, Path(twin)), "");
    ASSERT_EQ(a.ChannelCount(), 2);
    ASSERT_EQ(b.ChannelCount(), 2);
    ASSERT_EQ(a.Length(), kFrames);
    ASSERT_EQ(b.Length(), kFrames);
    EXPECT_EQ(a.SampleRate(), 44100.0);
    EXPECT_EQ(b.SampleRate(), 44100.0);
    EXPECT_EQ(a.BitDepth(), b.BitDepth());
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < kFrames; ++i) ASSERT_EQ(a.Channel(c)[i], b.Channel(c)[i]) << c << " " << i;
    // Not silence: the extremes are there.
    EXPECT_LT(a.Channel(0)[1], -0.99f);
    EXPECT_GT(a.Channel(1)[1], 0.99f);
  }
  testsupport::TempFolder folder_;
};

// sox writes 24-bit stereo as WAVE_FORMAT_EXTENSIBLE: integer samples read
// as the plain PCM source.
TEST_F(ToolFiles, SoxsExtensibleWavLoadsAsThePlainOne) {
  ASSERT_EQ(Sox("extensible.wav", {"-b", "24"}), "");
  const std::vector<uint8_t> bytes = FileBytes(Path("extensible.wav"));
  ASSERT_GT(bytes.size(), 22u);
  ASSERT_EQ(bytes[20] | bytes[21] << 8, 0xFFFE) << "sox no longer writes the extensible tag";
  ExpectSameSamples("extensible.wav", "source.wav");
}

// Each AIFF or AIFC variant beside the WAV of the same encoding, both from
// the same tool. The 32-bit AIFF holds integers, which a float reading
// would turn into noise.
TEST_F(ToolFiles, AiffAndAifcVariantsEqualTheirWavTwins) {
  struct Case {
    const char* file;
    std::vector<std::string> options;
    const char* twin;
    std::vector<std::string> twinOptions;
    const char* compression;  // the AIFC compression type, or "" for AIFF
  };
  const Case cases[] = {
      {"a16.aiff", {"-b", "16"}, "a16.wav", {"-b", "16"}, ""},
      {"a24.aiff", {"-b", "24"}, "a24.wav", {"-b", "24"}, ""},
      {"a32.aiff", {"-b", "32", "-e", "signed-integer"}, "a32.wav", {"-b", "32", "-e", "signed-integer"}, ""},
      {"n16.aifc", {"-b", "16", "-t", "aifc"}, "n16.wav", {"-b", "16"}, "NONE"},
      {"f32.aifc", {"-b", "32", "-e", "floating-point", "-t", "aifc"}, "f32.wav", {"-b", "32", "-e", "floating-point"},
       "fl32"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    ASSERT_EQ(Sox(k.file, k.options), "");
    ASSERT_EQ(Sox(k.twin, k.twinOptions), "");
    const std::vector<uint8_t> bytes = FileBytes(Path(k.file));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.substr(8, 4), *k.compression != 0 ? "AIFC" : "AIFF");
    if (*k.compression != 0) {
      EXPECT_NE(text.find(k.compression), std::string::npos);
    }
    ExpectSameSamples(k.file, k.twin);
  }
}

// libsndfile's RF64 (sizes in the ds64 chunk) and its little-endian AIFC
// ("sowt"), each beside libsndfile's WAV of the same samples.
TEST_F(ToolFiles, LibsndfilesRf64AndSowtEqualTheirWavTwins) {
  struct Case {
    const char* file;
    int32_t format;
    const char* signature;
  };
  const Case cases[] = {
      {"take.rf64", SF_FORMAT_RF64 | SF_FORMAT_PCM_24, "RF64"},
      {"take.aifc", SF_FORMAT_AIFF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, "sowt"},
  };
  ASSERT_EQ(Sndfile("twin24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24), "");
  ASSERT_EQ(Sndfile("twin16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16), "");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    ASSERT_EQ(Sndfile(k.file, k.format), "");
    const std::vector<uint8_t> bytes = FileBytes(Path(k.file));
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(k.signature), std::string::npos);
    ExpectSameSamples(k.file, (k.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_24 ? "twin24.wav" : "twin16.wav");
  }
}

}  // namespace ZToolWrittenFilesTest
