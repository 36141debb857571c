#include "gui/standard/ZTextEditorWindow.h"

#include "gui/controls/ZOccupyBorderLayout.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/controls/ZStackLayout.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZEntryPanels.h"
#include "gui/standard/ZOnScreenKeyboard.h"
#include "gui/standard/ZPanel.h"
#include "gui/windows/ZWindowsModule.h"

namespace text_editor_window {

// The owner window of the control's module: a control made on it is a
// window of its own.
ZControl* RootOf(ZControl& control) {
  if (control.IsOwnerWindow()) return &control;
  ZWindowsModule* module = control.Window()->Module();
  return module != nullptr ? module->OwnerWindow() : nullptr;
}

constexpr uint8_t kButtonTextFlags = 24;
constexpr int32_t kEditorBorder = 5;
constexpr int32_t kMultiLineMinimum = 200;
constexpr int32_t kSingleLineMinimum = 20;
constexpr int32_t kOkMinimumHeight = 24;

}  // namespace text_editor_window

ZTextEditorWindow::ZTextEditorWindow(ZControl& owner, const ZString& name, const ZString& prompt,
                                     const ZString& text, int32_t flag, const ZCharacterFilter* filter)
    : ZControl(text_editor_window::RootOf(owner), name), prompt_(prompt) {
  (void)flag;
  CaptionKind = 2;
  AutoSaveState = false;
  CreateWindow(&owner, prompt, 0, {0, 0}, {0, 0}, false);
  // One row along the top each: the edit, the keyboard and the client area
  // for entry panels. The prompt is the window's caption; the same words
  // again above the edit would only repeat it.
  const auto row = [this](ZControl& control) { (new ZSideLayout(*this, ZSideLayout::kTop))->AddControl(control); };
  edit_ = new ZEdit(this, ZString("Edit"), text);
  edit_->SetFilter(filter);
  edit_->MinimalClientSize = ZSize{200, 0};
  edit_->LayoutRatioX = 100;
  row(*edit_);
  keyboard_ = edit_->CreateKeyboard(*this);
  if (keyboard_ != nullptr) row(*keyboard_);
  client_ = new ZControl(this, ZString("Client"));
  client_->ControlType = 0;
  client_->TabStop = false;
  client_->PassCursorToParent = true;
  row(*client_);
  AddOkCancelButtons(false, &ok_);
  if (ok_ != nullptr) ok_->ClickEvent.AddListener(this, &ZTextEditorWindow::OnOk);
  // Opened with its whole text selected, as the other entries are: the
  // first key typed replaces the old value instead of joining it.
  edit_->SetSelection(0, 2147483647);
  edit_->SetFocus();
}

ZTextEditorWindow::ZTextEditorWindow(ZControl& owner, const ZString& name, const ZString& caption,
                                     const ZString& text, bool withCancel, const ZCharacterFilter* filter,
                                     bool masked, int32_t layout, bool large)
    : ZControl(text_editor_window::RootOf(owner), name), prompt_(caption) {
  using namespace text_editor_window;
  CaptionKind = 2;
  SaveSubControlState = false;
  CreateWindow(&owner, caption, 0, {0, 0}, {0, 0}, false);
  // Without a caption the window shows no caption bar at all.
  if (caption.IsEmpty()) CaptionKind = 0;
  if (large) {
    int32_t width = 0, height = 0;
    GetWorkAreaSize(width, height);
    MinimalClientSize.cx = width / 4;
  } else {
    SaveWindowSize = false;
  }
  auto* buttons = new ZSideLayout(*this, ZSideLayout::kBottom);
  new ZOccupyBorderLayout(*this, 0, 0, 0, 8);
  if (layout == kMultiLine || layout == kLineAndText) {
    auto* stack = new ZStackLayout(*this, ZStackLayout::kVertical);
    if (layout == kLineAndText) {
      edit_ = AddEditor(false, text);
      edit_->MinimalClientSize = ZSize{kSingleLineMinimum, kSingleLineMinimum};
      edit_->LayoutRatioY = 0;
      stack->AddControl(*edit_);
      second_ = AddEditor(true, text);
      second_->SetFilter(filter);
      stack->AddControl(*second_);
    } else {
      edit_ = AddEditor(true, text);
      stack->AddControl(*edit_);
    }
    if (!large) {
      edit_->SetFilter(filter);
      keyboard_ = edit_->CreateKeyboard(*this);
      if (keyboard_ != nullptr) {
        keyboard_->LayoutRatioY = 0;
        stack->AddControl(*keyboard_);
      }
    }
    auto* panel = new ZPanel(this, ZString("Panel"), false);
    panel->LayoutRatioY = 0;
    stack->AddControl(*panel);
    panel_ = panel;
  } else {
    edit_ = AddEditor(false, text);
    edit_->SetFilter(filter);
    auto* panel = new ZPanel(this, ZString("Panel"), false);
    (new ZSideLayout(*this, ZSideLayout::kBottom))->AddControl(*panel);
    panel_ = panel;
    (new ZSideLayout(*this, ZSideLayout::kTop))->AddControl(*edit_);
    keyboard_ = edit_->CreateKeyboard(*this);
    if (keyboard_ != nullptr) SetMainControl(keyboard_);
  }
  if (large) {
    edit_->EditFlags |= ZEdit::kWrapLines;
    edit_->UpdateLines();
  } else {
    edit_->SetSelection(0, 2147483647);
  }
  if (masked) edit_->HiddenChar = u'#';
  ok_ = new ZButton(this, ZString("Ok"), ZControlContentRef::FromString(ZString("Ok"), kButtonTextFlags));
  ok_->ModalValue = 1;
  ok_->MinimalClientSize.cy = kOkMinimumHeight;
  ok_->MakeDefault();
  buttons->AddControl(*ok_);
  ok_->ClickEvent.AddListener(this, &ZTextEditorWindow::OnOk);
  if (withCancel) {
    cancel_ = new ZButton(this, ZString("Cancel"), ZControlContentRef::FromString(ZString("Cancel"), kButtonTextFlags));
    cancel_->ModalValue = 2;
    buttons->AddControl(*cancel_);
  }
  edit_->SetFocus();
  // A dialog for a control inside a window opens next to that control.
  if (!owner.IsWindow() && HasPlatformWindow()) PlacePopup(&owner, true);
}

ZEdit* ZTextEditorWindow::AddEditor(bool multiLine, const ZString& text) {
  using namespace text_editor_window;
  auto* edit = new ZEdit(this, ZString("Editor"), text);
  if (multiLine) {
    edit->EditFlags |= ZEdit::kMultiLine;
    edit->LayoutRatioY = 100;
    edit->MinimumLines = 5;
    edit->MinimalClientSize = ZSize{kMultiLineMinimum, kMultiLineMinimum};
  }
  edit->LayoutBorder = ZSize{kEditorBorder, kEditorBorder};
  edit->Changed.AddListener(this, &ZTextEditorWindow::OnEditChanged);
  return edit;
}

void ZTextEditorWindow::OnEditChanged(ZControlNotice* notice) { Changed.ForwardEventListener(notice); }

ZTextEditorWindow::~ZTextEditorWindow() = default;

ZString ZTextEditorWindow::Text() const {
  ZString text;
  edit_->GetText(text);
  return text;
}

// In a running window Ok ends it with 1: a non-modal one delivers the text
// as it hides (OnHide), a modal run's caller reads the edit itself. A
// window that is not running confirms at once.
void ZTextEditorWindow::OnOk(ZControlNotice*) {
  if (!Running) Confirm();
}

void ZTextEditorWindow::OnHide() {
  ZControl::OnHide();
  if (ModalResult == 1 && !Modal) Confirm();
}

void ZTextEditorWindow::Confirm() {
  if (confirmed_) return;
  confirmed_ = true;
  const ZString text = Text();
  ZTextEntered entered{nullptr, this, &text};
  Entered.ExecuteImmediately(&entered);
  if (IsPlatformWindowVisible()) CloseWindow();
}

void ZTextEditorWindow::ShowNonModal() {
  confirmed_ = false;
  ZControl::ShowNonModal();
}

void ZTextEditorWindow::AddNoteToFrequencyControl(ZValuePart&) { new ZTempoSyncControl(*this); }

void ZTextEditorWindow::AddFrequencyEntryControl(ZValuePart&, double minHz, double maxHz) {
  new ZNoteToFrequencyControl(*this, minHz, maxHz);
}
