/*
 * Builds, moves and tears down the tree of controls and carries style, preset and size changes
 * through it. Every branch shares a window_ pointer to its root, where style, focus and layout
 * switches are looked up. Focus, hover and capture are plain pointers, so removal and moving clear
 * those that could name a departing control. A style change releases the prepared style while the
 * old one can still be found, switches, and then measures again through a layout or ApplyStyle.
 */
#include "gui/controls/ZControl.h"

#include <algorithm>

#include "core/ZException.h"
#include "core/ZMergeSort.h"

#include "graphics/opengl/ZDrawerOpenGL.h"
#include "gui/controls/ZLayout.h"
#include "gui/controls/ZWindowPaintManager.h"
#include "gui/styles/ZCaptionBar.h"
#include "gui/styles/ZStyles.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindows.h"
#include "gui/windows/ZWindowsModule.h"

ZControl::ZControl(ZControl* parent, const ZString& name) : name_(name) {
  ClosesOnFocusLoss = CloseWhenFocusLostDefault;
  Colorize = ZColor(kRootColorize);
  if (parent == nullptr) return;
  // Module and colour are taken before the test for an owner window, so a free window inherits
  // them too; it gets no parent and does not enter the owner's children.
  module_ = parent->module_;
  Colorize = parent->Colorize;
  if (parent->IsOwnerWindow()) return;  // a free top-level window
  parent_ = parent;
  window_ = parent->window_;
  parent->children_.push_back(this);
}

// An owner window skips the tree teardown and only leaves the collapsed ring, the window list, the
// platform and the repaint queue. Virtual calls made from here reach ZControl's own versions,
// because the derived part is already destroyed.
ZControl::~ZControl() {
  LeaveCollapsedRing();
  ZWindows* gui = ZWindows::Instance();
  ZWindowSystem* system = gui != nullptr ? gui->WindowSystem() : nullptr;
  if (!IsOwnerWindow()) {
    // Listeners see the control whole, before anything is torn down.
    ZControlNotice notice{nullptr, this, 0};
    Destroyed.ExecuteImmediately(&notice);
    if (gui != nullptr) gui->RemoveFromRepaintQueue(this);
    InRepaintQueue = false;
    if (window_->CaptureControl == this) window_->CaptureControl = nullptr;
    // The window's focus when it is this control (each descendant clears
    // its own as it goes).
    if (window_->FocusControl == this) window_->FocusControl = nullptr;
    ClearInteraction();
    if (IsWindow()) {
      if (system != nullptr) system->WindowGone(*this);
      // Closing the owned windows must not save this window's state.
      AutoSaveState = false;
      // Moved out before the loop, and each window's owner link is cleared before it closes: a
      // closing window would otherwise erase itself from the vector being walked.
      const std::vector<ZControl*> owned = std::move(OwnedWindows);
      OwnedWindows.clear();
      for (ZControl* w : owned) {
        w->OwnerOfWindow = nullptr;
        w->CloseWindow();
      }
      if (OwnerOfWindow != nullptr) {
        auto& list = OwnerOfWindow->OwnedWindows;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        OwnerOfWindow = nullptr;
      }
    }
    CaptionContent = ZControlContentRef();
    if (IsWindow() && HasPlatformWindow() && system != nullptr && system->IsWindowVisible(*this))
      system->HideWindow(*this);
    LeaveLayout();
    DeleteLayouts();
    // With false the style is not told; only the prepared flag drops.
    ReleaseOwnStyle(false);
    if (!ownedCaptionButtons_.empty()) {
      // The caption bar's button controls go before their descriptors.
      if (ZStyles* style = GetStyle()) style->DetachCaptionPanel(this);
      // The plain pointers leave CaptionButtons before the descriptors they name are freed.
      // Buttons added without ownership stay in the list.
      for (const auto& owned : ownedCaptionButtons_)
        CaptionButtons.erase(std::remove(CaptionButtons.begin(), CaptionButtons.end(), owned.get()),
                             CaptionButtons.end());
      ownedCaptionButtons_.clear();
    }
    // First child first, each leaving this list as it goes.
    while (!children_.empty()) delete children_.front();
    // Left until the children are gone, so that they can still walk the whole parent chain while
    // they are destroyed.
    RemoveFromParent();
  }
  UnregisterWindow();
  if (gui == nullptr) return;
  // Before the platform data table goes: its deletion of the record alone
  // would leave the platform window.
  if (PlatformData.Find(ZWindowSystem::kWindowDataTag) >= 0 && system != nullptr) system->DestroyWindow(*this);
  // The only removal for an owner window. For any other control it is a second one, which catches
  // an entry queued again during the teardown.
  gui->RemoveFromRepaintQueue(this);
}

// The pointer is cleared before Detach, so a call back into this method from there finds nothing
// left to do.
void ZControl::LeaveLayout() {
  if (OwningLayout == nullptr) return;
  ZLayout* layout = OwningLayout;
  OwningLayout = nullptr;
  layout->Detach(*this);
}

// Touches neither the layout nor window_: the destructor and SetParent call LeaveLayout first, and
// SetParent sets the new window afterwards.
void ZControl::RemoveFromParent() {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  const auto it = std::find(siblings.begin(), siblings.end(), this);
  if (it != siblings.end()) siblings.erase(it);
  if (parent_->mainControl_ == this) parent_->mainControl_ = nullptr;
  // The parent's routing must not keep a control that is going: the next
  // press would end its hover through the stale pointer.
  if (parent_->HoverChild == this) parent_->HoverChild = nullptr;
  if (parent_->CaptureChild == this) parent_->CaptureChild = nullptr;
  if (parent_->FocusPathChild == this) parent_->FocusPathChild = nullptr;
  parent_ = nullptr;
}

void ZControl::ClearInteraction() {
  nextFocus_ = nullptr;
  previousFocus_ = nullptr;
  FocusControl = nullptr;
  FocusPathChild = nullptr;
  HoverChild = nullptr;
  CaptureChild = nullptr;
  DefaultButtons.clear();
}

// A capture is a chain of CaptureChild pointers leading down from the window. Clearing one level
// alone would leave the ancestors routing input into this branch, so the walk goes up to the root
// before the platform's capture is given back.
void ZControl::ClearCapturePathUp() {
  for (ZControl* c = this; c != nullptr; c = c->parent_) c->CaptureChild = nullptr;
  ZWindows* gui = ZWindows::Instance();
  if (window_->HasPlatformWindow() && gui != nullptr && gui->WindowSystem() != nullptr)
    gui->WindowSystem()->SetMouseCapture(*window_, false);
}

// A firstIndex of 0 or less deletes all children and releases the control's own style. A positive
// one spares the children before it and later ones marked as kept: with A, B, C, D, firstIndex 2
// and C marked, only D goes. The result says whether the window's focus was lost with them, so
// that an outer call can pass it up.
bool ZControl::DestroyChildren(int32_t firstIndex) {
  if (!IsWindow() && CaptureChild != nullptr) ClearCapturePathUp();
  if (mainControl_ != nullptr) {
    mainControl_->InALayout = false;
    mainControl_ = nullptr;
  }
  // Main control and layouts go whatever firstIndex is, so children that stay are left without
  // either.
  DeleteLayouts();
  if (firstIndex <= 0) ReleaseOwnStyle();
  bool focusGone = false;
  size_t i = firstIndex > 0 ? static_cast<size_t>(firstIndex) : 0;
  while (i < children_.size()) {
    ZControl* child = children_[i];
    if (firstIndex > 0 && child->KeptWhenChildrenCleared) {
      ++i;
      continue;
    }
    // Handles a capture that ends at this child. One that leads deeper is cleared by the child's
    // own DestroyChildren below, which finds its CaptureChild set.
    if (CaptureChild == child && child->CaptureChild == nullptr) ClearCapturePathUp();
    // Read before the child's own clearing forgets the window's focus.
    if (window_->FocusControl == child) focusGone = true;
    if (child->DestroyChildren(0)) focusGone = true;
    // The next child moves into position i, which is why i advances only past kept ones.
    delete child;  // leaves children_ at i
  }
  // Only a focus that went is forgotten: clearing it on every call would
  // hide a focused control deleted by a later sibling's call.
  if (focusGone) window_->FocusControl = nullptr;
  LayoutOffset = ZPoint{0, 0};
  ClearInteraction();
  return focusGone;
}

void ZControl::SetWindowOfSubtree(ZControl* window) {
  window_ = window;
  for (ZControl* child : children_) child->SetWindowOfSubtree(window);
}

namespace {

// Walks up from c, so root counts as inside itself and a null c, such as the focus of a window
// without one, is inside nothing.
bool SubtreeContains(const ZControl* root, const ZControl* c) {
  for (; c != nullptr; c = c->Parent())
    if (c == root) return true;
  return false;
}

bool SubtreeAcceptsFiles(const ZControl& c) {
  if (c.AcceptsFiles) return true;
  for (const ZControl* child : c.Children())
    if (SubtreeAcceptsFiles(*child)) return true;
  return false;
}

}  // namespace

// An owner window as the new parent means the same as none: the control becomes the root of its
// own branch, and window_ is rewritten for everything below it.
void ZControl::SetParent(ZControl* newParent) {
  if (newParent != nullptr && newParent->IsOwnerWindow()) newParent = nullptr;
  if (newParent == parent_) return;
  LeaveLayout();
  // The style is looked up through window_, so it has to be told while the subtree still belongs
  // to the old window.
  ReleaseStyle();
  // The old window must not keep a focus inside the subtree that leaves.
  ZControl* oldWindow = window_;
  if (oldWindow != this && SubtreeContains(this, oldWindow->FocusControl)) oldWindow->FocusControl = nullptr;
  RemoveFromParent();
  if (newParent != nullptr) {
    parent_ = newParent;
    newParent->children_.push_back(this);
    SetWindowOfSubtree(newParent->window_);
  } else {
    SetWindowOfSubtree(this);
  }
  // This is the receiving window, or the control itself when it has no new parent. Its input
  // routing starts empty and its focus links are cut, so the ring has to be linked again by
  // LinkFocusRing.
  ZControl* w = window_;
  w->FocusControl = nullptr;
  w->FocusPathChild = nullptr;
  w->HoverChild = nullptr;
  w->CaptureChild = nullptr;
  w->nextFocus_ = nullptr;
  w->previousFocus_ = nullptr;
  w->DefaultButtons.clear();
  // Raises the window's flag when something in its tree accepts files; nothing here lowers it when
  // such a control leaves.
  if (SubtreeAcceptsFiles(*w)) w->AcceptsFiles = true;
}

void ZControl::SortChildren() {
  const int32_t n = static_cast<int32_t>(children_.size());
  if (n < 2) return;
  // Equal keys keep their order: the left run's head wins a tie.
  const auto merge = [](ZControl** from, ZControl** to, int32_t left, int32_t mid, int32_t right) {
    int32_t l = left;
    int32_t r = mid;
    for (int32_t k = left; k < right; ++k)
      to[k] = l < mid && (r >= right || from[l]->SortKey <= from[r]->SortKey) ? from[l++] : from[r++];
  };
  // Up to kSortStackEntries the scratch lives on the stack, beyond on the
  // heap.
  std::unique_ptr<ZControl*[]> heap;
  ZControl* onStack[kSortStackEntries];
  ZControl** scratch = onStack;
  if (n > kSortStackEntries) {
    heap = std::make_unique<ZControl*[]>(static_cast<size_t>(n));
    scratch = heap.get();
  }
  ZControl** sorted = ZMergeSortPasses(children_.data(), scratch, n, merge);
  // The sorted run may stand in the scratch array, which ends with this call, so it is copied back
  // over the live entries.
  if (sorted != children_.data()) std::copy(sorted, sorted + n, children_.data());
}

// The control itself is not counted: a single child with two children of its own gives 3.
int32_t ZControl::CountDescendants() const {
  int32_t count = 0;
  for (const ZControl* child : children_) count += 1 + child->CountDescendants();
  return count;
}

// InALayout moves along with the pointer, because ZeroOwnAndLayoutSizes reads it to decide whether
// a control may forget its size.
void ZControl::SetMainControl(ZControl* child) {
  if (child == mainControl_) return;
  if (mainControl_ != nullptr) mainControl_->InALayout = false;
  mainControl_ = child;
  if (child != nullptr) child->InALayout = true;
}

namespace {

// Pre-order: each control links to the one after it.
void LinkSubtree(ZControl* c, ZControl*& last, void (*link)(ZControl*, ZControl*)) {
  for (ZControl* child : c->Children()) {
    link(last, child);
    last = child;
    // last is shared by reference through the recursion, so the next sibling is linked to the last
    // control of this subtree and not to the child.
    LinkSubtree(child, last, link);
  }
}

}  // namespace

// With children A (holding A1) and B the ring runs from this control to A, A1, B and back. A
// control without children links to itself both ways.
void ZControl::LinkFocusRing() {
  ZControl* last = this;
  LinkSubtree(this, last, [](ZControl* from, ZControl* to) {
    from->nextFocus_ = to;
    to->previousFocus_ = from;
  });
  last->nextFocus_ = this;
  previousFocus_ = last;
}

void ZControl::AddCaptionButton(ZCaptionButton* button) {
  if (button == nullptr) return;
  // A button without a colour of its own takes the window's, so that the
  // caption bar shows the window's colour whoever realises the button.
  if ((button->Colorize >> 24) == 0) button->Colorize = Colorize.Word();
  button->Owner = this;
  CaptionButtons.push_back(button);
}

void ZControl::AddCaptionButton(std::unique_ptr<ZCaptionButton> button) {
  if (button == nullptr) return;
  AddCaptionButton(button.get());
  ownedCaptionButtons_.push_back(std::move(button));
}

// Without a name attribute content stays as it was. A name of 30 characters is cut to its first
// 24, and only a name that is present but empty gets the substitute.
bool ZControl::GetPresetCaption(const ZDataNode& node, ZControlContentRef& content, ZPluginEditorWindow* window) {
  (void)window;
  const ZHashedName nameKey("name");
  if (!node.HasAttribute(nameKey)) return false;
  ZString text = node.GetAttribute().GetString();
  if (text.Length() > 24) text = text.Mid(0, 24);
  if (text.IsEmpty()) text = ZString("Unnamed preset");
  content = ZControlContentRef::FromString(text, 24);
  return true;
}

bool ZControl::SavePreset(ZDataNode& node, int32_t presetCount, ZPluginEditorWindow* parent, bool silent,
                          const ZString& name) {
  if (!ZPresetOwner::SavePreset(node, presetCount, parent, silent, name)) return false;
  const bool saveSub = SaveSubControlState;
  // A preset includes the sub-controls whatever the control's own setting. The setting is put back
  // on both ways out, since ordinary state saving uses it as well.
  SaveSubControlState = true;
  try {
    SaveState(*node.ProvideSubItem(ZString("state")));
  } catch (...) {
    SaveSubControlState = saveSub;
    throw;
  }
  SaveSubControlState = saveSub;
  return true;
}

bool ZControl::LoadPreset(ZDataNode& node, ZPluginEditorWindow* parent) {
  (void)parent;
  const bool collapsed = Collapsed;
  ZControl* window = window_;
  const bool layoutActive = window->LayoutActive;
  // Layout is held off until the state, the collapse and the refresh are done, so that the single
  // UpdateLayout at the end works on settled values. The old value is remembered because a caller
  // may already hold layout off.
  window->LayoutActive = false;
  const bool savePos = SaveWindowPosition;
  const bool saveSize = SaveWindowSize;
  const bool saveSub = SaveSubControlState;
  // A preset never moves or resizes a window.
  SaveWindowPosition = false;
  SaveWindowSize = false;
  SaveSubControlState = true;
  const auto restore = [&] {
    SaveWindowPosition = savePos;
    SaveWindowSize = saveSize;
    SaveSubControlState = saveSub;
  };
  try {
    LoadState(*node.ProvideSubItem(ZString("state")));
  } catch (...) {
    restore();
    window->LayoutActive = layoutActive;
    throw;
  }
  restore();
  // Sets the collapse from before the load again, so a preset can neither fold nor unfold the
  // control.
  SetCollapsed(collapsed);
  Refresh();
  // Has to come before UpdateLayout, which would otherwise meet a window whose layout is still
  // switched off.
  window->LayoutActive = layoutActive;
  UpdateLayout();
  return true;
}

void ZControl::ReleaseOwnStyle(bool tellStyle) {
  if (StylePrepared && tellStyle)
    if (ZStyles* style = GetStyle()) style->ReleaseControl(this);
  StylePrepared = false;
}

// Stops at a control that is not prepared, and its children are then not visited either.
void ZControl::ReleaseStyle() {
  if (!StylePrepared) return;
  ReleaseOwnStyle();
  for (ZControl* child : children_) child->ReleaseStyle();
}

// Takes the larger value on each axis: a LayoutBorder of 4 by 10 against a style minimum of 6 by 6
// gives 6 by 10, and 10 is returned.
int32_t ZControl::UpdateBorder() {
  ZSize minimal;
  if (ZStyles* style = GetStyle()) minimal = style->GetDefaultLayoutBorders(this);
  EffectiveLayoutBorder = {std::max(LayoutBorder.cx, minimal.cx), std::max(LayoutBorder.cy, minimal.cy)};
  return EffectiveLayoutBorder.cy;
}

void ZControl::GetResizableDirections(int32_t& bits) {
  UpdateBorder();
  bits = 0;
  if (mainControl_ != nullptr && mainControl_->Shown) {
    // Asked before the layouts, because the call sets bits to 0 first and would wipe what they had
    // added. With both bits set (3) the layouts have nothing to add.
    mainControl_->GetResizableDirections(bits);
    if (bits == 3) return;
  }
  for (ZLayout* layout : layouts_) bits |= layout->GetResizableDirections();
}

int32_t ZControl::ComputePlasticSize(int32_t axis, int32_t size) {
  (void)axis, (void)size;
  throw ZException(ZString("Service \"compute plastic control size\" is not implemented."));
}

bool ZControl::PaintBackground(ZControlDrawer& drawer) {
  ZStyles* style = GetStyle();
  return style == nullptr || style->PaintElement(this, drawer);
}

void ZControl::Unfold() {
  SetCollapsed(false);
  SetEnabled(true);
  // The manual generator unfolds a window before it pictures it: every
  // part shows, hidden ones too.
  SetVisible(true);
  EnabledSubControls = true;
  ClosesOnFocusLoss = false;
  // With saving off, the unfolded look does not replace the stored state; staying open on focus
  // loss keeps the window up meanwhile.
  AutoSaveState = false;
  for (ZControl* child : children_) child->Unfold();
}

void ZControl::OnHide() {
  ZControlNotice notice{nullptr, this, 0};
  // Deferred to the global pending list, unlike Destroyed, so listeners do not run in the middle
  // of hiding.
  Hidden.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
}

// A child without a name or with state saving off is passed over together with everything below
// it.
void ZControl::ResetState() {
  for (ZControl* child : children_)
    if (child->EnableSaveState && !child->Name().IsEmpty()) child->ResetState();
}

// Leave events run from the innermost hovered control outwards, since the child is ended before
// this control sends its own. HoverChild is cleared before that call, so the child finds its
// parent's pointer already gone. Without a platform window the event keeps its initial position
// and modifiers.
void ZControl::EndHover() {
  ZWindows* gui = ZWindows::Instance();
  ZWindowSystem* system = gui != nullptr ? gui->WindowSystem() : nullptr;
  if (IsWindow() && HasPlatformWindow() && system != nullptr) system->TrackMouseLeave(*this, false);
  if (HoverChild != nullptr) {
    ZControl* child = HoverChild;
    HoverChild = nullptr;
    child->EndHover();
  }
  Hovered = false;
  CaptureChild = nullptr;
  if (parent_ != nullptr && parent_->HoverChild == this) parent_->HoverChild = nullptr;
  ZControlEvent leave;
  leave.control = window_;
  leave.type = ZControlEvent::kMouseLeave;
  if (window_->HasPlatformWindow() && system != nullptr) {
    const ZPoint position = system->GetCursorPos(*window_);
    leave.x = position.x;
    leave.y = position.y;
    leave.modifiers = system->GetMouseKeyState();
  }
  OnEvent(leave);
}

void ZControl::PrepareStyleChange() {
  ResetInteraction();
  // (the window system has nothing to prepare on this platform)
  ReleaseStyle();
  // Sizes measured with the old style must not carry over, so they are dropped and the minimal
  // size counts as unknown.
  ZeroLayoutSizes();
  MinimalSizeDetected = false;
}

// Only stores the numbers; layout and repaint are left to the caller.
void ZControl::SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) {
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
}

// Adds the offsets up to the root but leaves out the root's own, as the result is relative to the
// window. Right and bottom are inclusive: a control 20 wide at x 10 in a parent at x 5 spans 15 to
// 34.
ZRect ZControl::RectInWindow() const {
  int32_t x = 0;
  int32_t y = 0;
  for (const ZControl* c = this; c->parent_ != nullptr; c = c->parent_) {
    x += c->x_;
    y += c->y_;
  }
  return ZRect{x, y, x + width_ - 1, y + height_ - 1};
}

void ZControl::SetPaintManager(std::unique_ptr<ZWindowPaintManager> manager) {
  paintManager_ = std::move(manager);
  // A new paint manager repaints the whole window until a drawer that keeps
  // its last frame says otherwise.
  if (paintManager_ != nullptr) FullWindowRepaint = true;
}

void ZControl::AttachOpenGLDrawer(ZDrawerOpenGL& drawer, ZOpenGLWindowOwner& owner) {
  // Set before the drawer is, because a new manager turns FullWindowRepaint on and would override
  // a choice made during the drawer's setup.
  SetPaintManager(std::make_unique<ZWindowPaintManager>());
  drawer.SetupWindow(&owner);
}

// The flag keeps a window from being listed twice. Without a GUI instance it stays false, so a
// later call can still register the window.
void ZControl::RegisterWindow() {
  ZWindows* gui = ZWindows::Instance();
  if (registered_ || gui == nullptr) return;
  gui->Windows.push_back(this);
  registered_ = true;
}

void ZControl::UnregisterWindow() {
  if (!registered_) return;
  registered_ = false;
  if (ZWindows* gui = ZWindows::Instance()) {
    const auto it = std::find(gui->Windows.begin(), gui->Windows.end(), this);
    if (it != gui->Windows.end()) gui->Windows.erase(it);
  }
}

void ZControl::SetLookInverted(bool on) {
  InversionFlags = static_cast<uint8_t>(on ? InversionFlags | kLookInvertedFlag : InversionFlags & ~kLookInvertedFlag);
}

ZColor ZControl::GetColorize() const {
  ZColor c = Colorize;
  if (!ColorizeEnabled) c.SetAlpha(0);
  return c;
}

// The window's own style comes before the module's; without either the result is null, which
// callers have to test.
ZStyles* ZControl::UnzoomedStyle() const {
  const ZControl* window = window_;
  if (window->windowStyle_ != nullptr) return window->windowStyle_;
  return module_ != nullptr ? module_->Style : nullptr;
}

ZStyles* ZControl::GetStyle() const {
  ZStyles* style = UnzoomedStyle();
  const double zoom = window_->WindowZoom;
  // Asked for again each time: the zoomed copy goes and comes back with
  // every change of the style it is made from.
  return style != nullptr && zoom != 1.0 ? style->GetZoomedStyle(zoom) : style;
}

namespace {

// The style the window uses for its screen scale now (null without one).
ZStyles* StyleInUse(const ZControl& control) {
  ZStyles* style = control.GetStyle();
  return style != nullptr ? style->GetStyleForWindow(control.Window()) : nullptr;
}

}  // namespace

// Lookups read windowStyle_ from window_, so a style set here is found only when this control is
// the window. A style already in use returns at once, without release or measuring.
void ZControl::SetStyle(ZStyles* style) {
  if (StyleInUse(*this) == style) return;
  // Released before the switch, since the old style is found through the pointer replaced next.
  ReleaseStyle();
  windowStyle_ = style;
  RefreshStyle();
}

void ZControl::InheritStyle(const ZControl* other) {
  if (other == nullptr || StyleInUse(*this) == StyleInUse(*other)) return;
  ReleaseStyle();
  // Copies the other window's own setting, which may be null; this control then falls back to its
  // module's style.
  windowStyle_ = other->Window()->windowStyle_;
  RefreshStyle();
}

// Only a laid-out control that follows its minimal size forgets its width and height; any other
// keeps the size it was given.
void ZControl::ZeroOwnAndLayoutSizes() {
  if (InALayout && SizeFollowsMinimalSize) {
    width_ = 0;
    height_ = 0;
  }
  ZeroLayoutSizes();
}

void ZControl::RefreshStyle() {
  ZeroOwnAndLayoutSizes();
  // With layout switched off the style is applied directly; otherwise the update takes over, with
  // the minimal size marked unknown so that it is measured again.
  if (!window_->LayoutActive) {
    ApplyStyle();
    return;
  }
  MinimalSizeDetected = false;
  UpdateLayout();
}

void ZControl::Remeasure() {
  ZeroOwnAndLayoutSizes();
  MinimalSizeDetected = false;
  ZControl* window = window_;
  const bool active = window->LayoutActive;
  window->LayoutActive = false;
  // Puts the layout switch back on leaving the scope, also when ApplyStyle throws.
  struct Restore {
    ZControl* window;
    bool active;
    ~Restore() { window->LayoutActive = active; }
  } restore{window, active};
  ApplyStyle();
}

ZColor ZControl::GetStyleColor(int32_t colorNumber) const {
  ZStyles* style = GetStyle();
  if (style == nullptr) return ZColor();
  ZColor out;
  return style->GetColor(out, colorNumber, this, GetStyleState());
}

// Negative sizes count as 0, and an unchanged size returns before any work, so a repeated notice
// costs nothing.
void ZControl::OnWindowResized(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  // The platform changed the size (the user's border, a maximise): a
  // window showing its caption panel has it follow the new width, its
  // children their places.
  if (!IsWindow() || CaptionKind == 0 || !window_->LayoutActive ||
      PlatformData.FindObject(ZCaptionBar::kTag) == nullptr)
    return;
  if (ZStyles* style = GetStyle()) {
    style->AttachCaptionPanel(this);
    // Layout and repaint are only requested here, after the caption panel has been attached for
    // the new width.
    MarkLayoutDirty();
    Invalidate();
  }
}
