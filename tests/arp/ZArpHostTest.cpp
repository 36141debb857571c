// The built test plug-in with an arpeggiator loaded as a host loads it:
// through the VST3 adapter (note events in, output events out, a process
// context for tempo and position) and through the VST2 entry
// (processEvents in, the events the plug-in sends back, the host's time
// info). The arpeggiator is switched on by a loaded state.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "hosts/vst2/AEffect.h"
#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "hosts/vst3/Vst3ProcessContext.h"
#include "tests/hosts/Vst2TestHost.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostSession.h"

namespace zarp_host_test {

using namespace vst3;
using namespace zvst3host;

// Feeds a held chord to the plug-in through its VST3 and VST2 entries and checks the notes it
// sends back, block by block. The first two tests turn each returned event into an absolute sample
// position and hand the list to one shared check, so both formats must give the same arpeggio. The
// third runs the VST2 entry on an audio thread while a second thread keeps fetching the state,
// counting allocations, lock waits and the balance of note starts and ends. In each test the
// arpeggiator is switched on by a loaded state before the first block, and the transport position
// is refilled for each block.
constexpr double kRate = 48000.0;
// 512 does not divide the 6000-sample step, so the notes land at changing offsets: the one at 6004
// is 372 samples into block 11, the one at 12004 is 228 into block 23.
constexpr int32_t kBlock = 512;
constexpr bool kUnmap = false;
// Sets nothing but Enabled, so the positions and lengths checked below rest on the arpeggiator's
// default rate, note length and levels.
const std::string kState = "<SolmerionTestArpsettings><Arp Enabled=\"1\"/></SolmerionTestArpsettings>";

// A note at its absolute position.
struct Heard {
  // Start of the host block plus the event's offset inside it, in samples since the run began.
  int64_t at;
  bool on;
  int32_t channel;
  int32_t note;
  int32_t velocity;
};

// The plain case: 60 64 67 held from sample 0 at 120 bpm, "1/16x", each
// note on the sixteenth grid.
void ExpectFirstCase(const std::vector<Heard>& heard) {
  // At 120 bpm and 48 kHz a quarter is 24000 samples and a sixteenth 6000, so starts are expected
  // at 4, 6004, 12004 and so on. The velocity must be 127 although the callers play 0.8 or 100:
  // the output does not follow the played velocity.
  std::vector<Heard> ons;
  for (const Heard& h : heard)
    if (h.on) ons.push_back(h);
  // Guards the indexing below. A fatal failure returns from this helper only, so the calling test
  // still runs on to its teardown.
  ASSERT_GE(ons.size(), 9u);
  const int32_t notes[9] = {60, 64, 67, 60, 64, 67, 60, 64, 67};
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ons[i].at, 4 + 6000 * static_cast<int64_t>(i));
    EXPECT_EQ(ons[i].note, notes[i]);
    EXPECT_EQ(ons[i].channel, 0);
    EXPECT_EQ(ons[i].velocity, 127);
    bool ended = false;
    for (const Heard& h : heard) {
      // Takes the first end of the same note after its start. Note 60 starts at 4 and again at
      // 18004, so the end at 6002 is found for the first start, before any that belongs to the
      // second.
      if (h.on || h.note != ons[i].note || h.at <= ons[i].at) continue;
      EXPECT_EQ(h.at, ons[i].at + 5998);
      EXPECT_NE(h.at / kBlock, ons[i].at / kBlock) << "a later host block";
      ended = true;
      break;
    }
    EXPECT_TRUE(ended);
  }
  // Per block the host receives the notes in time order.
  for (size_t i = 1; i < heard.size(); ++i)
    if (heard[i].at / kBlock == heard[i - 1].at / kBlock) {
      // Neighbours in different blocks are skipped, as their order follows from the block number.
      // In block 11 the end at 6002 has to come before the next start at 6004.
      EXPECT_LE(heard[i - 1].at, heard[i].at) << i;
    }
}

TEST(ZArpVst3, TheArpeggioComesBackAsOutputEventsAtItsExactPositions) {
  testsupport::TempFolder folder;
  // Declared after the folder it uses, so it is destroyed first, while the folder still exists.
  testsupport::ScopedUserFolders users(folder);
  ZVst3HostModule module;
  std::string error;
  ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_ARP_TEST_BUNDLE).c_str(), error)) << error;
  {
    // Lives in its own block so that the session is gone before the module is unloaded below.
    ZVst3HostSession session(module);
    const std::vector<ZVst3ClassEntry> classes = session.Classes();
    ASSERT_EQ(classes.size(), 1u);
    ASSERT_TRUE(session.Create(classes[0], error)) << error;
    ASSERT_TRUE(session.Setup(kRate, kBlock, SpeakerArr::kStereo, SpeakerArr::kStereo, error)) << error;
    ASSERT_TRUE(session.LoadState(std::vector<uint8_t>(kState.begin(), kState.end())));
    std::vector<Heard> heard;
    // 120 blocks are 61440 samples, enough for the ninth note, which starts at 48004 and ends at
    // 54002. A later note may still sound when the run stops, which is why the check covers nine.
    for (int64_t b = 0; b < 120; ++b) {
      ProcessContext context{};
      context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid;
      context.sampleRate = kRate;
      context.projectTimeSamples = b * kBlock;
      // Position in quarter notes: 48000 * 60 / 120 = 24000 samples each, so block 47 starts at
      // 24064 / 24000, about 1.003.
      context.projectTimeMusic = static_cast<double>(b * kBlock) / 24000.0;
      context.tempo = 120.0;
      context.timeSigNumerator = 4;
      context.timeSigDenominator = 4;
      ZVst3Block block;
      block.samples = kBlock;
      block.input.assign(2, std::vector<float>(kBlock, 1.0f));
      block.context = &context;
      // Reference counted, so it is given up with Release() after the call instead of delete.
      // Later blocks pass an empty list, and the chord stays held because no note-off is sent.
      auto* events = new ZHostEventList;
      if (b == 0) {
        for (int16_t note : {int16_t{60}, int16_t{64}, int16_t{67}}) {
          Event e{};
          e.type = Event::kNoteOnEvent;
          e.noteOn.pitch = note;
          e.noteOn.velocity = 0.8f;
          // In VST3, -1 means the note carries no id and is matched by channel and pitch.
          e.noteOn.noteId = -1;
          events->events.push_back(e);
        }
      }
      block.events = events;
      ASSERT_EQ(session.Process(block), kResultOk);
      events->Release();
      for (const Event& e : block.outputEvents) {
        // VST3 velocities run from 0 to 1. Adding 0.5 before the cut to an integer rounds to the
        // nearest MIDI value: 1.0 gives 127.5 and so 127.
        if (e.type == Event::kNoteOnEvent)
          heard.push_back({b * kBlock + e.sampleOffset, true, e.noteOn.channel, e.noteOn.pitch,
                           static_cast<int32_t>(e.noteOn.velocity * 127.0f + 0.5f)});
        if (e.type == Event::kNoteOffEvent)
          heard.push_back({b * kBlock + e.sampleOffset, false, e.noteOff.channel, e.noteOff.pitch, 0});
      }
    }
    ExpectFirstCase(heard);
    EXPECT_EQ(session.Teardown().componentCount, 0);
  }
  module.Unload(kUnmap);
}

// Loads the plug-in binary and looks up its functions by name. The handle is not closed, so
// pointers from Entry() and Symbol() stay usable after the object is gone. If loading fails the
// handle is null and both lookups return null, which the tests assert on.
class Vst2Module {
 public:
  // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a run; RTLD_LOCAL
  // keeps the module's symbols out of global lookup, so they are reached through dlsym.
  Vst2Module() { handle_ = dlopen(testsupport::BuiltFile(SOLMERION_ARP_TEST_MODULE).c_str(), RTLD_NOW | RTLD_LOCAL); }
  Vst2Module(const Vst2Module&) = delete;
  Vst2Module& operator=(const Vst2Module&) = delete;
  vst2::VSTPluginMainProc Entry() const {
    return handle_ != nullptr ? reinterpret_cast<vst2::VSTPluginMainProc>(dlsym(handle_, "VSTPluginMain")) : nullptr;
  }
  void* Symbol(const char* name) const { return handle_ != nullptr ? dlsym(handle_, name) : nullptr; }

 private:
  void* handle_ = nullptr;
};

TEST(ZArpVst2, TheArpeggioComesBackThroughTheHostsEventCallback) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users(folder);
  Vst2Module module;
  ASSERT_NE(module.Entry(), nullptr) << dlerror();
  vst2test::Vst2TestHost host;
  host.Answer(vst2::audioMasterVersion, 2400);
  ASSERT_NE(host.Load(module.Entry()), nullptr);
  host.answerTime = true;
  // Rate and block size are set between opening and switching processing on, since a VST2 plug-in
  // expects them to change only while it is suspended.
  host.Dispatch(vst2::effOpen);
  host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
  host.Dispatch(vst2::effSetBlockSize, 0, kBlock);
  host.Dispatch(vst2::effMainsChanged, 0, 1);
  // A mutable copy, because the dispatcher takes a plain void pointer. Index 0 marks the chunk as
  // a whole bank, and the value carries its size in bytes.
  std::string state = kState;
  EXPECT_EQ(host.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(state.size()), state.data()), 1);

  std::vector<float> inL(kBlock, 1.0f), inR(kBlock, 1.0f), outL(kBlock), outR(kBlock);
  std::vector<Heard> heard;
  for (int64_t b = 0; b < 120; ++b) {
    host.timeInfo = vst2::VstTimeInfo{};
    host.timeInfo.samplePos = static_cast<double>(b * kBlock);
    host.timeInfo.sampleRate = kRate;
    host.timeInfo.ppqPos = static_cast<double>(b * kBlock) / 24000.0;
    host.timeInfo.tempo = 120.0;
    host.timeInfo.timeSigNumerator = 4;
    host.timeInfo.timeSigDenominator = 4;
    host.timeInfo.flags = vst2::kVstTransportPlaying | vst2::kVstPpqPosValid | vst2::kVstTempoValid;
    if (b == 0) {
      // Sized up front: the list below holds the addresses of these elements, which a reallocation
      // would invalidate.
      std::vector<vst2::VstMidiEvent> events(3);
      // Raw bytes with room for four pointers, aligned by hand because a char array promises no
      // alignment of its own.
      alignas(vst2::VstEvents) unsigned char storage[vst2::VstEventsByteSize(4)];
      auto* list = reinterpret_cast<vst2::VstEvents*>(storage);
      // The list runs past its declared two slots, as hosts lay it out.
      vst2::VstEvent** slots = list->events;
      list->numEvents = 3;
      list->reserved = 0;
      const uint8_t notes[3] = {60, 64, 67};
      for (size_t i = 0; i < 3; ++i) {
        events[i] = vst2::VstMidiEvent{};
        events[i].type = vst2::kVstMidiType;
        events[i].byteSize = sizeof(vst2::VstMidiEvent);
        // Note-on for channel 0. The byte exceeds a signed char, hence the cast here and the cast
        // back to unsigned when received events are read.
        events[i].midiData[0] = static_cast<char>(0x90);
        events[i].midiData[1] = static_cast<char>(notes[i]);
        events[i].midiData[2] = 100;
        slots[i] = reinterpret_cast<vst2::VstEvent*>(&events[i]);
      }
      // Sent ahead of the audio call, so the chord belongs to the block about to be processed; the
      // zeroed deltaFrames place it at that block's first sample.
      host.Dispatch(vst2::effProcessEvents, 0, 0, list);
    }
    // Leaves only this block's events in the list, so adding b * kBlock to deltaFrames gives the
    // right absolute position.
    host.receivedMidi.clear();
    float* in[] = {inL.data(), inR.data()};
    float* out[] = {outL.data(), outR.data()};
    host.ProcessReplacing(in, out, kBlock);
    for (const vst2::VstMidiEvent& e : host.receivedMidi) {
      const uint8_t status = static_cast<uint8_t>(e.midiData[0]);
      heard.push_back({b * kBlock + e.deltaFrames, (status & 0xF0) == 0x90, status & 0x0F,
                       static_cast<uint8_t>(e.midiData[1]), static_cast<uint8_t>(e.midiData[2])});
    }
  }
  ExpectFirstCase(heard);
  host.Dispatch(vst2::effMainsChanged, 0, 0);
}

// 60 s at 3200 bpm and "1/64x T" with chords of 24 notes changing, driven
// through the VST2 entry as fast as the machine goes while another thread
// takes the state: the audio thread allocates nothing and waits for no
// lock of the framework, and every note the host hears ends.
TEST(ZArpVst2, SixtySecondsAtTopSpeedAllocateAndWaitForNothing) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users(folder);
  Vst2Module module;
  ASSERT_NE(module.Entry(), nullptr) << dlerror();
  vst2test::Vst2TestHost host;
  host.Answer(vst2::audioMasterVersion, 2400);
  ASSERT_NE(host.Load(module.Entry()), nullptr);
  host.answerTime = true;
  host.recordCalls = false;
  host.Dispatch(vst2::effOpen);
  host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
  host.Dispatch(vst2::effSetBlockSize, 0, kBlock);
  host.Dispatch(vst2::effMainsChanged, 0, 1);
  std::string state = "<SolmerionTestArpsettings><Arp Enabled=\"1\" Rate=\"9\" Octaves=\"3\" NoteLength8=\"1\"/>"
                      "</SolmerionTestArpsettings>";
  EXPECT_EQ(host.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(state.size()), state.data()), 1);
  // The list fills on the audio thread inside the counted scope. With the room reserved here, and
  // kept by clear(), it need not grow there.
  host.receivedMidi.reserve(1 << 16);

  // The two values shared while both threads run are atomic. The plain counters below are written
  // by the audio thread and read only after its join.
  std::atomic<bool> stop{false};
  std::atomic<int32_t> saves{0};
  std::thread saver([&] {
    while (!stop.load()) {
      void* chunk = nullptr;
      if (host.Dispatch(vst2::effGetChunk, 0, 0, &chunk) > 0) saves.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });

  // 60 * 48000 / 512 is exactly 5625 blocks.
  constexpr int64_t kBlocks = static_cast<int64_t>(60 * kRate / kBlock);
  // The module keeps its lock layer hidden: its real-time probe counts the
  // waits of the thread it names.
  const auto watch = reinterpret_cast<void (*)(bool)>(module.Symbol("SolmerionProbeWatchCaller"));
  // Returns the number of waits and writes the longest one, in nanoseconds, through the pointer.
  const auto waitsOf = reinterpret_cast<int64_t (*)(int64_t*)>(module.Symbol("SolmerionProbeWaits"));
  ASSERT_NE(watch, nullptr);
  ASSERT_NE(waitsOf, nullptr);
  int64_t allocations = 0;
  int64_t waits = 0;
  int64_t longest = 0;
  // Starts minus ends per channel and note, indexed channel * 128 + note.
  std::vector<int32_t> open(16 * 128, 0);
  int64_t notes = 0;
  std::thread audio([&] {
    // Buffers are allocated before the loop, outside the per-block scope, so they do not count as
    // allocations of the processing.
    std::vector<float> inL(kBlock, 1.0f), inR(kBlock, 1.0f), outL(kBlock), outR(kBlock);
    std::vector<vst2::VstMidiEvent> events(48);
    alignas(vst2::VstEvents) unsigned char storage[vst2::VstEventsByteSize(48)];
    auto* list = reinterpret_cast<vst2::VstEvents*>(storage);
    // The list runs past its declared two slots, as hosts lay it out.
    vst2::VstEvent** slots = list->events;
    watch(true);
    for (int64_t b = 0; b < kBlocks; ++b) {
      const ZAllocationScope scope;
      host.timeInfo = vst2::VstTimeInfo{};
      host.timeInfo.samplePos = static_cast<double>(b * kBlock);
      host.timeInfo.sampleRate = kRate;
      // Quarters at 3200 bpm are 900 samples long, so a block advances the position by about 0.57.
      host.timeInfo.ppqPos = static_cast<double>(b * kBlock) * 3200.0 / 60.0 / kRate;
      host.timeInfo.tempo = 3200.0;
      host.timeInfo.flags = vst2::kVstTransportPlaying | vst2::kVstPpqPosValid | vst2::kVstTempoValid;
      if (b % 40 == 0) {
        // The lowest note cycles through 30 to 41 and the chord climbs in whole tones, so its
        // highest note is 41 + 46 = 87.
        const int32_t base = 30 + static_cast<int32_t>(b / 40) % 12;
        int32_t count = 0;
        for (int32_t i = 0; i < 24; ++i) {
          for (const bool on : {false, true}) {
            // Nothing is held yet in the first block, so it sends 24 events; later changes send
            // 48, the full size of the arrays.
            if (!on && b == 0) continue;
            vst2::VstMidiEvent& e = events[static_cast<size_t>(count)];
            e = vst2::VstMidiEvent{};
            e.type = vst2::kVstMidiType;
            e.byteSize = sizeof(vst2::VstMidiEvent);
            e.midiData[0] = static_cast<char>(on ? 0x90 : 0x80);
            e.midiData[1] = static_cast<char>(on ? base + 2 * i : base - 1 + 2 * i);
            e.midiData[2] = on ? 90 : 0;
            slots[count] = reinterpret_cast<vst2::VstEvent*>(&e);
            ++count;
          }
        }
        list->numEvents = count;
        list->reserved = 0;
        host.Dispatch(vst2::effProcessEvents, 0, 0, list);
      }
      host.receivedMidi.clear();
      float* in[] = {inL.data(), inR.data()};
      float* out[] = {outL.data(), outR.data()};
      host.ProcessReplacing(in, out, kBlock);
      // Read right after the audio call, so the total covers event delivery and processing
      // together.
      allocations += scope.Count();
      for (const vst2::VstMidiEvent& e : host.receivedMidi) {
        const uint8_t status = static_cast<uint8_t>(e.midiData[0]);
        const bool on = (status & 0xF0) == 0x90;
        // Masking the note to 7 bits keeps the index below 16 * 128 whatever byte arrives.
        open[static_cast<size_t>((status & 0x0F) * 128 + (static_cast<uint8_t>(e.midiData[1]) & 0x7F))] += on ? 1 : -1;
        notes += on ? 1 : 0;
      }
    }
    // Read on the watched thread itself, before watching is turned off.
    waits = waitsOf(&longest);
    watch(false);
  });
  // The audio thread is joined first and the saver stopped afterwards, so state requests go on
  // until the last block.
  audio.join();
  stop = true;
  saver.join();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(waits, 0) << "longest " << longest << " ns";
  // Shows that states really were taken; without one, the zero waits above would prove little.
  EXPECT_GT(saves.load(), 0);
  // A step lasts 37.5 samples, so 60 s hold 76800 steps; the bound leaves 800 to spare.
  EXPECT_GT(notes, 76000);  // 1280 steps a second, one note each
  // Switched off by the next state, the arpeggio's last note-offs follow.
  std::string off = "<SolmerionTestArpsettings><Arp Rate=\"9\"/></SolmerionTestArpsettings>";
  host.Dispatch(vst2::effSetChunk, 0, static_cast<vst2::VstIntPtr>(off.size()), off.data());
  // The last block's events are still in the list and already counted in the balance; without this
  // they would be counted twice.
  host.receivedMidi.clear();
  std::vector<float> inL(kBlock, 1.0f), inR(kBlock, 1.0f), outL(kBlock), outR(kBlock);
  float* in[] = {inL.data(), inR.data()};
  float* out[] = {outL.data(), outR.data()};
  // A single block is given for the remaining ends to arrive.
  host.ProcessReplacing(in, out, kBlock);
  for (const vst2::VstMidiEvent& e : host.receivedMidi) {
    const uint8_t status = static_cast<uint8_t>(e.midiData[0]);
    open[static_cast<size_t>((status & 0x0F) * 128 + (static_cast<uint8_t>(e.midiData[1]) & 0x7F))] +=
        (status & 0xF0) == 0x90 ? 1 : -1;
  }
  // A positive rest is a note left sounding, a negative one an end without a start. Index 300
  // reads as channel 2, note 44.
  for (size_t i = 0; i < open.size(); ++i) EXPECT_EQ(open[i], 0) << "channel " << i / 128 << " note " << i % 128;
  host.Dispatch(vst2::effMainsChanged, 0, 0);
}

}  // namespace zarp_host_test
