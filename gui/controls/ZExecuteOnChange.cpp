#include "gui/controls/ZExecuteOnChange.h"

#include "gui/controls/ZControl.h"

bool ExecuteOnChange(ZControl& control) {
  ZControlNotice notice{nullptr, &control, 0, nullptr, 0, 0};
  // Each listener's failure is caught where it is called: a ZException
  // quietly, any other reported, so the change reaches the others too.
  return control.Changed.ExecuteImmediately(&notice);
}
