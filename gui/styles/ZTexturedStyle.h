// The one style class the GUI creates: the base style plus every element
// kind of the style sheet read into element records, a table of element
// kinds by control type that geometry and painting consult, copies of
// itself for windows on screens of another scale, and the choice of its
// style sheet by the "Style" setting when it was not handed its library.
//
//   Initialize        drops the scaled copies, runs the base part, reads
//                     the element kinds of the sheet and builds the table
//   GetStyleForWindow itself, or its copy for the window's screen scale
//                     (built once, kept for the style's life; never raises)
//   ApplySettings     a style made from a file loads the style file that
//                     "Style" names from the style folder (else
//                     "Neon.zstyle"), then the base part; a style handed
//                     its library keeps it and runs the base part on it
//   Store/HasSameSettings  the base part plus "Style"
//   Clone             a new, empty textured style
//
// The control painting operations are answered plainly (nothing painted)
// until the control elements' painting is built on the records here.
//
// Failures: Initialize without a library raises "Style resources have not
// been loaded."; a "controlcheckbox" without one of its icons the
// required-attribute message; element loading failures pass on and leave
// the style partly loaded. ApplySettings: when "Neon.zstyle" cannot be
// opened the file stream's failure passes on and the style has no library.
//
// User-interface thread, under the global GUI lock.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZString.h"
#include "graphics/ZAlphaMask.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZButtonElement.h"
#include "gui/styles/ZCheckElement.h"
#include "gui/styles/ZFrameElement.h"
#include "gui/styles/ZKnobElement.h"
#include "gui/styles/ZScrollBarElement.h"
#include "gui/styles/ZTabElement.h"
#include "gui/styles/ZTexturedElement.h"
#include "gui/styles/ZTrackerElement.h"
#include "settings/ZSettingsNode.h"

// One entry of the element-kind table.
struct ZElementKind {
  int32_t borderX = 0;
  int32_t borderY = 0;
  int32_t contentOffsetX = 0;
  int32_t contentOffsetY = 0;
  uint8_t invertClicked = 0;
  ZTexturedElement* element = nullptr;  // null for a type without one

  bool operator==(const ZElementKind&) const = default;
};

class ZTexturedStyle : public ZBaseStyle {
 public:
  ZTexturedStyle();
  ~ZTexturedStyle() override;

  ZStyleInfo& GetInfo(ZStyleInfo& info) override;
  ZStyles* GetStyleForWindow(ZControl* window) override;
  void ApplySettings(ZDataNode& node) override;
  void StoreSettings(ZDataNode& node) override;
  bool HasSameSettings(ZDataNode& node) override;
  ZStyles* Clone() override;
  void Initialize(ZWindowsModule* owner) override;

  bool IsContentInverted(const ZControl* control, uint8_t stateFlags) override;
  ZSize& GetElementBorders(ZSize& out, int32_t controlType, int32_t borderKind) override;
  // From the horizontal tracker laid out over the control's rectangle:
  // 0 at the track's start, 1 at its end (0 for a track without length).
  double GetTrackerPosition(ZControl* tracker, int32_t coordinate) override;
  // The value button of the horizontal, or vertical, tracker laid out over
  // the control's rectangle (empty without one).
  ZRect GetTrackerButtonRect(ZControl* tracker) override;
  ZRect GetVTrackerButtonRect(ZControl* tracker) override;
  // The rotator's labels for a rotator (type 13), else the knob's.
  void MeasureKnobLabels(ZControl* control, int32_t& width, int32_t& height) override;

  // --- answered plainly until the control elements paint
  int32_t GetCaptionHeight(int32_t, int32_t, bool) override { return 0; }
  bool PaintElement(ZControl*, ZDrawer&) override { return false; }
  int32_t HandleScrollBarMouse(ZControl*, ZControlEvent&, int32_t) override { return 0; }
  int32_t HitTestScrollBar(ZControl*, ZPoint) override { return 0; }
  void PaintControlCheckBox(ZControl*, ZDrawer&, int32_t, ZRect) override {}
  uint8_t PaintListItemBackground(ZControl*, ZDrawer&, ZRect, uint32_t, bool) override { return 0; }
  void PaintTreeButton(ZControl*, ZDrawer&, ZRect, int32_t, int32_t, bool) override {}
  void PaintTreeLine(ZControl*, ZDrawer&, int32_t, int32_t, int32_t, int32_t) override {}
  uint8_t PaintTab(ZControl*, ZDrawer&, ZRect, bool) override { return 0; }
  uint8_t PaintMenuBarItem(ZControl*, ZDrawer&, ZRect, bool, bool) override { return 0; }
  void PaintSplitter(ZControl*, ZDrawer&, ZRect, int32_t, bool) override {}

  // The module the style belongs to, before its settings are applied (the
  // style folder defaults to the module file's folder).
  void SetOwnerModule(ZWindowsModule* module) { SetOwner(module); }

  // --- the records, for the control elements and the tests
  const ZElementKind& ElementKind(int32_t controlType) const { return kinds_[controlType]; }
  const ZString& StyleName() const { return styleName_; }
  double WindowScale() const { return windowScale_; }
  int32_t ScaledCopyCount() const { return scaledCopies_.Count(); }
  const ZDataNode& SettingsNode() const { return settings_; }
  // The primary screen's scale as the base style reads it.
  static double PrimaryScreenScale() { return PrimaryScale != nullptr ? PrimaryScale() : 1.0; }

  ZFrameElement windowFrame, panelFrame, controlFrame, menuFrame, editFrame, displayFrame, editorFrame;
  ZTexturedElement valueElement, selectorElement;
  ZFrameElement* displayFrameInUse = nullptr;
  ZFrameElement* editorFrameInUse = nullptr;
  ZTexturedElement* valueElementInUse = nullptr;
  ZTexturedElement* selectorElementInUse = nullptr;
  ZButtonElement button, captionButton;
  ZCheckElement checkBox, radioButton;
  ZTrackerElement tracker, vTracker, progressBar;
  ZKnobElement rotator, knob;
  // In use inside a control, a display, an editor.
  ZKnobElement* rotatorInUse[3] = {};
  ZKnobElement* knobInUse[3] = {};
  ZKnobElement rotatorVariants[3], knobVariants[3];
  ZScrollBarElement hScrollBar, vScrollBar;
  ZTabElement tabSet, menuBar;
  ZAlphaMask controlCheckBoxMasks[3];  // on, off, grayed
  uint8_t controlCheckBoxAlpha = 255;
  ZTexturedElement listSelector, listSelectedItem, menuSelector, menuSelectedItem;
  int32_t treeParentCrossOffset = 3;
  uint8_t treeInvertLineColor = 0;
  ZTexturedElement splitterV, splitterH;

 private:
  void DeleteScaledCopies();
  void LoadElementKinds(ZDataNode& root);
  void BuildElementKindTable();
  ZTexturedStyle* MakeScaledCopy(double scale);

  ZElementKind kinds_[kStyleTypeCount];
  ZString styleName_;
  ZString defaultStyleName_;
  double windowScale_ = 1.0;
  ZDataNode settings_;
  ZArray<ZTexturedStyle*> scaledCopies_;
};
