// The 47 element names of a GUI description and what each builds, in the
// registry's fixed order. The ten layouts, the plain controls ("control",
// "display", "editor", "container") and the standard controls build their
// classes; the names whose classes come with later widgets build nothing
// yet, as an unknown name, and the elements after them are built.
#include <iterator>
#include <memory>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZCornerLayout.h"
#include "gui/controls/ZGridLayout.h"
#include "gui/controls/ZOccupyBorderLayout.h"
#include "gui/controls/ZOverlayLayout.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/controls/ZTypeRegistry.h"
#include "gui/files/ZDirectoryTree.h"
#include "gui/files/ZFileListBox.h"
#include "gui/files/ZFileSelector.h"
#include "gui/graphedit/ZGraphEditorCreator.h"
#include "gui/graphedit/ZSignalGeneratorEditorCreator.h"
#include "gui/standard/ZEditElements.h"
#include "gui/standard/ZRangeControlCreators.h"
#include "gui/standard/ZStandardCreators.h"
#include "gui/standard/ZValueControlCreators.h"
#include "gui/widgets/ZColorCreators.h"
#include "gui/widgets/ZWidgetCreators.h"
#include "settings/ZSettingsNode.h"

namespace {

using LayoutFactory = ZLayout* (*)(ZControl& parent);
using ControlFactory = ZControl* (*)(ZControl& parent);

// Appends its layout to the parent (the layout constructor does), lets it
// read its keys, then builds the element's children on the same parent,
// placed: a nested layout element becomes the parent's latest layout and
// so takes the siblings that follow it.
class ZLayoutCreator final : public ZElementCreator {
 public:
  ZLayoutCreator(const char* name, LayoutFactory factory) : ZElementCreator(ZString(name)), factory_(factory) {}

  void Create(ZControl& parent, ZDataNode& node, bool inLayout) const override {
    (void)inLayout;
    factory_(parent)->ReadDescription(node);
    const ZTypeRegistry& registry = ZTypeRegistry::Ensure();
    for (ZDataNode* child = node.SubItems().First(); child != nullptr; child = child->Next()) {
      if (const ZElementCreator* creator = registry.Find(*child)) creator->Create(parent, *child, true);
    }
  }

 private:
  LayoutFactory factory_;
};

// Constructs the control as the parent's last child, lets it read its
// element (keys, then its own children) and, when placed, hands it to the
// parent's latest layout unless it became the parent's client control.
class ZControlCreator final : public ZElementCreator {
 public:
  ZControlCreator(const char* name, ControlFactory factory) : ZElementCreator(ZString(name)), factory_(factory) {}

  void Create(ZControl& parent, ZDataNode& node, bool inLayout) const override {
    ZControl* control = factory_(parent);
    // A factory that gives no control builds nothing, as an unknown name does.
    if (control == nullptr) return;
    control->ReadDescription(node);
    if (!inLayout || parent.MainControl() == control || parent.Layouts().empty()) return;
    ZLayout* layout = parent.Layouts().back();
    layout->AddControl(*control);
    layout->ReadChildDescription(*control, node);
  }

 private:
  ControlFactory factory_;
};

template <int32_t Type>
ZControl* PlainControl(ZControl& parent) {
  auto* control = new ZControl(&parent);
  control->ControlType = Type;
  return control;
}

// A frameless box that leaves cursor and help to what surrounds it.
ZControl* Container(ZControl& parent) {
  ZControl* control = PlainControl<0>(parent);
  control->TabStop = false;
  control->PassCursorToParent = true;
  control->UseParentHelp = true;
  control->HelpRoot = true;
  return control;
}

template <int32_t Direction>
ZLayout* SideStrip(ZControl& parent) {
  return new ZSideLayout(parent, Direction);
}

template <int32_t Direction>
ZLayout* Stack(ZControl& parent) {
  return new ZStackLayout(parent, Direction);
}

ZLayout* Grid(ZControl& parent) { return new ZGridLayout(parent, 1); }
ZLayout* Corner(ZControl& parent) { return new ZCornerLayout(parent); }
ZLayout* Overlay(ZControl& parent) { return new ZOverlayLayout(parent); }
ZLayout* OccupyBorder(ZControl& parent) { return new ZOccupyBorderLayout(parent, 0, 0, 0, 0); }

struct LayoutEntry {
  const char* name;
  LayoutFactory factory;
};

struct ControlEntry {
  const char* name;
  ControlFactory factory;
};

constexpr LayoutEntry kLayouts[] = {
    {"grid", &Grid},
    {"top", &SideStrip<ZSideLayout::kTop>},
    {"left", &SideStrip<ZSideLayout::kLeft>},
    {"right", &SideStrip<ZSideLayout::kRight>},
    {"bottom", &SideStrip<ZSideLayout::kBottom>},
    {"corner", &Corner},
    {"vertical", &Stack<ZStackLayout::kVertical>},
    {"horizontal", &Stack<ZStackLayout::kHorizontal>},
    {"overlay", &Overlay},
    {"occupyborder", &OccupyBorder},
};

// Control types: kStyleTypeNames (4 "control" where the element names none).
constexpr ControlEntry kControls[] = {
    {"control", &PlainControl<4>},
    {"panel", &standard_creators::Panel},
    {"display", &PlainControl<5>},
    {"editor", &PlainControl<6>},
    {"container", &Container},
    {"static", &standard_creators::Static},
    {"label", &standard_creators::Label},
    {"multilinestatic", &standard_creators::MultilineStatic},
    {"button", &standard_creators::Button},
    {"repeaterbutton", &standard_creators::RepeaterButton},
    {"checkbox", &standard_creators::CheckBox},
    {"comboedit", &CreateComboEditElement},
    {"edit", &CreateEditElement},
    {"multilineedit", &CreateMultiLineEditElement},
    {"tabset", &range_creators::TabSet},
    {"listbox", &widget_creators::ListBox},
    {"treecontrol", &widget_creators::TreeControl},
    {"menubar", &widget_creators::MenuBar},
    {"progressbar", &standard_creators::ProgressBar},
    {"scrollbar", &CreateScrollBarElement},
    {"tracker", &range_creators::Tracker},
    {"vtracker", &range_creators::VTracker},
    {"rotator", &zcreators::MakeRotatorElement},
    {"knob", &zcreators::MakeKnobElement},
    {"valuebutton", &zcreators::MakeValueButtonElement},
    {"zoomer", &range_creators::Zoomer},
    {"splitter", &standard_creators::Splitter},
    {"switcher", &range_creators::Switcher},
    {"selector", &widget_creators::Selector},
    {"directorytree", &CreateDirectoryTree},
    {"coloreditor", &color_creators::ColorEditor},
    {"colorselectbutton", &color_creators::ColorSelectButton},
    {"filelistbox", &CreateFileListBox},
    {"fileselector", &CreateFileSelector},
    {"grapheditor", &graph_creators::GraphEditor},
    {"signalgeneratoreditor", &signal_generator_creators::SignalGeneratorEditor},
    {"vector2deditor", &widget_creators::VectorEditor},
};

static_assert(std::size(kLayouts) + std::size(kControls) == 47, "the description knows 47 element names");

}  // namespace

void RegisterElementCreators(ZTypeRegistry& registry) {
  for (const LayoutEntry& e : kLayouts) registry.RegisterElement(std::make_unique<ZLayoutCreator>(e.name, e.factory));
  for (const ControlEntry& e : kControls)
    registry.RegisterElement(std::make_unique<ZControlCreator>(e.name, e.factory));
}
