#include "gui/widgets/ZWidgetCreators.h"

#include "gui/widgets/ZListBox.h"
#include "gui/widgets/ZMenuBar.h"

namespace widget_creators {

ZControl* ListBox(ZControl& parent) { return new ZContentListBox(&parent, ZString("IDNotDefined")); }
ZControl* MenuBar(ZControl& parent) { return new ZMenuBar(&parent, ZString("IDNotDefined")); }

}  // namespace widget_creators
