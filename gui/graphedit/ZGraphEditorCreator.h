// What the element creator builds for "grapheditor": an envelope editor
// (gui/envelope/ZEnvelopeEditor.h) as the parent's last child, made
// without an envelope and then enabled, its own envelope a straight line
// from 0 to 1 to edit; its view is the graph editor with both zoomers,
// labels, grids and axis lines (the creator then lets the panel read its
// element).
#pragma once

class ZControl;

namespace graph_creators {

ZControl* GraphEditor(ZControl& parent);

}  // namespace graph_creators
