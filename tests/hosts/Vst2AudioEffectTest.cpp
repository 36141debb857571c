/*
 * Drives an effect the way a host does, through the function entries and numbered requests of its
 * AEffect record, and checks what comes back. Vst2TestHost loads the effect, sends the requests
 * and records the calls the effect makes to its callback; Vst2TestEffect writes the operations it
 * is asked to perform into a shared Vst2EffectLog. A request is therefore judged from both ends,
 * by its answer and by the log entry it did or did not leave. The later tests turn the direction
 * round, then cover exceptions, the full call order up to close, and who frees the effect and its
 * editor.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "hosts/vst2/Vst2Opcodes.h"
#include "tests/hosts/Vst2TestEffect.h"
#include "tests/hosts/Vst2TestHost.h"

namespace vst2test {
namespace vst2_audio_effect_test {
namespace {

// Opcode numbers below are written as the interface's numbers, not through
// our own names, so that a wrong value in the declarations shows.

class Vst2AudioEffectTest : public ::testing::Test {
 protected:
  void SetUp() override { Load(); }

  // The host supplies the callback and sees only the returned record, so the lambda also keeps the
  // typed pointer for tests that call the effect directly. The fatal assertion needs a void
  // function; failing inside SetUp, it also keeps the test body from running with a null record.
  void Load() {
    record = host.Load([this](audioMasterCallback callback) {
      effect = new Vst2TestEffect(callback, log);
      return effect->getAeffect();
    });
    ASSERT_NE(record, nullptr);
  }

  std::size_t CallCount() const { return log.calls.size(); }

  // Declared before the host and so destroyed after it, which lets an effect that is still loaded
  // go on writing to the log until the host is gone.
  Vst2EffectLog log;
  Vst2TestHost host;
  // Not owned here. Closing through the host deletes the effect, so after host.Close() neither
  // this pointer nor the record may be used; tests then look only at the log.
  Vst2TestEffect* effect = nullptr;
  AEffect* record = nullptr;
};

TEST_F(Vst2AudioEffectTest, RecordHoldsTheAnnouncedNumbersAndEntries) {
  unsigned char magic[4];
  // Copied out as bytes because the check is about their order in memory: on a little-endian
  // machine they are the number 0x56737450.
  std::memcpy(magic, record, 4);
  EXPECT_EQ(magic[0], 0x50);
  EXPECT_EQ(magic[1], 0x74);
  EXPECT_EQ(magic[2], 0x73);
  EXPECT_EQ(magic[3], 0x56);
  EXPECT_NE(record->dispatcher, nullptr);
  EXPECT_NE(record->process, nullptr);
  EXPECT_NE(record->setParameter, nullptr);
  EXPECT_NE(record->getParameter, nullptr);
  EXPECT_NE(record->processReplacing, nullptr);
  EXPECT_NE(record->processDoubleReplacing, nullptr);
  EXPECT_EQ(record->numPrograms, 1);
  EXPECT_EQ(record->numParams, 2);
  EXPECT_EQ(record->numInputs, 2);
  EXPECT_EQ(record->numOutputs, 2);
  EXPECT_EQ(record->flags, 1 | 16 | 32);  // editor, replacing, chunks
  EXPECT_EQ(record->initialDelay, 0);
  EXPECT_EQ(record->realQualities, 0);
  EXPECT_EQ(record->offQualities, 0);
  EXPECT_EQ(record->ioRatio, 1.0f);
  // The record stores the address of the AudioEffect base as void*. Whoever reads it back must
  // cast to AudioEffect* first, since a void* carries no adjustment between base and derived
  // class.
  EXPECT_EQ(record->object, static_cast<void*>(static_cast<AudioEffect*>(effect)));
  EXPECT_EQ(record->user, nullptr);
  EXPECT_EQ(record->resvd2, 0);
  EXPECT_EQ(record->uniqueID, 0x54737446);  // 'TstF'
  EXPECT_EQ(record->version, 1000);
  for (char c : record->future) EXPECT_EQ(c, 0);
}

TEST_F(Vst2AudioEffectTest, TheHostWordStaysTheHosts) {
  // The test host keeps itself there; the effect must neither clear nor
  // read it as its own.
  host.Dispatch(0);
  host.Dispatch(12, 0, 1);
  EXPECT_EQ(record->resvd1, reinterpret_cast<VstIntPtr>(&host));
}

struct VersionCase {
  bool hasCallback;
  VstIntPtr answer;
  VstInt32 expected;
};

TEST(Vst2MasterVersion, NoAnswerCountsAsVersionOne) {
  // Only an answer of 0 is replaced by 1; 99 passes through unchanged. A missing callback ends at
  // the same 1 without any call being made.
  const VersionCase cases[] = {{true, 2400, 2400}, {true, 99, 99}, {true, 0, 1}, {false, 0, 1}};
  for (const VersionCase& c : cases) {
    Vst2EffectLog log;
    Vst2TestHost host;
    // The answer has to be in place before Load, because the effect asks for the version while it
    // is being constructed.
    host.Answer(1, c.answer);
    AEffect* record = host.Load([&](audioMasterCallback callback) {
      return (new Vst2TestEffect(c.hasCallback ? callback : nullptr, log))->getAeffect();
    });
    ASSERT_NE(record, nullptr);
    // Goes back through AudioEffect*, the type whose address the record holds, before the step
    // down to the test class.
    auto* effect = static_cast<Vst2TestEffect*>(static_cast<AudioEffect*>(record->object));
    EXPECT_EQ(effect->hostVersionAtConstruction, c.expected) << "answer " << c.answer;
    if (c.hasCallback) {
      // Asked from inside the entry, already with the record.
      auto calls = host.CallsOf(1);
      // The host is new for each case, so this single call can only come from the construction
      // just done.
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].effect, record);
    }
  }
}

struct RequestCase {
  const char* what;
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  const char* text;  // passed as ptr when not null
  float opt;
  VstIntPtr expected;
  const char* expectedCall;  // null: no operation may be reached
};

TEST_F(Vst2AudioEffectTest, RequestsReachTheirOperations) {
  // The effect has one program and two parameters, so program 1 and parameter index 2 are the
  // first numbers out of range; they must be turned away before any operation runs. Set program
  // and resume read their number from value, automatable reads it from index, and the sample rate
  // travels in opt. The rate and block size are checked again after the loop, so no later row may
  // change them.
  const RequestCase cases[] = {
      {"open", 0, 0, 0, nullptr, 0.0f, 0, "open"},
      {"set program", 2, 0, 0, nullptr, 0.0f, 0, "setProgram 0"},
      {"set program past the count", 2, 0, 1, nullptr, 0.0f, 0, nullptr},
      {"set program negative", 2, 0, -1, nullptr, 0.0f, 0, nullptr},
      {"get program", 3, 0, 0, nullptr, 0.0f, 0, nullptr},
      {"sample rate", 10, 0, 0, nullptr, 48000.0f, 0, "setSampleRate"},
      {"block size", 11, 0, 512, nullptr, 0.0f, 0, "setBlockSize"},
      {"resume", 12, 0, 1, nullptr, 0.0f, 0, "resume"},
      {"suspend", 12, 0, 0, nullptr, 0.0f, 0, "suspend"},
      {"automatable", 26, 1, 0, nullptr, 0.0f, 1, nullptr},
      {"automatable past the count", 26, 2, 0, nullptr, 0.0f, 0, nullptr},
      {"category", 35, 0, 0, nullptr, 0.0f, 1, nullptr},
      {"vendor version", 49, 0, 0, nullptr, 0.0f, 66816, nullptr},
      {"can do yes", 51, 0, 0, "receiveVstMidiEvent", 0.0f, 1, "canDo receiveVstMidiEvent"},
      {"can do no", 51, 0, 0, "bypass", 0.0f, -1, "canDo bypass"},
      {"can do other case", 51, 0, 0, "ReceiveVstMidiEvent", 0.0f, 0, "canDo ReceiveVstMidiEvent"},
      {"can do without text", 51, 0, 0, nullptr, 0.0f, 0, nullptr},
      {"interface version", 58, 0, 0, nullptr, 0.0f, 2400, nullptr},
      {"32-bit precision", 77, 0, 0, nullptr, 0.0f, 1, nullptr},
      {"64-bit precision not offered", 77, 0, 1, nullptr, 0.0f, 0, nullptr},
      {"deprecated request", 9, 0, 0, nullptr, 0.0f, 0, nullptr},
      {"number past the table", 80, 0, 0, nullptr, 0.0f, 0, nullptr},
      {"negative number", -1, 0, 0, nullptr, 0.0f, 0, nullptr},
  };
  for (const RequestCase& c : cases) {
    std::size_t before = CallCount();
    // The dispatcher takes a writable void*, so the literal is copied into a string that lives
    // through the call. A null text stays a null pointer, which is a different case from an empty
    // string.
    std::string text = c.text != nullptr ? c.text : "";
    void* ptr = c.text != nullptr ? text.data() : nullptr;
    EXPECT_EQ(host.Dispatch(c.opcode, c.index, c.value, ptr, c.opt), c.expected) << c.what;
    if (c.expectedCall == nullptr) {
      EXPECT_EQ(CallCount(), before) << c.what << " reached " << log.calls.back();
    } else {
      // Exactly one new entry is required. Stopping here also keeps the next check from comparing
      // an entry left by an earlier row.
      ASSERT_EQ(CallCount(), before + 1) << c.what;
      EXPECT_EQ(log.calls.back(), c.expectedCall) << c.what;
    }
  }
  // The log shows what the operations were called with, the getters what the effect kept from it.
  EXPECT_EQ(log.sampleRate, 48000.0f);
  EXPECT_EQ(log.blockSize, 512);
  EXPECT_EQ(effect->getSampleRate(), 48000.0f);
  EXPECT_EQ(effect->getBlockSize(), 512);
}

// Cut to 32 bits, this value would turn into a block size of 0. The shift relies on VstIntPtr
// having 64 bits.
TEST_F(Vst2AudioEffectTest, OversizedBlockSizeIsClampedNotWrapped) {
  host.Dispatch(11, 0, VstIntPtr{1} << 32);
  EXPECT_EQ(log.blockSize, std::numeric_limits<VstInt32>::max());
}

// The category is not set separately: it follows the flag in both directions, 2 while the flag is
// set and 1 once it is cleared.
TEST_F(Vst2AudioEffectTest, SynthFlagMakesTheCategorySynth) {
  effect->isSynth();
  EXPECT_EQ(record->flags & 256, 256);
  EXPECT_EQ(host.Dispatch(35), 2);
  effect->isSynth(false);
  EXPECT_EQ(record->flags & 256, 0);
  EXPECT_EQ(host.Dispatch(35), 1);
}

struct TextRequestCase {
  const char* what;
  VstInt32 opcode;
  VstInt32 index;
  std::size_t field;  // bytes the request may write
  const char* expected;
  VstIntPtr result;
};

// Each buffer is filled with a marker first: the answer must start at the
// first byte (also when the operation writes nothing) and stay inside the
// request's field.
TEST_F(Vst2AudioEffectTest, TextRequestsFillTheHostsBufferWithinTheirField) {
  // Each field counts its terminator: "Cutoff " is 7 characters in 8 bytes, and the effect name is
  // cut to 31 in 32. An index past the count must still produce an empty text, since the host will
  // read its buffer either way. Parameter and program texts answer 0, the effect, vendor and
  // product texts 1.
  const TextRequestCase cases[] = {
      {"parameter name", 8, 0, 8, "Gain", 0},
      {"long parameter name", 8, 1, 8, "Cutoff ", 0},
      {"parameter name past the count", 8, 2, 8, "", 0},
      {"parameter label", 6, 0, 8, "dB", 0},
      {"parameter without label", 6, 1, 8, "", 0},
      {"parameter display", 7, 0, 8, "0.50000", 0},
      {"program name", 5, 0, 24, "Init", 0},
      {"effect name", 45, 0, 32, "Test effect with a name longer ", 1},
      {"vendor", 47, 0, 64, "Dravenko", 1},
      {"product", 48, 0, 64, "Solmerion", 1},
  };
  for (const TextRequestCase& c : cases) {
    // Larger than the largest field tested, 64 bytes, so that there are marked bytes behind every
    // field to catch a write that runs over.
    char buffer[128];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(host.Dispatch(c.opcode, c.index, 0, buffer), c.result) << c.what;
    EXPECT_STREQ(buffer, c.expected) << c.what;
    for (std::size_t i = c.field; i < sizeof buffer; ++i) {
      ASSERT_EQ(buffer[i], 'x') << c.what << ": byte " << i << " written";
    }
  }
}

// Index 0 is in range and the value 16 would do as a chunk size, so the null pointer is the only
// thing wrong with these requests.
TEST_F(Vst2AudioEffectTest, RequestsWithoutTheirBufferReachNothing) {
  const VstInt32 opcodes[] = {4, 5, 6, 7, 8, 23, 24, 25, 33, 34, 45, 47, 48, 51, 66};
  for (VstInt32 opcode : opcodes) {
    std::size_t before = CallCount();
    EXPECT_EQ(host.Dispatch(opcode, 0, 16, nullptr), 0) << "opcode " << opcode;
    // The log may still be empty here, and back() on an empty vector is undefined. That holds
    // because gtest evaluates the streamed message only on failure, when an entry has been added.
    EXPECT_EQ(CallCount(), before) << "opcode " << opcode << " reached " << log.calls.back();
  }
}

TEST_F(Vst2AudioEffectTest, ProgramNameRoundTripsAndIsCutToItsField) {
  std::string name = "Warm pad";
  EXPECT_EQ(host.Dispatch(4, 0, 0, name.data()), 0);
  char buffer[64];
  host.Dispatch(5, 0, 0, buffer);
  EXPECT_STREQ(buffer, "Warm pad");

  // 30 characters come back as 23, the 24-byte field less its terminator. The check sees only the
  // final text and does not tell whether storing or reading made the cut.
  std::string longName(30, 'n');
  host.Dispatch(4, 0, 0, longName.data());
  host.Dispatch(5, 0, 0, buffer);
  EXPECT_EQ(std::string(buffer), std::string(23, 'n'));
}

TEST_F(Vst2AudioEffectTest, ParametersGoThroughTheRecord) {
  EXPECT_EQ(host.GetParameter(0), 0.5f);
  host.SetParameter(1, 0.75f);
  EXPECT_EQ(host.GetParameter(1), 0.75f);
  EXPECT_TRUE(log.Saw("setParameter 1"));
  EXPECT_TRUE(log.Saw("getParameter 1"));
  // The display text has to follow the value just set, not the initial 0.5.
  char buffer[16];
  host.Dispatch(7, 1, 0, buffer);
  EXPECT_STREQ(buffer, "0.75000");
}

TEST_F(Vst2AudioEffectTest, ProcessReplacingOverwritesOutputsAlsoInPlace) {
  host.SetParameter(0, 1.0f);  // gain 2
  std::vector<float> left = {1.0f, -0.5f, 0.25f}, right = {0.0f, 2.0f, -1.0f};
  // Outputs start at 9 so that adding would show: the first sample must be 2, while accumulating
  // would give 11.
  std::vector<float> outLeft(3, 9.0f), outRight(3, 9.0f);
  float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
  host.ProcessReplacing(inputs, outputs, 3);
  EXPECT_EQ(outLeft, (std::vector<float>{2.0f, -1.0f, 0.5f}));
  EXPECT_EQ(outRight, (std::vector<float>{0.0f, 4.0f, -2.0f}));

  // Hosts may pass the same buffers for both sides.
  host.ProcessReplacing(inputs, inputs, 3);
  // The inputs are exactly doubled once, which also shows that the first call, with separate
  // outputs, did not write into them.
  EXPECT_EQ(left, (std::vector<float>{2.0f, -1.0f, 0.5f}));
  EXPECT_EQ(right, (std::vector<float>{0.0f, 4.0f, -2.0f}));
}

TEST_F(Vst2AudioEffectTest, OldAndDoubleEntriesLeaveTheBuffersAlone) {
  // Accumulating into the outputs with nothing to add keeps them as they
  // are; the double entry is there for hosts that call it regardless of
  // the flag.
  std::vector<float> in(4, 1.0f), out(4, 0.5f);
  float* inputs[2] = {in.data(), in.data()};
  float* outputs[2] = {out.data(), out.data()};
  host.Process(inputs, outputs, 4);
  EXPECT_EQ(out, std::vector<float>(4, 0.5f));

  std::vector<double> din(4, 1.0), dout(4, 0.5);
  double* dinputs[2] = {din.data(), din.data()};
  double* doutputs[2] = {dout.data(), dout.data()};
  host.ProcessDoubleReplacing(dinputs, doutputs, 4);
  EXPECT_EQ(dout, std::vector<double>(4, 0.5));
  // The entry is filled in although the 64-bit flag is not announced, so a host that goes by the
  // flag will not use it.
  EXPECT_EQ(record->flags & 4096, 0);
}

TEST_F(Vst2AudioEffectTest, EventsArriveInListOrderWithTheirFields) {
  VstMidiEvent noteOn{};
  noteOn.type = kVstMidiType;
  noteOn.byteSize = sizeof(VstMidiEvent);
  noteOn.deltaFrames = 12;
  noteOn.flags = kVstMidiEventIsRealtime;
  noteOn.midiData[0] = static_cast<char>(0x90);
  noteOn.midiData[1] = 60;
  noteOn.midiData[2] = 100;
  noteOn.detune = -5;
  VstMidiEvent noteOff = noteOn;
  noteOff.deltaFrames = 40;
  noteOff.midiData[0] = static_cast<char>(0x80);
  noteOff.noteOffVelocity = 64;
  char dump[] = {static_cast<char>(0xF0), 0x7E, static_cast<char>(0xF7)};
  VstMidiSysexEvent sysex{};
  sysex.type = kVstSysExType;
  sysex.byteSize = sizeof(VstMidiSysexEvent);
  sysex.deltaFrames = 20;
  sysex.dumpBytes = 3;
  sysex.sysexDump = dump;

  // Three events: more than the declared two slots, as hosts send them.
  std::vector<unsigned char> storage(VstEventsByteSize(3));
  // 16 bytes of header and three pointers, which makes 40 bytes where a pointer has 8.
  ASSERT_EQ(storage.size(), 16u + 3 * sizeof(void*));
  auto* list = reinterpret_cast<VstEvents*>(storage.data());
  list->numEvents = 3;
  list->reserved = 0;
  list->events[0] = reinterpret_cast<VstEvent*>(&noteOn);
  list->events[1] = reinterpret_cast<VstEvent*>(&sysex);
  // Index 2 lies beyond the declared array of two, so the slot is reached through a pointer to the
  // first one; the storage above was sized for three.
  VstEvent** slots = list->events;
  slots[2] = reinterpret_cast<VstEvent*>(&noteOff);

  EXPECT_EQ(host.Dispatch(25, 0, 0, list), 1);
  // The sysex event sits between the two notes in the list. It must end up among the other types
  // without disturbing the order of the notes or ending the loop early.
  ASSERT_EQ(log.midi.size(), 2u);
  // Comparing whole records also covers the fields that are easy to lose on the way, such as
  // detune, the flags and the note-off velocity.
  EXPECT_EQ(std::memcmp(&log.midi[0], &noteOn, sizeof noteOn), 0);
  EXPECT_EQ(std::memcmp(&log.midi[1], &noteOff, sizeof noteOff), 0);
  EXPECT_EQ(log.otherEventTypes, std::vector<VstInt32>{6});
}

TEST_F(Vst2AudioEffectTest, ChunksPassByPointerAndSize) {
  // An address that cannot be read, so only a pointer written by the effect makes the text check
  // below work.
  void* data = reinterpret_cast<void*>(1);
  VstIntPtr size = host.Dispatch(23, 0, 0, &data);
  // The size covers the 19 characters without a terminator. It is asserted first because the next
  // line reads that many bytes.
  ASSERT_EQ(size, 19);
  EXPECT_EQ(std::string(static_cast<const char*>(data), 19), "<state gain=\"0.5\"/>");
  EXPECT_EQ(log.calls.back(), "getChunk bank");
  // The index selects the kind of chunk, 0 for the bank and 1 for a single program; loading a
  // chunk uses the same numbers.
  host.Dispatch(23, 1, 0, &data);
  EXPECT_EQ(log.calls.back(), "getChunk program");

  std::string chunk = "<state gain=\"1\"/>";
  EXPECT_EQ(host.Dispatch(24, 1, static_cast<VstIntPtr>(chunk.size()), chunk.data()), 1);
  EXPECT_EQ(log.chunkLoaded, chunk);
  EXPECT_TRUE(log.chunkWasPreset);

  // Sizes that do not fit are refused rather than clamped as the block size is, because a changed
  // size would no longer describe the host's data. Cut to 32 bits, the second one would have
  // become 0.
  std::size_t before = CallCount();
  EXPECT_EQ(host.Dispatch(24, 0, -1, chunk.data()), 0);
  EXPECT_EQ(host.Dispatch(24, 0, VstIntPtr{1} << 33, chunk.data()), 0);
  EXPECT_EQ(CallCount(), before);
}

// The class adds no chunk support, so the base has to answer for it: size 0 and the pointer reset
// to null, so that the host is not left with the old address. The flags hold only 16, replacing,
// with neither editor nor chunks.
TEST(Vst2Chunks, EmptyChunkAnswersNoData) {
  struct Silent : AudioEffectX {
    using AudioEffectX::AudioEffectX;
    void processReplacing(float**, float**, VstInt32) override {}
  };
  Vst2TestHost host;
  AEffect* record = host.Load([](audioMasterCallback callback) { return (new Silent(callback, 1, 0))->getAeffect(); });
  void* data = reinterpret_cast<void*>(1);
  EXPECT_EQ(host.Dispatch(23, 0, 0, &data), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(record->flags, 16);
}

TEST_F(Vst2AudioEffectTest, PinAndKeyRecordsAreFilledByTheEffect) {
  VstPinProperties pin;
  // A non-zero filling makes a field that was not written visible, and a label without its own
  // terminator as well.
  std::memset(&pin, 0x55, sizeof pin);
  // The index counts from zero and the label from one, so index 1 is "In 2". Index 2 equals the
  // number of inputs and is refused.
  EXPECT_EQ(host.Dispatch(33, 1, 0, &pin), 1);
  EXPECT_STREQ(pin.label, "In 2");
  EXPECT_EQ(pin.flags, 3);
  EXPECT_EQ(pin.arrangementType, 1);
  EXPECT_EQ(host.Dispatch(33, 2, 0, &pin), 0);
  EXPECT_EQ(host.Dispatch(34, 0, 0, &pin), 0);  // the base has no output pins

  MidiKeyName key{};
  // The key number goes in through the record and the name comes back in the same record; the
  // index is handed on to the operation as it is. A key without a name answers 0.
  key.thisKeyNumber = 36;
  EXPECT_EQ(host.Dispatch(66, 9, 0, &key), 1);
  EXPECT_STREQ(key.keyName, "Kick");
  EXPECT_EQ(log.calls.back(), "getMidiKeyName 9");
  key.thisKeyNumber = 37;
  EXPECT_EQ(host.Dispatch(66, 9, 0, &key), 0);
}

TEST_F(Vst2AudioEffectTest, SpeakerArrangementsPassInputInValueAndOutputInPtr) {
  VstSpeakerArrangement mono{};
  mono.type = kSpeakerArrMono;
  mono.numChannels = 1;
  VstSpeakerArrangement stereo{};
  stereo.type = kSpeakerArrStereo;
  stereo.numChannels = 2;
  EXPECT_EQ(host.Dispatch(42, 0, reinterpret_cast<VstIntPtr>(&mono), &stereo), 1);
  EXPECT_EQ(log.inputArrangement, &mono);
  EXPECT_EQ(log.outputArrangement, &stereo);
  // Null arrangements are not stopped at the dispatcher, unlike missing text buffers: the logged
  // null shows that the operation was reached and gave the refusal itself.
  EXPECT_EQ(host.Dispatch(42, 0, 0, nullptr), 0);
  EXPECT_EQ(log.inputArrangement, nullptr);

  // The reverse query has no arrangement to give and says so.
  auto* garbage = reinterpret_cast<VstSpeakerArrangement*>(8);
  // Both pointers start with an address that must not be read, so finding null afterwards proves
  // that the request cleared them.
  VstSpeakerArrangement* in = garbage;
  VstSpeakerArrangement* out = garbage;
  EXPECT_EQ(host.Dispatch(69, 0, reinterpret_cast<VstIntPtr>(&in), &out), 0);
  EXPECT_EQ(in, nullptr);
  EXPECT_EQ(out, nullptr);
  // Here the place for the input pointer is missing; the request must answer 0 without writing
  // through it.
  EXPECT_EQ(host.Dispatch(69, 0, 0, &out), 0);
}

TEST_F(Vst2AudioEffectTest, GestureSendsBeginAutomateEndWithTheRecord) {
  // Drops the calls made during loading, such as the version query, so that the count below covers
  // the gesture alone.
  host.ClearCalls();
  effect->Automate(1, 0.8f);
  EXPECT_EQ(host.GetParameter(1), 0.8f);
  auto calls = host.Calls();
  ASSERT_EQ(calls.size(), 3u);
  // These numbers belong to the calls from effect to host, which are counted separately from the
  // requests: 0 means automate here, but open when the host sends it. Begin and end have to
  // enclose the value change.
  EXPECT_EQ(calls[0].opcode, 43);
  EXPECT_EQ(calls[1].opcode, 0);
  EXPECT_EQ(calls[1].opt, 0.8f);
  EXPECT_EQ(calls[2].opcode, 44);
  for (const HostCall& call : calls) {
    EXPECT_EQ(call.effect, record);
    EXPECT_EQ(call.index, 1);
  }
}

TEST_F(Vst2AudioEffectTest, LatencyGoesIntoTheRecordBeforeTheHostIsTold) {
  // The host's refusal is passed back, but the new delay stays in the record. Both reports are
  // sent, so a first refusal does not stop later attempts.
  EXPECT_FALSE(effect->ReportLatency(64));  // host does not support it
  EXPECT_EQ(record->initialDelay, 64);
  host.Answer(13, 1);
  EXPECT_TRUE(effect->ReportLatency(128));
  EXPECT_EQ(record->initialDelay, 128);
  EXPECT_EQ(host.CallsOf(13).size(), 2u);
}

struct HostCallCase {
  const char* what;
  // The wrapped methods return different types; each lambda converts its result to VstIntPtr so
  // that one table can hold them all.
  std::function<VstIntPtr(Vst2TestEffect&)> call;
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  VstIntPtr hostAnswer;
  VstIntPtr expected;
};

TEST_F(Vst2AudioEffectTest, HostCallsCarryTheirArgumentsAndAnswers) {
  // Size window sends the width as index and the height as value; begin and end edit send the
  // parameter as index. The refused row repeats a call with the host answering 0, which shows that
  // the result comes from the host and is not assumed.
  const HostCallCase cases[] = {
      {"want events", [](Vst2TestEffect& e) { return VstIntPtr{e.wantEvents()}; }, 6, 0, 1, 1, 1},
      {"process level", [](Vst2TestEffect& e) { return VstIntPtr{e.getCurrentProcessLevel()}; }, 23, 0, 0, 4, 4},
      {"size window", [](Vst2TestEffect& e) { return VstIntPtr{e.sizeWindow(640, 480)}; }, 15, 640, 480, 1, 1},
      {"size window refused", [](Vst2TestEffect& e) { return VstIntPtr{e.sizeWindow(640, 480)}; }, 15, 640, 480, 0,
       0},
      {"update display", [](Vst2TestEffect& e) { return VstIntPtr{e.updateDisplay()}; }, 42, 0, 0, 1, 1},
      {"automation state", [](Vst2TestEffect& e) { return VstIntPtr{e.getAutomationState()}; }, 24, 0, 0, 4, 4},
      {"begin edit", [](Vst2TestEffect& e) { return VstIntPtr{e.beginEdit(3)}; }, 43, 3, 0, 1, 1},
      {"end edit", [](Vst2TestEffect& e) { return VstIntPtr{e.endEdit(3)}; }, 44, 3, 0, 0, 0},
  };
  for (const HostCallCase& c : cases) {
    host.ClearCalls();
    // Set anew for every row, because the two size window rows share an opcode and need different
    // answers.
    host.Answer(c.opcode, c.hostAnswer);
    EXPECT_EQ(c.call(*effect), c.expected) << c.what;
    auto calls = host.Calls();
    ASSERT_EQ(calls.size(), 1u) << c.what;
    EXPECT_EQ(calls[0].effect, record) << c.what;
    EXPECT_EQ(calls[0].opcode, c.opcode) << c.what;
    EXPECT_EQ(calls[0].index, c.index) << c.what;
    EXPECT_EQ(calls[0].value, c.value) << c.what;
  }
}

TEST_F(Vst2AudioEffectTest, TimeInfoIsTheHostsRecordOrNull) {
  EXPECT_EQ(effect->getTimeInfo(0x3EC7), nullptr);
  host.answerTime = true;
  host.timeInfo.tempo = 120.0;
  host.timeInfo.flags = kVstTempoValid | kVstTransportPlaying;
  VstTimeInfo* info = effect->getTimeInfo(0x3EC7);
  // The effect hands on the host's own record, not a copy, so its contents remain the host's to
  // change.
  ASSERT_EQ(info, &host.timeInfo);
  EXPECT_EQ(info->tempo, 120.0);
  auto calls = host.CallsOf(7);
  ASSERT_EQ(calls.size(), 2u);
  // The requested flags arrive unchanged as the value: 0x3EC7 is 16071. Index 1 is the second
  // query, as the unanswered first one was recorded too.
  EXPECT_EQ(calls[1].value, 16071);
}

TEST_F(Vst2AudioEffectTest, EventsAndProductTextComeBackFromTheHost) {
  VstMidiEvent event{};
  event.type = kVstMidiType;
  event.byteSize = 32;
  event.deltaFrames = 7;
  event.midiData[0] = static_cast<char>(0xB0);
  event.midiData[1] = 1;
  event.midiData[2] = 64;
  VstEvents list{};
  list.numEvents = 1;
  list.events[0] = reinterpret_cast<VstEvent*>(&event);
  EXPECT_TRUE(effect->sendVstEventsToHost(&list));
  ASSERT_EQ(host.receivedMidi.size(), 1u);
  EXPECT_EQ(std::memcmp(&host.receivedMidi[0], &event, sizeof event), 0);
  // A missing list is reported as not sent.
  EXPECT_FALSE(effect->sendVstEventsToHost(nullptr));

  host.productString = "Dream II";
  // The call takes no size, so the caller must provide a buffer large enough for whatever the host
  // writes.
  char text[256] = {};
  EXPECT_TRUE(effect->getHostProductString(text));
  EXPECT_STREQ(text, "Dream II");
}

// Without a callback each question has a neutral answer: false, 0 or null. Setting an automated
// parameter still changes the effect's own value, even though nobody can be told. No host will
// close this effect, so the unique_ptr frees it.
TEST(Vst2WithoutHost, HostCallsAnswerNothing) {
  Vst2EffectLog log;
  auto effect = std::make_unique<Vst2TestEffect>(nullptr, log);
  EXPECT_EQ(effect->hostVersionAtConstruction, 1);
  EXPECT_FALSE(effect->beginEdit(0));
  EXPECT_FALSE(effect->ioChanged());
  EXPECT_FALSE(effect->sizeWindow(10, 10));
  EXPECT_EQ(effect->getTimeInfo(0xFFFF), nullptr);
  EXPECT_EQ(effect->getCurrentProcessLevel(), 0);
  char text[64] = {};
  EXPECT_FALSE(effect->getHostProductString(text));
  effect->setParameterAutomated(0, 0.3f);
  EXPECT_EQ(effect->getParameter(0), 0.3f);
}

TEST_F(Vst2AudioEffectTest, ThrowingOperationsDoNotReachTheHost) {
  // Makes one operation throw and is then used up, so it is set again before each call under test.
  // The plain answer to this question would be 1; the 0 comes from the caught exception.
  log.throwNext = true;
  EXPECT_EQ(host.Dispatch(51, 0, 0, const_cast<char*>("receiveVstMidiEvent")), 0);
  log.throwNext = true;
  host.SetParameter(0, 0.9f);
  // The failed set left the old value in place. This read succeeds, so the set did use up the
  // flag.
  EXPECT_EQ(host.GetParameter(0), 0.5f);
  log.throwNext = true;
  // A failing read answers 0, not the last known value.
  EXPECT_EQ(host.GetParameter(0), 0.0f);
  std::vector<float> buffer(8, 1.0f);
  float* channels[2] = {buffer.data(), buffer.data()};
  log.throwNext = true;
  // Only the return from the call is checked; nothing is said about the samples after a failed
  // block.
  host.ProcessReplacing(channels, channels, 8);
  // The effect goes on working afterwards.
  EXPECT_EQ(host.Dispatch(58), 2400);
}

TEST_F(Vst2AudioEffectTest, HostsCallOrderRunsToCloseAndFreesOnce) {
  host.Dispatch(0);
  EXPECT_EQ(host.Dispatch(58), 2400);
  host.Dispatch(10, 0, 0, nullptr, 44100.0f);
  host.Dispatch(11, 0, 256);
  host.Dispatch(77, 0, 0);
  host.Dispatch(12, 0, 1);
  host.Dispatch(71);  // start process: nobody answers, nothing breaks
  std::vector<float> buffer(256, 0.25f);
  float* channels[2] = {buffer.data(), buffer.data()};
  for (int block = 0; block < 3; ++block) {
    // A list without events still reaches processEvents, once per block, as the expected calls
    // show.
    VstEvents empty{};
    host.Dispatch(25, 0, 0, &empty);
    host.ProcessReplacing(channels, channels, 256);
  }
  host.Dispatch(72);
  host.Dispatch(12, 0, 0);
  EXPECT_EQ(host.Close(), 0);
  // The comparison is exact, so extra or repeated calls fail as well. The version, precision and
  // start and stop process requests leave no entry, and neither does the audio processing.
  const std::vector<std::string> expected = {
      "open", "setSampleRate", "setBlockSize", "resume", "processEvents", "processEvents", "processEvents",
      "suspend", "close"};
  // The effect is gone by now; the log belongs to the fixture and can still be read.
  EXPECT_EQ(log.calls, expected);
  EXPECT_EQ(log.effectsDeleted, 1);
  EXPECT_EQ(log.editorsDeleted, 1);
}

TEST_F(Vst2AudioEffectTest, CloseFreesTheEffectEvenWhenItsCloseThrows) {
  // The entry "close" is written before the exception, so the log proves that the operation ran.
  // Effect and editor must be freed all the same, because the host has no second chance to do it.
  log.throwNext = true;
  EXPECT_EQ(host.Close(), 0);
  EXPECT_EQ(log.calls.back(), "close");
  EXPECT_EQ(log.effectsDeleted, 1);
  EXPECT_EQ(log.editorsDeleted, 1);
}

TEST_F(Vst2AudioEffectTest, ReplacingTheEditorFreesTheOldOne) {
  // The effect takes ownership of the editor it is given. The one it already had is deleted at
  // once, and the editor flag stays set because there is still one.
  effect->setEditor(new Vst2TestEditor(effect, log));
  EXPECT_EQ(log.editorsDeleted, 1);
  EXPECT_EQ(record->flags & 1, 1);
  // Without a check for the same pointer, the effect would delete the editor and then go on using
  // it.
  effect->setEditor(effect->getEditor());  // the same editor again is kept
  EXPECT_EQ(log.editorsDeleted, 1);
  // Removing the editor deletes it and clears the flag. Closing afterwards must leave the count at
  // 2, as there is nothing left to free.
  effect->setEditor(nullptr);
  EXPECT_EQ(log.editorsDeleted, 2);
  EXPECT_EQ(record->flags & 1, 0);
  host.Close();
  EXPECT_EQ(log.editorsDeleted, 2);
}

}  // namespace
}  // namespace vst2_audio_effect_test
}  // namespace vst2test
