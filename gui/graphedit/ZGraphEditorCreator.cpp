#include "gui/graphedit/ZGraphEditorCreator.h"

#include "gui/envelope/ZEnvelopeEditor.h"

namespace graph_creators {

ZControl* GraphEditor(ZControl& parent) {
  auto* editor = new ZEnvelopeEditor(&parent, ZString("IDNotDefined"), nullptr, 0, 0);
  // Made without an envelope, the panel edits one of its own and disables
  // itself; an element's editor is there to be used.
  editor->SetEnabled(true);
  editor->Envelope()->ResetToLine(0.0, 1.0);
  return editor;
}

}  // namespace graph_creators
