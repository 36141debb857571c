#include "hosts/vst3/ZPluginContextMenuTarget.h"

#include "core/ZException.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "plugin/ZAudioPlugin.h"

using namespace vst3;

tresult ZPluginContextMenuTarget::queryInterface(const TUID iid, void** obj) {
  tresult result = kNoInterface;
  if (!BeginLookup(iid, obj, result)) return result;
  if (AnswerInterface<IContextMenuTarget>(iid, this, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

tresult ZPluginContextMenuTarget::executeMenuItem(int32 tag) {
  try {
    if (ZAudioPlugin* plugin = adapter_->Plugin()) plugin->ExecuteParameterMenuItem(index_, tag);
  } catch (const ZException&) {
    // The action's own error (the help window could not open): the host's
    // menu has closed, and nothing changed.
  } catch (...) {
    ZReportSystemException("ZPluginContextMenuTarget::executeMenuItem");
  }
  return kResultOk;
}
