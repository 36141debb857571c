// The description's elements of the value controls: "rotator" (a knob of
// control type 13 in font 4), "knob" (type 14) and "valuebutton" (type 19),
// each made without a value (the description's "value" element brings it).
#pragma once

class ZControl;

namespace zcreators {

ZControl* MakeRotatorElement(ZControl& parent);
ZControl* MakeKnobElement(ZControl& parent);
ZControl* MakeValueButtonElement(ZControl& parent);

}  // namespace zcreators
