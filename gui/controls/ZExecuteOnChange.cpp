#include "gui/controls/ZExecuteOnChange.h"

#include "gui/controls/ZControl.h"

bool ExecuteOnChange(ZControl& control) {
  ZControlNotice notice{nullptr, &control, 0, nullptr, 0, 0};
  return control.Changed.ExecuteEndingOnFailure(&notice, "ExecuteOnChange");
}
