/*
 * Each function allocates one widget under the given parent and returns it as a plain ZControl
 * pointer, with no state kept between calls.
 */
#include "gui/widgets/ZWidgetCreators.h"

#include "gui/standard/ZSelector.h"
#include "gui/widgets/ZListBox.h"
#include "gui/widgets/ZMenuBar.h"
#include "gui/widgets/ZTreeControl.h"
#include "gui/widgets/ZVectorEditor.h"

namespace widget_creators {

// Each list box and menu bar made here is given this same name, so it cannot tell two apart.
ZControl* ListBox(ZControl& parent) { return new ZContentListBox(&parent, ZString("IDNotDefined")); }
ZControl* MenuBar(ZControl& parent) { return new ZMenuBar(&parent, ZString("IDNotDefined")); }
ZControl* TreeControl(ZControl& parent) { return new ZTreeControl(&parent, ZString()); }
ZControl* Selector(ZControl& parent) { return new ZSelector(&parent, ZString(), nullptr, false, true); }
// With no outside pair given, the vector starts at (0, 0) and no caller's doubles need to outlive
// the control.
ZControl* VectorEditor(ZControl& parent) { return new ZVectorEditor(&parent, ZString()); }

}  // namespace widget_creators
