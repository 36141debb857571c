// The built arpeggiator module driven through the VST3 adapter as a host's
// audio thread drives it, as fast as the machine goes: 60 s at 3200 bpm and
// "1/64x T" (37.5 samples a step), chords of 24 notes changing every 40
// blocks, the host automating Steps and Note length in every block (Bank
// is not among the host's rows), while another thread saves the state. The audio thread allocates nothing (the counter of
// tests/support/ZAllocationCounter.h, which the module's allocations reach
// too) and waits for no lock of the module (the module's real-time probe
// counts every wait of the thread it names), and every note the host hears
// ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "hosts/vst3/Vst3ProcessContext.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZBuiltFile.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostObjects.h"
#include "tools/vst3host/ZVst3HostSession.h"

namespace zarp_vst3_real_time_test {

using namespace vst3;
using namespace zvst3host;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr double kTempo = 3200.0;
constexpr int64_t kBlocks = static_cast<int64_t>(60 * kRate / kBlock);
constexpr bool kUnmap = false;

using WatchFunction = void (*)(bool);
using WaitsFunction = int64_t (*)(int64_t*);

std::string Narrow(const char16_t* text) {
  std::string s;
  for (; *text != 0; ++text) s.push_back(static_cast<char>(*text));
  return s;
}

// The host row's id by the title the adapter gives it; false when the table has no such row.
bool FindParameter(IEditController& controller, const std::string& title, ParamID& id) {
  for (int32 i = 0; i < controller.getParameterCount(); ++i) {
    ParameterInfo info{};
    if (controller.getParameterInfo(i, info) != kResultOk) continue;
    if (Narrow(info.title) == title) {
      id = info.id;
      return true;
    }
  }
  return false;
}

// The main buses' buffers and the process data, made once so that a block
// allocates nothing on the host's side; other buses get silence.
class Buffers {
 public:
  bool Make(ZVst3HostSession& session) {
    IComponent* component = session.Component();
    IAudioProcessor* processor = session.Processor();
    const int32 inputs = component->getBusCount(kAudio, kInput);
    const int32 outputs = component->getBusCount(kAudio, kOutput);
    if (inputs < 1 || outputs < 1) return false;
    input_.assign(kBlock, 1.0f);
    silence_.assign(kBlock, 0.0f);
    output_.reserve(64);
    inputBuses_.resize(static_cast<size_t>(inputs));
    outputBuses_.resize(static_cast<size_t>(outputs));
    inputPointers_.resize(static_cast<size_t>(inputs));
    outputPointers_.resize(static_cast<size_t>(outputs));
    for (int32 b = 0; b < inputs; ++b) {
      SpeakerArrangement arrangement = 0;
      processor->getBusArrangement(kInput, b, arrangement);
      const int32 channels = SpeakerArr::getChannelCount(arrangement);
      for (int32 c = 0; c < channels; ++c)
        inputPointers_[static_cast<size_t>(b)].push_back(b == 0 ? input_.data() : silence_.data());
      inputBuses_[static_cast<size_t>(b)] = AudioBusBuffers{channels, 0, {inputPointers_[static_cast<size_t>(b)].data()}};
    }
    for (int32 b = 0; b < outputs; ++b) {
      SpeakerArrangement arrangement = 0;
      processor->getBusArrangement(kOutput, b, arrangement);
      const int32 channels = SpeakerArr::getChannelCount(arrangement);
      for (int32 c = 0; c < channels; ++c) {
        output_.emplace_back(kBlock, 0.0f);
        outputPointers_[static_cast<size_t>(b)].push_back(output_.back().data());
      }
      outputBuses_[static_cast<size_t>(b)] = AudioBusBuffers{channels, 0, {outputPointers_[static_cast<size_t>(b)].data()}};
    }
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = kBlock;
    data.numInputs = inputs;
    data.numOutputs = outputs;
    data.inputs = inputBuses_.data();
    data.outputs = outputBuses_.data();
    return true;
  }

  ProcessData data{};

 private:
  std::vector<float> input_, silence_;
  std::vector<std::vector<float>> output_;
  std::vector<AudioBusBuffers> inputBuses_, outputBuses_;
  std::vector<std::vector<float*>> inputPointers_, outputPointers_;
};

// How many note-ons of each channel and note are still open.
class OpenNotes {
 public:
  OpenNotes() : open_(16 * 128, 0) {}
  void Hear(const std::vector<Event>& events) {
    for (const Event& e : events) {
      if (e.type == Event::kNoteOnEvent) {
        ++open_[Slot(e.noteOn.channel, e.noteOn.pitch)];
        ++notes_;
      } else if (e.type == Event::kNoteOffEvent) {
        --open_[Slot(e.noteOff.channel, e.noteOff.pitch)];
      }
    }
  }
  int64_t Notes() const { return notes_; }
  void ExpectAllEnded() const {
    for (size_t i = 0; i < open_.size(); ++i) EXPECT_EQ(open_[i], 0) << "channel " << i / 128 << " note " << i % 128;
  }

 private:
  static size_t Slot(int32_t channel, int32_t pitch) { return static_cast<size_t>((channel & 15) * 128 + (pitch & 127)); }
  std::vector<int32_t> open_;
  int64_t notes_ = 0;
};

// The chord change of block b (every 40 blocks): the last chord's 24 notes
// off, the next one's on.
void AddChordChange(int64_t b, ZHostEventList& events) {
  const int16_t base = static_cast<int16_t>(30 + (b / 40) % 12);
  for (int16_t i = 0; i < 24; ++i) {
    if (b > 0) {
      Event off{};
      off.type = Event::kNoteOffEvent;
      off.noteOff.pitch = static_cast<int16_t>(base - 1 + 2 * i);
      off.noteOff.noteId = -1;
      events.events.push_back(off);
    }
    Event on{};
    on.type = Event::kNoteOnEvent;
    on.noteOn.pitch = static_cast<int16_t>(base + 2 * i);
    on.noteOn.velocity = 90.0f / 127.0f;
    on.noteOn.noteId = -1;
    events.events.push_back(on);
  }
}

TEST(ZArpVst3RealTime, SixtySecondsAtTopSpeedWithAStateSaverAllocateAndWaitForNothing) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users(folder);
  ZVst3HostModule module;
  std::string error;
  ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_ARP_TEST_BUNDLE).c_str(), error)) << error;
  const auto watch = reinterpret_cast<WatchFunction>(module.Symbol("SolmerionProbeWatchCaller"));
  const auto waitsOf = reinterpret_cast<WaitsFunction>(module.Symbol("SolmerionProbeWaits"));
  ASSERT_NE(watch, nullptr);
  ASSERT_NE(waitsOf, nullptr);
  {
    ZVst3HostSession session(module);
    const std::vector<ZVst3ClassEntry> classes = session.Classes();
    ASSERT_EQ(classes.size(), 1u);
    ASSERT_TRUE(session.Create(classes[0], error)) << error;
    ASSERT_TRUE(session.Setup(kRate, kBlock, SpeakerArr::kStereo, SpeakerArr::kStereo, error)) << error;
    const std::string state =
        "<SolmerionTestArpsettings><Arp Enabled=\"1\" Rate=\"9\" Octaves=\"3\" NoteLength8=\"1\"/>"
        "</SolmerionTestArpsettings>";
    ASSERT_TRUE(session.LoadState(std::vector<uint8_t>(state.begin(), state.end())));
    ParamID steps = 0;
    ParamID length = 0;
    ASSERT_TRUE(FindParameter(*session.Controller(), "Steps (Arpeggiator)", steps));
    ASSERT_TRUE(FindParameter(*session.Controller(), "Note length (Arpeggiator)", length));
    Buffers buffers;
    ASSERT_TRUE(buffers.Make(session));
    auto* outputEvents = new ZHostEventList;
    outputEvents->events.reserve(4096);
    buffers.data.outputEvents = outputEvents;

    std::atomic<bool> stop{false};
    std::atomic<int32_t> saves{0};
    std::atomic<bool> saveFailed{false};
    std::thread saver([&] {
      while (!stop.load()) {
        std::vector<uint8_t> bytes;
        if (session.SaveState(bytes) && !bytes.empty())
          saves.fetch_add(1);
        else
          saveFailed = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });

    int64_t allocations = 0;
    int64_t waits = 0;
    int64_t longest = 0;
    int32_t failedBlocks = 0;
    OpenNotes heard;
    std::thread audio([&] {
      // The block before the count starts (as any: transport, chord, Bank)
      // lets the adapter learn its audio thread, and the C library give the
      // thread its block of the module's thread-local storage. Steps runs
      // through 4..11, Note length from 10% to 100% and back.
      watch(true);
      for (int64_t b = 0; b <= kBlocks; ++b) {
        // The host's own objects are made before the count: only the
        // plug-in's allocations count.
        ProcessContext context{};
        context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid;
        context.sampleRate = kRate;
        context.projectTimeSamples = b * kBlock;
        context.projectTimeMusic = static_cast<double>(b * kBlock) * kTempo / 60.0 / kRate;
        context.tempo = kTempo;
        auto* events = new ZHostEventList;
        events->events.reserve(48);
        if (b % 40 == 0) AddChordChange(b, *events);
        auto* changes = new ZHostParameterChanges;
        changes->Add(steps, 0, static_cast<double>(3 + b % 8) / 31.0);
        changes->Add(length, kBlock / 2, 0.1 + 0.9 * std::fabs(static_cast<double>(b % 200) / 100.0 - 1.0));
        buffers.data.processContext = &context;
        buffers.data.inputEvents = events;
        buffers.data.inputParameterChanges = changes;
        outputEvents->events.clear();
        tresult result;
        {
          const ZAllocationScope scope;
          result = session.Processor()->process(buffers.data);
          if (b > 0) allocations += scope.Count();
        }
        if (result != kResultOk) ++failedBlocks;
        heard.Hear(outputEvents->events);
        buffers.data.inputEvents = nullptr;
        buffers.data.inputParameterChanges = nullptr;
        buffers.data.processContext = nullptr;
        events->Release();
        changes->Release();
      }
      waits = waitsOf(&longest);
      watch(false);
    });
    audio.join();
    stop = true;
    saver.join();
    EXPECT_EQ(failedBlocks, 0);
    EXPECT_EQ(allocations, 0) << "the audio thread allocated";
    EXPECT_EQ(waits, 0) << "the audio thread waited for a lock of the module; longest " << longest << " ns";
    EXPECT_GT(saves.load(), 0);
    EXPECT_FALSE(saveFailed.load());
    EXPECT_GT(heard.Notes(), 76000);  // 1280 steps a second, one note each

    // Switched off by the next state, the arpeggio's last note-offs follow
    // in the next block.
    const std::string off = "<SolmerionTestArpsettings><Arp Rate=\"9\"/></SolmerionTestArpsettings>";
    ASSERT_TRUE(session.LoadState(std::vector<uint8_t>(off.begin(), off.end())));
    outputEvents->events.clear();
    ASSERT_EQ(session.Processor()->process(buffers.data), kResultOk);
    heard.Hear(outputEvents->events);
    heard.ExpectAllEnded();
    buffers.data.outputEvents = nullptr;
    outputEvents->Release();
    EXPECT_EQ(session.Teardown().componentCount, 0);
  }
  module.Unload(kUnmap);
}

}  // namespace zarp_vst3_real_time_test
