/*
 * Sets a container's cursor, help and frame settings once at construction, and queues the folding
 * notice so that listeners run later.
 */
#include "gui/standard/ZPanel.h"

ZPanel::ZPanel(ZControl* parent, const ZString& name, bool framed) : ZControl(parent, name) {
  TabStop = false;
  PassCursorToParent = true;
  ControlType = framed ? 3 : 0;
  if (!framed) {
    UseParentHelp = true;
    HelpRoot = true;
  }
}

void ZPanel::OnCollapsedChanged(bool binding) {
  (void)binding;
  ZControlNotice notice{nullptr, this, 0, nullptr, 0, 0};
  Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
}
