// The effect's sound held against stored references: 10 s of noise and a
// tone through the built module at five macro settings, each output
// compared with the one a reference build gave. Faster arithmetic may move
// the output only below -120 dB (the RMS of the difference against the
// output's own); the peak difference is printed.
//
// The references are the outputs quantised to 24 bits under a per-file
// power-of-two scale (zlib-compressed): the quantisation floor sits near
// -135 dB against these outputs, well below the bound. They are written,
// not compared, when SOLMERION_WRITE_OUTPUT_REFERENCES names a folder; do
// that only on purpose, from a build whose sound is the one to keep.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "system/ZBase64.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZSignal.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostRender.h"
#include "tools/vst3host/ZVst3HostSession.h"

namespace product_output_reference_test {

using namespace zvst3host;

namespace {

constexpr double kRate = 48000.0;
constexpr int64_t kFrames = 480000;

// The eight macro values (Width, Depth, Height, W Mode, D Mode, H Mode, In,
// Out) arrive in the instance's state before its set-up: a D Mode bank
// switched by a host parameter lands on the framework's tick, at a wall-clock
// time, which an offline render would make a different block each run.
struct Setting {
  const char* name;
  std::vector<double> macros;  // empty: the defaults
};

const Setting kSettings[] = {
    {"defaults", {}},
    {"neutral", {0.0, 0.0, 0.0, 0.0, 0.5, 0.0, 0.5, 0.5}},
    {"full", {1.0, 1.0, 1.0, 0.0, 0.5, 0.0, 0.5, 0.5}},
    {"half-modes", {0.5, 0.5, 0.5, 1.0 / 3.0, 1.0, 2.0 / 3.0, 0.5, 0.5}},
    {"mixed", {0.8, 0.3, 0.9, 1.0, 0.0, 1.0 / 3.0, 0.6, 0.4}},
};

std::string StateText(const std::vector<double>& values) {
  const ZString a = Base64EncodeBytes(values.data(), static_cast<int64_t>(values.size() * sizeof(double)), true);
  std::string text = "<Solmerionsettings Oversampling=\"0\"><a>";
  for (int32_t i = 0; i < a.Length(); ++i) text += static_cast<char>(a.At(i));
  return text + "</a></Solmerionsettings>";
}

// Noise with a tone on it, the channels apart in both.
ZWaveData Input() {
  ZWaveData wave;
  wave.rate = kRate;
  wave.channels = {testsupport::Noise(kFrames, 11, 0.2), testsupport::Noise(kFrames, 12, 0.2)};
  const std::vector<float> low = testsupport::Sine(kFrames, 110.0, kRate, 0.3);
  const std::vector<float> high = testsupport::Sine(kFrames, 2500.0, kRate, 0.1, 1.0);
  for (int64_t i = 0; i < kFrames; ++i) {
    wave.channels[0][static_cast<size_t>(i)] += low[static_cast<size_t>(i)];
    wave.channels[1][static_cast<size_t>(i)] += high[static_cast<size_t>(i)] + 0.5f * low[static_cast<size_t>(i)];
  }
  return wave;
}

// File layout: int32 scale exponent, then per channel kFrames 24-bit
// little-endian two's-complement samples of round(x * 2^(23 - exponent)).
std::vector<uint8_t> Encode(const ZWaveData& wave) {
  double peak = 0.0;
  for (const std::vector<float>& c : wave.channels)
    peak = std::max(peak, testsupport::PeakAbs(c.data(), static_cast<int64_t>(c.size())));
  int32_t exponent = 0;
  while (std::ldexp(1.0, exponent) <= peak) ++exponent;
  std::vector<uint8_t> raw(4);
  for (int32_t b = 0; b < 4; ++b) raw[static_cast<size_t>(b)] = static_cast<uint8_t>(uint32_t(exponent) >> (8 * b));
  const double scale = std::ldexp(1.0, 23 - exponent);
  for (const std::vector<float>& c : wave.channels) {
    for (float x : c) {
      const int32_t q = static_cast<int32_t>(std::lrint(std::clamp(double(x) * scale, -8388608.0, 8388607.0)));
      for (int32_t b = 0; b < 3; ++b) raw.push_back(static_cast<uint8_t>(uint32_t(q) >> (8 * b)));
    }
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(size);
  if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return {};
  packed.resize(size);
  return packed;
}

bool Decode(const std::vector<uint8_t>& packed, ZWaveData& wave) {
  std::vector<uint8_t> raw(4 + 2 * 3 * static_cast<size_t>(kFrames));
  uLongf size = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK || size != raw.size())
    return false;
  int32_t exponent = 0;
  for (int32_t b = 0; b < 4; ++b) exponent |= int32_t(raw[static_cast<size_t>(b)]) << (8 * b);
  const double step = std::ldexp(1.0, exponent - 23);
  wave.rate = kRate;
  wave.channels.assign(2, std::vector<float>(static_cast<size_t>(kFrames)));
  const uint8_t* p = raw.data() + 4;
  for (std::vector<float>& c : wave.channels) {
    for (float& x : c) {
      int32_t q = int32_t(p[0]) | int32_t(p[1]) << 8 | int32_t(p[2]) << 16;
      q = (q ^ 0x800000) - 0x800000;  // sign from bit 23
      x = static_cast<float>(q * step);
      p += 3;
    }
  }
  return true;
}

class ProductOutputReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_PRODUCT_BUNDLE).c_str(), error)) << error;
  }
  void TearDown() override { module.Unload(); }

  void RenderSetting(const Setting& setting, const ZWaveData& input, ZWaveData& output) {
    ZVst3HostSession session(module);
    const std::vector<ZVst3ClassEntry> classes = session.Classes();
    ASSERT_EQ(classes.size(), 1u);
    std::string error;
    ASSERT_TRUE(session.Create(classes[0], error)) << error;
    if (!setting.macros.empty()) {
      const std::string state = StateText(setting.macros);
      ASSERT_TRUE(session.LoadState(std::vector<uint8_t>(state.begin(), state.end())));
    }
    ZRenderResult result;
    ASSERT_TRUE(Render(session, input, 512, {}, result, error)) << error;
    output = std::move(result.output);
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users{folder};
  ZVst3HostModule module;
};

TEST_F(ProductOutputReferenceTest, OutputStaysWithinMinus120DbOfTheReferences) {
  const ZWaveData input = Input();
  const char* writeTo = std::getenv("SOLMERION_WRITE_OUTPUT_REFERENCES");
  for (const Setting& setting : kSettings) {
    SCOPED_TRACE(setting.name);
    ZWaveData output;
    RenderSetting(setting, input, output);
    if (HasFatalFailure()) return;
    const std::string file = std::string("output-") + setting.name + ".z";
    if (writeTo != nullptr && *writeTo != '\0') {
      const std::vector<uint8_t> packed = Encode(output);
      ASSERT_FALSE(packed.empty());
      std::ofstream(std::string(writeTo) + "/" + file, std::ios::binary)
          .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
      continue;
    }
    std::ifstream stream(testsupport::BuiltFile(SOLMERION_OUTPUT_REFERENCES) + "/" + file, std::ios::binary);
    const std::vector<uint8_t> packed{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    ZWaveData reference;
    ASSERT_TRUE(Decode(packed, reference)) << "the reference " << file << " is missing or damaged";
    for (size_t c = 0; c < 2; ++c) {
      const std::vector<float>& got = output.channels[c];
      const std::vector<float>& want = reference.channels[c];
      ASSERT_EQ(got.size(), want.size());
      std::vector<float> difference(got.size());
      for (size_t i = 0; i < got.size(); ++i) difference[i] = got[i] - want[i];
      const double level = testsupport::Rms(want.data(), kFrames);
      ASSERT_GT(level, 0.0);
      const double residualDb = testsupport::AmplitudeToDb(testsupport::Rms(difference.data(), kFrames) / level);
      const double peakDb = testsupport::AmplitudeToDb(testsupport::PeakAbs(difference.data(), kFrames) / level);
      std::printf("%-10s channel %zu: residual %.1f dB, peak difference %.1f dB (against the output's RMS)\n",
                  setting.name, c, residualDb, peakDb);
      EXPECT_LT(residualDb, -120.0) << "channel " << c;
    }
  }
}

}  // namespace

}  // namespace product_output_reference_test
