// ZControl::AddLabelledChild: a child with its label before it in the last
// layout.
#include "gui/controls/ZControl.h"
#include "gui/controls/ZGridLayout.h"
#include "gui/standard/ZStatic.h"

ZLabel* ZControl::AddLabelledChild(const ZControlContentRef& content, ZControl* child) {
  if (child == nullptr) return nullptr;
  ZString name = child->Name();
  name.Append(ZString("Label"));
  auto* label = new ZLabel(this, name, content);
  // The layout joins the control's layouts as it is made.
  if (Layouts().empty()) new ZGridLayout(*this, 2);
  ZLayout* layout = Layouts().back();
  layout->AddControl(*label);
  layout->AddControl(*child);
  // The label follows the child's enabled and shown state.
  child->LinkedControl = label;
  return label;
}
