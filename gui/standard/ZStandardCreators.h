// What the element creators build for the standard controls' element
// names: each a new control as the parent's last child, with the defaults
// of its class (the creator then lets it read its element).
#pragma once

class ZControl;

namespace standard_creators {

ZControl* Static(ZControl& parent);
ZControl* MultilineStatic(ZControl& parent);
ZControl* Label(ZControl& parent);
ZControl* Panel(ZControl& parent);
ZControl* Splitter(ZControl& parent);
ZControl* Button(ZControl& parent);
ZControl* RepeaterButton(ZControl& parent);
ZControl* CheckBox(ZControl& parent);
ZControl* ProgressBar(ZControl& parent);

}  // namespace standard_creators
