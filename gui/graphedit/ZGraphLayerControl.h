// The control a graph editor makes for a graph with a layer of its own
// (flag 0x04) when the software drawer paints: a passive child laid over
// the plot, without background, that paints the graph in the editor's
// coordinates. The editor places it and deletes it when the graph goes.
#pragma once

#include "gui/controls/ZControl.h"

class ZGraph;
class ZGraphEditor;

class ZGraphLayerControl : public ZControl {
 public:
  ZGraphLayerControl(ZGraphEditor* editor, ZGraph* graph);

  void PaintContent(ZControlDrawer& drawer) override;

  ZGraph* Graph;
  ZGraphEditor* Editor;
};
