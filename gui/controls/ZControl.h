// The control: the base of every control and every window of the GUI, a
// node of a control tree.
//
//   constructor  on the module's owner window (the root control, marked
//                with kOwnerWindowFlag): a free top-level window, itself
//                its window, in no children list; on any other control: its
//                last child, in its window; without a parent: a window (the
//                owner window itself is made so). The module and the
//                colorize colour come from the parent (0x808080, alpha 0,
//                without one); name "IDNotDefined", control type 4 ("control"),
//                caption button flags 0x1f
//   destructor   (not for the root) Destroyed runs first with the control
//                whole; out of the repaint queue; interaction state
//                cleared; owned windows closed, not deleted; caption
//                content released; a visible platform window hidden; out
//                of its layout; layouts deleted; style released; caption
//                buttons handed over with AddCaptionButton(unique_ptr)
//                deleted (after the caption panel is detached; one added
//                as a plain pointer stays its maker's); children deleted
//                first child first; out of the parent; the platform window
//                destroyed and the window unregistered; last the platform
//                data table deletes its owned (kind 2) records and the
//                receiver base disconnects every event
//   DestroyChildren(first)  children from an index on and the layouts;
//                with an index above 0 a child that is kept when children
//                are cleared stays; true when the window's focused control
//                went
//   SetParent    moves the subtree (window pointers follow depth first);
//                null makes the control a window
//   SortChildren stable ascending sort by SortKey (merge sort, scratch on
//                the stack up to 25599 children)
//   LinkFocusRing  the subtree in pre-order as a ring through the next
//                and previous links, closing back on the control
//   Invalidate   the whole control into its window's dirty rectangle
//   FlushInvalidation  (a window) the collected dirty rectangle goes to the
//                platform window, and is cleared
//   RegisterWindow / UnregisterWindow  the window joins or leaves the GUI
//                singleton's window list (as its platform window comes
//                and goes)
//
// The virtual operations after the destructor keep one order: the four of
// the preset owner (PresetCaptionNeedsSettings answers false: a control's
// preset carries no compressed payload; GetPresetCaption reads the name,
// cut to 24 characters; SavePreset and LoadPreset save and load the
// control's state under "state"), then OnPresetLoaded to ResetState as
// declared below. Hooks a plain control has no use for (OnPresetLoaded,
// PaintContent, AddToManual, OnResized, ...) have an empty body for the
// kinds that need them to fill in. After those come the operations the
// window system and the styles call and tests observe (FlushInvalidation
// to GetKeyModifiers), kept virtual.
//
// User-interface thread, under the global GUI lock.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "graphics/ZDrawer.h"
#include "gui/ZCaptionButton.h"
#include "gui/ZControlContent.h"
#include "gui/controls/ZChangedEvent.h"
#include "gui/controls/ZChildList.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZControlNotice.h"
#include "gui/controls/ZShortcutEvent.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZPlatformDataTable.h"
#include "gui/windows/ZWindowClient.h"
#include "presets/ZPresetOwner.h"

class ZBitmap;
class ZButton;
class ZDrawerOpenGL;
class ZFont;
class ZOpenGLWindowOwner;
class ZCaptionButton;
class ZControl;
class ZControlDrawer;
class ZDataNode;
class ZLayout;
class ZManualWriter;
class ZStyles;
class ZWindowPaintManager;
class ZWindowsModule;
class ZKnob;
class ZLabel;
class ZParameterBase;
using ZRotator = ZKnob;

// SetEnabled on each control, in order.
void EnableControls(const std::vector<ZControl*>& controls, bool enabled);


class ZControl : public ZEventReceiver, public ZPresetOwner, public ZWindowClient {
 public:
  // The first bit of the window flags: the module's hidden owner window
  // (the root control).
  static constexpr uint8_t kOwnerWindowFlag = 0x01;
  // Caption button flags: which buttons the style's caption may show.
  static constexpr uint8_t kCloseButton = 0x01;
  static constexpr uint8_t kMaximizeButton = 0x02;
  static constexpr uint8_t kMinimizeButton = 0x04;
  static constexpr uint8_t kHelpButton = 0x08;
  static constexpr uint8_t kCollapseButton = 0x10;
  // The colorize colour of the root (and of a control without a parent).
  static constexpr uint32_t kRootColorize = 0x808080u;
  // SortChildren keeps its scratch on the stack up to this many children.
  static constexpr int32_t kSortStackEntries = 25599;

  explicit ZControl(ZControl* parent = nullptr, const ZString& name = ZString("IDNotDefined"));
  ZControl& operator=(const ZControl&) = delete;

 protected:
  // A control with another's settings, for the lists that copy themselves
  // (gui/controls/ZControlCopy.cpp): made under the source's parent (a
  // free window of the source's module when the source is one), with its
  // geometry, sizes, layout placement, flags, name, texts, look and style.
  // Nothing the source holds or is linked to is shared: children,
  // layouts, caption buttons, owned windows, events, timers and the paint
  // state start empty, as in a new control.
  ZControl(const ZControl& source);

 public:

  // --- slots, in order
  ~ZControl() override;
  bool PresetCaptionNeedsSettings() const override { return false; }
  bool GetPresetCaption(const ZDataNode& node, ZControlContentRef& content, ZPluginEditorWindow* window) override;
  bool SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                  const ZString& name) override;
  bool LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) override;
  virtual void OnPresetLoaded() {}
  // The control's attributes and child elements from a GUI description
  // (gui/controls/ZControlDescription.cpp); a derived class reads its own
  // keys after calling this one, so after its children exist.
  virtual void ReadDescription(ZDataNode& node);
  // Only while the style prepared the control: the flag cleared, the
  // style's preparation released, then every child's.
  virtual void ReleaseStyle();
  // Effective layout border = the larger of the layout border and the
  // style's minimal border, per axis; answers its vertical value.
  virtual int32_t UpdateBorder();
  virtual void AdjustMinimumSize(ZSize& size) { (void)size; }
  virtual void GetContentSize(int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
  }
  // 0x01 the control can use more width, 0x02 more height.
  virtual void GetResizableDirections(int32_t& bits);
  // A plastic control must override it: the base raises.
  virtual int32_t ComputePlasticSize(int32_t axis, int32_t size);
  // The control's own rectangles, then its layouts place its children
  // (the top-down pass, gui/controls/ZControlLayoutPass.cpp).
  virtual void UpdateVisibleRect();
  virtual void OnResized(ZSize oldSize, ZSize newSize) { (void)oldSize, (void)newSize; }
  // The state flags (bit 0 enabled, 1 focused, 2 highlighted, 3 clicked);
  // a control of its parent's look takes them from the first parent that
  // is not.
  virtual uint8_t GetStyleState() const;
  // The window's style paints frame and background; true when the content
  // is to be painted.
  virtual bool PaintBackground(ZControlDrawer& drawer);
  virtual void PaintContent(ZControlDrawer& drawer) { (void)drawer; }
  virtual void Invalidate();
  virtual void Refresh() { Invalidate(); }
  // Re-reads what the control shows from its source (a parameter, a
  // value, another control) and repaints: a change of the source calls it
  // (the parameter binding, ForwardEventToOwner). Here Refresh.
  virtual void RefreshFromSource() { Refresh(); }
  // A listener for any event whose firing means the control's source
  // changed: event.AddListener(control, &ZControl::ForwardEventToOwner<P>).
  template <typename Payload>
  void ForwardEventToOwner(Payload* payload) {
    (void)payload;
    RefreshFromSource();
  }
  // The help text, when there is one, as the node's attribute "info".
  virtual void ExportHelpInfo(ZDataNode& node);
  virtual bool IsItemView() { return false; }
  // Un-collapsed, enabled, shown, sub-controls enabled,
  // close-when-focus-lost and auto-save-state off, for the whole subtree.
  virtual void Unfold();
  virtual void AddToManual(ZManualWriter* writer) { (void)writer; }
  // What every level of the routing runs before it passes an event on
  // (under: the child under the point, or the focus child): a press ends a
  // drag, a window's move or resize follows moves and ends on the release,
  // keys update the cursor. Nonzero: the level below does not see it.
  virtual int32_t PreviewEvent(ZControl* under, ZControlEvent& event);
  // The last chance of a window and its default buttons for an event
  // nobody took: the base starts a window's resize at a border or its move.
  virtual int32_t OnWindowMouseDown(ZControlEvent& event);
  // The event for this control alone: 0 when it did not take it. The base
  // moves the focus by Tab and the arrows, cancels a drag or closes the
  // window on Escape, offers the help menu on a right click and ends a
  // pop-up run that lost the focus.
  virtual int32_t OnEvent(const ZControlEvent& event);
  virtual bool CanClose() { return true; }
  // After SetCollapsed changed the value (binding: through a shared
  // collapsed value); buttons post their changed event.
  virtual void OnCollapsedChanged(bool binding) { (void)binding; }
  // The parent decides; false without one.
  // Drag and drop (points relative to the control): whether it would take
  // the dragged text, the drop itself (both ask the parent; false at the
  // root), and the source told how its drag ended.
  virtual bool CanAcceptDrop(ZControl* source, const ZString& text, ZPoint point);
  virtual bool AcceptDrop(ZControl* source, const ZString& text, ZPoint point);
  virtual void OnDragDropFinished(ZControl* target, const ZString& text, ZPoint point, bool accepted) {
    (void)target, (void)text, (void)point, (void)accepted;
  }
  // The cursor number at a point of the control; -1: the control behind is
  // asked. The base: a window's resize border, a control passing the cursor
  // on its parent's, else the arrow.
  virtual int32_t GetCursorAt(ZPoint point);
  // Posts Hidden with the control as payload.
  virtual void OnHide();
  // Shows the window and runs its modal loop: the modal result (2 at once
  // without a platform window).
  virtual int32_t ShowModal();
  // Shows the window and returns; it stays until it is closed.
  virtual void ShowNonModal();
  // Starts moving (edges 0) or resizing the window with the mouse from a
  // point of its client area: the capture path leads to this control.
  virtual void BeginMoveResize(ZPoint point, uint8_t edges);
  virtual void AdjustMoveResizeSize(ZSize& size) { (void)size; }
  // Files dropped on the window: the parent decides; false without one.
  virtual bool AcceptFiles(const std::vector<ZString>& files);
  // The control's state into its node: true when it wrote "collapsed" or
  // "WindowPos", or a child's state was kept.
  virtual bool SaveState(ZDataNode& node);
  virtual void LoadState(ZDataNode& node);
  // ResetState on every child that saves state and has a name.
  virtual void ResetState();

  // --- tree
  ZControl* Parent() const { return parent_; }
  // The top-level control this one belongs to (itself for a window).
  ZControl* Window() const { return window_; }
  bool IsWindow() const { return window_ == this; }
  const ZChildList& Children() const { return children_; }
  const ZString& Name() const { return name_; }
  void SetName(const ZString& name) { name_ = name; }

  ZWindowsModule* Module() const { return module_; }
  void SetModule(ZWindowsModule* module) { module_ = module; }
  uint8_t WindowFlags() const { return windowFlags_; }
  bool IsOwnerWindow() const { return (windowFlags_ & kOwnerWindowFlag) != 0; }
  void MarkOwnerWindow() { windowFlags_ |= kOwnerWindowFlag; }

  // Deletes the children from an index on and the layouts; true when the
  // window's focused control was among the deleted.
  bool DestroyChildren(int32_t firstIndex);
  void SetParent(ZControl* newParent);
  int8_t SortKey = 0;
  void SortChildren();
  int32_t CountDescendants() const;
  bool IsFocused() const { return window_->FocusControl == this; }
  // The client control ("clientlayout"): a child, or null.
  ZControl* MainControl() const { return mainControl_; }
  void SetMainControl(ZControl* child);
  void LinkFocusRing();
  ZControl* NextInFocusRing() const { return nextFocus_; }
  ZControl* PreviousInFocusRing() const { return previousFocus_; }

  // Layouts, owned and in order; a child held by one names it.
  void AddLayout(std::unique_ptr<ZLayout> layout);
  const std::vector<ZLayout*>& Layouts() const { return layouts_; }
  ZLayout* OwningLayout = nullptr;

  // Windows this one owns (not owned by the list: closed when it goes);
  // the owner is OwnerOfWindow (ZWindowClient).
  std::vector<ZControl*> OwnedWindows;
  std::vector<ZControl*> DefaultButtons;
  // The paths to the focused, hovered and capturing controls: on every
  // ancestor, the child on the path.
  ZControl* FocusPathChild = nullptr;
  ZControl* HoverChild = nullptr;
  ZControl* CaptureChild = nullptr;
  ZControl* LinkedControl = nullptr;

  // Position in its window's client area and size, in pixels.
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  ZPoint Position() const { return {x_, y_}; }

  // Layout fields (the layout pass reads and writes them).
  ZSize LayoutBorder;
  ZSize EffectiveLayoutBorder;
  ZPoint LayoutOffset;

  // --- the layout pass (gui/controls/ZControlLayoutPass.cpp). Sizes in
  // pixels; rectangles inclusive, in the control's own coordinates.
  // Minimal width is MinimalWidth above the styles' fields, the collapsed
  // height CollapsedHeight.
  static constexpr int32_t kUnbounded = 2147483647;
  // Placement bits ("layoutplacement"): no horizontal (vertical) bit
  // centres in that axis; kPlaceFill fills the rectangle.
  static constexpr uint8_t kPlaceLeft = 0x01;
  static constexpr uint8_t kPlaceRight = 0x02;
  static constexpr uint8_t kPlaceTop = 0x04;
  static constexpr uint8_t kPlaceBottom = 0x08;
  static constexpr uint8_t kPlaceFill = 16;
  int32_t MinimalHeight = 0;
  int32_t MaximalWidth = kUnbounded;
  int32_t MaximalHeight = kUnbounded;
  // In design units, scaled by the style; 0: none.
  ZSize MinimalClientSize;
  int32_t CollapsedWidth = 0;
  // Side, stack and corner layouts: pixels kept after the child ("space");
  // the grid: horizontal span (low 16 bits) and vertical span (high 16).
  int32_t LayoutWord = 0;
  // 0: the control keeps its size in that axis; above 0 it shares the free
  // space in proportion.
  int32_t LayoutRatioX = 100;
  int32_t LayoutRatioY = 100;
  uint8_t LayoutPlacement = kPlaceLeft;
  // A shown child with it set does not make a side or stack layout open
  // its strip.
  bool DoesNotOpenStrip = false;
  // Recomputed on every pass: the top-left corner in window coordinates,
  // the rectangle inside the frame, what the layouts left of the client
  // rectangle, the client rectangle before they took their shares, and the
  // part not clipped away by the ancestors (may be empty).
  ZPoint PositionInWindow;
  ZRect InnerRect;
  ZRect ClientRect;
  ZRect FullClientRect;
  ZRect VisibleRect;

  // Lays the whole window out (called on the window): measured once,
  // centred once, arranged, the platform window fitted.
  void PerformLayout();
  // The top-down arrange of the control and its shown descendants.
  void MarkLayoutDirty();
  // Client rectangle, layouts in order, client control.
  void ArrangeLayouts();
  // Places the control inside a rectangle a layout (or the parent, for the
  // client control) gives it; neither repaints nor arranges its children.
  void SetLayoutRect(const ZRect& rect);
  // (a window with a platform window) Position and size to the platform
  // window: fitted to the work area when larger, rounded up to the GUI's
  // size grid.
  void ApplyWindowRect();
  // Centred over the owner window (an editor in a host's window, the
  // window that opened it) and kept inside its monitor's work area, else in
  // the middle of the primary monitor.
  void CenterOnScreen();
  // Deletes the layouts; their children stay, free.
  void DeleteLayouts();
  // The two measures of a child for its parent's layouts: current size and
  // demanded size, each with twice the effective layout border.
  int32_t GetLayoutWidth();
  int32_t GetLayoutHeight();
  int32_t GetDemandedLayoutWidth();
  int32_t GetDemandedLayoutHeight();
  // The extent the control shows: a collapsed control at least its
  // collapsed width and exactly its collapsed height.
  int32_t ShownWidth() const { return IsCollapsed() ? std::max(width_, CollapsedWidth) : width_; }
  int32_t ShownHeight() const { return IsCollapsed() ? CollapsedHeight : height_; }
  // A plastic control's outer size across from an outer size (its style's
  // frame removed, ComputePlasticSize, the frame added again).
  int32_t PlasticWidthForHeight(int32_t outerHeight);
  int32_t PlasticHeightForWidth(int32_t outerWidth);

  // Modal and ModalResult (ZWindowClient): set while the window runs
  // modal; the result EndModal gave.

  // --- repaint (ZControlRepaint.cpp). Rectangles in the control's own
  // coordinates, inclusive, empty (0, 0, -1, -1) when nothing; guarded by
  // the process-wide re-entrant repaint lock.
  // A part of the control to be painted again: nothing before the window's
  // first layout, without a platform window or while the control is not
  // displayed; a full-window-repaint window only marks the flush.
  void InvalidateRect(const ZRect& rect);
  // Into the window's paint manager: false when nothing was added (empty,
  // already dirty, or the window repaints fully).
  bool AddDirtyRect(const ZRect& rect);
  // The whole control (its current size).
  void AddDirtyRectAll();
  // Union of what was invalidated on the control since its last paint, and
  // the part the current paint repaints.
  ZRect DirtyRect() const;
  ZRect PaintRect() const;
  bool DirtyMarker = false;
  bool PaintPending = false;
  // (a window) What the next flush hands to the platform: window
  // coordinates, right and bottom exclusive.
  ZRect PlatformInvalidRect() const;
  bool FlushPending = false;
  // Steps of the paint dispatch: the dirty parts handed down the tree
  // (partial mode; clip in the control's coordinates, or none), then every
  // displayed control painted, parents first.
  void DistributeDirtyRect(const ZRect* clip);
  void PaintSubtree(ZDrawer& drawer, const ZRect& area);
  // Invalidated and painted at once (a laid-out window with its platform
  // window); UpdateWindowNow without the invalidation.
  void RepaintNow();
  void UpdateWindowNow();
  // The window's pixels, the wait cursor shown meanwhile.
  bool GetScreenShot(ZBitmap& bitmap);

  // The window system's records of this control (a window's record under
  // its tag), and other subsystems' per-control objects: kind 2 (kOwned)
  // records are deleted with the control, kind 1 (kPlain) ones are not.
  ZPlatformDataTable<16> PlatformData;

  // --- the editor's additions (gui/controls/ZControlEditorSupport.cpp)
  // The 16 records above are the control's property table: entry {tag,
  // kind, value}, tag -1 free. A bound parameter sits under "PARA"
  // (gui/standard/ZParameterBinding.h), whose home entry is 2.
  // The parameter bound to the control, or null.
  ZParameterBase* FindBoundParameter() const;
  // A size the host or the user proposes for the window, made acceptable
  // in place (an editor keeps its picture's aspect); the base keeps it.
  virtual void ConstrainSize(int32_t& width, int32_t& height) { (void)width, (void)height; }
  // The control's pixels as its window shows them now (the window's
  // screenshot cut to the control's rectangle); false without a window
  // system or a platform window.
  bool CaptureBitmap(ZBitmap& bitmap);
  // The control laid out again, then its change handler run
  // (ExecuteOnChange): a listener for value editors whose window must
  // follow a changed value.
  static void RelayoutAndNotify(ZControl& control);
  // The work area (without task bars) of the monitor holding the control's
  // platform window, inclusive; without one the primary monitor's; without
  // a window system an empty rectangle.
  static ZRect GetWorkArea(ZControl& control);

  bool HasPlatformWindow() const { return registered_; }

  // The window's text (its title), the position the window system last
  // moved it to (root coordinates), and the scale change the window system
  // saw (DPI): the control framework re-reads its geometry and lays the
  // window out again.
  ZString Caption;
  const ZString& GetCaption() const { return Caption; }
  // When set, what the style paints as the caption instead of its text.
  ZControlContentRef CaptionContent;
  // The caption as a content: a reference to CaptionContent when there is
  // one, else a new single-line content of the caption text.
  ZControlContentRef GetCaptionContent() const {
    return CaptionContent ? CaptionContent : ZControlContentRef::FromString(Caption, ZControlContent::kSingleLine);
  }
  ZString HelpText;

  // --- notices: the six clicks are posted by the event routing, Changed
  // and Hidden are posted, StateRestored, Destroyed and MouseHook run at
  // once.
  ZEvent<ZControlNotice> LeftClicked;
  ZEvent<ZControlNotice> RightClicked;
  ZEvent<ZControlNotice> MiddleClicked;
  ZEvent<ZControlNotice> LeftDoubleClicked;
  ZEvent<ZControlNotice> RightDoubleClicked;
  ZEvent<ZControlNotice> MiddleDoubleClicked;
  // Also run at once by ExecuteOnChange (gui/controls/ZChangedEvent.h).
  ZChangedEvent<ZControlNotice> Changed;
  ZEvent<ZControlNotice> StateRestored;
  ZEvent<ZControlNotice> Hidden;
  ZEvent<ZControlNotice> Destroyed;
  ZEvent<ZControlNotice> MouseHook;
  // Key shortcuts (gui/controls/ZShortcutEvent.h).
  ZShortcutEvent Shortcuts;

  // --- flags beyond the window system's fields below, with their
  // defaults. Root is the owner-window flag, enabled bit 0 of State, shown
  // Shown, the inverted look InversionFlags; the mechanisms of most of the
  // others come with the layout pass, repaint, events, windows, state
  // files and help.
  bool Root() const { return IsOwnerWindow(); }
  bool NeedsRepaint = false;
  bool LayoutActive = false;
  bool LayoutInProgress = false;
  bool InRepaintQueue = false;
  bool TabStop = true;
  bool Running = false;
  bool WindowActive = false;
  // Off once the window is embedded in a host's window (SetHostParent).
  bool CloseOnEscape = true;
  bool WindowGrewInWidth = false;
  bool WindowGrewInHeight = false;
  bool InALayout = false;
  bool KeepAspectRatioX = false;
  bool KeepAspectRatioY = false;
  bool KeptWhenChildrenCleared = false;
  bool StylePrepared = false;
  bool AutodetectMinimalWidth = true;
  bool AutodetectMinimalHeight = true;
  bool LayoutRatioFromMinimalSize = false;
  bool MinimalSizeFixed = false;
  bool MinimalSizeDetected = false;
  bool ResizableDirectionsFixed = false;
  bool ForceMinimalWidth = false;
  bool ForceMinimalHeight = false;
  bool SizeFollowsMinimalSize = true;
  bool IncludeFreeChildrenInMinimalSize = true;
  bool IncludeLayoutsInMinimalSize = true;
  bool PositionIsAbsolute = false;
  bool OverlayControl = false;
  bool Plastic = false;
  bool AdaptPlasticSize = false;
  bool CaptionPart = false;
  bool UpperCaseAllowed = true;
  bool PassCursorToParent = false;
  bool ExcludedFromEvents = false;
  bool ShowHoverState = false;
  bool PaintState = false;
  bool NextPaintState = false;
  bool StyleFlagQuery = true;
  bool FullWindowRepaint = false;
  bool HelpKey = true;
  bool UseParentHelp = false;
  // The control's help text is listed in its parent's help.
  bool ListInParentHelp = true;
  bool DescribedInManual = true;
  bool HelpRoot = false;
  bool ShowSubControlHelp = true;
  bool PluginEditorWindow = false;
  bool LeftPressed = false;
  bool MiddlePressed = false;
  bool RightPressed = false;
  bool TakesMouseInput = true;
  bool EnabledSubControls = true;
  bool Hovered = false;
  bool MoveOrResizeInProgress = false;
  bool EmbeddedWindow = false;
  bool ShownNonModally = false;
  bool Hosted = false;
  bool MoveTracking = false;
  bool ShownAsWindow = false;
  bool AutodetectResizableDirections = true;
  bool Movable = true;
  bool DragAreaByStyle = true;
  bool CentreOnScreen = true;
  bool AutoSaveState = true;
  bool NoStateSaveOnCancel = false;
  bool SaveWindowPosition = true;
  bool SaveWindowSize = true;
  bool EnableSaveState = true;
  bool SaveSubControlState = true;
  bool WindowStateLoaded = false;
  bool WindowPositionRestored = false;
  // The framework-wide default of ClosesOnFocusLoss (off at start).
  static inline bool CloseWhenFocusLostDefault = false;

  // --- input (the window system's events enter here)

  // Window flags the window system reads (the others are ZWindowClient's).
  bool Shown = true;
  // The control of this window that keys go to (null: the window).
  ZControl* FocusControl = nullptr;
  // A window's size limits and resize ways are ZWindowClient's.
  // A resizable top-level window shows its resize corner (the style's grip
  // in the lower right); every control starts with it.
  bool SizeGrip = true;
  // AcceptsFiles and CaptureControl are ZWindowClient's.

  // --- event routing (gui/controls/ZControlEventRouting.cpp)

  // To the control alone: PreProcessEvent, OnEvent, PostProcessEvent; when
  // it answered 0 and forward is set, the event is dispatched to its window
  // instead. The window system's touch input calls it directly.
  static int32_t SendEvent(ZControl& control, const ZControlEvent& event, bool forward);
  // Routes an event into this control's subtree (normally the window's):
  // mouse events along the capture chain or to the child under the point,
  // rising to the parents while unhandled; keys down the focus path; the
  // window and its default buttons last, then F1 help. Nonzero: handled.
  int32_t DispatchEvent(const ZControlEvent& event);
  // The same for callers that make their own records.
  int32_t ProcessEvent(const ZControlEvent& event) { return DispatchEvent(event); }
  // A mouse event of this control (kinds 0 to 12 moved into the target's
  // window coordinates, across windows by their screen positions)
  // dispatched to the target.
  int32_t ForwardEvent(ZControl& target, const ZControlEvent& event);
  // The bookkeeping around OnEvent: focus, capture chain, pressed bits and
  // repaints before; releases, clicks and leaves after.
  void PreProcessEvent(const ZControlEvent& event);
  void PostProcessEvent(const ZControlEvent& event, int32_t handled);
  // Hit tests (points in this control's coordinates): the first child in
  // child order that is shown, not excluded from events and (inputOnly)
  // enabled with its parents and taking mouse input, whose visible
  // rectangle holds the point; the deepest such control (the control
  // itself when none); the first such sibling after this control.
  ZControl* FindChildAt(ZPoint point, bool inputOnly);
  ZControl* FindDeepestControlAt(ZPoint point, bool inputOnly = true);
  ZControl* FindNextSiblingAt(ZPoint point, bool inputOnly);
  // The hover child follows the child under the point (looked up when
  // null); the control is entered unless hovered already.
  void UpdateHover(ZPoint point, ZControl* under);
  void MouseEnter();
  // Sets the cursor for a point relative to the control (a drag's, the
  // forced one, the arrow of an inactive window, else the control's own or
  // that of the control behind it).
  void SetCursorForPoint(ZPoint point);
  // The mouse in the window's client coordinates, relative to the control,
  // and on the screen; (0, 0) without a platform window.
  ZPoint GetCursorPos() const;
  ZPoint GetMousePosition() const;
  ZPoint GetScreenCursorPos() const;
  // Unless skip, the mouse moves to the point of this control through the
  // window system (which refuses while warping is forbidden, as during a
  // touch); answers the point in its window's coordinates.
  ZPoint SetMousePosition(ZPoint point, bool skip = false);
  // Help of a control through the process-wide help hook (the help
  // subsystem installs it; without one nothing is shown). Mode 0: the
  // control's own help.
  using HelpHook = void (*)(ZWindowsModule* module, int32_t mode, ZControl* control);
  static void InstallHelpHook(HelpHook hook) { helpHook_ = hook; }
  static void ShowHelp(ZWindowsModule* module, int32_t mode, ZControl* control);
  void ShowControlHelp(int32_t mode, ZControl* control);

  // --- dialog buttons and what the standard controls ask of the routing
  // (gui/standard/ZDialogButtons.cpp)
  // A push button as the last child with the caption, minimal client
  // height 24 and the modal value; made default when asked; put into the
  // last layout.
  ZButton* AddButton(const ZControlContentRef& caption, int32_t modalValue, bool makeDefault);
  // A row along the bottom edge, taking its share first: "Ok" (1), default
  // unless cancelIsDefault, then "Cancel" (2); a non-empty content replaces
  // the standard caption. Answers the Cancel button.
  ZButton* AddOkCancelButtons(bool cancelIsDefault, ZButton** okButton = nullptr,
                              const ZControlContentRef& okContent = ZControlContentRef(),
                              const ZControlContentRef& cancelContent = ZControlContentRef());
  // The same row with one default "Close" button (1).
  ZButton* AddCloseButton(const ZControlContentRef& closeContent = ZControlContentRef());
  // The layout moves from its place to the front of the control's layouts.
  void MoveLayoutToFront(ZLayout* layout);
  // An event's point relative to the control, and whether a point of the
  // control lies in its visible part, as the routing reckons them.
  ZPoint EventPoint(const ZControlEvent& event) const { return ToLocal(event); }
  bool IsPointVisible(ZPoint local) const { return EventVisibleRect().Contains(local.x, local.y); }

  // --- focus, activation and blocking (gui/controls/ZControlFocus.cpp)

  // Tab stop, enabled with its parents, taking mouse input, and displayed
  // with a size (or its window not yet visible on screen).
  bool CanFocus() const;
  // The control becomes its window's focused control (a window is
  // activated first): FocusLost to the previous one, FocusGot to it.
  void SetFocus();
  // Along the focus ring to the first control that can take the focus.
  void FocusNext();
  void FocusPrevious();
  // When the focused control lies in this subtree (being hidden or
  // disabled), the focus moves on along the ring; it stays when nobody
  // else can take it.
  void MoveFocusOutOfSubtree();
  // Activates the window on the platform (an owner told of the loss), or
  // the running dialog that blocks it instead.
  void ActivateWindow();
  // Whether the window may take mouse input now: only the GUI module's
  // modal window while one runs, else the innermost running window of its
  // owner chain (or any window when none runs).
  bool IsInputAllowed();
  // The window of the control's module that runs modally now, or null.
  ZControl* GetModalWindow() const;
  // The first running, displayed window among the owned windows, depth
  // first; null when none.
  ZControl* FindRunningOwnedWindow();
  ZControl* FindInnermostRunningWindow();

  // --- drag and drop (gui/controls/ZControlDragDrop.cpp); one drag at a
  // time, held by the GUI singleton.
  static void StartDragDrop(ZControl* source, const ZString& text);
  static void FinishDragDrop(ZControl* target, const ZControlEvent& event);

  // --- controls built in code (gui/standard/): a knob for a parameter
  // with its label, added to the last layout (a new two-column grid when
  // there is none) across both columns, or made without a layout; and a
  // child with a label before it in the last layout (a new two-column
  // grid when there is none), the label named after the child with
  // "Label" and linked to it, so that it follows the child's enabled and
  // shown state.
  ZRotator* AddRotator(const ZString& label, const ZString& name, ZParameterBase* parameter, uint32_t flags);
  ZRotator* NewRotator(const ZString& label, const ZString& name, ZParameterBase* parameter, uint32_t flags);
  ZLabel* AddLabelledChild(const ZControlContentRef& content, ZControl* child);

  // --- moving and resizing windows, caption operations
  // (gui/controls/ZControlWindowMoving.cpp). Edge bits.
  static constexpr uint8_t kEdgeLeft = 0x01;
  static constexpr uint8_t kEdgeRight = 0x02;
  static constexpr uint8_t kEdgeTop = 0x04;
  static constexpr uint8_t kEdgeBottom = 0x08;
  // Moving: the press point in window coordinates. A resize keeps its
  // edges, proposed origin and size in MoveResizeEdges and ProposedRect.
  ZPoint GrabPoint;
  // At zoom 1, scaled by the style's horizontal scale.
  uint8_t ResizeBorderWidth = 6;
  // The edges under a point of the window (corners get four border widths).
  uint8_t HitTestResizeBorder(ZPoint point);
  void BeginMove(ZPoint point);
  bool TrackMoveResize(ZPoint point);
  bool EndMoveResize(ZPoint point);
  bool IsMovableByBody() const { return Movable && !Hosted; }
  void ToggleMaximize();
  // The window and, while the windows passed are running, their owners.
  void MinimizeWindow();
  void ToggleCollapsed();
  void CloseFromCaption();
  // A caption check item (a toggle caption button) was switched: its
  // descriptor among the caption buttons (the button's "CCBI" identifier)
  // takes the switched state (written only when it differs, marked set
  // either way), and its Changed runs at once.
  void SetCaptionCheckItem(ZControl& button, bool switched);
  // The window listens to its caption text area's right click: a right
  // click on the caption's text is one on the window (the window's own
  // click covers only its inner rectangle, below the caption), so its
  // RightClicked listeners run at once with the window as the control,
  // once: not where the window's own click covers the point.
  void OnCaptionTextRightClicked(ZControlNotice* notice);

  // --- painting

  // The control's rectangle in its window (inclusive).
  ZRect RectInWindow() const;
  // (a window) The drawers of painting outside the paint dispatch; null
  // until the window system gives the window one.
  ZWindowPaintManager* PaintManager() const { return paintManager_.get(); }
  // Replaces the window's paint manager; the old one is freed.
  void SetPaintManager(std::unique_ptr<ZWindowPaintManager> manager);
  // (a window) The window paints through an OpenGL drawer that holds its
  // context: a fresh paint manager, then the drawer's set-up for the
  // window, whose record is the drawer's owner.
  void AttachOpenGLDrawer(ZDrawerOpenGL& drawer, ZOpenGLWindowOwner& owner);
  // (a window) The platform's paint, between the start and end of a
  // frame, on the window's drawer for the area (window coordinates,
  // inclusive) that the platform paints: the dirty parts handed down
  // (partial mode), then every displayed control that meets the area,
  // parents first. An exception ends the paint (reported unless a
  // ZException); the next paint message paints again.
  void PerformPaintDispatch(ZDrawer& drawer, const ZRect& area);
  void RegisterWindow();
  void UnregisterWindow();

  // --- what the styles read (and the few fields they write)

  // Bits of the style flag byte.
  static constexpr uint8_t kWindowBorderFlag = 0x04;  // frame of the window border metrics
  static constexpr uint8_t kUpperCaseFlag = 0x80;     // captions in upper case
  // Bits of the inversion flags.
  static constexpr uint8_t kSelectedFlag = 0x01;
  static constexpr uint8_t kLookInvertedFlag = 0x02;
  static constexpr uint8_t kSavedLookInvertedFlag = 0x04;

  int32_t ControlType = 4;  // 0 to 24 (kStyleTypeNames)
  int32_t CaptionKind = 0;  // 0 none, 1 small, 2 normal, 3 large
  int32_t FontNumber = 0;   // 0 to 7
  uint8_t StyleFlags = 0;
  uint8_t InversionFlags = 0;
  bool ParentLook = false;  // part of its parent's look: the style leaves its inversion alone
  bool CaptionUpperCase = false;
  bool Collapsed = false;
  // The caption bar's button descriptors, in the order they were added;
  // the caption bar keeps the button it made for each in the descriptor's
  // data slots. A descriptor handed over with AddCaptionButton(unique_ptr)
  // is deleted with the control; one pushed or added as a plain pointer
  // stays its maker's (the preset manager owns its own).
  std::vector<ZCaptionButton*> CaptionButtons;
  void AddCaptionButton(ZCaptionButton* button);
  void AddCaptionButton(std::unique_ptr<ZCaptionButton> button);
  // 0x01 close, 0x02 maximise, 0x04 minimise, 0x08 help, 0x10 collapse.
  uint8_t CaptionButtonFlags = 0x1f;
  int32_t CollapsedHeight = 0;
  int32_t MinimalWidth = 0;
  // The colourise colour as set; GetColorize gives it with alpha 0 while
  // the global switch is off.
  ZColor Colorize;
  // Value buttons and list values: colourise and alpha amounts, negative
  // for the style's defaults.
  int16_t ColorizeAmount = -1;
  int16_t AlphaAmount = -1;
  // State flags: bit 0 enabled, 1 focused, 2 highlighted, 3 clicked.
  uint8_t State = 1;
  // The switch byte: bit 0 the on state an enable switch of the caption
  // may follow without disabling the control (ZEnableCaptionButton mode 1).
  uint8_t SwitchByte = 0;

  void SetFont(int32_t fontNumber) { FontNumber = fontNumber; }
  // The current height alone (a window collapsing to its caption).
  void SetHeight(int32_t height) { height_ = height; }
  bool IsEnabled() const { return (State & 1) != 0; }
  void SetEnabled(bool enabled);
  bool HasWindowBorder() const { return (StyleFlags & kWindowBorderFlag) != 0; }
  bool IsUpperCase() const { return (StyleFlags & kUpperCaseFlag) != 0; }
  bool IsSelected() const { return (InversionFlags & kSelectedFlag) != 0; }
  bool IsLookInverted() const { return (InversionFlags & kLookInvertedFlag) != 0; }
  void SetLookInverted(bool on);
  ZColor GetColorize() const;
  // Whether controls show their colourise colours at all (all controls).
  static inline bool ColorizeEnabled = true;

  // The style of the control's window when it has one, else its GUI
  // module's (null when neither is set), at the window's zoom.
  ZStyles* GetStyle() const;
  // A window's zoom beyond its screen's scale: a window opened over
  // another takes that one's ZoomForOwnedWindows when it is made, and
  // its style (sizes, fonts, icons) is the style zoomed by it. 1 for a
  // window made on its own.
  double WindowZoom = 1.0;
  // The zoom a window gives the windows it opens (menus, dialogs): its
  // own; an editor drawn at a zoom of its own answers that.
  virtual double ZoomForOwnedWindows() const { return window_->WindowZoom; }
  // A window's own style, not owned. SetStyle and InheritStyle (the other
  // control's window's style) do nothing when the window already uses that
  // style for its scale; otherwise the style is released, replaced and
  // refreshed.
  ZStyles* WindowStyle() const { return windowStyle_; }
  // GetStyle before the window's zoom.
  ZStyles* UnzoomedStyle() const;
  void SetStyle(ZStyles* style);
  void InheritStyle(const ZControl* other);
  // The style's colour of a number for this control in its current state;
  // 0 without a style.
  ZColor GetStyleColor(int32_t colorNumber) const;

  // --- operations the window system and the styles call, kept virtual
  // (tests and the styles' controls observe them)

  // The collected rectangle goes to the window system's InvalidateRect
  // (when there is one) and is cleared.
  virtual void FlushInvalidation();
  // The window's screen scale changed: hover and focus ended, the size
  // scaled (truncated) and the window laid out again.
  virtual void Rescale(double oldScale, double newScale);
  // Files dropped on the window (absolute, normalised paths): the first
  // control under the mouse, from the deepest up, that accepts files gets
  // them; true when it took them. Nothing while the window may not take
  // input.
  virtual bool DropFiles(const std::vector<ZString>& paths);
  // Closes the owned windows, then ends a running window (modal: its loop
  // ends with 2; non-modal: result 2) or hides it. The platform window
  // stays until the window is unregistered.
  virtual void CloseWindow();
  // The platform's new client size.
  virtual void OnWindowResized(int32_t width, int32_t height);
  // The cursor of the deepest control under the mouse, or of the resize
  // edges while the window is resized and the mouse is outside.
  virtual void UpdateCursor();
  // The capture ended: a capture-lost event (type 12) with the mouse's
  // position and modifiers goes to the window.
  virtual void OnCaptureLost();
  // The mouse left the control: the hover child ends its hover first, then
  // the hovered flag, the capture child and the parent's hover child are
  // cleared (the window system's mouse-leave notice calls it on the
  // window).
  virtual void EndHover();
  // Borders and the style's preparation for the subtree, then the
  // bottom-up measurement: children first, each control's minimal size from
  // its layouts, client control, free children and content.
  virtual void ApplyStyle();
  // The sizes that follow the minimal size start again from 0 x 0; before
  // the window's first layout the subtree is measured at once, after it the
  // window measures again at its next layout, which runs now.
  virtual void RefreshStyle();
  // The same zeroing, then measured at once without any layout request.
  void Remeasure();
  // After a change of geometry: nothing until the window completed a
  // layout; the window is laid out at once, a shown control has its
  // subtree re-arranged.
  virtual void UpdateLayout();
  // Before the window's style object is replaced: hover and focus paths
  // ended, ReleaseStyle, the sizes of controls in layouts that follow the
  // minimal size zeroed, and the minimal size detected again at the next
  // layout.
  virtual void PrepareStyleChange();

  // --- state, sizes, windows and state files (the operations below live
  // in ZControlState.cpp, ZControlWindow.cpp, ZControlStateFile.cpp and
  // ZControlStructureExport.cpp)

  // Shown flag: false when nothing changed. Hiding a displayed control
  // tells it (NotifyHidden); a laid-out window re-lays out the parent.
  bool SetVisible(bool visible);
  bool IsVisibleWithParents() const;
  // A non-empty current size, and it and its ancestors shown.
  bool IsDisplayed() const;
  // The size as laid out: collapsed, the larger of width and collapsed
  // width by the collapsed height.
  ZSize CurrentSize() const;
  // The paint manager forgets the control, a Hidden event goes to it, then
  // to every shown child.
  void NotifyHidden();
  // Enabled, and every step up to the window linked (a caption part, or a
  // parent with enabled sub-controls, or following the parent's enabling)
  // with an enabled parent.
  bool IsEnabledWithParents() const;
  // Follows the parent's enabled state even where the parent does not
  // enable its sub-controls.
  bool FollowsParentEnabled = false;
  // The collapsed value: the own one, or a boolean shared with other
  // controls (BindCollapsed; null goes back to the own value).
  bool IsCollapsed() const { return collapsedValue_ != nullptr ? *collapsedValue_ : Collapsed; }
  void BindCollapsed(bool* shared);
  bool CollapsedValueSet = true;
  // The ring of controls that share a collapsed value: every binding
  // change and every value SetCollapsed or BindCollapsed gives one of them
  // reaches each other (its "value set" mark too; the change hook and the
  // layout only the control asked). Joining takes the other's binding and
  // value; a control leaves its ring when it goes.
  void ShareCollapsed(ZControl& other);
  void LeaveCollapsedRing();
  ZControl* NextSharingCollapsed() const { return collapsedRing_; }
  // Caption text and type; a window with a platform window shows the text
  // as its title.
  void SetCaption(const ZString& text, int32_t captionType);
  void SetCaptionType(int32_t captionType);
  // The control type of the nearest container ancestor (2 without one).
  int32_t GetContainerType() const;
  // Sizes: SetSize stores (a window is laid out and kept inside the work
  // area); SetFixedSize fixes the minimal size too; ResizeTo (0 or less:
  // the minimal size) keeps at least the minimal size.
  void SetSize(int32_t width, int32_t height);
  void SetFixedSize(int32_t width, int32_t height);
  void ResizeTo(int32_t width, int32_t height);
  // Hover ended on the control and its hover child, the focus paths
  // cleared.
  void ResetInteraction();
  // A plastic control's size for the measurement: a few steps between the
  // shape it has and the shape of the screen, weighed by the plastic factor
  // (ComputePlasticSize: 0 the height for a width, 1 the width for a
  // height); never below the size handed in.
  float PlasticFactor = 1.0f;
  // (AdaptPlasticSize is the flag that asks for it.)
  void ComputeAdaptedPlasticSize(int32_t& width, int32_t& height);
  // The style's font for the control's font number in its state.
  ZFont* GetFont() const;
  // The style's caption shows the collapse button.
  bool IsCollapseButtonShown() const { return Collapsable && (CaptionButtonFlags & kCollapseButton) != 0; }

  // Gives a window control its platform window: owner (its window unless a
  // root control), caption, platform style flags (bit 0: in the taskbar),
  // position and size in design units ((0, 0) keeps both), embedded.
  void CreateWindow(ZControl* owner, const ZString& caption, uint32_t flags, ZPoint position, ZSize size,
                    bool embedded);
  void CreatePlatformWindow(const ZString& caption, uint32_t flags, ZPoint position, ZSize size,
                            ZControl* ownerWindow, bool embedded);
  // The platform window of the plug-in editor's top-level control, which
  // the editor embeds in the host's window; false when it has one.
  bool CreateHostedWindow(uint32_t flags, bool embedded);
  // Into the host's window (0: out of it again).
  void SetHostParent(uint64_t hostWindow);
  // False when the window, or while it runs each owner up the chain, sits
  // in a host's window.
  bool CanMinimize() const;
  void SetOwnerWindow(ZControl* owner);
  void ShowWindow();
  void HideWindow();
  // Hides the platform window and the owned windows, saving the state
  // file when auto-save applies.
  void OnCloseWindow();
  void EndModal(int32_t result);
  bool IsPlatformWindowVisible();
  // The work area of the window's monitor in design units.
  void GetWorkAreaSize(int32_t& width, int32_t& height);
  // Moves the window to a screen point, kept inside that monitor's work
  // area.
  void MoveWindowTo(ZPoint point);
  // Places a pop-up centred on the anchor, below it or over it, inside the
  // work area of the anchor's monitor; PopupPosition is where, for the
  // window's size now.
  void PlacePopup(ZControl* anchor, bool below);
  ZPoint PopupPosition(ZControl* anchor, bool below);
  int32_t PopupAtCursor();
  // Moving and resizing with the mouse: the edges dragged (0x01 left, 0x02
  // right, 0x04 top, 0x08 bottom; 0 moves), and the window's rectangle
  // proposed for a point of its client area.
  uint8_t MoveResizeEdges = 0;
  struct WindowPlace {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
  };
  WindowPlace ProposedRect;
  void ComputeMoveResizeRect(ZPoint point);
  // Where the mouse grabbed the edge being dragged (one per process).
  static inline ZPoint MoveResizeGrabOffset{};

  // The window's section of the manual: shown (without closing on focus
  // loss or saving its state), written by the writer (argument "1": as a
  // sub-window whatever the depth), closed also when the writing fails.
  void WriteSubWindowManual(ZManualWriter* writer, const ZString& title, const ZString& argument);

  // "Window_<name>.winstate" in the module's per-user data folder.
  ZString GetStateFilePath() const;
  // 0, or 1 when the file could not be written (nothing is reported).
  int32_t SaveStateFile();
  // The state file read and loaded; a missing or unreadable one leaves the
  // window as it is.
  void LoadWindowStateFile();
  // The control's node of the structure dump: its attributes, a "layout"
  // node per layout, a "control" node per child.
  void ExportStructure(ZDataNode& node);

  // --- what a caption's double click and buttons act on
  // The control folds to its caption on request.
  bool Collapsable = false;
  virtual bool CanCollapse() const { return Collapsable; }
  // Folds the control to its caption or unfolds it (the value goes into
  // the bound collapsed value); the layout follows.
  virtual void SetCollapsed(bool collapsed);
  // Not while collapsed; both: resizable both ways, else either way. The
  // window system keeps the maximised state (none without a platform
  // window).
  virtual bool CanMaximize(bool both = true) const;
  virtual bool IsMaximized();
  virtual void Maximize();
  virtual void Restore();
  // The keyboard and mouse modifiers now (ZControlEvent's bits; 0 without
  // a window system).
  virtual uint8_t GetKeyModifiers() const;

 private:
  // The window system's face of the control (gui/windows/ZWindowClient.h;
  // gui/controls/ZControlWindowClient.cpp): each forwards to the operation
  // above of the same purpose.
  ZPlatformDataTable<16>& ClientPlatformData() override { return PlatformData; }
  int32_t ClientWidth() const override { return width_; }
  int32_t ClientHeight() const override { return height_; }
  int32_t ClientMinimalWidth() const override { return MinimalWidth; }
  bool ClientCollapsed() const override { return IsCollapsed(); }
  // The style the window shares with the others, before its zoom: the one
  // that shared-style changes name.
  ZStyles* ClientStyle() const override { return UnzoomedStyle(); }
  const ZString& ClientCaption() const override { return Caption; }
  ZControl* ClientWindow() const override { return window_; }
  int32_t DeliverEvent(const ZControlEvent& event) override { return DispatchEvent(event); }
  int32_t SendClientEvent(const ZControlEvent& event, bool forward) override;
  ZControl* ClientAt(ZPoint point) override { return FindDeepestControlAt(point); }
  void SetClientMousePosition(ZPoint point) override { SetMousePosition(point); }
  bool ClientInputAllowed() override { return IsInputAllowed(); }
  bool DropClientFiles(const std::vector<ZString>& paths) override { return DropFiles(paths); }
  void NoticeCaptureLost() override { OnCaptureLost(); }
  void NoticeHoverEnded() override { EndHover(); }
  void UpdateClientCursor() override { UpdateCursor(); }
  void PaintClient(ZDrawer& drawer, const ZRect& area) override { PerformPaintDispatch(drawer, area); }
  void FlushClientInvalidation() override { FlushInvalidation(); }
  void InvalidateClient() override { Invalidate(); }
  void EnsureClientPaintManager() override;
  void AttachClientOpenGL(ZDrawerOpenGL& drawer, ZOpenGLWindowOwner& owner) override {
    AttachOpenGLDrawer(drawer, owner);
  }
  void ActivateClientWindow() override { ActivateWindow(); }
  void CloseClientWindow() override { CloseWindow(); }
  void ClientWindowResized(int32_t width, int32_t height) override { OnWindowResized(width, height); }
  void RescaleClient(double oldScale, double newScale) override { Rescale(oldScale, newScale); }
  void ApplyClientStyle() override { ApplyStyle(); }
  void RefreshClientStyle() override { RefreshStyle(); }
  void PrepareClientStyleChange() override { PrepareStyleChange(); }
  void UpdateClientLayout() override { UpdateLayout(); }

  // It keeps the controls' dirty rectangles.
  friend class ZWindowPaintManager;

  // Tells the style only while the control stays (a style may be gone
  // before the controls that used it go).
  void ReleaseOwnStyle(bool tellStyle = true);
  // The window half of CreateWindow and CreateHostedWindow: movable, the
  // resizable directions, no tab stop, not running, the control type.
  void PrepareAsWindow();
  // The platform window at least 16 x 16 on the size grid, and the paint
  // manager.
  void OpenPlatformWindow(uint32_t flags, ZPoint position, ZSize size, bool embedded);
  void ClearInteraction();
  void ClearCapturePathUp();
  void SetWindowOfSubtree(ZControl* window);
  void RemoveFromParent();
  void LeaveLayout();
  // The layout pass's own steps (gui/controls/ZControlLayoutPass.cpp).
  friend class ZLayout;
  void MeasureMinimalSize();
  void ZeroLayoutSizes();
  // ZeroLayoutSizes, and the control's own size when a layout holds it.
  void ZeroOwnAndLayoutSizes();
  ZPoint OriginInParent() const;
  int32_t windowRectDepth_ = 0;

  ZControl* parent_ = nullptr;
  ZControl* window_ = this;
  ZChildList children_;
  std::vector<ZLayout*> layouts_;
  std::vector<std::unique_ptr<ZCaptionButton>> ownedCaptionButtons_;
  ZControl* mainControl_ = nullptr;
  ZControl* nextFocus_ = nullptr;
  ZControl* previousFocus_ = nullptr;
  ZString name_;
  ZWindowsModule* module_ = nullptr;
  uint8_t windowFlags_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  ZRect dirty_;
  ZRect paintRect_;
  ZRect platformInvalid_;
  bool registered_ = false;
  ZStyles* windowStyle_ = nullptr;
  std::unique_ptr<ZWindowPaintManager> paintManager_;
  bool* collapsedValue_ = nullptr;
  ZControl* collapsedRing_ = this;
  static inline HelpHook helpHook_ = nullptr;

  // The routing's steps (gui/controls/ZControlEventRouting.cpp), one
  // function each.
  int32_t RouteMouse(const ZControlEvent& event);
  int32_t RouteMouseOwn(const ZControlEvent& event, bool passedOn);
  int32_t RouteKey(const ZControlEvent& event);
  int32_t RouteTail(const ZControlEvent& event, int32_t result);
  int32_t OfferToDefaultButtons(ZControlEvent& event);
  // The key posted to the control's shortcuts: true when one matched.
  bool PostShortcut(const ZControlEvent& event, bool preview);
  void ShowHelpUnderPoint(const ZControlEvent& event);
  bool FireMouseHook(const ZControlEvent& event);
  void BuildCaptureChain();
  void RepaintForState();
  void ReleaseCaptureOfAncestors();
  int32_t ShowHelpMenu();
  // The geometry events are routed by: the layout pass's once the window
  // has been laid out, before that where SetBounds put the controls.
  ZPoint EventOrigin() const;
  ZPoint EventOriginInWindow() const;
  ZRect EventVisibleRect() const;
  ZRect EventInnerRect() const;
  ZPoint ToLocal(const ZControlEvent& event) const;
};
