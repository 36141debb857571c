// What the element creators build for the widgets' element names: each a
// new control as the parent's last child, with the defaults of its class
// (the creator then lets it read its element, items included).
#pragma once

class ZControl;

namespace widget_creators {

ZControl* ListBox(ZControl& parent);
ZControl* MenuBar(ZControl& parent);
// "treecontrol": a tree with its nodes from the element's "item" children.
ZControl* TreeControl(ZControl& parent);
// "selector": no value yet (code binds one); items from "item" children.
ZControl* Selector(ZControl& parent);
// "vector2deditor": its own pair, "value" read as "x,y" or "x;y".
ZControl* VectorEditor(ZControl& parent);

}  // namespace widget_creators
