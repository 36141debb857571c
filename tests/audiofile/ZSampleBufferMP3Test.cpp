#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "audiofile/ZAudioFileLimits.h"
#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "system/ZBlockStream.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZAudioTools.h"
#include "tests/support/ZSignal.h"
#include "tests/support/ZSndfileDecode.h"
#include "tests/support/ZWaveFiles.h"

namespace ZSampleBufferMP3Test {

constexpr int32_t kRate = 44100;

std::string Narrow(const ZString& text) {
  const std::u16string u = text.ToU16();
  return std::string(u.begin(), u.end());
}

std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const ZException& e) {
    return Narrow(e.Message());
  }
  return "";
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 16-bit WAV of the channels (each -1..1), then lame's MP3 of it (at a
// constant 192 kbit/s unless options say otherwise). Returns "" or what
// went wrong.
std::string MakeMp3(const std::string& mp3Path, const std::vector<std::vector<float>>& channels,
                    const std::vector<std::string>& options = {"-b", "192"}) {
  std::vector<uint8_t> pcm;
  for (size_t i = 0; i < channels[0].size(); ++i)
    for (const std::vector<float>& channel : channels) {
      const auto v = static_cast<int16_t>(std::lround(std::clamp(channel[i], -1.0f, 1.0f) * 32767.0f));
      pcm.push_back(static_cast<uint8_t>(v));
      pcm.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    }
  const auto count = static_cast<uint32_t>(channels.size());
  const std::string wavPath = mp3Path + ".wav";
  WriteBytes(wavPath, testsupport::WaveBytes().Header().Format(1, count, kRate, 16).Data(pcm).Close().bytes);
  std::vector<std::string> arguments = {"lame", "--quiet"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back(wavPath);
  arguments.push_back(mp3Path);
  return testsupport::RunAudioTool(arguments, "lame");
}

std::vector<float> Scaled(std::vector<float> x, float gain) {
  for (float& v : x) v *= gain;
  return x;
}

ZSampleBuffer& Decoded(ZSampleBuffer& b, const std::vector<uint8_t>& bytes) {
  ZBlockStream in;
  in.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  b.ReadMP3(in);
  return b;
}

// The residual of ours against the reference after aligning them, in dB of
// the reference's level, over the whole of the reference.
double AlignedResidualDb(const float* ours, int64_t ourCount, const std::vector<float>& reference) {
  // The decoders differ in what they put before the music (the encoder's
  // information frame and delay, which the reference drops): a lag of a
  // few frames.
  constexpr int64_t kSearch = 8192;
  constexpr int64_t kMaxLag = 4 * 1152;
  const auto count = static_cast<int64_t>(reference.size());
  EXPECT_GT(count, kSearch);
  EXPECT_GT(ourCount, kSearch + kMaxLag);
  const int64_t lag = testsupport::BestMatchingLag(reference.data(), ours, kSearch, kMaxLag);
  // Every sample of the reference is there, the last frame's included.
  EXPECT_GE(ourCount - lag, count);
  double error = 0.0;
  double power = 0.0;
  for (int64_t i = 0; i < std::min(count, ourCount - lag); ++i) {
    const double d = static_cast<double>(ours[i + lag]) - reference[static_cast<size_t>(i)];
    error += d * d;
    power += static_cast<double>(reference[static_cast<size_t>(i)]) * reference[static_cast<size_t>(i)];
  }
  return 10.0 * std::log10(error / power);
}

class Mp3Files : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.Path(name); }
  testsupport::TempFolder folder_;
};

// lame's files, mono and stereo, a tone and noise: libsndfile (mpg123)
// decodes the same file to the same samples, apart from where the music
// starts.
TEST_F(Mp3Files, LameFilesDecodeAsTheReferenceDecoderDoes) {
  const int64_t n = 2 * kRate;
  const std::vector<float> sine = testsupport::Sine(n, 1000.0, kRate, 0.5);
  const std::vector<float> noise = Scaled(testsupport::Noise(n, 7), 0.4f);
  const std::vector<float> slowSine = testsupport::Sine(n, 220.0, kRate, 0.3);
  struct Case {
    const char* name;
    std::vector<std::vector<float>> channels;
  };
  const Case cases[] = {
      {"sine-mono.mp3", {sine}},
      {"noise-mono.mp3", {noise}},
      {"stereo.mp3", {sine, slowSine}},
      {"noise-stereo.mp3", {noise, Scaled(testsupport::Noise(n, 11), 0.4f)}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_EQ(MakeMp3(Path(k.name), k.channels), "");
    ZSampleBuffer b;
    ASSERT_EQ(Message([&] { b.LoadFile(ZString(Path(k.name).c_str())); }), "");
    const int32_t channels = static_cast<int32_t>(k.channels.size());
    ASSERT_EQ(b.ChannelCount(), channels);
    EXPECT_EQ(b.SampleRate(), 44100.0);
    // lame's information frame states its delay and padding: the source's
    // length.
    EXPECT_EQ(b.Length(), n);
    const testsupport::SndfileAudio reference = testsupport::ReadWithSndfile(Path(k.name));
    ASSERT_EQ(reference.error, "") << "libsndfile1 reads MP3 through mpg123";
    ASSERT_EQ(reference.channels, channels);
    for (int32_t c = 0; c < channels; ++c)
      EXPECT_LT(AlignedResidualDb(b.Channel(c), b.Length(), reference.samples[static_cast<size_t>(c)]), -100.0)
          << "channel " << c;
  }
}

// Full scale overshoots in the decoder (a square wave's ringing); the
// samples stop at -1 and 1.
TEST_F(Mp3Files, SamplesBeyondFullScaleAreClamped) {
  std::vector<float> square(static_cast<size_t>(kRate));
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 50) % 2 == 0 ? 1.0f : -1.0f;
  ASSERT_EQ(MakeMp3(Path("square.mp3"), {square}), "");
  ZSampleBuffer b;
  b.LoadMP3(ZString(Path("square.mp3").c_str()));
  ASSERT_EQ(b.ChannelCount(), 1);
  const float* x = b.Channel(0);
  EXPECT_EQ(*std::max_element(x, x + b.Length()), 1.0f);
  EXPECT_EQ(*std::min_element(x, x + b.Length()), -1.0f);
}

// One file after another in one stream, stereo and mono: the buffer has two
// channels and channel 1 is 0 wherever a mono frame stood; the part before
// the change decodes as its file alone does.
TEST_F(Mp3Files, MonoFramesAmongStereoOnesLeaveChannelOneZero) {
  const std::vector<float> left = testsupport::Sine(kRate, 440.0, kRate, 0.5);
  const std::vector<float> right = testsupport::Sine(kRate, 660.0, kRate, 0.5);
  // No information frames: whole frames each, so the joined stream's
  // length is the sum of its parts'.
  const std::vector<std::string> untagged = {"-b", "192", "-t"};
  ASSERT_EQ(MakeMp3(Path("s.mp3"), {left, right}, untagged), "");
  ASSERT_EQ(MakeMp3(Path("m.mp3"), {right}, untagged), "");
  const std::vector<uint8_t> stereo = FileBytes(Path("s.mp3"));
  const std::vector<uint8_t> mono = FileBytes(Path("m.mp3"));
  ZSampleBuffer alone[2];
  Decoded(alone[0], stereo);
  Decoded(alone[1], mono);
  ASSERT_EQ(alone[0].ChannelCount(), 2);
  ASSERT_EQ(alone[1].ChannelCount(), 1);
  for (bool stereoFirst : {true, false}) {
    SCOPED_TRACE(stereoFirst ? "stereo, then mono" : "mono, then stereo");
    std::vector<uint8_t> joined = stereoFirst ? stereo : mono;
    const std::vector<uint8_t>& second = stereoFirst ? mono : stereo;
    joined.insert(joined.end(), second.begin(), second.end());
    ZSampleBuffer b;
    Decoded(b, joined);
    const ZSampleBuffer& first = alone[stereoFirst ? 0 : 1];
    const int32_t split = first.Length();
    ASSERT_EQ(b.ChannelCount(), 2);
    ASSERT_EQ(b.Length(), alone[0].Length() + alone[1].Length());
    for (int32_t i = 0; i < split; ++i) ASSERT_EQ(b.Channel(0)[i], first.Channel(0)[i]) << i;
    const int32_t monoStart = stereoFirst ? split : 0;
    const int32_t monoEnd = stereoFirst ? b.Length() : split;
    for (int32_t i = monoStart; i < monoEnd; ++i) ASSERT_EQ(b.Channel(1)[i], 0.0f) << i;
    EXPECT_GT(testsupport::PeakAbs(b.Channel(0) + monoStart, monoEnd - monoStart), 0.4);
    const int32_t stereoStart = stereoFirst ? 0 : split;
    EXPECT_GT(testsupport::PeakAbs(b.Channel(1) + stereoStart, alone[0].Length()), 0.4);
  }
}

// lame's files with an information frame (constant bit rate: "Info";
// variable: "Xing") decode to the source's length and to lame's own
// decoder's samples at lag 0; one without the frame keeps libmad's whole
// frames, its samples libmad's delay after lame's.
TEST_F(Mp3Files, EncoderDelayAndPaddingAreDroppedWhereTheTagStatesThem) {
  const int64_t n = 11342;  // no whole number of frames
  const std::vector<std::vector<float>> source = {testsupport::Sine(n, 440.0, kRate, 0.5),
                                                  Scaled(testsupport::Noise(n, 5), 0.3f)};
  struct Case {
    const char* name;
    std::vector<std::string> options;
    const char* tag;  // the information frame's name, or null
  };
  const Case cases[] = {
      {"cbr.mp3", {"-b", "128"}, "Info"},
      {"vbr.mp3", {"-V", "2"}, "Xing"},
      {"untagged.mp3", {"-b", "128", "--nohist", "--noreplaygain", "-t"}, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_EQ(MakeMp3(Path(k.name), source, k.options), "");
    const std::vector<uint8_t> bytes = FileBytes(Path(k.name));
    const std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 64));
    EXPECT_EQ(head.find("Info") != std::string::npos || head.find("Xing") != std::string::npos, k.tag != nullptr);
    if (k.tag) {
      EXPECT_NE(head.find(k.tag), std::string::npos);
    }
    const std::string decodedPath = Path(k.name) + ".decoded.wav";
    ASSERT_EQ(testsupport::RunAudioTool({"lame", "--quiet", "--decode", Path(k.name), decodedPath}, "lame"), "");
    const testsupport::SndfileAudio reference = testsupport::ReadWithSndfile(decodedPath);
    ASSERT_EQ(reference.error, "");
    ASSERT_EQ(reference.channels, 2);
    ZSampleBuffer b;
    Decoded(b, bytes);
    ASSERT_EQ(b.ChannelCount(), 2);
    const auto count = static_cast<int64_t>(reference.samples[0].size());
    // Without the tag lame's decoder drops only the decoder delay.
    const int64_t lag = k.tag ? 0 : 529;
    if (k.tag) {
      EXPECT_EQ(b.Length(), n);
      EXPECT_EQ(count, n);
    } else {
      EXPECT_EQ(b.Length() % 1152, 0);
      EXPECT_EQ(b.Length(), count + lag);
    }
    double worst = 0.0;
    for (int32_t c = 0; c < 2; ++c)
      for (int64_t i = 0; i < std::min<int64_t>(count, b.Length() - lag); ++i)
        worst = std::max(worst, std::abs(static_cast<double>(b.Channel(c)[i + lag]) -
                                         reference.samples[static_cast<size_t>(c)][static_cast<size_t>(i)]));
    std::printf("[ measured ] %s: %d samples (source %lld), largest difference from lame --decode %.2e\n", k.name,
                b.Length(), static_cast<long long>(n), worst);
    EXPECT_LT(worst, 1e-4);
  }
}

TEST_F(Mp3Files, TheSampleCapHoldsWhileDecoding) {
  ASSERT_EQ(MakeMp3(Path("tone.mp3"), {testsupport::Sine(2 * kRate, 500.0, kRate, 0.5)}), "");
  ZAudioFileLimits::Set(kRate);
  ZSampleBuffer b;
  const std::string message = Message([&] { b.LoadFile(ZString(Path("tone.mp3").c_str())); });
  ZAudioFileLimits::Set(0);
  EXPECT_EQ(message, "Audio file is too long.");
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(Message([&] { b.LoadFile(ZString(Path("tone.mp3").c_str())); }), "");
  EXPECT_GE(b.Length(), 2 * kRate);
}

// The extension chooses: "mp3" reads as MP3 whatever it holds (nothing
// decodable is an empty buffer); "mpeg" and "mpg" only after every other
// reader refused, and then an empty result is an error.
TEST_F(Mp3Files, ExtensionsChooseTheMp3Reader) {
  ASSERT_EQ(MakeMp3(Path("tone.mp3"), {testsupport::Sine(kRate / 2, 500.0, kRate, 0.5)}), "");
  const std::vector<uint8_t> tone = FileBytes(Path("tone.mp3"));
  const std::vector<uint8_t> junk(3000, 0x5A);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string message;
    int32_t channels;
  };
  const Case cases[] = {
      {"a.MP3", tone, "", 1},          {"b.mpeg", tone, "", 1},   {"c.mpg", tone, "", 1},
      {"empty.mp3", {}, "", 0},         {"junk.mp3", junk, "", 0}, {"empty.mpeg", {}, "Empty audio file.", 0},
      {"junk.mpg", junk, "Empty audio file.", 0},
  };
  for (const Case& k : cases) {
    WriteBytes(Path(k.name), k.bytes);
    ZSampleBuffer b;
    EXPECT_EQ(Message([&] { b.LoadFile(ZString(Path(k.name).c_str())); }), k.message) << k.name;
    EXPECT_EQ(b.ChannelCount(), k.channels) << k.name;
    if (k.channels > 0) {
      EXPECT_EQ(b.SampleRate(), 44100.0) << k.name;
    }
  }
}

// A source that says it holds 2 GiB: refused before a byte is read.
class HugeStream : public ZStream {
 public:
  int64_t Read(void*, int64_t) override {
    ++reads;
    return 0;
  }
  int64_t GetSize() override { return int64_t{1} << 31; }
  int64_t GetPosition() override { return 0; }
  bool IsEnd() override { return false; }
  int32_t reads = 0;
};

TEST(Mp3Streams, EmptyOversizedAndGarbageSources) {
  ZSampleBuffer b;
  b.SetFormat(2, 44100.0, 100, true);
  ZBlockStream empty;
  EXPECT_EQ(Message([&] { b.ReadMP3(empty); }), "");
  EXPECT_TRUE(b.IsEmpty());
  HugeStream huge;
  EXPECT_EQ(Message([&] { b.ReadMP3(huge); }), "Audio file is too long.");
  EXPECT_EQ(huge.reads, 0);
  // Frame syncs with garbage headers and data: skipped or decoded, never
  // a fault.
  std::vector<uint8_t> syncs(4000);
  for (size_t i = 0; i < syncs.size(); ++i) syncs[i] = i % 2 == 0 ? 0xFF : static_cast<uint8_t>(0xE0 | (i % 32));
  EXPECT_EQ(Message([&] { Decoded(b, syncs); }), "");
}

}  // namespace ZSampleBufferMP3Test
