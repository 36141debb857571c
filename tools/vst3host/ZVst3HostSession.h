// One plug-in instance driven as a VST3 host drives it, from the factory to
// the final release.
//
//   FactoryInfo, Classes   what the factory tells about itself and each
//                          class (the wide class records when it has them)
//   Create(class)          the component (IComponent), initialised with the
//                          host application; the controller: the component
//                          itself when it answers IEditController, else the
//                          class getControllerClassId names, created and
//                          initialised, the two connected; the component
//                          handler set; the controller given the
//                          component's state
//   Buses                  every bus of both media types and directions
//   Setup(rate, block, in, out)  bus arrangements, processing set-up, the
//                          default-active buses activated, setActive and
//                          setProcessing on; false when any is refused.
//                          The audio buses' counts and arrangements are
//                          asked here, once, as hosts ask them on their
//                          user-interface thread
//   Process(block)         one block of audio through the main buses (the
//                          other buses get silence) with the block's
//                          parameter changes, input events and transport;
//                          output events collected. It calls only
//                          process(): the buses are those Setup asked
//                          (asked at the first block when Setup did not
//                          run), so it may run on an audio thread of its
//                          own while the user-interface thread calls the
//                          controller
//   ProcessWithPoints(block, points)  the same with the block's changes
//                          made of the given points, each at offset 0
//   Latency, Tail
//   SaveState, LoadState   the component's state, and the controller's too
//                          when it is a separate object
//   Teardown               processing and activation off, disconnection,
//                          terminate, then every reference released; the
//                          count each last release answered is kept
//
// One thread drives a session (the test's), as a host's user-interface and
// audio threads would in turn; or Process runs on an audio thread while
// the other thread makes the calls a user-interface thread makes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "hosts/vst3/Vst3AudioProcessor.h"
#include "hosts/vst3/Vst3Component.h"
#include "hosts/vst3/Vst3EditController.h"
#include "hosts/vst3/Vst3Message.h"
#include "hosts/vst3/Vst3ProcessContext.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostObjects.h"

namespace zvst3host {

struct ZVst3ClassEntry {
  uint8_t cid[16] = {};
  int32_t cardinality = 0;
  std::string category;
  std::string name;
  uint32_t classFlags = 0;
  std::string subCategories;
  std::string vendor;
  std::string version;
  std::string sdkVersion;
  bool hasInfo2 = false;
};

struct ZVst3BusEntry {
  vst3::MediaType type;
  vst3::BusDirection direction;
  vst3::int32 index;
  vst3::BusInfo info;
};

struct ZVst3Block {
  int32_t samples = 0;
  // Main input channels (others silent); filled with the output after
  // Process.
  std::vector<std::vector<float>> input;
  std::vector<std::vector<float>> output;
  ZHostParameterChanges* changes = nullptr;  // borrowed, may be null
  ZHostEventList* events = nullptr;          // borrowed, may be null
  vst3::ProcessContext* context = nullptr;   // borrowed, may be null
  std::vector<vst3::Event> outputEvents;
};

struct ZVst3TeardownReport {
  // What the last release of each distinct object answered (0: destroyed).
  int64_t componentCount = -1;
  int64_t controllerCount = -1;  // -1 when the component is the controller
  bool singleObject = false;
  int32_t hostObjectsLeft = 0;  // host objects still alive afterwards
};

class ZVst3HostSession {
 public:
  explicit ZVst3HostSession(ZVst3HostModule& module);
  ~ZVst3HostSession();
  ZVst3HostSession(const ZVst3HostSession&) = delete;
  ZVst3HostSession& operator=(const ZVst3HostSession&) = delete;

  bool FactoryInfo(vst3::PFactoryInfo& info);
  std::vector<ZVst3ClassEntry> Classes();

  bool Create(const ZVst3ClassEntry& entry, std::string& error);
  std::vector<ZVst3BusEntry> Buses();
  bool Setup(double rate, int32_t maxBlock, vst3::SpeakerArrangement in, vst3::SpeakerArrangement out,
             std::string& error);
  vst3::tresult Process(ZVst3Block& block);
  vst3::tresult ProcessWithPoints(ZVst3Block& block, const std::vector<std::pair<vst3::ParamID, double>>& points);
  uint32_t Latency();
  uint32_t Tail();
  bool SaveState(std::vector<uint8_t>& bytes);
  bool LoadState(const std::vector<uint8_t>& bytes);
  ZVst3TeardownReport Teardown();

  vst3::IComponent* Component() const { return component_; }
  vst3::IAudioProcessor* Processor() const { return processor_; }
  vst3::IEditController* Controller() const { return controller_; }
  ZHostComponentHandler* Handler() const { return handler_; }
  ZHostApplication* Application() const { return application_; }
  bool SingleObject() const { return singleObject_; }
  double SampleRate() const { return rate_; }

 private:
  ZVst3HostModule& module_;
  ZHostApplication* application_ = nullptr;
  ZHostComponentHandler* handler_ = nullptr;
  vst3::IComponent* component_ = nullptr;
  vst3::IAudioProcessor* processor_ = nullptr;
  vst3::IEditController* controller_ = nullptr;
  vst3::IConnectionPoint* componentPoint_ = nullptr;
  vst3::IConnectionPoint* controllerPoint_ = nullptr;
  // The audio buses' channel counts, from their arrangements.
  void AskBusLayout();
  std::vector<vst3::int32> inputChannels_;
  std::vector<vst3::int32> outputChannels_;
  bool layoutKnown_ = false;
  bool singleObject_ = false;
  bool active_ = false;
  bool processing_ = false;
  double rate_ = 48000.0;
  int32_t maxBlock_ = 1024;
};

}  // namespace zvst3host
