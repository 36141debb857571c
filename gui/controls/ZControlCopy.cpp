/*
 * Makes a new control from an existing one by building it afresh under a chosen parent and then
 * assigning the source's settings field by field. The delegated constructor receives only the
 * parent and the name, so whatever the list of assignments leaves out keeps its fresh value. Order
 * matters at both ends: the parent must be known before construction, and the style is set last,
 * over the finished fields.
 */
#include "gui/controls/ZControl.h"
#include "gui/windows/ZWindowsModule.h"

namespace {

// Where a copy goes: beside the source, or a free window of its module.
ZControl* CopyParent(const ZControl& source) {
  // The source's own parent wins. Without one the module's owner window is used, and a source with
  // neither gives null, which goes to the constructor as the parent.
  if (ZControl* parent = source.Parent(); parent != nullptr) return parent;
  ZWindowsModule* module = source.Module();
  return module != nullptr ? module->OwnerWindow() : nullptr;
}

}  // namespace

// Because this constructor delegates, no member is copied by itself: a new field of the class
// reaches copies only once it is added here. The object counts as constructed when the body
// starts, so an exception in the body runs the destructor. Of State only the lowest bit comes from
// the source: a fresh 0x04 and a source of 0x03 give 0x05.
ZControl::ZControl(const ZControl& source) : ZControl(CopyParent(source), source.name_) {
  // Geometry and sizes.
  x_ = source.x_;
  // Position and size are assigned directly, without a setter. A copy beside its source therefore
  // starts on the same rectangle and covers it until one of them is moved or laid out.
  y_ = source.y_;
  width_ = source.width_;
  height_ = source.height_;
  MinimalWidth = source.MinimalWidth;
  MinimalHeight = source.MinimalHeight;
  MaximalWidth = source.MaximalWidth;
  MaximalHeight = source.MaximalHeight;
  MinimalClientSize = source.MinimalClientSize;
  CollapsedWidth = source.CollapsedWidth;
  CollapsedHeight = source.CollapsedHeight;
  MinWindowWidth = source.MinWindowWidth;
  MinWindowHeight = source.MinWindowHeight;
  MaxWindowWidth = source.MaxWindowWidth;
  MaxWindowHeight = source.MaxWindowHeight;
  // Layout ratios, borders and placement.
  LayoutBorder = source.LayoutBorder;
  LayoutOffset = source.LayoutOffset;
  LayoutWord = source.LayoutWord;
  LayoutRatioX = source.LayoutRatioX;
  LayoutRatioY = source.LayoutRatioY;
  LayoutPlacement = source.LayoutPlacement;
  DoesNotOpenStrip = source.DoesNotOpenStrip;
  KeepAspectRatioX = source.KeepAspectRatioX;
  KeepAspectRatioY = source.KeepAspectRatioY;
  AutodetectMinimalWidth = source.AutodetectMinimalWidth;
  AutodetectMinimalHeight = source.AutodetectMinimalHeight;
  LayoutRatioFromMinimalSize = source.LayoutRatioFromMinimalSize;
  MinimalSizeFixed = source.MinimalSizeFixed;
  ResizableDirectionsFixed = source.ResizableDirectionsFixed;
  ForceMinimalWidth = source.ForceMinimalWidth;
  ForceMinimalHeight = source.ForceMinimalHeight;
  SizeFollowsMinimalSize = source.SizeFollowsMinimalSize;
  IncludeFreeChildrenInMinimalSize = source.IncludeFreeChildrenInMinimalSize;
  IncludeLayoutsInMinimalSize = source.IncludeLayoutsInMinimalSize;
  PositionIsAbsolute = source.PositionIsAbsolute;
  OverlayControl = source.OverlayControl;
  Plastic = source.Plastic;
  AdaptPlasticSize = source.AdaptPlasticSize;
  AutodetectResizableDirections = source.AutodetectResizableDirections;
  ResizableHorizontally = source.ResizableHorizontally;
  ResizableVertically = source.ResizableVertically;
  // Flags of input, help, windows and saved state.
  TabStop = source.TabStop;
  CloseOnEscape = source.CloseOnEscape;
  KeptWhenChildrenCleared = source.KeptWhenChildrenCleared;
  CaptionPart = source.CaptionPart;
  UpperCaseAllowed = source.UpperCaseAllowed;
  PassCursorToParent = source.PassCursorToParent;
  ExcludedFromEvents = source.ExcludedFromEvents;
  ShowHoverState = source.ShowHoverState;
  StyleFlagQuery = source.StyleFlagQuery;
  FullWindowRepaint = source.FullWindowRepaint;
  HelpKey = source.HelpKey;
  UseParentHelp = source.UseParentHelp;
  ListInParentHelp = source.ListInParentHelp;
  DescribedInManual = source.DescribedInManual;
  HelpRoot = source.HelpRoot;
  ShowSubControlHelp = source.ShowSubControlHelp;
  TakesMouseInput = source.TakesMouseInput;
  EnabledSubControls = source.EnabledSubControls;
  FollowsParentEnabled = source.FollowsParentEnabled;
  Movable = source.Movable;
  DragAreaByStyle = source.DragAreaByStyle;
  CentreOnScreen = source.CentreOnScreen;
  AutoSaveState = source.AutoSaveState;
  NoStateSaveOnCancel = source.NoStateSaveOnCancel;
  SaveWindowPosition = source.SaveWindowPosition;
  SaveWindowSize = source.SaveWindowSize;
  EnableSaveState = source.EnableSaveState;
  SaveSubControlState = source.SaveSubControlState;
  ClosesOnFocusLoss = source.ClosesOnFocusLoss;
  ActivatesOnEveryMouseMessage = source.ActivatesOnEveryMouseMessage;
  WorksWithoutActivation = source.WorksWithoutActivation;
  SizeGrip = source.SizeGrip;
  AcceptsFiles = source.AcceptsFiles;
  // Texts; the caption content is shared.
  Caption = source.Caption;
  // A change made to this content through one control also affects the other. A copy that needs
  // its own caption look must be given a new content.
  CaptionContent = source.CaptionContent;
  HelpText = source.HelpText;
  // The look.
  ControlType = source.ControlType;
  CaptionKind = source.CaptionKind;
  FontNumber = source.FontNumber;
  StyleFlags = source.StyleFlags;
  ParentLook = source.ParentLook;
  CaptionUpperCase = source.CaptionUpperCase;
  CaptionButtonFlags = source.CaptionButtonFlags;
  ResizeBorderWidth = source.ResizeBorderWidth;
  Colorize = source.Colorize;
  ColorizeAmount = source.ColorizeAmount;
  AlphaAmount = source.AlphaAmount;
  SwitchByte = source.SwitchByte;
  // Enabled or not; focus, hover and press states are the source's own.
  State = static_cast<uint8_t>((State & ~1) | (source.State & 1));
  // Goes through the setter, unlike the fields above. A source without a window style leaves the
  // copy with what its construction gave it.
  if (source.windowStyle_ != nullptr) SetStyle(source.windowStyle_);
}
