#include "gui/widgets/ZWidgetCreators.h"

#include "gui/widgets/ZTreeControl.h"

namespace widget_creators {

ZControl* TreeControl(ZControl& parent) { return new ZTreeControl(&parent, ZString("treecontrol")); }

}  // namespace widget_creators
