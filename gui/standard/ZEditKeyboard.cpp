// The edit field and the on-screen keyboard: a keyboard typing into the
// edit, the "Key" button's pop-up and the copy of settings between the edit
// and the pop-up's own edit.
#include <algorithm>
#include <memory>

#include "gui/controls/ZLayout.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZOnScreenKeyboard.h"
#include "gui/windows/ZWindowsModule.h"

ZOnScreenKeyboard* ZEdit::CreateKeyboard(ZControl& parent) {
  auto* keyboard = new ZOnScreenKeyboard(&parent, ZString("Keyboard"), filter_, IsMultiLine());
  keyboard->SetTarget(this);
  return keyboard;
}

void ZEdit::OnKeyButton(ZControlNotice* notice) {
  (void)notice;
  OpenKeyboard();
}

ZOnScreenKeyboard* ZEdit::OpenKeyboard() {
  keyboardEdit_ = nullptr;
  ZControl* root = Module() != nullptr ? Module()->OwnerWindow() : nullptr;
  auto keyboard = std::make_unique<ZOnScreenKeyboard>(root, ZString("Keyboard"), filter_, IsMultiLine());
  keyboardWindow_ = std::move(keyboard);
  ZOnScreenKeyboard& window = *keyboardWindow_;
  window.ControlType = 2;
  auto* inner = new ZEdit(&window, ZString("Edit"), Text(), false);
  keyboardEdit_ = inner;
  CopySettingsTo(*inner);
  inner->LayoutRatioY = IsMultiLine() ? 100 : 0;
  window.EditLayout()->AddControl(*inner);
  window.SetTarget(inner);
  ZButton* close = ZButton::CreateStandard(&window, ZString("Close"), 2);
  close->TabStop = false;
  window.CloseLayout()->AddControl(*close);
  window.CreateWindow(this, ZString("Keyboard"), 0, ZPoint{}, ZSize{}, false);
  // A bare pop-up: no caption bar, no help key, gone when the focus leaves
  // for a window it does not own, and no state file.
  window.SetCaptionType(0);
  window.HelpKey = false;
  window.ClosesOnFocusLoss = true;
  window.AutoSaveState = false;
  window.UpdateLayout();
  window.PlacePopup(this, true);
  window.Hidden.AddListener(this, &ZEdit::OnKeyboardClosed);
  inner->SetFocus();
  window.ShowNonModal();
  return &window;
}

void ZEdit::OnKeyboardClosed(ZControlNotice* notice) {
  (void)notice;
  if (keyboardEdit_ == nullptr) return;
  keyboardEdit_->CopySettingsTo(*this);
  QueueChanged();
  QueueEntered();
}

void ZEdit::CopySettingsTo(ZEdit& other) const {
  other.SetText(Text());
  other.SetFont(FontNumber);
  other.caret_ = std::min(caret_, other.Text().Length());
  other.anchor_ = anchor_;
  other.selectionEnd_ = selectionEnd_;
  other.MaxLength = MaxLength;
  other.filter_ = filter_;
  other.HiddenChar = HiddenChar;
  other.MinimumLines = MinimumLines;
  const bool wrapChanged = other.WrapsLines() != WrapsLines();
  constexpr uint8_t kCopied = kMultiLine | kWrapLines | kCenterText | kClipboardAllowed;
  other.EditFlags = static_cast<uint8_t>((other.EditFlags & ~kCopied) | (EditFlags & kCopied));
  other.MinimalClientSize = MinimalClientSize;
  if (wrapChanged && other.Window()->LayoutActive) {
    other.UpdateLines();
    other.Invalidate();
  }
  other.Invalidate();
}
