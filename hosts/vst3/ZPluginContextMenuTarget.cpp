#include "hosts/vst3/ZPluginContextMenuTarget.h"

#include "core/ZException.h"
#include "gui/ZHostEventPump.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "plugin/ZAudioPlugin.h"
#include "system/ZTickService.h"

using namespace vst3;

tresult ZPluginContextMenuTarget::queryInterface(const TUID iid, void** obj) {
  tresult result = kNoInterface;
  if (!BeginLookup(iid, obj, result)) return result;
  if (AnswerInterface<IContextMenuTarget>(iid, this, obj)) return kResultOk;
  return FObject::queryInterface(iid, obj);
}

tresult ZPluginContextMenuTarget::executeMenuItem(int32 tag) {
  // On the GUI's own stack: the entry's window (the help box) gives the
  // host its thread back while it is open. The pump is read under the lock.
  ZUserInterfaceGuard ui;
  ZHostEventPump::RunGuiWork([adapter = adapter_, index = index_, tag] {
    try {
      if (ZAudioPlugin* plugin = adapter->Plugin()) plugin->ExecuteParameterMenuItem(index, tag);
    } catch (const ZException&) {
      // The action's own error (the help window could not open): the
      // host's menu has closed, and nothing changed.
    } catch (...) {
      ZReportSystemException("ZPluginContextMenuTarget::executeMenuItem");
    }
  });
  return kResultOk;
}
