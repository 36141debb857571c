#include "gui/graphedit/ZGraphEditorCreator.h"

#include "gui/graphedit/ZGraphEditor.h"

namespace graph_creators {

ZControl* GraphEditor(ZControl& parent) { return new ZGraphEditor(&parent, ZString("IDNotDefined")); }

}  // namespace graph_creators
