// The element creators of the small widgets: each builds its control as
// the parent's last child; the element then reads its description.
#pragma once

class ZControl;

namespace widget_creators {

// "treecontrol": a tree with its nodes from the element's "item" children.
ZControl* TreeControl(ZControl& parent);
// "selector": no value yet (code binds one); items from "item" children.
ZControl* Selector(ZControl& parent);
// "vector2deditor": its own pair, "value" read as "x,y" or "x;y".
ZControl* VectorEditor(ZControl& parent);

}  // namespace widget_creators
