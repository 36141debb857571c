/*
 * Allocates the editor with the parent alone, so the name and generator arguments keep their
 * defaults.
 */
#include "gui/graphedit/ZSignalGeneratorEditorCreator.h"

#include "gui/graphedit/ZSignalGeneratorEditor.h"

namespace signal_generator_creators {

ZControl* SignalGeneratorEditor(ZControl& parent) { return new ZSignalGeneratorEditor(&parent); }

}  // namespace signal_generator_creators
