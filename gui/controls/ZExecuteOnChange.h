// Runs a control's Changed event at once with the control as payload, the
// way value edits through standard controls tell their owners: a listener's
// ZException ends its own part quietly, any other is reported as
// "SYSTEM EXCEPTION! {0}" with the event's context, and the other listeners
// still run. True when a listener ran to its end.
//
// User-interface thread.
#pragma once

class ZControl;

bool ExecuteOnChange(ZControl& control);
