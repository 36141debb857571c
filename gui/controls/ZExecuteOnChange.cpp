#include "gui/controls/ZExecuteOnChange.h"

#include "core/ZException.h"
#include "gui/controls/ZControl.h"

bool ExecuteOnChange(ZControl& control) {
  ZControlNotice notice{nullptr, &control, 0, nullptr, 0, 0};
  // Each listener runs in its own protection (ExecuteImmediately); what
  // could still fail is the event machinery, and nothing reaches the
  // caller.
  try {
    return control.Changed.ExecuteImmediately(&notice);
  } catch (const ZException&) {
    return false;
  } catch (...) {
    ZReportSystemException("ExecuteOnChange");
    return false;
  }
}
