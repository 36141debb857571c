// Creation of one VST3 instance around a plug-in object.
//
//   ZVst3CreateInstance(name, extra, create)
//                   makes sure the framework module of that name exists,
//                   builds the plug-in description from the two 8-bit
//                   texts (each byte widened), creates the plug-in with the
//                   module's creation function and the adapter around it.
//                   Answers the adapter's IAudioProcessor part as its
//                   FUnknown with one reference, or null: a ZException
//                   gives null, anything else is reported with
//                   "VST3 Plugin main" first. Nothing is left behind on
//                   failure.
//
//   ZVst3HeldInstance  such an instance held in this process as a host
//                   holds it (a tool that drives the product, a test): the
//                   adapter created; Start initialises it with the host's
//                   context, gives it its component handler, sets it up and
//                   makes it active and processing (the handler may be
//                   called inside, the adapter already known); the
//                   destructor ends a started instance in the reverse
//                   order and releases it. The context and handler stay
//                   the caller's and must outlive the holder. Made is false
//                   when the creation answered null; Start does nothing
//                   then.
#pragma once

#include "hosts/vst3/Vst3AudioProcessor.h"
#include "hosts/vst3/Vst3Unknown.h"

class ZAudioPlugin;
class ZAudioPluginVST3Adapter;
struct ZPluginDescription;

namespace vst3 {

using ZPluginCreator = ZAudioPlugin* (*)(const ZPluginDescription& description);

FUnknown* ZVst3CreateInstance(const char* name, const char* extra, ZPluginCreator create);

class IComponentHandler;

class ZVst3HeldInstance {
 public:
  ZVst3HeldInstance(const char* name, ZPluginCreator create);
  void Start(FUnknown* context, IComponentHandler* handler, const ProcessSetup& setup);
  ~ZVst3HeldInstance();
  ZVst3HeldInstance(const ZVst3HeldInstance&) = delete;
  ZVst3HeldInstance& operator=(const ZVst3HeldInstance&) = delete;

  bool Made() const { return adapter_ != nullptr; }
  ZAudioPluginVST3Adapter& Adapter() const { return *adapter_; }

 private:
  ZAudioPluginVST3Adapter* adapter_ = nullptr;
  bool started_ = false;
};

}  // namespace vst3
