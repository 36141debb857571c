// The analysing modes of the built test plug-in's modulator, driven as a
// host drives it through the VST3 adapter (and the note test again through
// the VST2 entry) at 48 kHz in 512-sample host blocks. The mode and its
// settings come in a loaded state, a host's only way to set what has no
// host parameter; the state names the link to Gain itself.
//
// The gain is read off the right channel's output sample by sample: its
// input is a constant far below every threshold and level of the tests,
// so only the gain changes its output.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hosts/vst2/AEffect.h"
#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZSignal.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostSession.h"

namespace zmodulator_analysing_host_test {

using namespace vst3;
using namespace zvst3host;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr int32_t kSubBlock = 32;
constexpr bool kUnmap = false;
// The probe channel's constant: far below the follower's Level min, so it
// adds nothing the follower sees.
constexpr float kProbe = 1e-4f;

class ZModulatorAnalysingVst3Test : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(module_.Load(testsupport::BuiltFile(SOLMERION_MODULATOR_TEST_BUNDLE).c_str(), error)) << error;
    session_ = std::make_unique<ZVst3HostSession>(module_);
    const std::vector<ZVst3ClassEntry> classes = session_->Classes();
    ASSERT_EQ(classes.size(), 1u);
    ASSERT_TRUE(session_->Create(classes[0], error)) << error;
    ASSERT_TRUE(session_->Setup(kRate, kBlock, SpeakerArr::kStereo, SpeakerArr::kStereo, error)) << error;
  }
  void TearDown() override {
    if (session_) {
      EXPECT_EQ(session_->Teardown().componentCount, 0);
      session_.reset();
    }
    module_.Unload(kUnmap);
  }
  void Load(const std::string& state) {
    ASSERT_FALSE(state.empty());
    ASSERT_TRUE(session_->LoadState(std::vector<uint8_t>(state.begin(), state.end())));
  }
  // The signal on the left channel, the probe on the right; the gain of
  // every sample. Notes: (absolute sample, note-on?) pairs.
  std::vector<double> Run(const std::vector<float>& left, const std::vector<std::pair<int64_t, bool>>& notes = {}) {
    std::vector<double> gains;
    for (size_t at = 0; at + kBlock <= left.size(); at += kBlock) {
      ZVst3Block block;
      block.samples = kBlock;
      block.input.assign(2, std::vector<float>(kBlock, kProbe));
      std::copy(left.begin() + static_cast<std::ptrdiff_t>(at), left.begin() + static_cast<std::ptrdiff_t>(at) + kBlock,
                block.input[0].begin());
      auto* events = new ZHostEventList;
      for (const auto& [when, on] : notes) {
        if (when < static_cast<int64_t>(at) || when >= static_cast<int64_t>(at) + kBlock) continue;
        Event e{};
        e.sampleOffset = static_cast<int32>(when - static_cast<int64_t>(at));
        e.type = on ? Event::kNoteOnEvent : Event::kNoteOffEvent;
        if (on) {
          e.noteOn.pitch = 60;
          e.noteOn.velocity = 0.8f;
          e.noteOn.noteId = -1;
        } else {
          e.noteOff.pitch = 60;
          e.noteOff.noteId = -1;
        }
        events->events.push_back(e);
      }
      block.events = events;
      EXPECT_EQ(session_->Process(block), kResultOk);
      events->Release();
      for (int32_t i = 0; i < kBlock; ++i) gains.push_back(block.output[1][static_cast<size_t>(i)] / kProbe);
    }
    return gains;
  }

  testsupport::TempFolder folder_;
  testsupport::ScopedUserFolders userFolders_{folder_};
  ZVst3HostModule module_;
  std::unique_ptr<ZVst3HostSession> session_;
};

// The first sample at or after `from` where the gain has reached (rising)
// or fallen to (falling) the level; -1 when never.
int64_t Crossing(const std::vector<double>& g, int64_t from, double level, bool rising) {
  for (auto i = static_cast<size_t>(from); i < g.size(); ++i)
    if (rising ? g[i] >= level : g[i] <= level) return static_cast<int64_t>(i);
  return -1;
}

// The modulator's node in a state the plug-in loads: its mode, its other
// attributes and its page, linked to Gain over the whole range.
std::string ModulatorState(const std::string& attributes, const std::string& page) {
  return "<SolmerionTestModulatorssettings><LFOs><LFO0 Enabled=\"1\" ParameterRangesEnabled=\"1\" " + attributes +
         ">" + page + "<Parameter ParameterName=\"Gain\" Value=\"0\" MaxValue=\"1\" FullRange=\"1\"/></LFO0>"
         "</LFOs></SolmerionTestModulatorssettings>";
}

// A 1 kHz sine at -20 dB for 0.5 s from 0.5 s, then silence; Level
// -50..0 dB. The gain reaches 90 % of its settled value within 3 x Attack
// and falls to 10 % of it within 3 x Release, each plus one sub-block, and
// a Delay shifts the whole curve by its samples.
TEST_F(ZModulatorAnalysingVst3Test, FollowerTimesAndDelay) {
  struct Case {
    double attack, release, delay;
  };
  const Case cases[] = {{0.01, 0.1, 0.0}, {0.001, 0.1, 0.0}, {0.01, 1.0, 0.0}, {0.001, 1.0, 0.0}, {0.01, 0.1, 0.25}};
  constexpr int64_t kStart = 24000;
  constexpr int64_t kEnd = 48000;
  const std::vector<float> x = testsupport::GatedSine(static_cast<int64_t>(4.5 * kRate), kStart, 1000.0, 0.5, kRate, 0.1);
  std::vector<double> undelayed;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attack " << c.attack << " release " << c.release << " delay " << c.delay);
    char page[200];
    std::snprintf(page, sizeof page,
                  "<Envelope Attack=\"%.17g\" Release=\"%.17g\" Delay=\"%.17g\" FollowerMode=\"Logarithmic\" "
                  "LevelMin=\"-50\" LevelMax=\"0\" RMSLength=\"0.001\"/>",
                  c.attack, c.release, c.delay);
    Load(ModulatorState("Mode=\"Envelope\"", page));
    const std::vector<double> g = Run(x);
    const auto shift = static_cast<int64_t>(c.delay * kRate);
    const double settled = g[static_cast<size_t>(kEnd + shift - 1)];
    ASSERT_GT(settled, 0.3);
    EXPECT_EQ(g[static_cast<size_t>(kStart + shift - 1)], 0.0);
    const int64_t rise = Crossing(g, kStart, 0.9 * settled, true) - kStart - shift;
    const int64_t fall = Crossing(g, kEnd + shift, 0.1 * settled, false) - kEnd - shift;
    EXPECT_GE(rise, 0);
    EXPECT_LE(rise, static_cast<int64_t>(3.0 * c.attack * kRate) + kSubBlock);
    EXPECT_GE(fall, 0);
    EXPECT_LE(fall, static_cast<int64_t>(3.0 * c.release * kRate) + kSubBlock);
    if (c.delay == 0.0 && undelayed.empty()) undelayed = g;
    if (c.delay > 0.0) {
      // The delayed curve against the first case's: the best match lies
      // within 32 samples of 12000.
      double best = 1e300;
      int64_t bestShift = 0;
      for (int64_t d = 12000 - 64; d <= 12000 + 64; ++d) {
        double error = 0.0;
        for (int64_t i = kStart; i < kEnd + 24000; i += 4)
          error += std::fabs(g[static_cast<size_t>(i + d)] - undelayed[static_cast<size_t>(i)]);
        if (error < best) {
          best = error;
          bestShift = d;
        }
      }
      EXPECT_NEAR(static_cast<double>(bestShift), 12000.0, 32.0);
    }
  }
}

// The envelope started by notes (the generator's defaults: Attack 20 ms,
// Sustain 1, Release 200 ms), the audio ignored.
const std::string kNoteEnvelope = ModulatorState("Mode=\"MIDI Envelope\"", "<AudioEnvelope Threshold=\"MIDI\"/>"
                                                 "<MIDIEnvelope Attack=\"0.02\" Release=\"0.2\" Sustain=\"1\"/>");
constexpr int64_t kNoteOn = 100;
constexpr int64_t kNoteOff = kNoteOn + 24000;

// Note-on 60 at offset 100 of the first host block, note-off 24000 samples
// later: 0 before the note, 1 after its 960-sample attack, 0 again 0.2 s
// after the release starts, each within 32 samples.
void ExpectNoteEnvelope(const std::vector<double>& g) {
  ASSERT_GT(g.size(), static_cast<size_t>(kNoteOff + 9600 + 4800));
  for (int64_t i = 0; i < kNoteOn; ++i) ASSERT_EQ(g[static_cast<size_t>(i)], 0.0) << i;
  const int64_t top = Crossing(g, kNoteOn, 1.0 - 1e-6, true);
  EXPECT_NEAR(static_cast<double>(top - kNoteOn), 960.0, 32.0);
  EXPECT_GT(g[static_cast<size_t>(kNoteOn + 480)], 0.1);  // on the way, not a jump
  EXPECT_LT(g[static_cast<size_t>(kNoteOn + 480)], 0.9);
  EXPECT_NEAR(g[static_cast<size_t>(kNoteOff - 1)], 1.0, 1e-6);  // the sustain
  const int64_t zero = Crossing(g, kNoteOff, 1e-6, false);
  EXPECT_NEAR(static_cast<double>(zero - kNoteOff), 9600.0, 32.0);
  for (auto i = static_cast<size_t>(zero); i < g.size(); ++i) ASSERT_LE(g[i], 1e-6) << i;
}

TEST_F(ZModulatorAnalysingVst3Test, NoteEventsStartAndReleaseTheEnvelope) {
  Load(kNoteEnvelope);
  const std::vector<double> g =
      Run(std::vector<float>(static_cast<size_t>(kNoteOff + 20000), 1.0f), {{kNoteOn, true}, {kNoteOff, false}});
  ExpectNoteEnvelope(g);
}

class Vst2Module {
 public:
  Vst2Module() {
    handle_ = dlopen(testsupport::BuiltFile(SOLMERION_MODULATOR_TEST_MODULE).c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  Vst2Module(const Vst2Module&) = delete;
  Vst2Module& operator=(const Vst2Module&) = delete;
  vst2::VSTPluginMainProc Entry() const {
    return handle_ != nullptr ? reinterpret_cast<vst2::VSTPluginMainProc>(dlsym(handle_, "VSTPluginMain")) : nullptr;
  }
  void* Symbol(const char* name) const { return handle_ != nullptr ? dlsym(handle_, name) : nullptr; }

 private:
  void* handle_ = nullptr;
};

// The same notes through the VST2 entry's processEvents.
TEST(ZModulatorAnalysingVst2Test, NoteEventsStartAndReleaseTheEnvelope) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users(folder);
  Vst2Module module;
  ASSERT_NE(module.Entry(), nullptr) << dlerror();
  vst2test::Vst2TestHost host;
  host.Answer(vst2::audioMasterVersion, 2400);
  ASSERT_NE(host.Load(module.Entry()), nullptr);
  host.Dispatch(vst2::effOpen);
  host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
  host.Dispatch(vst2::effSetBlockSize, 0, kBlock);
  host.Dispatch(vst2::effMainsChanged, 0, 1);
  std::string state = kNoteEnvelope;
  EXPECT_EQ(host.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(state.size()), state.data()), 1);

  std::vector<float> inL(kBlock, 1.0f), inR(kBlock, kProbe), outL(kBlock), outR(kBlock);
  std::vector<double> g;
  for (int64_t at = 0; at < kNoteOff + 20000; at += kBlock) {
    vst2::VstMidiEvent e{};
    alignas(vst2::VstEvents) unsigned char storage[vst2::VstEventsByteSize(1)];
    auto* list = reinterpret_cast<vst2::VstEvents*>(storage);
    list->numEvents = 0;
    list->reserved = 0;
    for (const int64_t when : {kNoteOn, kNoteOff}) {
      if (when < at || when >= at + kBlock) continue;
      e.type = vst2::kVstMidiType;
      e.byteSize = sizeof(vst2::VstMidiEvent);
      e.deltaFrames = static_cast<vst2::VstInt32>(when - at);
      e.midiData[0] = static_cast<char>(when == kNoteOn ? 0x90 : 0x80);
      e.midiData[1] = 60;
      e.midiData[2] = when == kNoteOn ? 100 : 0;
      list->events[0] = reinterpret_cast<vst2::VstEvent*>(&e);
      list->numEvents = 1;
    }
    if (list->numEvents > 0) host.Dispatch(vst2::effProcessEvents, 0, 0, list);
    float* in[] = {inL.data(), inR.data()};
    float* out[] = {outL.data(), outR.data()};
    host.ProcessReplacing(in, out, kBlock);
    for (const float y : outR) g.push_back(y / kProbe);
  }
  ExpectNoteEnvelope(g);
  host.Dispatch(vst2::effMainsChanged, 0, 0);
}

// The envelope gated by the input's level (on at -40 dB, off at -60 dB,
// a detector of 1 ms RMS without attack, release or hold): the -20 dB
// burst opens the gate at its start and closes it at its end, each within
// the RMS window and one sub-block.
TEST_F(ZModulatorAnalysingVst3Test, AnAudioGateStartsAndReleasesTheEnvelope) {
  Load(ModulatorState("Mode=\"MIDI Envelope\"",
                      "<AudioEnvelope Threshold=\"Audio\" ThresholdOn=\"-40\" ThresholdOff=\"-60\" Attack=\"0\" "
                      "Release=\"0\" Hold=\"0\" RMSLength=\"0.001\"/>"
                      "<MIDIEnvelope Attack=\"0.02\" Release=\"0.2\" Sustain=\"1\"/>"));
  constexpr int64_t kStart = 24000;
  constexpr int64_t kEnd = 48000;
  const std::vector<float> x = testsupport::GatedSine(static_cast<int64_t>(1.5 * kRate), kStart, 1000.0, 0.5, kRate, 0.1);
  const std::vector<double> g = Run(x);
  for (int64_t i = 0; i < kStart; ++i) ASSERT_EQ(g[static_cast<size_t>(i)], 0.0) << i;
  const int64_t top = Crossing(g, kStart, 1.0 - 1e-6, true) - kStart;
  const int64_t zero = Crossing(g, kEnd, 1e-6, false) - kEnd;
  EXPECT_GE(top, 960 - kSubBlock);
  EXPECT_LE(top, 960 + 48 + kSubBlock);
  EXPECT_NEAR(g[static_cast<size_t>(kEnd - 1)], 1.0, 1e-6);
  EXPECT_GE(zero, 9600 - kSubBlock);
  EXPECT_LE(zero, 9600 + 48 + kSubBlock);
}

// Pitch mode mapped over 100..1000 Hz (recognized up to 3000 Hz): the
// gain after a second of a steady sine is its pitch's place on the
// logarithmic scale.
TEST_F(ZModulatorAnalysingVst3Test, PitchModeMapsTheDetectedPitch) {
  struct Case {
    double hz, gain;
  };
  for (const Case& c : {Case{316.23, 0.5}, Case{100.0, 0.0}, Case{80.0, 0.0}, Case{1000.0, 1.0}, Case{1500.0, 1.0}}) {
    SCOPED_TRACE(c.hz);
    Load(ModulatorState("Mode=\"Pitch\"",
                        "<Pitch MinFrequency=\"2\" MaxFrequency=\"3\" MaxFrequencyRec=\"3.4771212547196626\"/>"));
    const std::vector<double> g = Run(testsupport::Sine(static_cast<int64_t>(kRate), c.hz, kRate, 0.5));
    EXPECT_NEAR(g.back(), c.gain, 0.01);
    for (const double v : g) ASSERT_TRUE(std::isfinite(v));
  }
}

}  // namespace zmodulator_analysing_host_test
