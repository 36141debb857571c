// Runs a control's Changed event at once with the control as payload, the
// way value edits through standard controls tell their owners: a listener's
// ZException ends the run quietly, any other ends it reported as
// "SYSTEM EXCEPTION! {0}" with the context "ExecuteOnChange". True when a
// listener ran to its end.
//
// User-interface thread.
#pragma once

class ZControl;

bool ExecuteOnChange(ZControl& control);
