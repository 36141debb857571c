#include "gui/standard/ZTextEditorWindow.h"

#include "gui/controls/ZSideLayout.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZEntryPanels.h"
#include "gui/standard/ZOnScreenKeyboard.h"
#include "gui/standard/ZStatic.h"
#include "gui/windows/ZWindowsModule.h"

namespace text_editor_window {

// The owner window of the control's module: a control made on it is a
// window of its own.
ZControl* RootOf(ZControl& control) {
  if (control.IsOwnerWindow()) return &control;
  ZWindowsModule* module = control.Window()->Module();
  return module != nullptr ? module->OwnerWindow() : nullptr;
}

}  // namespace text_editor_window

ZTextEditorWindow::ZTextEditorWindow(ZControl& owner, const ZString& name, const ZString& prompt,
                                     const ZString& text, int32_t flag, const ZCharacterFilter* filter)
    : ZControl(text_editor_window::RootOf(owner), name), prompt_(prompt) {
  (void)flag;
  CaptionKind = 2;
  AutoSaveState = false;
  CreateWindow(&owner, prompt, 0, {0, 0}, {0, 0}, false);
  // One row along the top each: the prompt, the edit, the keyboard and the
  // client area for entry panels.
  const auto row = [this](ZControl& control) { (new ZSideLayout(*this, ZSideLayout::kTop))->AddControl(control); };
  auto* label = new ZStatic(this, ZString("Prompt"), ZControlContentRef::FromString(prompt, 24));
  row(*label);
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
  edit_->SetFocus();
}

ZTextEditorWindow::~ZTextEditorWindow() = default;

ZString ZTextEditorWindow::Text() const {
  ZString text;
  edit_->GetText(text);
  return text;
}

void ZTextEditorWindow::OnOk(ZControlNotice*) { Confirm(); }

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
