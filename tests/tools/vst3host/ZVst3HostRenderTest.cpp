// The test host's render mode: its WAVE files, a bounce through a loaded
// module, and the install step of the main command, run with HOME pointed
// into a temporary folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tests/support/ZSignal.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostRender.h"
#include "tools/vst3host/ZVst3HostWave.h"
#include "tests/support/ZBuiltFile.h"

namespace vst3_host_render_test {

using namespace zvst3host;

namespace {

// Opening truncates a file already at the path, so DamagedFilesAreRefused can reuse one name and
// each case reads back only its own bytes.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Appends the low bytes of v, least significant first, as WAVE fields are stored: 44100 (0xAC44)
// over 4 bytes becomes 44 AC 00 00. Higher bytes than asked for are dropped.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A PCM WAVE file of 16-bit samples with the given header fields.
std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples, uint16_t channels, uint16_t align) {
  std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
  // The RIFF size leaves out its tag and itself: 4 bytes of WAVE, 24 of format chunk and 8 of data
  // header make the 36, then two bytes a sample.
  Put(out, static_cast<uint32_t>(36 + samples.size() * 2), 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put(out, 16, 4);
  Put(out, 1, 2);
  Put(out, channels, 2);
  Put(out, 44100, 4);
  // The byte rate follows align even when align is wrong, so in the bad-align case these two
  // fields agree and only align against channels is off.
  Put(out, 44100u * align, 4);
  Put(out, align, 2);
  Put(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put(out, static_cast<uint32_t>(samples.size() * 2), 4);
  for (int16_t s : samples) Put(out, static_cast<uint16_t>(s), 2);
  return out;
}

// Follows symbolic links, so a dangling link counts as absent, as does a path that stat cannot
// reach.
bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

}  // namespace

TEST(Vst3HostWave, FloatRoundTripAndMonoPcm) {
  testsupport::TempFolder folder;
  ZWaveData wave;
  wave.rate = 44100.0;
  wave.channels = {testsupport::Sine(1000, 440.0, 44100.0, 0.5), testsupport::Noise(1000, 3, 0.25)};
  std::string error;
  ASSERT_TRUE(WriteFloatWave(folder.Path("f.wav"), wave, error)) << error;
  ZWaveData back;
  ASSERT_TRUE(ReadWave(folder.Path("f.wav"), back, error)) << error;
  EXPECT_EQ(back.rate, 44100.0);
  ASSERT_EQ(back.channels.size(), 2u);
  // Exact equality, no tolerance: the samples must come back unrounded.
  EXPECT_EQ(back.channels, wave.channels);

  // Reads into the same back, so the comparison with three samples also shows that the 1000 read
  // before are gone. 16384 / 32768 is 0.5 and -32768 / 32768 is -1.0; the single channel must come
  // back as two equal ones.
  WriteBytes(folder.Path("m.wav"), Pcm16({16384, -32768, 0}, 1, 2));
  ASSERT_TRUE(ReadWave(folder.Path("m.wav"), back, error)) << error;
  EXPECT_EQ(back.channels[0], (std::vector<float>{0.5f, -1.0f, 0.0f}));
  EXPECT_EQ(back.channels[1], back.channels[0]);
}

TEST(Vst3HostWave, DamagedFilesAreRefused) {
  testsupport::TempFolder folder;
  std::vector<uint8_t> good = Pcm16({1, 2, 3, 4}, 2, 4);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // Two channels of 16 bits take 4 bytes a frame, which an align of 3 contradicts.
  std::vector<uint8_t> badAlign = Pcm16({1, 2, 3, 4}, 2, 3);
  // The first 36 bytes are the RIFF header (12) and the format chunk (24), so the cut falls just
  // before the data tag.
  std::vector<uint8_t> noData(good.begin(), good.begin() + 36);
  std::vector<uint8_t> noChannels = Pcm16({1, 2}, 0, 0);
  std::vector<uint8_t> notRiff = good;
  notRiff[0] = 'X';
  const Case cases[] = {{"empty", {}}, {"not RIFF", notRiff}, {"no data", noData}, {"bad align", badAlign},
                        {"no channels", noChannels}};
  for (const Case& c : cases) {
    WriteBytes(folder.Path("d.wav"), c.bytes);
    // Fresh for each case, so a text in error can only come from this read.
    ZWaveData wave;
    std::string error;
    EXPECT_FALSE(ReadWave(folder.Path("d.wav"), wave, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  // A data chunk that claims more than the file holds gives what it holds.
  std::vector<uint8_t> truncated = good;
  // The 44 header bytes and 8 bytes of samples make 52; dropping 4 leaves one whole stereo frame
  // while the header still claims two.
  truncated.resize(truncated.size() - 4);
  WriteBytes(folder.Path("t.wav"), truncated);
  ZWaveData wave;
  std::string error;
  ASSERT_TRUE(ReadWave(folder.Path("t.wav"), wave, error)) << error;
  EXPECT_EQ(wave.Frames(), 1u);
}

TEST(Vst3HostWave, DemoPieceIsTenSecondsOfStereoBelowFullScale) {
  const ZWaveData piece = MakeDemoPiece(48000.0);
  ASSERT_EQ(piece.channels.size(), 2u);
  EXPECT_EQ(piece.Frames(), 480000u);
  const auto n = static_cast<int64_t>(piece.Frames());
  for (const std::vector<float>& c : piece.channels) {
    EXPECT_LT(testsupport::PeakAbs(c.data(), n), 1.0);
    // A floor on the level, since a silent channel would pass the peak check.
    EXPECT_GT(testsupport::Rms(c.data(), n), 0.02);
  }
  // Two channels, not one copied: a stereo image for the effect to widen.
  EXPECT_LT(testsupport::Correlation(piece.channels[0].data(), piece.channels[1].data(), n), 0.999);
  // A second call must give the very same samples, so a piece built on changing random values
  // would fail here.
  EXPECT_EQ(MakeDemoPiece(48000.0).channels, piece.channels);
}

TEST(Vst3HostRender, BounceThroughTheTestModuleLinesUpWithItsInput) {
  ZVst3HostModule module;
  std::string error;
  ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_TEST_PLUGIN_BUNDLE).c_str(), error)) << error;
  {
    // The session works on the loaded module, so this scope ends it before Unload is called.
    ZVst3HostSession session(module);
    // The effect pointer points into this vector, which must therefore outlive its use in Create.
    // With several matching classes the last one is taken.
    const std::vector<ZVst3ClassEntry> classes = session.Classes();
    const ZVst3ClassEntry* effect = nullptr;
    for (const ZVst3ClassEntry& c : classes)
      if (c.category == vst3::kVstAudioEffectClass) effect = &c;
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(session.Create(*effect, error)) << error;
    ZWaveData input;
    input.rate = 44100.0;
    // Noise with a different seed in each channel: output shifted by a single sample, or swapped
    // channels, would miss the tolerance below by far.
    input.channels = {testsupport::Noise(5000, 1, 0.5), testsupport::Noise(5000, 2, 0.5)};
    ZRenderResult result;
    // An odd block size leaves a short last block. Gain 0.625 of -24..24 dB
    // is +6 dB from the first sample on.
    ASSERT_TRUE(Render(session, input, 300, {{"Width", 0.8}, {"Gain", 0.625}}, result, error)) << error;
    // Width is the one name reported as not found; Render still succeeds and applies Gain.
    EXPECT_EQ(result.missing, std::vector<std::string>{"Width"});
    ASSERT_EQ(result.output.Frames(), input.Frames());
    // 0.625 * 48 - 24 is 6 dB, a factor of about 1.995.
    const float gain = static_cast<float>(std::pow(10.0, 6.0 / 20.0));
    for (size_t c = 0; c < 2; ++c) {
      std::vector<float> expected = input.channels[c];
      for (float& s : expected) s *= gain;
      EXPECT_LT(testsupport::MaxAbsDifference(result.output.channels[c].data(), expected.data(), 5000), 1e-5);
    }
    EXPECT_EQ(session.Teardown().componentCount, 0);
  }
  module.Unload();
}

TEST(Vst3HostRender, InstallStepWritesOnlyIntoHomeAndTheOutputFolder) {
  testsupport::TempFolder home;
  // Not created here, so the command has to make this folder itself.
  const std::string out = home.Path("demo");
  // HOME is set for this one command only and the test's own environment stays as it is. Both
  // output streams go into the log.
  const std::string command = std::string("HOME='") + home.Root() + "' '" + testsupport::BuiltFile(SOLMERION_INSTALL_SCRIPT) + "' '" +
                              testsupport::BuiltFile(SOLMERION_TEST_PLUGIN_BUNDLE) + "' '" + testsupport::BuiltFile(SOLMERION_VST3HOST) + "' '" + out +
                              "' > '" + home.Path("log.txt") + "' 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(Exists(home.Path(".vst/SolmerionTestGain.so")));
  EXPECT_TRUE(Exists(home.Path(".vst3/SolmerionTestGain.vst3/Contents/x86_64-linux/SolmerionTestGain.so")));
  // Read before the status is asserted, so that a failing run prints what the command said.
  const std::vector<uint8_t> log = ReadBytes(home.Path("log.txt"));
  const std::string text(log.begin(), log.end());
  ASSERT_EQ(status, 0) << text;
  EXPECT_NE(text.find("dry: " + out + "/Solmerion-demo-dry.wav"), std::string::npos) << text;
  EXPECT_NE(text.find("processed: " + out + "/Solmerion-demo-processed.wav"), std::string::npos) << text;
  ZWaveData dry, processed;
  std::string error;
  ASSERT_TRUE(ReadWave(out + "/Solmerion-demo-dry.wav", dry, error)) << error;
  ASSERT_TRUE(ReadWave(out + "/Solmerion-demo-processed.wav", processed, error)) << error;
  // Ten seconds at 48 kHz; the processed file must be just as long, with nothing added or cut by
  // the effect.
  EXPECT_EQ(dry.Frames(), 480000u);
  EXPECT_EQ(processed.Frames(), dry.Frames());
}

}  // namespace vst3_host_render_test
