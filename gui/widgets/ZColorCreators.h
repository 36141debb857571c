// What the element creators build for the colour elements: "coloreditor"
// (its own colour, opaque white, until the element's "color") and
// "colorselectbutton" (the same), each the parent's last child; the creator
// then lets it read its element.
#pragma once

class ZControl;

namespace color_creators {

ZControl* ColorEditor(ZControl& parent);
ZControl* ColorSelectButton(ZControl& parent);

}  // namespace color_creators
