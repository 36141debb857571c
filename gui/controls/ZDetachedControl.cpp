/*
 * Moves a control out of its home parent into a window of its own and back again. Detach records
 * the home parent, the layout, the index and the types before it changes the tree, and Reattach
 * works from that record. The window's rectangle outlives Reattach, while the control and home
 * pointers are cleared there. A ZException ends the running sequence early without reaching the
 * caller.
 */
#include "gui/controls/ZDetachedControl.h"

#include <algorithm>
#include <iterator>

#include "core/ZException.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZLayout.h"

namespace {

// A window whose tree changes must not keep a hover or a focus inside it.
void ResetWindowInteraction(ZControl* window) {
  if (window != nullptr) window->ResetInteraction();
}

}  // namespace

void ZDetachedControl::Detach(ZControl& control, ZControl& owner, const ZString& caption) {
  ZControl* home = control.Parent();
  homeParent_ = home;
  controlType_ = control.ControlType;
  captionType_ = control.CaptionKind;
  owningLayout_ = control.OwningLayout;
  layoutIndex_ = 0;
  if (owningLayout_ != nullptr) {
    const auto& list = owningLayout_->Children();
    // A control that is not in the list gets the list's size as its index.
    layoutIndex_ = static_cast<int32_t>(std::distance(list.begin(), std::find(list.begin(), list.end(), &control)));
  }
  wasClientControl_ = home != nullptr && home->MainControl() == &control;
  if (wasClientControl_) {
    home->SetMainControl(nullptr);
    control.InALayout = false;
  }
  ZControl* homeWindow = home != nullptr ? home->Window() : nullptr;
  try {
    // From here Parent() no longer names the home, so the record above has to be complete.
    control.SetParent(nullptr);
    control.Shown = true;
    ZControl* ownerWindow = owner.IsOwnerWindow() ? nullptr : owner.Window();
    control.CreateWindow(ownerWindow, caption.IsEmpty() ? control.GetCaption() : caption, 1, ZPoint{0, 0},
                         ZSize{1, 1}, false);
    ResetWindowInteraction(homeWindow);
    ResetWindowInteraction(&control);
    // The first time there is no saved rectangle; later it replaces the 1 by 1 size at 0, 0 before
    // the layout runs.
    if (savedRectValid_) {
      control.WindowPosition = {savedRect_.left, savedRect_.top};
      control.ResizeTo(savedRect_.Width(), savedRect_.Height());
      control.ApplyWindowRect();
    }
    control.UpdateLayout();
    control.HelpRoot = true;
    control.SaveSubControlState = false;
    control.ShowWindow();
  } catch (const ZException&) {
    // The control stays where it got to; the home window is laid out below.
  }
  // Set after a caught failure too, so that Reattach can still bring the control back.
  control_ = &control;
  if (homeWindow != nullptr) homeWindow->UpdateLayout();
}

void ZDetachedControl::Reattach() {
  ZControl* control = control_;
  if (control == nullptr) return;
  const ZPoint at = control->WindowPosition;
  // The edges are inclusive: a window at x 100 that is 300 wide is stored as 100 to 399.
  savedRect_ = {at.x, at.y, at.x + control->Width() - 1, at.y + control->Height() - 1};
  savedRectValid_ = true;
  try {
    control->OnCloseWindow();
    control->UnregisterWindow();
    ZControl* home = homeParent_;
    ResetWindowInteraction(home != nullptr ? home->Window() : nullptr);
    ResetWindowInteraction(control);
    control->SetParent(home);
    control->ControlType = controlType_;
    control->CaptionKind = captionType_;
    control->UpdateLayout();
    if (owningLayout_ != nullptr) {
      owningLayout_->AddControl(*control);
      // The control joins the layout first and is then moved to its recorded index.
      owningLayout_->MoveChild(*control, static_cast<size_t>(std::max(0, layoutIndex_)));
    } else if (wasClientControl_ && home != nullptr) {
      home->SetMainControl(control);
    }
    control->Shown = true;
    control->Window()->ApplyStyle();
    control->Window()->UpdateLayout();
  } catch (const ZException&) {
    // Whatever was put back stays; the record lets the control go.
  }
  control_ = nullptr;
  homeParent_ = nullptr;
}
