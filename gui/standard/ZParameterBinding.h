// A control bound to a parameter, the way the editor binds its controls
// (the parameters cannot see controls, so the binding lives here):
//   1. with the parameter's option flag for republishing control changes,
//      each change the control reports (its Changed event) publishes the
//      parameter again as a user's edit: the processing value follows
//      (ramped by the host table while audio runs), the host hears the
//      edit and the listeners are told;
//   2. with the option flag for forwarding control input, the control's
//      mouse records go at once to the parameter's touch event: a left
//      press begins the host's gesture, the release ends it, a right press
//      asks for the host's own parameter menu (a request the host takes
//      swallows the press);
//   3. the control re-reads its source (RefreshFromSource) whenever the
//      parameter changes (OnChange, delivered on the user-interface
//      thread);
//   4. the parameter is recorded among the control's platform records
//      under "PARA" (a plain record, not owned).
// Binding the same control to the same parameter again changes nothing; a
// second parameter takes the "PARA" record while the first one's
// listeners stay.
//
// User-interface thread.
#pragma once

#include <cstdint>

class ZControl;
class ZParameterBase;

namespace zbinding {

// "PARA": the tag of the parameter's record in a control's platform data.
inline constexpr int32_t kParameterTag = ('P' << 24) | ('A' << 16) | ('R' << 8) | 'A';

void AttachControl(ZParameterBase& parameter, ZControl& control);
// The parameter recorded for the control, or null.
ZParameterBase* BoundParameter(const ZControl& control);

}  // namespace zbinding
