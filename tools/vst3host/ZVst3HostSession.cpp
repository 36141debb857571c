/*
 * Carries one plug-in instance through its life: Create gathers the interface pointers, Setup
 * brings the processor to the running state, Process feeds it blocks, and Teardown undoes whatever
 * was reached. Each plug-in pointer kept here owns a reference, and the flags for active,
 * processing and single object tell Teardown which steps to reverse. A failed Create or Setup
 * leaves its partial state in place, to be cleared by the next Create, by Teardown or by the
 * destructor. The channel counts cached by AskBusLayout are what lets Process build its buffers
 * without calling the component.
 */
#include "tools/vst3host/ZVst3HostSession.h"

#include <cstring>

using namespace vst3;

namespace zvst3host {

namespace {

// Reads a fixed-size character field. The length is bounded by the field, so text that fills it
// without a terminating zero does not run into the next member.
std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Gives the object's interface with the reference queryInterface added, which the caller must
// release; null when the object is null or does not answer.
template <class I>
I* Query(FUnknown* object) {
  void* found = nullptr;
  if (object == nullptr || object->queryInterface(I::iid, &found) != kResultOk) return nullptr;
  return static_cast<I*>(found);
}

// Drops one reference and clears the pointer, so a second call does nothing, which is what makes
// Teardown repeatable. The count is written only when there was something to release; otherwise
// the report keeps its -1.
template <class I>
void ReleaseInto(I*& pointer, int64_t* count = nullptr) {
  if (pointer == nullptr) return;
  const uint32 left = pointer->release();
  if (count != nullptr) *count = left;
  pointer = nullptr;
}

}  // namespace

ZVst3HostSession::ZVst3HostSession(ZVst3HostModule& module) : module_(module) {}

ZVst3HostSession::~ZVst3HostSession() { Teardown(); }

bool ZVst3HostSession::FactoryInfo(PFactoryInfo& info) {
  IPluginFactory* factory = module_.Factory();
  return factory != nullptr && factory->getFactoryInfo(&info) == kResultOk;
}

std::vector<ZVst3ClassEntry> ZVst3HostSession::Classes() {
  std::vector<ZVst3ClassEntry> classes;
  IPluginFactory* factory = module_.Factory();
  if (factory == nullptr) return classes;
  IPluginFactory2* factory2 = Query<IPluginFactory2>(factory);
  const int32 count = factory->countClasses();
  for (int32 i = 0; i < count; ++i) {
    ZVst3ClassEntry entry;
    PClassInfo2 info2{};
    PClassInfo info{};
    // The choice is made class by class: a factory that refuses the wide record for one index
    // still gets the plain one asked, and hasInfo2 stays false for that entry.
    if (factory2 != nullptr && factory2->getClassInfo2(i, &info2) == kResultOk) {
      std::memcpy(entry.cid, info2.cid, 16);
      entry.cardinality = info2.cardinality;
      entry.category = Field(info2.category, sizeof info2.category);
      entry.name = Field(info2.name, sizeof info2.name);
      entry.classFlags = info2.classFlags;
      entry.subCategories = Field(info2.subCategories, sizeof info2.subCategories);
      entry.vendor = Field(info2.vendor, sizeof info2.vendor);
      entry.version = Field(info2.version, sizeof info2.version);
      entry.sdkVersion = Field(info2.sdkVersion, sizeof info2.sdkVersion);
      entry.hasInfo2 = true;
    } else if (factory->getClassInfo(i, &info) == kResultOk) {
      std::memcpy(entry.cid, info.cid, 16);
      entry.cardinality = info.cardinality;
      entry.category = Field(info.category, sizeof info.category);
      entry.name = Field(info.name, sizeof info.name);
    } else {
      // A class that answers neither record is left out, so a position in the returned list need
      // not equal the factory's class index.
      continue;
    }
    classes.push_back(entry);
  }
  if (factory2 != nullptr) factory2->release();
  return classes;
}

bool ZVst3HostSession::Create(const ZVst3ClassEntry& entry, std::string& error) {
  // Lets go of an earlier instance first, so one session can create several in turn without
  // leaking references; its report is dropped.
  Teardown();
  IPluginFactory* factory = module_.Factory();
  if (factory == nullptr) {
    error = "no factory";
    return false;
  }
  application_ = new ZHostApplication(u"Solmerion test host");
  handler_ = new ZHostComponentHandler;
  // The host context goes to the factory before createInstance, so that the plug-in can have it
  // while its objects are being made.
  if (IPluginFactory3* factory3 = Query<IPluginFactory3>(factory)) {
    factory3->setHostContext(static_cast<IHostApplication*>(application_));
    factory3->release();
  }
  void* object = nullptr;
  const char* cid = reinterpret_cast<const char*>(entry.cid);
  if (factory->createInstance(cid, IComponent::iid, &object) != kResultOk || object == nullptr) {
    error = "createInstance refused the component";
    return false;
  }
  component_ = static_cast<IComponent*>(object);
  if (component_->initialize(static_cast<IHostApplication*>(application_)) != kResultOk) {
    error = "the component refused initialize";
    // Released here so that component_ is null afterwards: Teardown would otherwise call terminate
    // on a component that never initialised.
    ReleaseInto(component_);
    return false;
  }
  processor_ = Query<IAudioProcessor>(component_);
  if (processor_ == nullptr) {
    error = "the component has no IAudioProcessor";
    return false;
  }
  // A component that answers IEditController is its own controller, already initialised above. It
  // must not be initialised, connected to itself or given its own state, hence the singleObject_
  // branches.
  controller_ = Query<IEditController>(component_);
  singleObject_ = controller_ != nullptr;
  if (!singleObject_) {
    TUID controllerId = {};
    if (component_->getControllerClassId(controllerId) == kResultOk &&
        factory->createInstance(controllerId, IEditController::iid, &object) == kResultOk && object != nullptr) {
      controller_ = static_cast<IEditController*>(object);
      if (controller_->initialize(static_cast<IHostApplication*>(application_)) != kResultOk) {
        // A controller that refuses initialize is dropped, and Create still succeeds; callers must
        // expect Controller() to be null.
        ReleaseInto(controller_);
      }
    }
    if (controller_ != nullptr) {
      componentPoint_ = Query<IConnectionPoint>(component_);
      controllerPoint_ = Query<IConnectionPoint>(controller_);
      if (componentPoint_ != nullptr && controllerPoint_ != nullptr) {
        componentPoint_->connect(controllerPoint_);
        controllerPoint_->connect(componentPoint_);
      }
    }
  }
  if (controller_ != nullptr) {
    controller_->setComponentHandler(handler_);
    if (!singleObject_) {
      ZHostStream* state = new ZHostStream;
      if (component_->getState(state) == kResultOk) {
        // Back to the start, so that the controller reads what the component has just written
        // rather than from the end of it.
        state->position = 0;
        controller_->setComponentState(state);
      }
      state->Release();
    }
  }
  return true;
}

std::vector<ZVst3BusEntry> ZVst3HostSession::Buses() {
  std::vector<ZVst3BusEntry> buses;
  if (component_ == nullptr) return buses;
  for (MediaType type : {kAudio, kEvent}) {
    for (BusDirection direction : {kInput, kOutput}) {
      const int32 count = component_->getBusCount(type, direction);
      for (int32 i = 0; i < count; ++i) {
        ZVst3BusEntry entry{type, direction, i, {}};
        if (component_->getBusInfo(type, direction, i, entry.info) == kResultOk) buses.push_back(entry);
      }
    }
  }
  return buses;
}

// The steps run in the order VST3 asks for: arrangements, then processing set-up, then bus
// activation, then setActive, then setProcessing. The first refusal returns with its reason in
// error, and the later steps are not tried.
bool ZVst3HostSession::Setup(double rate, int32_t maxBlock, SpeakerArrangement in, SpeakerArrangement out,
                             std::string& error) {
  if (processor_ == nullptr) {
    error = "no processor";
    return false;
  }
  rate_ = rate;
  maxBlock_ = maxBlock;
  const int32 inputs = component_->getBusCount(kAudio, kInput);
  const int32 outputs = component_->getBusCount(kAudio, kOutput);
  // Each input bus is offered the same arrangement, and each output bus likewise: with stereo in
  // and two input buses, a side-chain is asked to be stereo too.
  std::vector<SpeakerArrangement> ins(static_cast<size_t>(inputs), in);
  std::vector<SpeakerArrangement> outs(static_cast<size_t>(outputs), out);
  if (processor_->setBusArrangements(ins.data(), inputs, outs.data(), outputs) != kResultTrue) {
    error = "setBusArrangements refused";
    return false;
  }
  if (processor_->canProcessSampleSize(kSample32) != kResultTrue) {
    error = "32-bit samples refused";
    return false;
  }
  // Asked after setBusArrangements, so that the cached counts are those the plug-in settled on. A
  // layout changed later is not seen by Process until Setup runs again.
  AskBusLayout();
  ProcessSetup setup{kRealtime, kSample32, maxBlock, rate};
  if (processor_->setupProcessing(setup) != kResultOk) {
    error = "setupProcessing refused";
    return false;
  }
  for (const ZVst3BusEntry& bus : Buses())
    if ((bus.info.flags & BusInfo::kDefaultActive) != 0) component_->activateBus(bus.type, bus.direction, bus.index, 1);
  if (component_->setActive(1) != kResultOk) {
    error = "setActive refused";
    return false;
  }
  // Each flag is set only once its call has succeeded. If setProcessing is refused below, Teardown
  // still switches activation off but does not send setProcessing(0).
  active_ = true;
  if (processor_->setProcessing(1) != kResultOk) {
    error = "setProcessing refused";
    return false;
  }
  processing_ = true;
  return true;
}

// Replaces block.changes for this call and leaves it null afterwards, so a list the caller had put
// there is not used; events and context pass through unchanged. Without points the plug-in gets a
// null change list rather than an empty one.
tresult ZVst3HostSession::ProcessWithPoints(ZVst3Block& block,
                                             const std::vector<std::pair<vst3::ParamID, double>>& points) {
  ZHostParameterChanges* changes = nullptr;
  if (!points.empty()) {
    changes = new ZHostParameterChanges;
    for (const auto& [id, value] : points) changes->Add(id, 0, value);
  }
  block.changes = changes;
  const tresult result = Process(block);
  block.changes = nullptr;
  if (changes != nullptr) changes->Release();
  return result;
}

void ZVst3HostSession::AskBusLayout() {
  const auto channelsOf = [this](BusDirection direction, int32 count) {
    std::vector<int32> channels;
    for (int32 b = 0; b < count; ++b) {
      // Starts at 0 and the call's result is not looked at, so a bus that leaves it untouched is
      // counted from an empty arrangement.
      SpeakerArrangement arrangement = 0;
      processor_->getBusArrangement(direction, b, arrangement);
      channels.push_back(SpeakerArr::getChannelCount(arrangement));
    }
    return channels;
  };
  inputChannels_ = channelsOf(kInput, component_->getBusCount(kAudio, kInput));
  outputChannels_ = channelsOf(kOutput, component_->getBusCount(kAudio, kOutput));
  layoutKnown_ = true;
}

// Builds the buffers anew for each block from the cached channel counts, calls process() once and
// copies the output events into the block. Needs a created component, else it answers
// kNotInitialized; it does not check that Setup succeeded or that the block fits maxBlock.
tresult ZVst3HostSession::Process(ZVst3Block& block) {
  if (processor_ == nullptr) return kNotInitialized;
  if (!layoutKnown_) AskBusLayout();
  const int32 inputBuses = static_cast<int32>(inputChannels_.size());
  const int32 outputBuses = static_cast<int32>(outputChannels_.size());
  std::vector<AudioBusBuffers> inputs(static_cast<size_t>(inputBuses));
  std::vector<AudioBusBuffers> outputs(static_cast<size_t>(outputBuses));
  std::vector<std::vector<float>> silence;
  std::vector<std::vector<float*>> inputPointers(static_cast<size_t>(inputBuses));
  std::vector<std::vector<float*>> outputPointers(static_cast<size_t>(outputBuses));
  std::vector<std::vector<float>> spare;
  const auto channelsOf = [this](BusDirection direction, int32 index) {
    return (direction == kInput ? inputChannels_ : outputChannels_)[static_cast<size_t>(index)];
  };
  silence.reserve(64);
  spare.reserve(64);
  for (int32 b = 0; b < inputBuses; ++b) {
    const int32 channels = channelsOf(kInput, b);
    for (int32 c = 0; c < channels; ++c) {
      // With a stereo main input, a mono side-chain and one channel in block.input, the first
      // channel is the caller's and the other two are silence. Input channels beyond the bus's
      // count are ignored.
      if (b == 0 && c < static_cast<int32>(block.input.size())) {
        // Resizes the caller's own vector: a short channel is filled up with zeros, a long one is
        // cut to block.samples.
        block.input[static_cast<size_t>(c)].resize(static_cast<size_t>(block.samples));
        inputPointers[static_cast<size_t>(b)].push_back(block.input[static_cast<size_t>(c)].data());
      } else {
        silence.emplace_back(static_cast<size_t>(block.samples), 0.0f);
        inputPointers[static_cast<size_t>(b)].push_back(silence.back().data());
      }
    }
    // The pointer array is taken only after the bus's last push_back, since growth would move it.
    // Sample buffers keep their address even when the outer vector grows, because a moved vector
    // keeps its storage.
    inputs[static_cast<size_t>(b)] = AudioBusBuffers{channels, 0, {inputPointers[static_cast<size_t>(b)].data()}};
  }
  // Sized from the first output bus and cleared each time, so samples the plug-in does not write
  // read as 0 and nothing of the previous block remains.
  block.output.assign(static_cast<size_t>(outputBuses > 0 ? channelsOf(kOutput, 0) : 0),
                      std::vector<float>(static_cast<size_t>(block.samples), 0.0f));
  for (int32 b = 0; b < outputBuses; ++b) {
    const int32 channels = channelsOf(kOutput, b);
    for (int32 c = 0; c < channels; ++c) {
      if (b == 0) {
        outputPointers[static_cast<size_t>(b)].push_back(block.output[static_cast<size_t>(c)].data());
      } else {
        // Other output buses need real memory to write to; what lands there is dropped when the
        // call returns.
        spare.emplace_back(static_cast<size_t>(block.samples), 0.0f);
        outputPointers[static_cast<size_t>(b)].push_back(spare.back().data());
      }
    }
    outputs[static_cast<size_t>(b)] = AudioBusBuffers{channels, 0, {outputPointers[static_cast<size_t>(b)].data()}};
  }
  ZHostEventList* outputEvents = new ZHostEventList;
  ProcessData data{};
  data.processMode = kRealtime;
  data.symbolicSampleSize = kSample32;
  data.numSamples = block.samples;
  data.numInputs = inputBuses;
  data.numOutputs = outputBuses;
  data.inputs = inputs.empty() ? nullptr : inputs.data();
  data.outputs = outputs.empty() ? nullptr : outputs.data();
  data.inputParameterChanges = block.changes;
  data.inputEvents = block.events;
  data.outputEvents = outputEvents;
  data.processContext = block.context;
  const tresult result = processor_->process(data);
  // Copied out before the list is released, so the caller's events do not depend on the list's
  // life. This happens even when process() reports a failure.
  block.outputEvents = outputEvents->events;
  outputEvents->Release();
  return result;
}

uint32_t ZVst3HostSession::Latency() { return processor_ == nullptr ? 0 : processor_->getLatencySamples(); }
uint32_t ZVst3HostSession::Tail() { return processor_ == nullptr ? 0 : processor_->getTailSamples(); }

bool ZVst3HostSession::SaveState(std::vector<uint8_t>& bytes) {
  if (component_ == nullptr) return false;
  ZHostStream* stream = new ZHostStream;
  const bool ok = component_->getState(stream) == kResultOk;
  if (ok) bytes = stream->bytes;
  stream->Release();
  return ok;
}

bool ZVst3HostSession::LoadState(const std::vector<uint8_t>& bytes) {
  if (component_ == nullptr) return false;
  ZHostStream* stream = new ZHostStream(bytes);
  bool ok = component_->setState(stream) == kResultOk;
  // A separate controller must take the component's state as well, read again from the first byte.
  // If it refuses, the result is false although the component already has the new state.
  if (ok && controller_ != nullptr && !singleObject_) {
    stream->position = 0;
    ok = controller_->setComponentState(stream) == kResultOk;
  }
  stream->Release();
  return ok;
}

// Works from any point of the life cycle, including a half-finished Create and a second call,
// because each step tests its pointer or flag.
ZVst3TeardownReport ZVst3HostSession::Teardown() {
  ZVst3TeardownReport report;
  report.singleObject = singleObject_;
  if (processing_ && processor_ != nullptr) processor_->setProcessing(0);
  processing_ = false;
  if (active_ && component_ != nullptr) component_->setActive(0);
  active_ = false;
  // Disconnected while both objects are still initialised, before either terminate, so neither is
  // left pointing at a peer that has ended.
  if (componentPoint_ != nullptr && controllerPoint_ != nullptr) {
    componentPoint_->disconnect(controllerPoint_);
    controllerPoint_->disconnect(componentPoint_);
  }
  ReleaseInto(componentPoint_);
  ReleaseInto(controllerPoint_);
  if (controller_ != nullptr) {
    controller_->setComponentHandler(nullptr);
    // In a single object the component's terminate below ends the controller too; calling it here
    // would terminate the same object twice.
    if (!singleObject_) controller_->terminate();
  }
  if (component_ != nullptr) component_->terminate();
  // The component's own reference goes last, so that its answer is the object's final count. A
  // single object holds three references here: with no other holder they answer 2, 1 and 0, and
  // componentCount becomes 0.
  ReleaseInto(processor_);
  if (singleObject_) {
    ReleaseInto(controller_);
  } else {
    ReleaseInto(controller_, &report.controllerCount);
  }
  ReleaseInto(component_, &report.componentCount);
  ReleaseInto(handler_);
  ReleaseInto(application_);
  singleObject_ = false;
  layoutKnown_ = false;
  inputChannels_.clear();
  outputChannels_.clear();
  // Counted after the handler and application are released, so they show up only if something else
  // still holds them. The call is static and not bound to this session.
  report.hostObjectsLeft = ZHostObject::LiveCount();
  return report;
}

}  // namespace zvst3host
