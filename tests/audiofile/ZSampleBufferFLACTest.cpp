/*
 * Checks FLAC writing and reading in ZSampleBuffer against libFLAC helpers and the flac
 * command-line tool. Fill makes a different sine per channel, Written encodes a buffer to bytes,
 * and Read decodes bytes and turns a ZException into its message, with an empty string for
 * success. Writing and reading use different scales, so exact tests treat the directions
 * separately and the round trip allows a small error. Further tests cover limits on rate, depth
 * and length, damaged input and failing output streams. One test changes the process-wide sample
 * limit and must put it back before others run.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "audiofile/ZAudioFileLimits.h"
#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZFlacStreams.h"
#include "tests/support/ZMissingPackage.h"
#include "tests/support/ZSignal.h"
#include "system/ZBlockStream.h"

// POSIX leaves the declaration of environ to the program; the tests hand it to the flac processes
// they start.
extern char** environ;

namespace ZSampleBufferFLACTest {

using testsupport::DecodedFlac;
using testsupport::FlacStreamFormat;

std::string Narrow(const ZString& text) {
  const std::u16string u = text.ToU16();
  return std::string(u.begin(), u.end());
}

// Copies the contents, so the result outlives the stream, which is a local variable in Written.
std::vector<uint8_t> Bytes(ZBlockStream& s) { return std::vector<uint8_t>(s.Data(), s.Data() + s.GetSize()); }

void Fill(ZSampleBuffer& b, int32_t channels, int32_t length, double rate) {
  b.SetFormat(channels, rate, length, false);
  for (int32_t c = 0; c < channels; ++c) {
    // Channel c gets the tone 440 * (c + 1) Hz, so swapped channels would show. The round-trip
    // test relies on this when it measures 880 Hz in channel 1.
    const std::vector<float> s = testsupport::Sine(length, 440.0 * (c + 1), rate, 0.9);
    std::copy(s.begin(), s.end(), b.Channel(c));
  }
}

std::vector<uint8_t> Written(const ZSampleBuffer& b) {
  ZBlockStream out;
  b.WriteFLAC(out);
  return Bytes(out);
}

// Reads bytes into the buffer with ReadFLAC; the message of a refusal, or "".
std::string Read(ZSampleBuffer& b, const std::vector<uint8_t>& bytes, int32_t maximum = 2147483647) {
  ZBlockStream in;
  in.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  try {
    b.ReadFLAC(in, maximum);
  } catch (const ZException& e) {
    // Only ZException counts as a refusal; another exception type passes through and fails the
    // test.
    return Narrow(e.Message());
  }
  return "";
}

std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const ZException& e) {
    return Narrow(e.Message());
  }
  return "";
}

TEST(ZSampleBufferFLAC, WrittenStreamsHoldTheExactIntegersInTheChosenDepth) {
  struct Case {
    int32_t channels;
    int32_t sourceBits;
    double rate;
    uint32_t bits;
  };
  // A source depth of 24 or more is written as 24 bits and the lower ones, 23 included, as 16. The
  // rate of 44100.4 covers rounding, since the stream stores a whole number.
  const Case cases[] = {
      {1, 32, 48000.0, 24}, {2, 32, 44100.4, 24}, {1, 24, 96000.0, 24},
      {2, 16, 48000.0, 16}, {3, 8, 22050.0, 16},  {8, 23, 48000.0, 16},
  };
  for (const Case& k : cases) {
    // The trace number packs both values: 2016 means two channels and a source depth of 16.
    SCOPED_TRACE(k.channels * 1000 + k.sourceBits);
    ZSampleBuffer b;
    Fill(b, k.channels, 8192, k.rate);
    b.SetBitDepth(k.sourceBits);
    const DecodedFlac d = testsupport::DecodeFlac(Written(b));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.channels, static_cast<uint32_t>(k.channels));
    EXPECT_EQ(d.bits, k.bits);
    EXPECT_EQ(d.rate, static_cast<uint32_t>(std::lround(k.rate)));
    EXPECT_EQ(d.totalSamples, 8192u);
    for (int32_t c = 0; c < k.channels; ++c) {
      ASSERT_EQ(d.samples[c].size(), 8192u);
      for (int32_t i = 0; i < 8192; ++i) {
        const float v = b.Channel(c)[i];
        // The casts cut toward zero, and the precision is part of the expected result: double at
        // 24 bits, float at 16. A sample of 0.9 at 16 bits gives 29488.5 and is stored as 29488.
        const int32_t want = k.bits == 24 ? static_cast<int32_t>(static_cast<double>(v) * 8388605.0)
                                          : static_cast<int32_t>(v * 32765.0f);
        ASSERT_EQ(d.samples[c][i], want) << c << " " << i;
      }
    }
  }
}

TEST(ZSampleBufferFLAC, OutOfRangeSamplesAreClampedAndNaNWrittenAsZero) {
  ZSampleBuffer b;
  b.Allocate(1, 5);
  const float in[5] = {1.5f, -3.0f, std::nanf(""), 1.0f, -1.0f};
  std::copy(in, in + 5, b.Channel(0));
  const DecodedFlac d = testsupport::DecodeFlac(Written(b));
  ASSERT_TRUE(d.ok);
  // Clamping comes before scaling, so 1.5 and 1.0 give the same integer. Both limits are
  // symmetric, and the lowest 24-bit value, -8388608, is not used.
  EXPECT_EQ(d.samples[0], (std::vector<int32_t>{8388605, -8388605, 0, 8388605, -8388605}));
}

TEST(ZSampleBufferFLAC, RoundTripKeepsTheSignalWithinTheQuantisation) {
  ZSampleBuffer b;
  Fill(b, 2, 10000, 48000.0);
  const std::vector<uint8_t> bytes = Written(b);
  ZSampleBuffer back;
  ASSERT_EQ(Read(back, bytes), "");
  EXPECT_EQ(back.ChannelCount(), 2);
  EXPECT_EQ(back.Length(), 10000);
  EXPECT_EQ(back.SampleRate(), 48000.0);
  EXPECT_EQ(back.BitDepth(), 24);
  // The bound follows from the two scales. Writing multiplies by 8388605 and reading divides by
  // about 8388608, which costs up to 3.2e-7 at amplitude 0.9; cutting to an integer adds up to
  // 1.2e-7 and rounding to float about 0.3e-7. The sum, 4.7e-7, leaves little room below 5e-7.
  for (int32_t c = 0; c < 2; ++c)
    EXPECT_LT(testsupport::MaxAbsDifference(b.Channel(c), back.Channel(c), 10000), 5e-7) << c;
  // The tone is the tone: same level at the written frequency.
  EXPECT_NEAR(testsupport::ToneLevelDb(back.Channel(1), 10000, 880.0, 48000.0),
              testsupport::ToneLevelDb(b.Channel(1), 10000, 880.0, 48000.0), 1e-4);
}

TEST(ZSampleBufferFLAC, DecodedSamplesAreJustifiedByDepthAndScaledToFullScale) {
  struct Case {
    uint32_t bits;
    int32_t value;
    double expected;
  };
  // The expected value is the integer times 2^(32 - bits), divided by 2147483647. At 24 bits,
  // 4194304 * 256 = 1073741824, which comes out at about 0.5.
  const Case cases[] = {
      {16, 16384, 16384.0 * 65536.0 / 2147483647.0},  // about 0.5
      {8, -64, -64.0 * 16777216.0 / 2147483647.0},
      {24, 4194304, 4194304.0 * 256.0 / 2147483647.0},
      {12, 1024, 1024.0 * 1048576.0 / 2147483647.0},
      {20, -300000, -300000.0 * 4096.0 / 2147483647.0},
      // Full scale at every depth, the odd ones included.
      {12, 2047, 2047.0 * 1048576.0 / 2147483647.0},
      {20, -524288, -524288.0 * 4096.0 / 2147483647.0},
      {17, 65535, 65535.0 * 32768.0 / 2147483647.0},
      {32, 1 << 30, 1073741824.0 / 2147483647.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bits);
    FlacStreamFormat f;
    f.bits = k.bits;
    f.frames = 3000;
    const std::vector<uint8_t> bytes = testsupport::EncodeFlac(f, [&](uint32_t, uint64_t) { return k.value; });
    ZSampleBuffer b;
    ASSERT_EQ(Read(b, bytes), "");
    ASSERT_EQ(b.Length(), 3000);
    EXPECT_EQ(b.BitDepth(), static_cast<int32_t>(k.bits));
    // The signal is constant, so the last sample stands for the whole stream and also shows that
    // decoding reached the end.
    EXPECT_EQ(b.Channel(0)[2999], static_cast<float>(k.expected));
  }
}

TEST(ZSampleBufferFLAC, StreamsOutsideTheLimitsAreRefusedAndLeaveTheBufferAlone) {
  struct Case {
    uint32_t rate;
    uint32_t bits;
    bool accepted;
  };
  // The rows 10999 and 11000 pin the lowest accepted rate from both sides. The 4-bit row has an
  // ordinary rate, so its depth alone causes the refusal.
  const Case cases[] = {{8000, 16, false}, {10999, 16, false}, {11000, 16, true}, {11025, 16, true},
                        {192000, 24, true}, {44100, 4, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.rate);
    FlacStreamFormat f;
    f.rate = k.rate;
    f.bits = k.bits;
    f.frames = 1000;
    // The values 0 to 6 fit even a signed 4-bit sample, so that row still gets a valid signal.
    const std::vector<uint8_t> bytes = testsupport::EncodeFlac(f, [](uint32_t, uint64_t i) { return int32_t(i % 7); });
    ZSampleBuffer b;
    b.Allocate(1, 10);
    // The marker value, the length of 10 and the 48000 Hz of a fresh buffer would reveal a refusal
    // that had already changed something.
    b.Channel(0)[3] = 0.25f;
    const std::string message = Read(b, bytes);
    if (k.accepted) {
      EXPECT_EQ(message, "");
      EXPECT_EQ(b.SampleRate(), k.rate);
    } else {
      EXPECT_EQ(message, "Could not load FLAC file.");
      EXPECT_EQ(b.Length(), 10);
      EXPECT_EQ(b.Channel(0)[3], 0.25f);
      EXPECT_EQ(b.SampleRate(), 48000.0);
    }
  }
}

TEST(ZSampleBufferFLAC, BareFramesGarbageAndEmptyInputAreRefused) {
  FlacStreamFormat f;
  f.frames = 9000;
  const std::vector<uint8_t> whole = testsupport::EncodeFlac(f, [](uint32_t, uint64_t i) { return int32_t(i); });
  std::vector<uint8_t> garbage(500);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  // The last input ends inside the STREAMINFO block: marker, block header and block take 42 bytes,
  // and only 30 are kept.
  const std::vector<uint8_t> inputs[] = {testsupport::BareFlacFrames(whole), garbage, {},
                                         std::vector<uint8_t>(whole.begin(), whole.begin() + 30)};
  for (const std::vector<uint8_t>& bytes : inputs) {
    SCOPED_TRACE(bytes.size());
    ZSampleBuffer b;
    b.Allocate(2, 4);
    EXPECT_EQ(Read(b, bytes), "Could not load FLAC file.");
    EXPECT_EQ(b.ChannelCount(), 2);
    EXPECT_EQ(b.Length(), 4);
  }
}

TEST(ZSampleBufferFLAC, DecodingStopsAtTheMaximumAndKeepsWhatCameBefore) {
  FlacStreamFormat f;
  f.frames = 20000;
  // With blocks of 1000 samples, a maximum of 8193 falls inside the ninth block, so part of a
  // decoded block must be kept; a maximum of 1000 ends exactly on a block edge.
  f.blockSize = 1000;
  const std::vector<uint8_t> bytes =
      testsupport::EncodeFlac(f, [](uint32_t, uint64_t i) { return int32_t(i % 30000) - 15000; });
  struct Case {
    int32_t maximum;
    int32_t length;
  };
  for (const Case& k : {Case{8193, 8193}, Case{1000, 1000}, Case{2147483647, 20000}, Case{20000, 20000}}) {
    SCOPED_TRACE(k.maximum);
    ZSampleBuffer b;
    ASSERT_EQ(Read(b, bytes, k.maximum), "");
    ASSERT_EQ(b.Length(), k.length);
    // The step of 997 shares no factor with the block size, so the checks fall at changing
    // positions within the blocks.
    for (int32_t i = 0; i < k.length; i += 997)
      EXPECT_EQ(b.Channel(0)[i], static_cast<float>(((i % 30000) - 15000) * 65536.0 / 2147483647.0)) << i;
  }
}

// A memory stream whose writes fail once `allowed` bytes went through.
class FailingStream : public ZBlockStream {
 public:
  explicit FailingStream(int64_t allowed) : allowed_(allowed) {}
  void Write(const void* data, int64_t size) override {
    // The check comes before the write, so a block that would cross the limit is refused whole and
    // the stream never holds more than allowed_ bytes.
    if (GetSize() + size > allowed_) throw ZException(ZString("The disk is full."), kErrorReadWrite);
    ZBlockStream::Write(data, size);
  }

 private:
  int64_t allowed_;
};

TEST(ZSampleBufferFLAC, FailingTargetsRaiseTheStepThatFailedWithLibFlacsText) {
  ZSampleBuffer b;
  Fill(b, 1, 30000, 48000.0);
  {
    // The stream's header goes out while the encoder starts.
    FailingStream none(0);
    // The message joins a fixed text and libFLAC's name for the status. The stream's own text,
    // "The disk is full.", does not reach the caller.
    EXPECT_EQ(Message([&] { b.WriteFLAC(none); }),
              "Error initializing FLAC encoder.FLAC__STREAM_ENCODER_INIT_STATUS_ENCODER_ERROR");
  }
  // Either step may report the failure, since it depends on how much the encoder still holds back.
  // The encoded tone must stay larger than the last limit of 20000 bytes, or that case would not
  // fail.
  for (int64_t allowed : {int64_t{400}, int64_t{5000}, int64_t{20000}}) {
    SCOPED_TRACE(allowed);
    FailingStream after(allowed);
    const std::string m = Message([&] { b.WriteFLAC(after); });
    EXPECT_TRUE(m == "Error encoding FLAC stream.FLAC__STREAM_ENCODER_CLIENT_ERROR" ||
                m == "Error finishing FLAC stream.FLAC__STREAM_ENCODER_CLIENT_ERROR")
        << m;
  }
}

TEST(ZSampleBufferFLAC, ABufferWithoutChannelsIsNotWritten) {
  ZSampleBuffer b;
  ZBlockStream out;
  EXPECT_EQ(Message([&] { b.WriteFLAC(out); }),
            "Error initializing FLAC encoder.FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_NUMBER_OF_CHANNELS");
  // The refusal comes before the header is written, so the target stays empty.
  EXPECT_EQ(out.GetSize(), 0);
}

// The command-line decoder reads a file the buffer wrote: the stream is a
// real FLAC file, its MD5 signature included.
TEST(ZSampleBufferFLAC, TheFlacToolDecodesAWrittenFileToTheSameIntegers) {
  testsupport::TempFolder folder;
  ZSampleBuffer b;
  Fill(b, 2, 5000, 44100.0);
  // A depth of 16 selects 16-bit output, which the two-byte samples and the 32765 scale below
  // depend on.
  b.SetBitDepth(16);
  const std::vector<uint8_t> bytes = Written(b);
  const std::string flacPath = folder.Path("tone.flac");
  const std::string rawPath = folder.Path("tone.raw");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the tool opens it.
  std::ofstream(flacPath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
  const char* argv[] = {"flac", "-d", "-s", "-f", "--force-raw-format", "--endian=little", "--sign=signed",
                        "-o", rawPath.c_str(), flacPath.c_str(), nullptr};
  if (!testsupport::ProgramOnPath("flac")) SOLMERION_SKIP_WITHOUT_PACKAGE("flac", "the flac tool is not on the PATH");
  pid_t pid = 0;
  // posix_spawnp returns the error number itself. The assertion stops the test before waitpid
  // would be called with a pid that was never set.
  ASSERT_EQ(posix_spawnp(&pid, "flac", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  int status = 0;
  // The raw file may be read only after the tool has ended; before that it could be missing or
  // partly written.
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream raw(rawPath, std::ios::binary);
  const std::vector<char> pcm((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
  ASSERT_EQ(pcm.size(), 5000u * 2 * 2);
  for (int32_t i = 0; i < 5000; ++i)
    for (int32_t c = 0; c < 2; ++c) {
      int16_t v = 0;
      // Samples are interleaved, so channel c of frame i starts at byte (2 * i + c) * 2. The copy
      // assumes a little-endian host, matching the option given to the tool.
      std::memcpy(&v, pcm.data() + (i * 2 + c) * 2, 2);
      ASSERT_EQ(v, static_cast<int16_t>(b.Channel(c)[i] * 32765.0f)) << i << " " << c;
    }
}

TEST(ZSampleBufferFLAC, TheSampleCapHoldsWhileDecodingAndTheMaximumLengthKeepsItsPart) {
  // One minute of silence compresses to a few kilobytes.
  FlacStreamFormat f;
  f.channels = 2;
  f.rate = 44100;
  f.frames = 60 * 44100;
  const std::vector<uint8_t> minute = testsupport::EncodeFlac(f);
  // The small size shows that the refusal below must come from the decoded length and not from the
  // size of the input.
  ASSERT_LT(minute.size(), 64u * 1024u);
  // The limit counts samples over both channels: 1048576 samples are 524288 stereo frames, and the
  // minute has 2646000. The second case stops 5000 frames short of that and passes. Because the
  // setting outlives the test, the loop uses only EXPECT checks, which cannot return before the
  // reset.
  ZAudioFileLimits::Set(int64_t{1} << 20);
  struct Case {
    int32_t maximum;
    std::string message;
    int32_t length;
  };
  for (const Case& k : {Case{2147483647, "Audio file is too long.", 0}, Case{(1 << 19) - 5000, "", (1 << 19) - 5000}}) {
    ZSampleBuffer b;
    EXPECT_EQ(Read(b, minute, k.maximum), k.message) << k.maximum;
    EXPECT_EQ(b.Length(), k.length) << k.maximum;
  }
  // Zero lifts the limit set above, as the full read that follows confirms.
  ZAudioFileLimits::Set(0);
  ZSampleBuffer b;
  EXPECT_EQ(Read(b, minute), "");
  EXPECT_EQ(b.Length(), 60 * 44100);
}

// Files the command-line encoder made from known integers decode to
// s × 2^(32 − bits) / 2147483647, full scale included. (Its raw input takes
// 8, 16 and 24 bits; the odd depths are streams of libFLAC's own above.)
TEST(ZSampleBufferFLAC, FilesOfTheFlacToolDecodeToTheirIntegers) {
  testsupport::TempFolder folder;
  for (int32_t bits : {8, 16, 24}) {
    SCOPED_TRACE(bits);
    const int32_t frames = 6000;
    const int32_t top = (1 << (bits - 1)) - 1;
    const int32_t containerBytes = (bits + 7) / 8;
    auto value = [&](int32_t i, int32_t c) {
      // The first frame holds both extremes, the highest value in channel 0 and the lowest in
      // channel 1; the sine after it never goes below -top.
      if (i == 0) return c == 0 ? top : -top - 1;
      return static_cast<int32_t>(std::lround(top * std::sin(0.01 * i * (c + 1))));
    };
    std::vector<char> pcm;
    for (int32_t i = 0; i < frames; ++i)
      for (int32_t c = 0; c < 2; ++c) {
        const auto u = static_cast<uint32_t>(value(i, c));
        // The bytes go out lowest first from the two's complement form, as the endian and sign
        // options tell the tool.
        for (int32_t b = 0; b < containerBytes; ++b) pcm.push_back(static_cast<char>(u >> (8 * b)));
      }
    const std::string rawPath = folder.Path("in" + std::to_string(bits) + ".raw");
    const std::string flacPath = folder.Path("out" + std::to_string(bits) + ".flac");
    std::ofstream(rawPath, std::ios::binary).write(pcm.data(), static_cast<std::streamsize>(pcm.size()));
    const std::string bps = "--bps=" + std::to_string(bits);
    // Raw input has no header, so channels, depth and rate must be given here and must match how
    // pcm was built.
    const char* argv[] = {"flac", "-s", "-f", "--force-raw-format", "--endian=little", "--sign=signed",
                          "--channels=2", bps.c_str(), "--sample-rate=44100", "-o", flacPath.c_str(),
                          rawPath.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "flac", nullptr, nullptr, const_cast<char**>(argv), environ), 0)
        << "the flac tool is missing: install the Debian package flac (tools/install-deps.sh)";
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "flac failed; the Debian package flac provides the tool (tools/install-deps.sh)";
    ZSampleBuffer b;
    // Unlike the tests that call ReadFLAC on a stream, this one goes through LoadFile and so
    // includes the choice of reader by file name.
    ASSERT_EQ(Message([&] { b.LoadFile(ZString(flacPath.c_str())); }), "");
    ASSERT_EQ(b.ChannelCount(), 2);
    ASSERT_EQ(b.Length(), frames);
    EXPECT_EQ(b.SampleRate(), 44100.0);
    EXPECT_EQ(b.BitDepth(), bits);
    // At 8 bits the factor is 2^24. Its product with a sample is a whole number that double holds
    // exactly, so rounding starts only with the division.
    const double factor = static_cast<double>(int64_t{1} << (32 - bits));
    for (int32_t i = 0; i < frames; ++i)
      for (int32_t c = 0; c < 2; ++c)
        ASSERT_EQ(b.Channel(c)[i], static_cast<float>(value(i, c) * factor / 2147483647.0)) << i << " " << c;
    EXPECT_GT(b.Channel(0)[0], 0.99f);  // full scale: 127 / 128 at 8 bits
    EXPECT_NEAR(b.Channel(1)[0], -1.0f, 1e-6f);
  }
}

}  // namespace ZSampleBufferFLACTest
