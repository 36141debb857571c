#include "hosts/vst3/ZAudioPluginVST3Adapter.h"

#include "plugin/ZAudioPlugin.h"

using namespace vst3;

ZAudioPluginVST3Adapter::ZAudioPluginVST3Adapter(std::unique_ptr<ZAudioPlugin> plugin) {
  pendingHostValues_.reserve(16);
  // From here the interface part owns the plug-in: a later failure of this
  // constructor destroys it with that part.
  AttachPlugin(plugin.release(), ZString("VST3"));
  CurrentProcessMode = -1;
  setup_ = ProcessSetup{0, 0, 1024, 44100.0};
}

// The plug-in goes first, while every part of the adapter still exists;
// then the members (buses, queues, locks), the interface part with the
// module reference, and the edit controller base.
ZAudioPluginVST3Adapter::~ZAudioPluginVST3Adapter() { ReleasePlugin(); }

tresult ZAudioPluginVST3Adapter::queryInterface(const TUID iid, void** obj) {
  tresult result = kNoInterface;
  if (!BeginLookup(iid, obj, result)) return result;
  if (IsSameUid(iid, IConnectionPoint::iid)) return kNoInterface;
  if (AnswerInterface<IComponent>(iid, this, obj)) return kResultOk;
  if (AnswerInterface<IAudioProcessor>(iid, this, obj)) return kResultOk;
  if (AnswerInterface<IMidiMapping>(iid, this, obj)) return kResultOk;
  if (AnswerInterface<ChannelContext::IInfoListener>(iid, this, obj)) return kResultOk;
  if (AnswerInterface<IUnitInfo>(iid, this, obj)) return kResultOk;
  if (AnswerInterface<IEditController>(iid, this, obj)) return kResultOk;
  if (AnswerInterface<IEditController2>(iid, this, obj)) return kResultOk;
  if (IsSameUid(iid, IPluginBase::iid)) {
    IPluginBase* base = static_cast<IComponent*>(this);
    base->addRef();
    *obj = base;
    return kResultOk;
  }
  return FObject::queryInterface(iid, obj);
}

bool ZAudioPluginVST3Adapter::IsTypeOf(const char* name, bool askBaseClass) const {
  return IsName(name, "ZAudioPluginVST3Adapter") || (askBaseClass && EditControllerEx1::IsTypeOf(name, true));
}


