#include "gui/widgets/ZWidgetCreators.h"

#include "gui/widgets/ZListBox.h"

namespace widget_creators {

ZControl* ListBox(ZControl& parent) { return new ZContentListBox(&parent, ZString("IDNotDefined")); }

}  // namespace widget_creators
