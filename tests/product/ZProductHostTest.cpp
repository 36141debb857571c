// The finished effect through its built module, as hosts load it: the
// identity both formats show, the host parameters, the neutral setting,
// the reported latency at every oversampling choice, and the state.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <dlfcn.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "system/ZBase64.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZSignal.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostRender.h"
#include "tools/vst3host/ZVst3HostSession.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZCompressedBomb.h"
#include "tests/support/ZResidentMemory.h"

namespace product_host_test {

using namespace zvst3host;

namespace {

const char* const kHostParameters[] = {"Width", "Depth", "Height", "W Mode", "D Mode", "H Mode", "In", "Out"};

std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// A product state as XML text: the oversampling choice and slot A's eight
// macro values (Width, Depth, Height, W Mode, D Mode, H Mode, In, Out).
std::string StateText(int32_t oversampling, const std::vector<double>& values) {
  const ZString a = Base64EncodeBytes(values.data(), static_cast<int64_t>(values.size() * sizeof(double)), true);
  std::string text = "<Solmerionsettings Oversampling=\"" + std::to_string(oversampling) + "\"><a>";
  for (int32_t i = 0; i < a.Length(); ++i) text += static_cast<char>(a.At(i));
  return text + "</a></Solmerionsettings>";
}

const std::vector<double> kNeutral = {0.0, 0.0, 0.0, 0.0, 0.5, 0.0, 0.5, 0.5};

class ProductHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_PRODUCT_BUNDLE).c_str(), error)) << error;
  }
  void TearDown() override { module.Unload(); }

  // A new instance in session, optionally given a state first.
  void Create(ZVst3HostSession& session, const std::string& state = std::string()) {
    const std::vector<ZVst3ClassEntry> classes = session.Classes();
    ASSERT_EQ(classes.size(), 1u);
    std::string error;
    ASSERT_TRUE(session.Create(classes[0], error)) << error;
    if (!state.empty()) {
      ASSERT_TRUE(session.LoadState(std::vector<uint8_t>(state.begin(), state.end())));
    }
  }

  static ZWaveData Noise(double rate, int64_t frames) {
    ZWaveData wave;
    wave.rate = rate;
    wave.channels = {testsupport::Noise(frames, 7, 0.25), testsupport::Noise(frames, 8, 0.25)};
    return wave;
  }

  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users{folder};
  ZVst3HostModule module;
};

TEST_F(ProductHostTest, Vst3IdentityAndHostParameters) {
  ZVst3HostSession session(module);
  vst3::PFactoryInfo info{};
  ASSERT_TRUE(session.FactoryInfo(info));
  EXPECT_EQ(Text(info.vendor, sizeof info.vendor), "Dravenko");
  EXPECT_EQ(Text(info.url, sizeof info.url), "");
  EXPECT_EQ(Text(info.email, sizeof info.email), "");
  const std::vector<ZVst3ClassEntry> classes = session.Classes();
  ASSERT_EQ(classes.size(), 1u);
  const ZVst3ClassEntry& c = classes[0];
  const uint8_t cid[16] = {0x4B, 0x56, 0x52, 0x44, 0x70, 0x61, 0x6F, 0x72,
                           0x53, 0x6F, 0x6C, 0x6D, 0x53, 0x6F, 0x6C, 0x6D};
  EXPECT_EQ(std::memcmp(c.cid, cid, 16), 0);
  EXPECT_EQ(c.name, "Solmerion");
  EXPECT_EQ(c.category, "Audio Module Class");
  EXPECT_EQ(c.subCategories, "Fx");
  EXPECT_EQ(c.version, "1.5");

  Create(session);
  vst3::IEditController* controller = session.Controller();
  ASSERT_NE(controller, nullptr);
  // The automatable ones: the adapter adds MIDI controller proxies that
  // hosts cannot automate.
  std::vector<std::string> titles;
  int32_t bypass = 0;
  for (int32_t i = 0; i < controller->getParameterCount(); ++i) {
    vst3::ParameterInfo p{};
    ASSERT_EQ(controller->getParameterInfo(i, p), vst3::kResultOk);
    if ((p.flags & vst3::ParameterInfo::kCanAutomate) == 0) continue;
    if ((p.flags & vst3::ParameterInfo::kIsBypass) != 0) {
      ++bypass;
      EXPECT_EQ(ToUtf8(p.title), "Bypass");
    } else {
      // A macro control shows its group after its name.
      const std::string title = ToUtf8(p.title);
      titles.push_back(title.substr(0, title.find(" (")));
    }
  }
  EXPECT_EQ(bypass, 1);
  EXPECT_EQ(titles, std::vector<std::string>(std::begin(kHostParameters), std::end(kHostParameters)));
  EXPECT_EQ(session.Teardown().componentCount, 0);
}

TEST_F(ProductHostTest, Vst2Identity) {
  auto entry = reinterpret_cast<vst2::VSTPluginMainProc>(module.Symbol("VSTPluginMain"));
  ASSERT_NE(entry, nullptr);
  vst2test::Vst2TestHost host;
  host.Answer(vst2::audioMasterVersion, 2400);
  vst2::AEffect* effect = host.Load([entry](vst2::audioMasterCallback callback) { return entry(callback); });
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->uniqueID, ('S' << 24) | ('o' << 16) | ('l' << 8) | 'm');
  EXPECT_EQ(effect->version, 1);
  EXPECT_EQ(effect->numParams, 8);
  char text[256] = {};
  host.Dispatch(vst2::effGetEffectName, 0, 0, text);
  EXPECT_STREQ(text, "Solmerion");
  host.Dispatch(vst2::effGetVendorString, 0, 0, text);
  EXPECT_STREQ(text, "Dravenko");
  EXPECT_EQ(host.Dispatch(vst2::effGetVendorVersion), 66816);
  for (int32_t i = 0; i < 8; ++i) {
    std::memset(text, 0, sizeof text);
    host.Dispatch(vst2::effGetParamName, i, 0, text);
    EXPECT_EQ(std::string(text).substr(0, std::strlen(kHostParameters[i])), kHostParameters[i]) << i;
  }
  host.Close();
}

// With width, depth and height at 0 the effect passes its input through
// (after its latency) in every mode; In at 0.75 with Link off adds 12 dB.
TEST_F(ProductHostTest, NeutralMacrosPassTheInputAndInAddsItsGain) {
  const ZWaveData input = Noise(48000.0, 24000);
  const int64_t n = static_cast<int64_t>(input.Frames());
  const double modes[] = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
  for (int32_t m = 0; m < 4; ++m) {
    ZVst3HostSession session(module);
    Create(session);
    const std::vector<ZRenderSetting> settings = {{"Width", 0.0},  {"Depth", 0.0},   {"Height", 0.0},
                                                  {"W Mode", modes[m]}, {"D Mode", modes[3 - m] > 0.5 ? 1.0 : 0.0},
                                                  {"H Mode", modes[(m + 1) % 4]}, {"In", 0.5}, {"Out", 0.5}};
    ZRenderResult result;
    std::string error;
    ASSERT_TRUE(Render(session, input, 512, settings, result, error)) << error;
    EXPECT_TRUE(result.missing.empty());
    for (size_t c = 0; c < 2; ++c) {
      std::vector<float> residual(input.channels[c].size());
      for (size_t i = 0; i < residual.size(); ++i) residual[i] = result.output.channels[c][i] - input.channels[c][i];
      // The first blocks carry the macro controls' settling.
      const int64_t from = 4096;
      const double level = testsupport::AmplitudeToDb(testsupport::Rms(residual.data() + from, n - from) /
                                                      testsupport::Rms(input.channels[c].data() + from, n - from));
      EXPECT_LT(level, -90.0) << "mode set " << m << " channel " << c;
    }
  }
  ZVst3HostSession session(module);
  Create(session);
  ZRenderResult result;
  std::string error;
  ASSERT_TRUE(Render(session, input, 512, {{"Width", 0.0}, {"Depth", 0.0}, {"Height", 0.0}, {"In", 0.75}}, result,
                     error))
      << error;
  const int64_t from = 4096;
  const double gain = testsupport::Rms(result.output.channels[0].data() + from, n - from) /
                      testsupport::Rms(input.channels[0].data() + from, n - from);
  EXPECT_NEAR(testsupport::AmplitudeToDb(gain), 12.0, 0.05);
}

// An offline bounce sounds the same whatever the host's pace: the demo
// with the main command's settings, rendered at once and then with stalls
// longer than the plug-in's running window (after set-up, in mid-render),
// slow first blocks, and a user-interface thread asking the controller
// throughout, is the same to the bit each time.
TEST_F(ProductHostTest, DemoRenderIsTheSameWhateverTheHostsPace) {
  using std::chrono::milliseconds;
  const ZWaveData input = MakeDemoPiece(48000.0);
  const std::vector<ZRenderSetting> settings = {{"Width", 0.8}, {"Depth", 0.6}, {"Height", 0.5}};
  // A thread that asks the controller while a render runs; it stops
  // before its session goes.
  std::atomic<bool> asking{false};
  std::thread asker;
  const auto stopAsking = [&] {
    asking = false;
    if (asker.joinable()) asker.join();
  };
  auto render = [&](const std::function<void(ZVst3HostSession&, size_t)>& pace, ZRenderResult& result) {
    ZVst3HostSession session(module);
    Create(session);
    std::string error;
    std::function<void(size_t)> beforeBlock;
    if (pace) beforeBlock = [&](size_t block) { pace(session, block); };
    const bool rendered = Render(session, input, 512, settings, result, error, beforeBlock);
    stopAsking();
    ASSERT_TRUE(rendered) << error;
    EXPECT_TRUE(result.missing.empty());
  };
  ZRenderResult reference;
  render({}, reference);

  auto askThroughout = [&](ZVst3HostSession& session, size_t block) {
    if (block != 0) return;
    asking = true;
    asker = std::thread([&asking, &session] {
      vst3::IEditController* controller = session.Controller();
      const vst3::int32 count = controller->getParameterCount();
      while (asking)
        for (vst3::int32 i = 0; i < count; ++i) {
          vst3::ParameterInfo info{};
          if (controller->getParameterInfo(i, info) == vst3::kResultOk) controller->getParamNormalized(info.id);
        }
    });
  };
  const struct {
    const char* name;
    std::function<void(ZVst3HostSession&, size_t)> pace;
  } kPaces[] = {
      {"a stall after set-up", [](ZVst3HostSession&, size_t block) {
         if (block == 0) std::this_thread::sleep_for(milliseconds(1100));
       }},
      {"slow first blocks", [](ZVst3HostSession&, size_t block) {
         if (block < 8) std::this_thread::sleep_for(milliseconds(30));
       }},
      {"a stall in mid-render", [](ZVst3HostSession&, size_t block) {
         if (block == 40) std::this_thread::sleep_for(milliseconds(1100));
       }},
      {"a user-interface thread asking throughout", askThroughout},
  };
  for (const auto& pace : kPaces) {
    SCOPED_TRACE(pace.name);
    ZRenderResult paced;
    render(pace.pace, paced);
    ASSERT_EQ(paced.output.channels.size(), reference.output.channels.size());
    for (size_t c = 0; c < reference.output.channels.size(); ++c) {
      const std::vector<float>& a = reference.output.channels[c];
      const std::vector<float>& b = paced.output.channels[c];
      ASSERT_EQ(a.size(), b.size());
      const size_t first = static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
      EXPECT_EQ(first, a.size()) << "channel " << c << " differs from frame " << first;
    }
  }
}

TEST_F(ProductHostTest, ReportedLatencyIsTheImpulseDelayAtEveryOversampling) {
  for (int32_t choice = 0; choice < 4; ++choice) {
    ZVst3HostSession session(module);
    // Neutral macros: the effect is a pure delay.
    Create(session, StateText(choice, kNeutral));
    ZWaveData impulse;
    impulse.rate = 48000.0;
    impulse.channels = {testsupport::Impulse(16384, 4000, 0.5f), testsupport::Impulse(16384, 4000, 0.5f)};
    // The render does not move the output back: the session is asked
    // directly, then the impulse found in the raw output.
    std::string error;
    ASSERT_TRUE(session.Setup(48000.0, 512, vst3::SpeakerArr::kStereo, vst3::SpeakerArr::kStereo, error)) << error;
    const uint32_t latency = session.Latency();
    std::vector<float> output;
    for (size_t at = 0; at < impulse.Frames(); at += 512) {
      ZVst3Block block;
      block.samples = 512;
      block.input = {std::vector<float>(impulse.channels[0].begin() + static_cast<int64_t>(at),
                                        impulse.channels[0].begin() + static_cast<int64_t>(at) + 512),
                     std::vector<float>(impulse.channels[1].begin() + static_cast<int64_t>(at),
                                        impulse.channels[1].begin() + static_cast<int64_t>(at) + 512)};
      ASSERT_EQ(session.Process(block), vst3::kResultOk);
      output.insert(output.end(), block.output[0].begin(), block.output[0].end());
    }
    const int64_t delay = testsupport::PeakIndex(output.data(), static_cast<int64_t>(output.size())) - 4000;
    EXPECT_NEAR(static_cast<double>(delay), static_cast<double>(latency), 1.0) << "choice " << choice;
  }
}

TEST_F(ProductHostTest, SavedStateGivesANewInstanceTheSameOutput) {
  const ZWaveData input = Noise(48000.0, 20000);
  std::vector<uint8_t> state;
  ZRenderResult first;
  std::string error;
  {
    ZVst3HostSession session(module);
    Create(session, StateText(1, {0.8, 0.6, 0.5, 1.0 / 3.0, 1.0, 0.0, 0.6, 0.5}));
    ASSERT_TRUE(Render(session, input, 512, {}, first, error)) << error;
    ASSERT_TRUE(session.SaveState(state));
  }
  ZVst3HostSession session(module);
  Create(session);
  ASSERT_TRUE(session.LoadState(state));
  ZRenderResult second;
  ASSERT_TRUE(Render(session, input, 512, {}, second, error)) << error;
  EXPECT_EQ(second.output.channels, first.output.channels);
  EXPECT_GT(testsupport::MaxAbsDifference(first.output.channels[0].data(), input.channels[0].data(), 20000), 0.01);

  // A damaged slot array refuses the load and keeps the state: the first
  // zlib stream of the binary state (slot A's doubles) made undecodable.
  std::vector<uint8_t> before;
  ASSERT_TRUE(session.SaveState(before));
  std::vector<uint8_t> damaged = before;
  size_t at = 0;
  while (at + 10 < damaged.size() && !(damaged[at] == 0x78 && (damaged[at + 1] == 0x9C || damaged[at + 1] == 0xDA)))
    ++at;
  ASSERT_LT(at + 10, damaged.size());
  for (size_t i = at + 2; i < at + 10; ++i) damaged[i] = 0xFF;
  EXPECT_FALSE(session.LoadState(damaged));
  std::vector<uint8_t> after;
  ASSERT_TRUE(session.SaveState(after));
  EXPECT_EQ(after, before);
}


// Preset names whose stored bytes are no valid UTF-8, in the XML and the
// ZBX form of a state: each loads as a name that the next save writes back
// unchanged (save, load, save gives the same bytes, the name still there).
// A broken sequence reads as the decoder's mark (U+0001); an encoded
// surrogate (once saved as an empty text and then dropped) and a character
// of the range the writer puts as one raw byte read as U+FFFD, a value
// above U+10FFFF (once dropped too) as two of them.
TEST_F(ProductHostTest, APresetNameOfBrokenUtf8IsKeptThroughSaveLoadSave) {
  struct Case {
    std::string stored;  // the name's bytes
    std::string saved;   // the name's record in the saved state
  };
  const std::string fffd("u\x03\0\0\0\xEF\xBF\xBD", 8);
  const std::string twoFffd("u\x06\0\0\0\xEF\xBF\xBD\xEF\xBF\xBD", 11);
  const Case cases[] = {
      {"\xC3\x28", std::string("s\x01(\0", 4)},
      {"Caf\xC3\xA9", std::string("u\x05\0\0\0Caf\xC3\xA9", 10)},
      {"\xED\xA0\x80", fffd},
      {"\xF4\x90\x80\x80", twoFffd},
      {"\xF4\x8F\xB8\x81", fffd},
      {"a\xED\xB0\x80" "b", std::string("u\x05\0\0\0a\xEF\xBF\xBD" "b", 10)},
  };
  const std::string key("APresetNameB", 12);
  for (const Case& c : cases) {
    const int32_t count = static_cast<int32_t>(c.stored.size());
    const std::string forms[] = {
        "<Solmerionsettings PresetNameB=\"" + c.stored + "\"/>",
        std::string("\0ZBXXSolmerionsettings\0", 23) + key + std::string("\0u", 2) +
            std::string(reinterpret_cast<const char*>(&count), 4) + c.stored + "~",
    };
    for (const std::string& form : forms) {
      SCOPED_TRACE(form);
      ZVst3HostSession session(module);
      Create(session, form);
      std::vector<uint8_t> first, second;
      ASSERT_TRUE(session.SaveState(first));
      const std::string record = key + std::string(1, '\0') + c.saved;
      EXPECT_NE(std::string(first.begin(), first.end()).find(record), std::string::npos);
      ASSERT_TRUE(session.LoadState(first));
      ASSERT_TRUE(session.SaveState(second));
      EXPECT_EQ(second, first);
    }
  }
}

// A 204 KB state of one attribute that unfolds to 200 MB is refused, the
// instance keeps its state and no more memory than an ordinary load takes.
TEST_F(ProductHostTest, ADecompressionBombIsRefusedAndTheStateKept) {
  int32_t attribute = 200 << 20;
  const std::string head = std::string("\0ZBXXSolmerionsettings\0APresetNameA\0u", 37) +
                           std::string(reinterpret_cast<const char*>(&attribute), 4);
  int64_t unfolded = 0;
  const std::string bomb = testsupport::CompressedRepeat(head, "a", "~", 204 << 10, &unfolded);
  ASSERT_GT(unfolded, int64_t{150} << 20);
  ZVst3HostSession session(module);
  Create(session, StateText(1, {0.8, 0.6, 0.5, 1.0 / 3.0, 1.0, 0.0, 0.6, 0.5}));
  std::vector<uint8_t> before;
  ASSERT_TRUE(session.SaveState(before));
  // The first refusal may leave the allocator's arenas and the tick's first
  // work resident; the rounds after it must add nothing lasting.
  EXPECT_FALSE(session.LoadState(std::vector<uint8_t>(bomb.begin(), bomb.end())));
  const int64_t resident = testsupport::LiveResidentBytes();
  for (int round = 0; round < 3; ++round) EXPECT_FALSE(session.LoadState(std::vector<uint8_t>(bomb.begin(), bomb.end())));
  if (testsupport::kResidentMemoryShowsReleases) {
    EXPECT_LT(testsupport::LiveResidentBytes() - resident, int64_t{4} << 20);
  }
  std::vector<uint8_t> after;
  ASSERT_TRUE(session.SaveState(after));
  EXPECT_EQ(after, before);
}

}  // namespace

}  // namespace product_host_test
