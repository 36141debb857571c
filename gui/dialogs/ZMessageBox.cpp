#include "gui/dialogs/ZMessageBox.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/controls/ZWindowPaintManager.h"
#include "gui/dialogs/ZDialogCaption.h"
#include "gui/dialogs/ZModalCursorGuard.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZStatic.h"
#include "gui/windows/ZWindowSystem.h"
#include "gui/windows/ZWindowsModule.h"

namespace {

constexpr int32_t kCloseIcon = 26;
constexpr uint8_t kSingleLineText = 24;
constexpr uint8_t kWrappedText = 8;
constexpr uint8_t kCentred = 0;  // "center,center"
// What the box needs beside its message, in design units: the message's
// borders and the window's frame, and a margin that keeps a box at its
// widest off the screen's edges, so it can stand centred over its owner.
constexpr int32_t kBesideMessage = 80;

// The owner's top-level window owns the box, unless the owner is the
// module's hidden owner window itself.
ZControl* OwnerWindowOf(ZControl* owner) {
  if (owner == nullptr || owner->IsOwnerWindow()) return nullptr;
  return owner->Window();
}

ZString Or(const ZString& caption, const char* fallback) { return caption.IsEmpty() ? ZString(fallback) : caption; }

ZControlContentRef Text(const char* text) { return ZControlContentRef::FromString(ZString(text), kSingleLineText); }

void ShowClosable(ZControl* owner, const ZControlContentRef& message, const ZString& caption, bool errorIcon) {
  ZMessageBox box(owner, caption, message, 1, 0);
  if (!box.HasPlatformWindow()) {
    // No display: the message still reaches the user's log.
    ZString text;
    message.GetText(text);
    ZShowErrorMessage(text);
    return;
  }
  ZControlContentRef close = Text("Close");
  if (errorIcon) close.Edit().SetStdIcon(kCloseIcon);
  box.Button(0)->SetContent(close);
  box.Run();
}

}  // namespace

int32_t ZMessageBox::RoomCentredOver(ZControl& window) {
  const ZRect area = GetWorkArea(window);
  if (area.IsEmpty()) return 0;
  ZWindowSystem* system = window.HasPlatformWindow() ? ZControlWindowSystem() : nullptr;
  const ZRect over = system != nullptr ? system->GetWindowRect(window) : ZRect();
  if (over.IsEmpty()) return area.Width();
  // The box opens centred over the window: as wide as twice the room from
  // its centre to the nearer edge, it stands there on the screen. An owner
  // near an edge (or past it) keeps half the screen, and its box is moved
  // inside the screen instead.
  const int32_t centre = (over.left + over.right + 1) / 2;
  const int32_t nearer = std::min(centre - area.left, area.right + 1 - centre);
  return std::clamp(2 * nearer, area.Width() / 2, area.Width());
}

ZControl* ZMessageBox::RootOf(ZControl* control) {
  if (control == nullptr) return nullptr;
  if (control->IsOwnerWindow()) return control;
  ZWindowsModule* module = control->Window()->Module();
  return module != nullptr ? module->OwnerWindow() : nullptr;
}

ZMessageBox::ZMessageBox(ZControl* owner, const ZString& caption, ZControlContentRef message, int32_t buttonCount,
                         int32_t defaultIndex)
    : ZControl(RootOf(owner), ZString()) {
  buttonCount_ = std::clamp(buttonCount, 1, kMaxButtons);
  CaptionKind = 2;
  // The box stands alone only once it has a module: without one (no GUI)
  // it stays a control without a platform window, and runs as closed.
  if (Module() != nullptr) CreateWindow(OwnerWindowOf(owner), caption, 0, {0, 0}, {0, 0}, false);
  // The message's own width, up to 800 units: a short message stays on
  // its line, a long one wraps at the cap.
  int32_t messageWidth = kMinMessageWidth;
  ZStyles* style = GetStyle();
  if (style != nullptr && message) {
    int32_t width = 0, height = 0;
    std::unique_ptr<ZControlDrawer> drawer = ZWindowPaintManager().CreateControlDrawer(*this);
    message->GetSize(message, *drawer, width, height);
    width = std::min(width, style->ScaleX(kMaxMessageWidth));
    // Never wider than the screen it opens on: a zoomed editor's box would
    // be cut at the screen's edges, its text with it; narrower, the text
    // wraps to fit.
    // Over an owner, no wider than lets it stand centred there; without one
    // it stands in the middle of the screen, which it may fill.
    ZControl* ownerWindow = OwnerWindowOf(owner);
    int32_t room = 0;
    if (ownerWindow != nullptr) {
      room = RoomCentredOver(*ownerWindow);
    } else if (const ZRect area = GetWorkArea(*this); !area.IsEmpty()) {
      room = area.Width();
    }
    if (room > 0) width = std::min(width, room - style->ScaleX(kBesideMessage));
    SetBounds(Position().x, Position().y, width, Height());
    const double scale = style->GetScale() > 0.0 ? style->GetScale() : 1.0;
    messageWidth = std::clamp(static_cast<int32_t>(std::ceil(width / scale)), kMinMessageWidth, kMaxMessageWidth);
  }
  // Fixed: the layout decides the size once, the user does not.
  AutodetectResizableDirections = false;
  ResizableHorizontally = false;
  ResizableVertically = false;
  AutoSaveState = false;
  ClosesOnFocusLoss = false;
  CaptionButtonFlags = 0;

  // The box's own copy: a message shared with the caller is never changed.
  ZControlContentRef shown = std::move(message);
  ZControlContent& content = shown.Edit();
  content.alignment = kCentred;
  // A single line may wrap here: long messages stay inside the width.
  if (content.textFlags == kSingleLineText) content.textFlags = kWrappedText;
  message_ = new ZStatic(this, ZString("Info"), shown);
  message_->AdaptPlasticSize = true;
  message_->LayoutRatioX = 100;
  message_->LayoutRatioY = 100;
  message_->LayoutBorder = ZSize{10, 10};
  message_->MinimalClientSize.cx = messageWidth;
  SetMainControl(message_);

  row_ = new ZSideLayout(*this, ZSideLayout::kBottom);
  for (int32_t i = 0; i < buttonCount_; ++i) {
    auto* button = new ZButton(this, ZFormatter(ZString("Button{0}")).AddInteger(i).Result(), Text(""));
    button->ModalValue = 1;
    button->MinimalClientSize.cy = 24;
    row_->AddControl(*button);
    buttons_[static_cast<size_t>(i)] = button;
  }
  if (defaultIndex >= 0 && defaultIndex < buttonCount_) {
    ZButton* chosen = buttons_[static_cast<size_t>(defaultIndex)];
    chosen->MakeDefault();
    chosen->SetFocus();
  }
  // The caption band shows the caption (and no buttons: all are off).
  AttachDialogCaption(*this);
}

ZMessageBox::~ZMessageBox() = default;

ZButton* ZMessageBox::Button(int32_t index) const {
  return index >= 0 && index < buttonCount_ ? buttons_[static_cast<size_t>(index)] : nullptr;
}

int32_t ZMessageBox::Run() {
  const ZModalCursorGuard cursor(*this);
  return ShowModal();
}

void ZMessageBox::ShowError(ZControl* owner, const ZControlContentRef& message, const ZString& caption) {
  if (shower_ != nullptr) {
    ZString text;
    message.GetText(text);
    shower_(owner, text, Or(caption, "Error"));
    return;
  }
  ShowClosable(owner, message, Or(caption, "Error"), true);
}

void ZMessageBox::ShowError(ZControl* owner, const ZString& message, const ZString& caption) {
  ShowError(owner, ZControlContentRef::FromString(message, kSingleLineText), caption);
}

namespace {

// The box ShowErrorWithoutLoop shows, shown or hidden, and the window it
// stands over: the box goes with that window (before the window's end
// could leave it on a window system that is gone), with the next box, or
// at the end of the module's owner window it stands on.
class BoxWithoutLoop final : public ZEventReceiver {
 public:
  BoxWithoutLoop() = default;
  BoxWithoutLoop(const BoxWithoutLoop&) = delete;
  BoxWithoutLoop& operator=(const BoxWithoutLoop&) = delete;
  // A box still kept here at the module's unload outlived its window
  // system: it is left as it stands, never taken down after the system.
  ~BoxWithoutLoop() override { static_cast<void>(box_.release()); }
  void Keep(std::unique_ptr<ZMessageBox> box, const ZControl* editor, ZControl* over) {
    box_ = std::move(box);
    editor_ = editor;
    over_ = over;
    if (over_ != nullptr) over_->Destroyed.AddListener(this, &BoxWithoutLoop::OnOverDestroyed);
  }
  void Close() {
    box_.reset();
    editor_ = nullptr;
    over_ = nullptr;
    DisconnectAll();
  }
  const ZMessageBox* Box() const { return box_.get(); }
  const ZControl* Editor() const { return editor_; }

 private:
  void OnOverDestroyed(ZControlNotice* notice) {
    if (notice == nullptr || notice->control != over_) return;
    // The window's event detaches this receiver as it goes.
    over_ = nullptr;
    editor_ = nullptr;
    box_.reset();
  }

  std::unique_ptr<ZMessageBox> box_;
  const ZControl* editor_ = nullptr;
  ZControl* over_ = nullptr;
};

// One for the module, ended as the module is unloaded: by then the GUI's
// end has closed its box (ZWindowsModule::CloseZWindows).
BoxWithoutLoop& KeptBoxWithoutLoop() {
  static BoxWithoutLoop kept;
  return kept;
}

}  // namespace

void ZMessageBox::ShowErrorWithoutLoop(ZControl* owner, const ZString& message) {
  if (shower_ != nullptr) {
    shower_(owner, message, ZString("Error"));
    return;
  }
  KeptBoxWithoutLoop().Close();
  const ZControlContentRef content = ZControlContentRef::FromString(message, kSingleLineText);
  auto box = std::make_unique<ZMessageBox>(owner, ZString("Error"), content, 1, 0);
  if (!box->HasPlatformWindow()) {
    ZShowErrorMessage(message);
    return;
  }
  ZControlContentRef close = Text("Close");
  close.Edit().SetStdIcon(kCloseIcon);
  box->Button(0)->SetContent(close);
  box->ShowNonModal();
  KeptBoxWithoutLoop().Keep(std::move(box), owner, OwnerWindowOf(owner));
}

void ZMessageBox::CloseErrorWithoutLoopOf(const ZControl* editor) {
  BoxWithoutLoop& kept = KeptBoxWithoutLoop();
  if (kept.Box() != nullptr && (editor == nullptr || kept.Editor() == editor)) kept.Close();
}

void ZMessageBox::CloseErrorWithoutLoop(const ZControl* ownerWindow) {
  BoxWithoutLoop& kept = KeptBoxWithoutLoop();
  if (kept.Box() != nullptr && kept.Box()->Parent() == ownerWindow) kept.Close();
}

void ZMessageBox::ShowInformation(ZControl* owner, const ZControlContentRef& message, const ZString& caption) {
  if (shower_ != nullptr) {
    ZString text;
    message.GetText(text);
    shower_(owner, text, Or(caption, "Information"));
    return;
  }
  ShowClosable(owner, message, Or(caption, "Information"), false);
}

void ZMessageBox::ShowInformation(ZControl* owner, const ZString& message, const ZString& caption) {
  ShowInformation(owner, ZControlContentRef::FromString(message, kSingleLineText), caption);
}

bool ZMessageBox::AskQuestion(ZControl* owner, const ZControlContentRef& message, bool yesIsDefault,
                              const ZString& caption) {
  ZMessageBox box(owner, Or(caption, "Question"), message, 2, yesIsDefault ? 0 : 1);
  box.Button(0)->SetContent(Text("Yes"));
  box.Button(0)->ModalValue = 3;
  box.Button(1)->SetContent(Text("No"));
  box.Button(1)->ModalValue = 4;
  box.CloseOnEscape = false;
  return box.Run() == 3;
}

int32_t ZMessageBox::AskChoice(ZControl* owner, const ZControlContentRef& message, const ZControlContentRef& first,
                               const ZControlContentRef& second, const ZControlContentRef& third,
                               int32_t defaultIndex, const ZString& caption) {
  ZMessageBox box(owner, Or(caption, "Question"), message, 3, defaultIndex);
  // Unanswered (no window to ask in) is no choice: 2 would be the second
  // button's.
  if (!box.HasPlatformWindow()) return 0;
  const ZControlContentRef* contents[] = {&first, &second, &third};
  for (int32_t i = 0; i < 3; ++i) {
    box.Button(i)->SetContent(*contents[i]);
    box.Button(i)->ModalValue = i + 1;
  }
  box.CloseOnEscape = false;
  return box.Run();
}
