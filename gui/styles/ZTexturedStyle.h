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
//   GetZoomedStyle    the same for the scale of this style's screen times
//                     the zoom; a copy asked for another scale answers as
//                     the style it was made from, so that scales never
//                     compound
//   ApplySettings     a style without a library, or with one it loaded from
//                     a style file, loads the style file that "Style"
//                     names from the style folder (else "Neon.zstyle"),
//                     then the base part; a style handed its library keeps
//                     it and runs the base part on it; a style given its
//                     library by LoadResources keeps it for settings that
//                     name no other style and loads another style's file
//                     only when it exists
//   Store/HasSameSettings  the base part plus "Style"
//   Clone             a new, empty textured style
//
// Captions have their heights, their caption panels, their texts painted
// after the band and their double clicks; whole controls are painted by
// type, and
// the parts that controls ask for
// (tracker queries, knob labels, scroll bar hit tests, list items, tabs,
// menu bar items, tree parts, splitters, control check box icons) are
// answered.
//
// Failures: Initialize without a library raises "Style resources have not
// been loaded."; a "controlcheckbox" without one of its icons the
// required-attribute message; element loading failures pass on and leave
// the style partly loaded. ApplySettings: when "Neon.zstyle" cannot be
// opened the file stream's failure passes on and the style has no library;
// a style given its library raises "Style "<name>" could not be found." for
// a style whose file is not there, and stays as it was.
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

struct ZCaptionPanelClick;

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
  ZStyles* GetZoomedStyle(double zoom) override;
  void ApplySettings(ZDataNode& node) override;
  void LoadResources(ZStream& stream) override;
  void StoreSettings(ZDataNode& node) override;
  bool HasSameSettings(ZDataNode& node) override;
  ZStyles* Clone() override;
  void Initialize(ZWindowsModule* owner) override;
  // The style configuration window (ZTexturedStyleConfiguration.h); the
  // caller runs it and deletes it.
  ZControl* CreateSettingsPanel(ZControl* parent) override;

  bool IsContentInverted(const ZControl* control, uint8_t stateFlags) override;
  ZSize& GetElementBorders(ZSize& out, int32_t controlType, int32_t borderKind) override;
  // From the horizontal tracker laid out over the control's rectangle:
  // 0 at the track's start, 1 at its end (0 for a track without length).
  double GetTrackerPosition(ZControl* tracker, int32_t coordinate) override;
  // The value button of the horizontal, or vertical, tracker laid out over
  // the control's rectangle (empty without one).
  ZRect GetTrackerButtonRect(ZControl* tracker) override;
  ZRect GetVTrackerButtonRect(ZControl* tracker) override;
  ZRect GetKnobDialRect(const ZControl* knob) override;
  // The scroll bar's own mouse handling and hit test with the record's
  // arrow size (and minimal locator size).
  int32_t HandleScrollBarMouse(ZControl* scrollBar, ZControlEvent& mouse, int32_t argument) override;
  int32_t HitTestScrollBar(ZControl* scrollBar, ZPoint point) override;
  // The icon of check state 2 (grayed), 1 or 3 (on), else off, in the
  // shape colour at the state's alpha, fitted into the rectangle.
  void PaintControlCheckBox(ZControl* control, ZDrawer& drawer, int32_t checkState, ZRect rect) override;
  // A list or menu item's selection and highlight; an item neither
  // selected nor highlighted paints nothing and gets its saved look back.
  // Returns the control's inversion flags.
  uint8_t PaintListItemBackground(ZControl* control, ZDrawer& drawer, ZRect rect, uint32_t itemFlags,
                                  bool withHighlight) override;
  // A tree node's circle, radius width / 2 - 2, with a cross when closed.
  void PaintTreeButton(ZControl* control, ZDrawer& drawer, ZRect rect, int32_t centerX, int32_t centerY,
                       bool open) override;
  void PaintTreeLine(ZControl* control, ZDrawer& drawer, int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;
  uint8_t PaintTab(ZControl* control, ZDrawer& drawer, ZRect rect, bool selected) override;
  uint8_t PaintMenuBarItem(ZControl* control, ZDrawer& drawer, ZRect rect, bool selected, bool enabled) override;
  // "vimage" for direction 2, else "himage", pressed as asked.
  void PaintSplitter(ZControl* control, ZDrawer& drawer, ZRect rect, int32_t direction, bool pressed) override;
  // The rotator's labels for a rotator (type 13), else the knob's.
  void MeasureKnobLabels(ZControl* control, int32_t& width, int32_t& height) override;

  // --- frame geometry (gui/styles/ZTexturedStyleGeometry.cpp)
  // Trackers with a value button place their content in it, knobs and
  // rotators in their element's content rectangle, the rest in the base
  // style's rectangles (pressed buttons shifted by "contentmovex/y"); all
  // are then moved by the type's content offset.
  void GetContentRect(const ZControl* control, ZRect& client, ZRect& content) override;
  // Without a caption style: (0, twice the type's vertical border); with
  // one: its "captionheight" (plus the vertical border unless the band is
  // painted under the caption) and the caption panel's minimal width.
  ZSize& GetCaptionSize(ZSize& out, const ZControl* control) override;
  // Knobs and rotators by their element, scroll bars at least their
  // thickness and track, progress bars at least their track; the rest as
  // the base style.
  ZSize& GetMinimalSize(ZSize& out, const ZControl* control, ZSize clientSize, int32_t borderKind) override;

  // --- painting by control type (gui/styles/ZTexturedStylePaint.cpp)
  // The look the control's state chooses in its element decides its
  // look inversion; a control of its parent's look is left alone, a type
  // without an element takes its parent's flag.
  void UpdateContentInversion(ZControl* control) override;
  // The control's frame or element by its type into (0, 0, w - 1, h - 1);
  // false only where a tracker went on to its pointers. A check box whose
  // state is outside 0..2 raises (its image lookup does).
  bool PaintElement(ZControl* control, ZDrawer& drawer) override;
  // The knob or rotator record serving the control: the variant in use
  // inside a control or a display by its nearest container, else the
  // plain record.
  ZKnobElement& KnobElementOf(const ZControl* control);

  // --- captions (gui/styles/ZTexturedStyleCaptions.cpp)
  // The caption style of a kind 1 to 3 in the frame of a window, panel,
  // control, display, editor, edit or menu (the display and editor frames
  // in use); null for other types and kinds.
  ZCaptionStyle* FindCaptionStyle(int32_t controlType, int32_t captionKind);
  // "captionheight", plus "topborder" unless asked without; 0 without a
  // caption style.
  int32_t GetCaptionHeight(int32_t controlType, int32_t captionKind, bool withoutTopBorder) override;
  // Makes the caption panel (once) and the "CCDE" record holding it for a
  // control with a caption style, and updates it; with a record but no
  // caption style, the update hides the panel. 1 when there is nothing to
  // do. A full data slot table raises and leaves the control without
  // panel.
  int32_t AttachCaptionPanel(ZControl* control) override;
  // The buttons made for the control's caption button descriptors, the
  // panel and its record go; the rest of the control stays.
  void DetachCaptionPanel(ZControl* control) override;
  // The button the caption bar made for a descriptor; null for one never
  // placed.
  ZControl* GetCaptionButtonControl(ZCaptionButton* descriptor) override;

  // --- caption painting and caption events (gui/styles/ZCaptionPaint.cpp,
  // gui/styles/ZCaptionEvents.cpp)
  // The caption text of a control with a caption style and an attached
  // caption panel, into the panel's text area (moved into the frame
  // rectangle and down by "captiontextoffset"), inside the drawer's clip:
  // black or white by the panel's content inversion with
  // "captiontextcolorbw", else the panel's text colour; centred with
  // "centertext" when it fits. Failures stay inside: a framework exception
  // is dropped, any other reported. The clip is restored on every path.
  // A formatted caption content is painted as a copy in "captionfont" and
  // the text colour, grown up and down to its height when taller.
  void PaintCaption(const ZControl* window, ZDrawer& drawer, ZRect frame);
  // The style's listener on every caption panel's double click, acting
  // on the panel's window: a window that can collapse folds or unfolds; a
  // top-level window that may be maximised is maximised or restored
  // (unless Ctrl is held); any other top-level window is restored and
  // re-styled and laid out again.
  void OnCaptionDoubleClick(ZCaptionPanelClick* click);
  void OnScreenshotKey(ZCaptionPanelClick* click);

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
  // A resizable top-level window's grip: a black triangle in the lower
  // right, inside the frame's line.
  void PaintResizeCorner(const ZControl* control, ZDrawer& drawer, ZRect r);
  // The frame, then the own image of the check state or the style's mark
  // centred in the mark column.
  void PaintCheckBox(const ZControl* control, ZDrawer& drawer, ZRect r, uint8_t flags);
  // The light or dark track by the parent's shape colour, then the
  // locator the scroll bar lays out.
  void PaintScrollBar(ZControl* control, ZDrawer& drawer, ZRect r, uint8_t flags);
  // The shape colour, black or white by its luminance with
  // "invertlinecolor".
  ZColor TreeLineColor(const ZControl* control);
  // A tab or menu bar item and its look's inversion.
  uint8_t PaintBarItem(ZTexturedElement& element, ZControl* control, ZDrawer& drawer, ZRect rect, uint8_t state);
  void DeleteScaledCopies();
  void LoadElementKinds(ZDataNode& root);
  void BuildElementKindTable();
  ZTexturedStyle* MakeScaledCopy(double scale);
  // This style, or its copy, for windows at a screen scale.
  ZStyles* StyleForScale(double scale);
  // It has a library that it did not load from a style file itself
  // (LoadResources from its owner, or the built-in one).
  bool HasGivenLibrary() const;

  ZElementKind kinds_[kStyleTypeCount];
  ZString styleName_;
  ZString defaultStyleName_;
  double windowScale_ = 1.0;
  ZDataNode settings_;
  ZArray<ZTexturedStyle*> scaledCopies_;
  // The style a scaled copy was made from (null for any other).
  ZTexturedStyle* origin_ = nullptr;
  bool libraryFromStyleFile_ = false;
};
