// What the element creator builds for "grapheditor": a new graph editor as
// the parent's last child, with both zoomers, labels, grids and axis
// lines (the creator then lets it read its element).
#pragma once

class ZControl;

namespace graph_creators {

ZControl* GraphEditor(ZControl& parent);

}  // namespace graph_creators
