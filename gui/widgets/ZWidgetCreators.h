// What the element creators build for the widgets' element names: each a
// new control as the parent's last child, with the defaults of its class
// (the creator then lets it read its element, items included).
#pragma once

class ZControl;

namespace widget_creators {

ZControl* ListBox(ZControl& parent);
ZControl* MenuBar(ZControl& parent);

}  // namespace widget_creators
