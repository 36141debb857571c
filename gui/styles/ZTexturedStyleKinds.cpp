// The textured style's Initialize: the element kinds read from the style
// sheet into their records, and the element-kind table by control type.
#include "gui/styles/ZStyleSheetKeys.h"
#include "gui/styles/ZTexturedLayer.h"
#include "gui/styles/ZTexturedStyle.h"
#include "settings/ZResourceLibrary.h"

namespace {

// The position of a name is the index of its record in the variant array and of its pointer in the
// in-use array, so the order must not change on its own.
constexpr const char* kKnobVariantNames[3] = {"knobincontrol", "knobindisplay", "knobineditor"};
constexpr const char* kRotatorVariantNames[3] = {"rotatorincontrol", "rotatorindisplay", "rotatorineditor"};
// PaintControlCheckBox picks its mask by this order: 0 on, 1 off, 2 grayed.
constexpr const char* kControlCheckBoxIcons[3] = {"iconon", "iconoff", "icongrayed"};

// Rescale mode of the single elements (values, selectors, items).
constexpr int32_t kSingleElementMode = 0;

// The scale correction of framed kinds: the frame's borders grow with the
// scale unless its images are oversampled (and so carry their own).
constexpr int32_t kScaleCorrectionBase = 8;

ZDataNode& Provided(ZDataNode& root, const char* name) { return *root.ProvideSubItem(ZString(name)); }

// A section that counts: present with at least one attribute or sub-item.
const ZDataNode* NonEmptySection(const ZDataNode& root, const char* name) {
  // An empty section is treated like a missing one, so a bare "vtracker" entry still leads to the
  // turned tracker images.
  const ZDataNode* node = root.FindSubItem(ZString(name));
  if (node == nullptr || (node->Attributes().Count() == 0 && node->SubItems().Count() == 0)) return nullptr;
  return node;
}

// Gives each place (control, display, editor) either its own knob or the plain one. A variant is
// used only if its section exists and has a nonzero "enabled"; a section without that attribute
// counts as off. The in-use entries are set in both cases, so a reload leaves no old choice
// behind.
void LoadKnobVariants(ZDataNode& root, ZBaseStyle& style, const char* const (&names)[3], ZKnobElement (&variants)[3],
                      ZKnobElement& plain, ZKnobElement* (&inUse)[3], bool rotator) {
  for (int32_t i = 0; i < 3; ++i) {
    ZDataNode* node = root.FindSubItem(ZString(names[i]));
    if (node != nullptr && zstylesheet::ReadInt(*node, "enabled", 0) != 0) {
      variants[i].Load(*node, style, rotator);
      inUse[i] = &variants[i];
    } else {
      inUse[i] = &plain;
    }
  }
}

}  // namespace

// The order matters: the base class is initialized before the resources are read, and the kind
// table is built last because it copies numbers out of the loaded records.
void ZTexturedStyle::Initialize(ZWindowsModule* owner) {
  DeleteScaledCopies();
  windowScale_ = PrimaryScreenScale();
  ZBaseStyle::Initialize(owner);
  ZDataNode& root = GetResources();
  LoadElementKinds(root);
  BuildElementKindTable();
}

// Reads the sections into the records and settles the in-use pointers. Those point at members of
// this same style, either at the element's own record or at its fallback, so the code using them
// needs no test for a missing section.
void ZTexturedStyle::LoadElementKinds(ZDataNode& root) {
  ZBaseStyle& style = *this;
  const auto frame = [&](ZFrameElement& record, ZDataNode& node) {
    record.Clear();
    record.Load(node, style);
  };
  frame(windowFrame, Provided(root, "window"));
  frame(panelFrame, Provided(root, "panel"));
  frame(controlFrame, Provided(root, "control"));
  displayFrame.Clear();
  // Without a "display" section displays use the control's frame. The pointer is set first and
  // changed only once a section is found; editors below work the same way.
  displayFrameInUse = &controlFrame;
  if (ZDataNode* node = root.FindSubItem(ZString("display"))) {
    displayFrame.Load(*node, style);
    displayFrameInUse = &displayFrame;
  }
  editorFrame.Clear();
  editorFrameInUse = &controlFrame;
  if (ZDataNode* node = root.FindSubItem(ZString("editor"))) {
    editorFrame.Load(*node, style);
    editorFrameInUse = &editorFrame;
  }
  frame(editFrame, Provided(root, "edit"));

  // Loads an optional single element. Without its section the edit frame's image stands in, and
  // the element itself is left cleared.
  const auto single = [&](ZTexturedElement& element, const char* name, ZTexturedElement*& inUse) {
    element.Clear();
    inUse = &editFrame.image;
    if (const ZDataNode* node = root.FindSubItem(ZString(name))) {
      element.Load(*node, style, kSingleElementMode);
      inUse = &element;
    }
  };
  single(valueElement, "value", valueElementInUse);
  single(selectorElement, "selector", selectorElementInUse);
  frame(menuFrame, Provided(root, "menu"));

  // An element loaded afresh from its section of the sheet.
  const auto reload = [&](auto& element, const char* section) {
    // Clearing first keeps values from an earlier Initialize from surviving where the new sheet
    // leaves them out.
    element.Clear();
    element.Load(Provided(root, section), style);
  };
  reload(button, "button");
  reload(captionButton, "captionbutton");
  reload(radioButton, "radiobutton");
  reload(checkBox, "checkbox");
  reload(tracker, "tracker");
  // Without a vertical tracker of its own, the tracker's images turned.
  vTracker.Clear();
  vTracker.vertical = 1;
  if (const ZDataNode* node = NonEmptySection(root, "vtracker")) {
    // The node comes from the modifiable root and became const only through the helper's return
    // type, so casting that away is legitimate.
    vTracker.Load(*const_cast<ZDataNode*>(node), style);
  } else {
    // The horizontal tracker's section is loaded a second time into this record and then turned.
    // The turn has to follow the load, and the horizontal record is not touched by it.
    vTracker.Load(Provided(root, "tracker"), style);
    vTracker.RotateToVertical();
  }
  reload(progressBar, "progressbar");

  reload(knob, "knob");
  LoadKnobVariants(root, style, kKnobVariantNames, knobVariants, knob, knobInUse, false);
  rotator.Clear();
  // Loaded by hand because the rotator passes an extra argument that the shared reload helper does
  // not have.
  rotator.Load(Provided(root, "rotator"), style, true);
  LoadKnobVariants(root, style, kRotatorVariantNames, rotatorVariants, rotator, rotatorInUse, true);

  reload(hScrollBar, "hscrollbar");
  reload(vScrollBar, "vscrollbar");
  reload(tabSet, "tabset");
  reload(menuBar, "menubar");

  ZDataNode& checkIcons = Provided(root, "controlcheckbox");
  for (int32_t i = 0; i < 3; ++i)
    LoadMask(controlCheckBoxMasks[i], checkIcons.GetRequiredAttribute(ZHashedName(kControlCheckBoxIcons[i])).GetText(),
             true);
  // Without an "alpha" attribute the icons are drawn at full strength, 255.
  controlCheckBoxAlpha = static_cast<uint8_t>(zstylesheet::ReadInt(checkIcons, "alpha", 255));

  ZDataNode& list = Provided(root, "listcontrol");
  listSelector.Load(Provided(list, "selector"), style, kSingleElementMode);
  listSelectedItem.Load(Provided(list, "selecteditem"), style, kSingleElementMode);
  // The same section the menu frame was loaded from; the selector and the selected item are
  // sections nested inside it.
  ZDataNode& menu = Provided(root, "menu");
  menuSelector.Load(Provided(menu, "selector"), style, kSingleElementMode);
  menuSelectedItem.Load(Provided(menu, "selecteditem"), style, kSingleElementMode);
  ZDataNode& tree = Provided(root, "treecontrol");
  treeInvertLineColor = static_cast<uint8_t>(zstylesheet::ReadInt(tree, "invertlinecolor", 0));
  // The inset of the cross in PaintTreeButton, 3 if the sheet gives none.
  treeParentCrossOffset = zstylesheet::ReadInt(tree, "parentcrossoffset", 3);
  ZDataNode& splitter = Provided(root, "splitter");
  splitterV.Load(Provided(splitter, "vimage"), style, kSingleElementMode);
  splitterH.Load(Provided(splitter, "himage"), style, kSingleElementMode);
}

// Fills the table that is indexed by control type. Each entry is reset first, so a type not filled
// below keeps the default kind and zero layout borders. The loaded records and the in-use pointers
// must be ready before this runs.
void ZTexturedStyle::BuildElementKindTable() {
  for (int32_t type = 0; type < kStyleTypeCount; ++type) {
    kinds_[type] = ZElementKind();
    SetDefaultLayoutBorders(type, ZSize{});
  }
  enum Flags { kLayoutBorders = 1, kScaleCorrection = 2 };
  // The numbers come from one element while the stored pointer may name another, as for a tabset
  // or a tracker with a value button. The numbers are copies: a later change to a record shows
  // only after the table is rebuilt.
  const auto fill = [this](int32_t type, const ZTexturedElement& e, ZTexturedElement* pointer, int32_t flags) {
    ZElementKind& kind = kinds_[type];
    kind = {e.borderX, e.borderY, e.contentOffsetX, e.contentOffsetY, e.invertClicked, pointer};
    if ((flags & kLayoutBorders) != 0) SetDefaultLayoutBorders(type, ZSize{e.defLayoutBorderX, e.defLayoutBorderY});
    if ((flags & kScaleCorrection) == 0) return;
    const ZTexturedState& normal = e.states[ZTexturedElement::kNormal];
    // Only the first layer of the normal state decides whether the images count as oversampled;
    // the borders then stay as read.
    if (normal.layers.Count() > 0 && normal.layers[0]->oversampling >= 2) return;
    // The growth is the scaled 8 less 8: if ScaleX yields 12, borderX grows by 4. An unscaled 8
    // changes nothing.
    const int32_t x = ScaleX(kScaleCorrectionBase);
    const int32_t y = ScaleY(kScaleCorrectionBase);
    if (x > kScaleCorrectionBase || y > kScaleCorrectionBase) {
      kind.borderX += x - kScaleCorrectionBase;
      kind.borderY += y - kScaleCorrectionBase;
    }
  };
  const auto self = [&fill](int32_t type, ZTexturedElement& e, int32_t flags) { fill(type, e, &e, flags); };

  // No layout borders are asked for here, so the zero set in the reset loop remains.
  self(2, windowFrame.image, kScaleCorrection);
  self(3, panelFrame.image, kLayoutBorders | kScaleCorrection);
  self(4, controlFrame.image, kLayoutBorders | kScaleCorrection);
  self(5, displayFrameInUse->image, kLayoutBorders | kScaleCorrection);
  self(6, editorFrameInUse->image, kLayoutBorders | kScaleCorrection);
  self(8, button.image, kLayoutBorders);
  self(9, captionButton.image, kLayoutBorders);
  self(10, checkBox.image, kLayoutBorders);
  // Room for the check mark, split in halves and rounded up: a mark 17 wide with a space of 4
  // gives (17 + 4 + 1) / 2 = 11. That half goes into both the border and the content offset, which
  // shifts the caption to the right. It must follow the line for kind 10, which overwrites the
  // whole entry.
  const int32_t markSpace =
      (checkBox.on.states[ZTexturedElement::kNormal].rectangle.width + checkBox.contentSpace + 1) / 2;
  kinds_[10].borderX += markSpace;
  kinds_[10].contentOffsetX += markSpace;
  const auto trackerKind = [&fill](int32_t type, ZTrackerElement& record) {
    // The measurements stay those of the track image even when the entry points at the value
    // button.
    fill(type, record.image, record.enableValueButton != 0 ? &record.valueButton : &record.image, kLayoutBorders);
  };
  trackerKind(11, tracker);
  trackerKind(12, vTracker);
  // The progress bar's record has the tracker's type, so it follows the same value button rule.
  trackerKind(21, progressBar);
  const auto knobKind = [&fill](int32_t type, ZKnobElement& record) {
    fill(type, record.image, record.enableValueButton != 0 ? &record.valueButton : &record.image, kLayoutBorders);
  };
  knobKind(13, rotator);
  knobKind(14, knob);
  self(15, hScrollBar.image, kLayoutBorders);
  self(16, vScrollBar.image, kLayoutBorders);
  self(17, editFrame.image, kLayoutBorders);
  // Kinds 18 and 19 share one element, which is the edit frame's image if the sheet has no "value"
  // section.
  self(18, *valueElementInUse, kLayoutBorders);
  self(19, *valueElementInUse, kLayoutBorders);
  self(20, *selectorElementInUse, kLayoutBorders);
  // Borders and offsets come from the whole tabset's image, while the entry points at the selected
  // tab; the menu bar below is set up the same way.
  fill(22, tabSet.image, &tabSet.selectedItem, kLayoutBorders);
  fill(23, menuFrame.image, &menuFrame.image, kScaleCorrection);
  fill(24, menuBar.image, &menuBar.selectedItem, kLayoutBorders);
}
