// The edit field's input: keys, characters, mouse, focus, the clipboard,
// the context menu and the blinking caret.
#include <algorithm>

#include "core/ZCharFold.h"
#include "core/ZException.h"
#include "graphics/ZFont.h"
#include "gui/ZPopupMenu.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/standard/ZEdit.h"
#include "gui/windows/ZClipboard.h"
#include "system/ZCharFilters.h"

namespace {

constexpr int32_t kBackspaceKey = 8;
constexpr int32_t kPageUpKey = 33;
constexpr int32_t kPageDownKey = 34;
constexpr int32_t kEndKey = 35;
constexpr int32_t kHomeKey = 36;
constexpr int32_t kDeleteKey = 46;
constexpr int32_t kAKey = 65;
constexpr int32_t kCKey = 67;
constexpr int32_t kVKey = 86;

// Context menu identifiers.
enum : int64_t { kMenuCopy = 0, kMenuPaste = 1, kMenuCut = 2, kMenuClear = 3, kMenuSelectAll = 4 };

// Accents are stripped before the ranges are tested, so a letter that folds to a plain Latin one
// still belongs to the word; an underscore or a hyphen ends it.
bool IsWordChar(char16_t c) {
  const char16_t base = ZCharStripAccent(c);
  return (base >= u'a' && base <= u'z') || (base >= u'A' && base <= u'Z') || (base >= u'0' && base <= u'9');
}

// What a single-line edit makes of a pasted text: every control
// character and blank one blank.
void ControlCharsToSpaces(ZString& text) {
  // One unit replaces one unit, so the length stays valid throughout: "a", carriage return, line
  // feed, "b" becomes "a", two blanks, "b".
  const int32_t n = text.Length();
  text.MakeUnique();
  char16_t* units = text.MutableData();
  for (int32_t i = 0; i < n; ++i)
    if (units[i] <= 32) units[i] = u' ';
}

}  // namespace

// --- notifications

void ZEdit::QueueChanged() {
  // The notice goes to the pending events instead of straight to the listeners, because the
  // callers are usually still in the middle of handling an event.
  ZControlNotice notice{nullptr, this, 0};
  Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
}

void ZEdit::QueueEntered() {
  ZControlNotice notice{nullptr, this, 0};
  Entered.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
}

// --- editing

void ZEdit::InsertChar(char16_t c) {
  // Must run before the insertion index is taken, since it moves the caret to the start of the
  // selection. With "bc" selected in "abcd", typing x first leaves "ad" with the caret at 1, then
  // gives "axd" with the caret at 2.
  DeleteSelection();
  const int32_t at = std::min(caret_, text_->Length());
  ZString text = text_->Mid(0, at);
  text.Append(ZString(&c, 1));
  text.Append(text_->Mid(at, ZString::kWhole));
  *text_ = text;
  SetCursorPos(at + 1);
  // The anchor follows the caret, so that a later shift move selects from here and not from an
  // older position.
  anchor_ = caret_;
  // The lines have to match the new text before the caret's place among them can be scrolled into
  // view.
  UpdateLines();
  EnsureCaretVisible();
  Invalidate();
  QueueChanged();
}

// Leaves the caret where the selection began, which InsertChar and PasteFromClipboard rely on for
// their insertion index. It sends no change notice itself.
void ZEdit::DeleteSelection() {
  if (!HasSelection()) return;
  int32_t first = 0, last = -1;
  GetSelectionRange(first, last);
  first = std::max(first, 0);
  // The range includes its last index: first 2 and last 4 remove three characters.
  if (last >= first) text_->Delete(first, last - first + 1);
  SetCursorPos(first);
  Invalidate();
  selectionEnd_ = -1;
  anchor_ = caret_;
  UpdateLines();
}

// Changes the text alone and ignores an index outside it; the caller brings caret, lines and
// painting up to date.
void ZEdit::DeleteAt(int32_t index) {
  if (index >= 0 && index < text_->Length()) text_->Delete(index, 1);
}

void ZEdit::CopyToClipboard() {
  if (!HasSelection()) return;
  int32_t first = 0, last = -1;
  GetSelectionRange(first, last);
  first = std::max(first, 0);
  // A last index before the first means an empty range, and the clipboard then keeps what it had.
  if (last < first) return;
  try {
    CopyTextToClipboard(text_->Mid(first, last - first + 1));
  } catch (const ZException& e) {
    ZShowErrorMessage(e.Message());
  }
}

void ZEdit::PasteFromClipboard() {
  ZString pasted;
  try {
    pasted = GetClipboardText();
  } catch (const ZException& e) {
    ZShowErrorMessage(e.Message());
    return;
  }
  // This first cut bounds the work of the steps below; the field's own MaxLength is applied after
  // filtering.
  if (pasted.Length() > kPasteLimit) pasted = pasted.Mid(0, kPasteLimit);
  // A full text takes nothing, though its selection still goes.
  const bool full = text_->Length() >= MaxLength;
  DeleteSelection();
  if (full) return;
  // Done before filtering, so that the filter of a single-line edit judges blanks where the line
  // breaks and tabs were.
  if (!IsMultiLine()) ControlCharsToSpaces(pasted);
  pasted.Filter(*filter_);
  // Measured after the selection is gone and the filter has run, so neither takes up room. With
  // MaxLength 10, eight characters and three of them selected, five remain and the first five of
  // the accepted characters fit.
  const int32_t room = MaxLength - text_->Length();
  if (pasted.Length() > room) pasted = pasted.Mid(0, room);
  const int32_t at = std::min(caret_, text_->Length());
  ZString text = text_->Mid(0, at);
  text.Append(pasted);
  text.Append(text_->Mid(at, ZString::kWhole));
  *text_ = text;
  SetCursorPos(at + pasted.Length());
  anchor_ = caret_;
  UpdateLines();
  EnsureCaretVisible();
  Invalidate();
  QueueChanged();
}

// --- caret moves

void ZEdit::MoveCaret(int32_t position, bool extend) {
  SetCursorPos(position);
  // Extending moves the selection's end and leaves the anchor alone: with the anchor at 2, a move
  // to 5 selects from 2 to 5. A plain move drops the selection instead.
  if (extend) {
    if (selectionEnd_ != caret_) {
      selectionEnd_ = caret_;
      Invalidate();
    }
  } else {
    ClearSelection();
  }
  EnsureCaretVisible();
}

// Keeps the caret's horizontal position in pixels, not its character count, because characters
// differ in width. The text before the caret on its line is measured, and FitChars finds how many
// characters of the target line fit that width.
void ZEdit::MoveToLine(int32_t line, bool extend) {
  const int32_t from = GetCaretLine();
  if (from < 0 || line < 0 || line >= static_cast<int32_t>(Lines().size())) return;
  const Line& current = Lines()[static_cast<size_t>(from)];
  const Line& target = Lines()[static_cast<size_t>(line)];
  ZString display;
  // Widths are taken from the text as displayed, which can differ from the stored one, for
  // instance with a hiding character; line starts and lengths index both alike.
  GetDisplayText(display);
  const int32_t x = TextWidth(display.Mid(current.start, caret_ - current.start));
  const ZFont* font = EditFont();
  const int32_t column = font != nullptr ? font->FitChars(display.Mid(target.start, target.length), x, nullptr) : 0;
  MoveCaret(target.start + column, extend);
}

// --- events

int32_t ZEdit::OnKeyDown(const ZControlEvent& event) {
  const bool ctrl = (event.modifiers & ZControlEvent::kControlKey) != 0;
  const bool shift = (event.modifiers & ZControlEvent::kShiftKey) != 0;
  const int32_t length = text_->Length();
  // A result of 1 means the key is used up; 0 lets OnEvent hand it to the base class.
  switch (event.keyCode) {
    case kBackspaceKey:
    case kDeleteKey:
      if (IsReadOnly()) return 0;
      if (HasSelection()) {
        DeleteSelection();
      } else if (event.keyCode == kBackspaceKey && caret_ > 0) {
        // The caret steps back first, so that the character to remove is then at the caret: from 3
        // it goes to 2, and index 2 is deleted.
        SetCursorPos(caret_ - 1);
        DeleteAt(caret_);
      } else if (event.keyCode == kDeleteKey && caret_ < length) {
        DeleteAt(caret_);
      }
      ClearSelection();
      UpdateLines();
      EnsureCaretVisible();
      Invalidate();
      QueueChanged();
      return 1;
    case ZControlEvent::kTabKey:
      // A plain Tab is left to the base class, so typing a tab character takes Ctrl.
      if (IsReadOnly() || !ctrl) return 0;
      InsertChar(u'\t');
      return 1;
    case ZControlEvent::kEnterKey:
      if (IsReadOnly()) return 0;
      if (IsMultiLine()) {
        InsertChar(u'\n');
        return 1;
      }
      QueueEntered();
      // Enter counts as used in a single-line edit just when somebody listens for it; otherwise
      // the base class gets the key as well.
      return Entered.ListenerCount() > 0 ? 1 : 0;
    case ZControlEvent::kEscapeKey:
      return 0;
    case kPageUpKey:
    case kPageDownKey:
    case ZControlEvent::kUpKey:
    case ZControlEvent::kDownKey: {
      if (!IsMultiLine()) return 0;
      const int32_t line = GetCaretLine();
      const int32_t count = static_cast<int32_t>(Lines().size());
      // A field too low to show a whole line still pages by one line.
      const int32_t page = std::max(VisibleLines(), 1);
      if (event.keyCode == kPageUpKey && line >= 1) MoveToLine(std::max(line - page, 0), shift);
      if (event.keyCode == ZControlEvent::kUpKey && line >= 1) MoveToLine(line - 1, shift);
      if (event.keyCode == kPageDownKey && line < count - 1) MoveToLine(std::min(count - 1, line + page), shift);
      if (event.keyCode == ZControlEvent::kDownKey && line < count - 1) MoveToLine(line + 1, shift);
      return 1;
    }
    case kEndKey:
    case kHomeKey: {
      // A line of -1 makes Home and End work on the whole text, as they do in a single-line edit.
      const int32_t line = IsMultiLine() ? GetCaretLine() : -1;
      if (line >= 0) {
        const Line& l = Lines()[static_cast<size_t>(line)];
        MoveCaret(event.keyCode == kEndKey ? l.start + l.length : l.start, shift);
      } else {
        MoveCaret(event.keyCode == kEndKey ? length : 0, shift);
      }
      return 1;
    }
    case ZControlEvent::kLeftKey:
    case ZControlEvent::kRightKey: {
      const bool left = event.keyCode == ZControlEvent::kLeftKey;
      int32_t p = left ? caret_ - 1 : caret_ + 1;
      // The first step is already taken in p, which carries the caret over a blank next to it. In
      // "ab cd", Ctrl+Left from 5 stops at 3 and then at 0; Ctrl+Right from 0 stops at 2 and then
      // at 5. Punctuation counts as part of the word here, unlike in a double click.
      if (ctrl && left) {
        while (p > 0 && text_->At(p - 1) > 32) --p;
      } else if (ctrl) {
        while (p < length && text_->At(p) > 32) ++p;
        if (p >= length) p = std::max(caret_ + 1, length);
      }
      if (shift) {
        MoveCaret(p, true);
        return 1;
      }
      // A plain arrow collapses the selection to its edge on that side and discards the step
      // computed above. With the selection between 2 and 6, Left goes to 2 and Right to 6,
      // whichever end was the anchor.
      if (HasSelection()) {
        p = left ? std::min(anchor_, selectionEnd_) : std::max(anchor_, selectionEnd_);
      }
      SetCursorPos(p);
      ClearSelection();
      EnsureCaretVisible();
      return 1;
    }
    // The letter keys are claimed even without Ctrl; the letter itself arrives separately as a
    // character event.
    case kAKey:
      if (ctrl) {
        anchor_ = 0;
        SetCursorPos(length);
        if (selectionEnd_ != caret_) selectionEnd_ = caret_;
        Invalidate();
      }
      return 1;
    case kCKey:
      if (ctrl && ClipboardAllowed()) CopyToClipboard();
      return 1;
    case kVKey:
      if (ctrl && ClipboardAllowed() && !IsReadOnly()) PasteFromClipboard();
      return 1;
    default:
      // An editable field claims the remaining keys, so that typing does not reach the base class
      // as key commands; a read-only one lets them through.
      return IsReadOnly() ? 0 : 1;
  }
}

// For Enter, Escape, Up and Down an editable field answers as OnKeyDown does, so the base class
// does not get the release of a press it never saw.
int32_t ZEdit::OnKeyUp(const ZControlEvent& event) {
  if (IsReadOnly()) return 0;
  switch (event.keyCode) {
    case ZControlEvent::kEnterKey:
      return IsMultiLine() || Entered.ListenerCount() > 0 ? 1 : 0;
    case ZControlEvent::kEscapeKey:
      return 0;
    case ZControlEvent::kUpKey:
    case ZControlEvent::kDownKey:
      return IsMultiLine() ? 1 : 0;
    default:
      return 1;
  }
}

int32_t ZEdit::OnMouse(const ZControlEvent& event) {
  const ZPoint local = EventPoint(event);
  const bool shift = (event.modifiers & ZControlEvent::kShiftKey) != 0;
  switch (event.type) {
    case ZControlEvent::kLeftDown:
      caretShown_ = true;
      Invalidate();
      // Restarting the period keeps the caret visible for a full interval after the click.
      RestartBlink();
      MoveCaret(CharIndexAt(local), shift);
      return 1;
    case ZControlEvent::kRightDown:
      return 1;
    case ZControlEvent::kRightUp:
      OpenContextMenu();
      return 1;
    case ZControlEvent::kLeftDoubleClick: {
      SetCursorPos(CharIndexAt(local));
      // Both ends grow outwards from the clicked index, the end being one past the last character.
      // In "foo bar", a click at 5 gives 4 and 7, which selects "bar"; with no word character on
      // either side, both stay put and nothing is selected.
      int32_t anchor = caret_, end = caret_;
      while (anchor > 0 && IsWordChar(text_->At(anchor - 1))) --anchor;
      while (end < text_->Length() && IsWordChar(text_->At(end))) ++end;
      anchor_ = anchor;
      selectionEnd_ = end;
      EnsureCaretVisible();
      Invalidate();
      return 1;
    }
    case ZControlEvent::kMove: {
      if (!LeftPressed) return ZControl::OnEvent(event);
      SetCursorPos(CharIndexAt(local));
      // The anchor stays where the press left it, so dragging changes the other end; a move within
      // the same character repaints nothing.
      if (selectionEnd_ != caret_) {
        selectionEnd_ = caret_;
        Invalidate();
      }
      EnsureCaretVisible();
      return 1;
    }
    case ZControlEvent::kWheel:
      // The wheel scrolls the text just without modifiers; combined with Ctrl, Alt or Shift it
      // goes to the base class.
      if (IsMultiLine() &&
          (event.modifiers & (ZControlEvent::kControlKey | ZControlEvent::kAltKey | ZControlEvent::kShiftKey)) == 0)
        return VerticalScrollBar()->DispatchEvent(event);
      return ZControl::OnEvent(event);
    default:
      return ZControl::OnEvent(event);
  }
}

int32_t ZEdit::OnEvent(const ZControlEvent& event) {
  switch (event.type) {
    case ZControlEvent::kKeyDown:
      if (const int32_t used = OnKeyDown(event)) return used;
      return ZControl::OnEvent(event);
    case ZControlEvent::kKeyUp:
      if (const int32_t used = OnKeyUp(event)) return used;
      return ZControl::OnEvent(event);
    case ZControlEvent::kCharacter:
      // Codes up to 31 are dropped here because Backspace, Tab and Enter have been handled as
      // keys; accepting them would insert them a second time. A refused character still counts as
      // used.
      if (!IsReadOnly() && event.character > 31 && Text().Length() < MaxLength && filter_->Accept(event.character))
        InsertChar(event.character);
      return 1;
    case ZControlEvent::kFocusGot:
      caretShown_ = true;
      Invalidate();
      RestartBlink();
      return ZControl::OnEvent(event);
    case ZControlEvent::kFocusLost:
      caretShown_ = false;
      Invalidate();
      // The timer would otherwise go on toggling the caret back into view in a field without the
      // focus.
      timer_.Stop();
      return ZControl::OnEvent(event);
    default:
      if (event.IsMouse()) return OnMouse(event);
      return ZControl::OnEvent(event);
  }
}

// --- caret blink

void ZEdit::RestartBlink() { timer_.Start(kBlinkPeriodMs); }

void ZEdit::OnBlinkTimer() {
  caretShown_ = !caretShown_;
  InvalidateRect(InnerRect);
  ZControl* window = Window();
  // The blink is painted at once instead of waiting for the next regular update, which needs an
  // active layout and a platform window.
  if (window->LayoutActive && window->HasPlatformWindow()) {
    window->FlushInvalidation();
    window->UpdateWindowNow();
  }
}

// --- context menu

void ZEdit::OpenContextMenu() {
  // The previous menu lives until this point, because OnContextMenuClosed still reads the chosen
  // entry from it after it has closed.
  contextMenu_.reset();
  contextMenu_ = ZPopupMenu::MakeForControl(*this);
  // Without a menu maker nothing is shown: as a menu closed without a
  // choice.
  if (contextMenu_ == nullptr) return;
  const bool readOnly = IsReadOnly();
  auto add = [this](const char* caption, int32_t icon, int64_t id, bool enabled) {
    contextMenu_->AddContentItem(ZControlContentRef::FromString(ZString(caption), 24), ZString(), icon, id, enabled);
  };
  add("Copy", 63, kMenuCopy, ClipboardAllowed() && HasSelection());
  if (!readOnly) {
    add("Paste", 64, kMenuPaste, ClipboardAllowed());
    add("Cut", 13, kMenuCut, HasSelection());
    add("Clear", 50, kMenuClear, !Text().IsEmpty());
  }
  add("Select all", 49, kMenuSelectAll, true);
  // Attached before the menu is shown, so that its closing cannot be missed.
  contextMenu_->Hidden.AddListener(this, &ZEdit::OnContextMenuClosed);
  contextMenu_->Show();
}

void ZEdit::OnContextMenuClosed(ZMenuChoice* choice) {
  (void)choice;
  if (contextMenu_ == nullptr) return;
  switch (contextMenu_->ChosenId()) {
    case kMenuCopy:
      CopyToClipboard();
      break;
    case kMenuPaste:
      PasteFromClipboard();
      break;
    case kMenuCut:
      // Copying comes first, as the deletion takes the selected text away.
      CopyToClipboard();
      DeleteSelection();
      ClearSelection();
      Invalidate();
      QueueChanged();
      break;
    case kMenuClear:
      SetText(ZString());
      Invalidate();
      QueueChanged();
      break;
    case kMenuSelectAll:
      // The selection limits make this the whole text.
      SetSelection(0, 2147483647);
      Invalidate();
      break;
    default:
      break;
  }
}
