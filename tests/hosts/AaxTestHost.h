// A host of our own for the AAX layer's tests: it collects an effect's
// description, serves as controller, transport, view container and MIDI
// nodes, and records what the effect asks of it.
//
//   TestCollection     records descriptors, components, their fields and
//                      properties; `giveDescriptors` false answers null
//   TestController     sample rate and stem formats to answer; records
//                      latency, posted packets and automation requests
//                      (each request with the thread it came on);
//                      EchoSetValues makes it answer each set-value request
//                      with the effect's UpdateParameterNormalizedValue, as
//                      a host does
//   TestTransport      fields to answer, and which queries fail
//   TestViewContainer  type, pointer, modifiers; records sizes (with their
//                      threads) and clicks
//   TestMidiInput, TestMidiOutput   a packet list in, posted packets out
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hosts/aax/AaxController.h"
#include "hosts/aax/AaxDescription.h"
#include "hosts/aax/AaxEffectParameters.h"
#include "hosts/aax/AaxMidi.h"
#include "hosts/aax/AaxViewContainer.h"

namespace aaxtest {

using namespace aax;

struct FieldDecl {
  std::string kind;  // "audio in", "side-chain", "audio out", "aux stem", ...
  int32_t field = 0;
  int64_t a = 0;
  int64_t b = 0;
  std::string name;
};

class TestPropertyMap : public IPropertyMap {
 public:
  Result AddProperty(uint32_t property, int32_t value) override {
    entries.emplace_back(property, value);
    return kResultOk;
  }
  std::vector<std::pair<uint32_t, int32_t>> entries;
};

class TestComponent : public IComponentDescriptor {
 public:
  Result AddAudioIn(int32_t field) override { return Add("audio in", field); }
  Result AddSideChainIn(int32_t field) override { return Add("side-chain", field); }
  Result AddAudioOut(int32_t field) override { return Add("audio out", field); }
  Result AddAuxOutputStem(int32_t field, StemFormat format, const char* name) override {
    return Add("aux stem", field, format, 0, name);
  }
  Result AddBufferLength(int32_t field) override { return Add("buffer length", field); }
  Result AddDataInPort(int32_t field, uint32_t packetSize, int32_t portType) override {
    return Add("data in", field, packetSize, portType);
  }
  Result AddPrivateData(int32_t field, int32_t size, int32_t options) override {
    return Add("private", field, size, options);
  }
  Result AddMidiNode(int32_t field, int32_t nodeType, const char* name, uint32_t mask) override {
    return Add("midi", field, nodeType, mask, name);
  }
  IPropertyMap* NewPropertyMap() override {
    maps.push_back(std::make_unique<TestPropertyMap>());
    return maps.back().get();
  }
  Result AddProcessProc(ProcessProc proc, IPropertyMap* properties, ProcPtr init, ProcPtr background,
                        uint32_t* selector) override {
    process = proc;
    processProperties = static_cast<TestPropertyMap*>(properties);
    extras = (init != nullptr) + (background != nullptr) + (selector != nullptr);
    return kResultOk;
  }

  std::vector<FieldDecl> fields;
  std::vector<std::unique_ptr<TestPropertyMap>> maps;
  ProcessProc process = nullptr;
  TestPropertyMap* processProperties = nullptr;
  int extras = 0;

 private:
  Result Add(const char* kind, int32_t field, int64_t a = 0, int64_t b = 0, const char* name = "") {
    fields.push_back(FieldDecl{kind, field, a, b, name ? name : ""});
    return kResultOk;
  }
};

class TestEffectDescriptor : public IEffectDescriptor {
 public:
  IComponentDescriptor* NewComponentDescriptor() override {
    made.push_back(std::make_unique<TestComponent>());
    return made.back().get();
  }
  Result AddComponent(IComponentDescriptor* component) override {
    added.push_back(static_cast<TestComponent*>(component));
    return kResultOk;
  }
  Result AddName(const char* name) override {
    names.emplace_back(name);
    return kResultOk;
  }
  Result AddProcPtr(ProcPtr procedure, int32_t procId) override {
    procs[procId] = procedure;
    return kResultOk;
  }

  std::vector<std::unique_ptr<TestComponent>> made;
  std::vector<TestComponent*> added;
  std::vector<std::string> names;
  std::map<int32_t, ProcPtr> procs;
};

class TestCollection : public ICollection {
 public:
  IEffectDescriptor* NewDescriptor() override {
    if (!giveDescriptors) return nullptr;
    descriptors.push_back(std::make_unique<TestEffectDescriptor>());
    return descriptors.back().get();
  }
  Result AddEffect(const char* id, IEffectDescriptor* descriptor) override {
    effects.emplace_back(id, static_cast<TestEffectDescriptor*>(descriptor));
    return kResultOk;
  }
  Result SetManufacturerName(const char* name) override {
    manufacturer = name;
    return kResultOk;
  }
  Result AddPackageName(const char* name) override {
    packageNames.emplace_back(name);
    return kResultOk;
  }
  Result SetPackageVersion(uint32_t v) override {
    version = v;
    return kResultOk;
  }

  bool giveDescriptors = true;
  std::vector<std::unique_ptr<TestEffectDescriptor>> descriptors;
  std::vector<std::pair<std::string, TestEffectDescriptor*>> effects;
  std::string manufacturer;
  std::vector<std::string> packageNames;
  uint32_t version = 0;
};

struct PostedPacket {
  int32_t field;
  std::vector<uint8_t> bytes;
};

struct AutomationRequest {
  std::string kind;  // "touch", "set", "release"
  std::string id;
  double value;
  // The thread the request came on (the record is made in the call).
  std::thread::id thread = std::this_thread::get_id();
};

class TestController : public IController {
 public:
  Result GetSampleRate(float* rate) const override;
  Result GetInputStemFormat(StemFormat* format) const override;
  Result GetOutputStemFormat(StemFormat* format) const override;
  Result SetSignalLatency(int32_t samples) override;
  Result PostPacket(int32_t field, const void* payload, uint32_t size) override;
  Result PostTouchRequest(const char* id) override;
  Result PostSetValueRequest(const char* id, double normalized) override;
  Result PostReleaseRequest(const char* id) override;

  float sampleRate = 48000.0f;
  StemFormat input = kStemStereo;
  StemFormat output = kStemStereo;
  bool failStems = false;
  std::vector<int32_t> latencies;
  std::vector<PostedPacket> packets;
  std::vector<AutomationRequest> requests;
  EffectParameters* echoTo = nullptr;  // set-value requests come back here
};

class TestTransport : public ITransport {
 public:
  Result GetTempo(double* bpm) const override;
  Result GetMeter(int32_t* numerator, int32_t* denominator) const override;
  Result IsPlaying(bool* playing) const override;
  Result GetTickPosition(int64_t* ticks) const override;
  Result GetLoopPosition(bool* looping, int64_t* startTicks, int64_t* endTicks) const override;
  Result GetSampleLocation(int64_t* sample) const override;

  double tempo = 120.0;
  int32_t numerator = 4;
  int32_t denominator = 4;
  bool playing = false;
  int64_t ticks = 0;
  bool looping = false;
  int64_t loopStart = 0;
  int64_t loopEnd = 0;
  int64_t sample = 0;
  bool failSampleLocation = false;
};

class TestViewContainer : public IViewContainer {
 public:
  int32_t GetType() const override { return type; }
  void* GetPtr() const override { return pointer; }
  Result GetModifiers(uint32_t* m) const override;
  Result SetViewSize(const ViewSize& size) override;
  Result HandleParameterMouseDown(const char* id, uint32_t modifiers) override;
  Result HandleParameterMouseUp(const char* id, uint32_t modifiers) override;

  int32_t type = 3;
  void* pointer = nullptr;
  uint32_t modifiers = 0;
  std::vector<ViewSize> sizes;
  std::vector<std::thread::id> sizeThreads;  // the thread of each size request
  std::vector<std::string> clicks;  // "down <id> <flags>" / "up <id> <flags>"
};

class TestMidiInput : public IMidiInputNode {
 public:
  const MidiStream* GetNodeBuffer() const override;
  std::vector<MidiPacket> packets;

 private:
  mutable MidiStream stream_;
};

class TestMidiOutput : public IMidiOutputNode {
 public:
  Result PostPacket(const MidiPacket& packet) override {
    posted.push_back(packet);
    return kResultOk;
  }
  std::vector<MidiPacket> posted;
};

}  // namespace aaxtest
