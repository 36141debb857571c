// Runs a control's Changed event at once with the control as payload, the
// way value edits through standard controls tell their owners: every
// listener runs, each in its own protection (a ZException is skipped
// quietly, any other is reported as "SYSTEM EXCEPTION! {0}" with the
// context "ZEvent::ExecuteImmediately"). True when a listener ran to its
// end; nothing leaves the call.
//
// User-interface thread.
#pragma once

class ZControl;

bool ExecuteOnChange(ZControl& control);
