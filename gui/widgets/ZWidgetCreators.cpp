#include "gui/widgets/ZWidgetCreators.h"

#include "gui/standard/ZSelector.h"
#include "gui/widgets/ZTreeControl.h"
#include "gui/widgets/ZVectorEditor.h"

namespace widget_creators {

ZControl* TreeControl(ZControl& parent) { return new ZTreeControl(&parent, ZString()); }
ZControl* Selector(ZControl& parent) { return new ZSelector(&parent, ZString(), nullptr, false, true); }
ZControl* VectorEditor(ZControl& parent) { return new ZVectorEditor(&parent, ZString()); }

}  // namespace widget_creators
