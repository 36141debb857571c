#include "gui/graphedit/ZGraphLayerControl.h"

#include "graphics/ZControlDrawer.h"
#include "graphics/ZOffsetDrawer.h"
#include "gui/graphedit/ZGraphEditor.h"

ZGraphLayerControl::ZGraphLayerControl(ZGraphEditor* editor, ZGraph* graph)
    : ZControl(editor, ZString()), Graph(graph), Editor(editor) {
  ControlType = 1;  // "nobackground"
  TabStop = false;
  LayoutPlacement = 0;
}

void ZGraphLayerControl::PaintContent(ZControlDrawer& drawer) {
  // The graph paints by the editor's plot: shift its coordinates by the
  // layer's corner.
  ZOffsetDrawer shifted(&drawer, ZPoint{-Editor->LayerRect.left, -Editor->LayerRect.top});
  Graph->UpdateMapping(*Editor);
  Graph->Paint(*Editor, shifted);
}
