// The edit field: a single-line text field (element "edit") or a
// multi-line text area (element "multilineedit") over a ZString, with a
// caret, a selection, scrolling, wrapping, a hidden display character for
// secret texts, a maximum length, an input filter and an optional "Key"
// button that opens the on-screen keyboard.
//
// Text, lines and painting (ZEdit.cpp):
//   SetText        a text equal to the current one with accents folded
//                  (case counts) changes nothing; otherwise the text is
//                  replaced, the caret limited, the lines laid out again
//                  and the selection cleared. Never notifies
//   SetMaxLength   a lower maximum cuts the text, a higher one keeps it
//   line table     (start, length) per line of a multi-line edit; the
//                  break or the blank at which a line wrapped is not
//                  counted; an empty text has one line (0, 0); every
//                  line takes at least one character, so a text area
//                  narrower than one character still ends
//   painting       the text from the first visible line (multi-line) or
//                  from the first visible character (single-line), the
//                  selection and the caret inverted; an empty edit without
//                  the focus shows only its frame
// Keys, mouse, clipboard, context menu and caret blink (ZEditInput.cpp):
//   user edits queue Changed (deferred, the edit as sender); Enter in a
//   single-line edit queues Entered and goes on to the window when
//   nobody listens; Ctrl+C and Ctrl+V through the system clipboard (the
//   real text, never the hidden characters); the caret blinks at 200 ms
//   while the edit has the focus.
//
// User-interface thread, under the global GUI lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "graphics/ZAlphaMask.h"
#include "gui/ZTimer.h"
#include "gui/controls/ZControl.h"

class ZButton;
class ZCharacterFilter;
class ZFont;
class ZOnScreenKeyboard;
class ZPopupMenu;
class ZScrollBar;
struct ZMenuChoice;

class ZEdit : public ZControl, public ZTimerTarget {
 public:
  struct Line {
    int32_t start = 0;
    int32_t length = 0;
  };

  // Edit flags.
  static constexpr uint8_t kWrapLines = 0x01;
  static constexpr uint8_t kReadOnly = 0x02;
  static constexpr uint8_t kMultiLine = 0x04;
  static constexpr uint8_t kCenterText = 0x08;
  static constexpr uint8_t kClipboardAllowed = 0x10;
  static constexpr int32_t kEditType = 17;
  static constexpr int32_t kTextCursor = 3;
  static constexpr int32_t kBlinkPeriodMs = 200;
  // A paste keeps at most this many characters of the clipboard's text.
  static constexpr int32_t kPasteLimit = 65536;

  ZEdit(ZControl* parent, const ZString& name, const ZString& text = ZString(), bool withKeyboardButton = false);
  ~ZEdit() override;

  // --- ZControl
  void ReadDescription(ZDataNode& node) override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  void GetResizableDirections(int32_t& bits) override;
  void UpdateVisibleRect() override;
  void PaintContent(ZControlDrawer& drawer) override;
  void ExportHelpInfo(ZDataNode& node) override;
  bool IsItemView() override { return true; }
  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override {
    (void)point;
    return kTextCursor;
  }
  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;
  // Where text is laid out and drawn, from the control's inner rectangle:
  // that rectangle less the style's horizontal text border
  // ("XBorderInZContent") at the left and the right, as a content's text
  // keeps inside its control; an inner rectangle too narrow for both
  // borders is the area itself.
  virtual ZRect GetTextArea(const ZRect& inner);

  // --- text
  const ZString& Text() const { return *text_; }
  void GetText(ZString& out) const { out = *text_; }
  void SetText(const ZString& text);
  // The edit edits the caller's string from now on (null: its own again);
  // the string outlives the binding.
  void BindText(ZString* text);
  // The text, or in a single-line edit with a hidden character as many
  // of it.
  void GetDisplayText(ZString& out) const;
  void SetReadOnly(bool readOnly);
  void SetMaxLength(int32_t maximum);
  void SetFilter(const ZCharacterFilter* filter);
  const ZCharacterFilter* Filter() const { return filter_; }
  bool IsReadOnly() const { return (EditFlags & kReadOnly) != 0; }
  bool IsMultiLine() const { return (EditFlags & kMultiLine) != 0; }
  bool WrapsLines() const { return (EditFlags & kWrapLines) != 0; }
  bool IsCentered() const { return (EditFlags & kCenterText) != 0; }
  bool ClipboardAllowed() const { return (EditFlags & kClipboardAllowed) != 0; }

  // --- caret and selection
  int32_t Caret() const { return caret_; }
  int32_t SelectionAnchor() const { return anchor_; }
  int32_t SelectionEnd() const { return selectionEnd_; }
  bool HasSelection() const { return selectionEnd_ >= 0; }
  // Limited to 0..length; the selection stays.
  void SetCursorPos(int32_t position);
  void SetSelection(int32_t anchor, int32_t end);
  // The selected characters as inclusive indices, each at most length - 1.
  void GetSelectionRange(int32_t& first, int32_t& last) const;
  bool CaretShown() const { return caretShown_; }

  // --- lines and scrolling
  const std::vector<Line>& Lines() const { return lines_; }
  int32_t FirstLine() const { return firstLine_; }
  int32_t VisibleLines() const { return visibleLines_; }
  int32_t HorizontalOffset() const { return horizontalOffset_; }
  int32_t WidestLine() const { return widestLine_; }
  // The line holding the caret, -1 with an empty line table.
  int32_t GetCaretLine() const;
  void UpdateLines();
  void UpdateScrollBars();
  void EnsureCaretVisible();
  // The character index at a point relative to the control.
  int32_t CharIndexAt(ZPoint point);
  ZScrollBar* VerticalScrollBar() const { return vScrollBar_; }
  ZScrollBar* HorizontalScrollBar() const { return hScrollBar_; }

  // --- editing (ZEditInput.cpp)
  void InsertChar(char16_t c);
  void DeleteSelection();
  void CopyToClipboard();
  void PasteFromClipboard();
  // The blink tick: the caret's phase inverted and painted now.
  void OnBlinkTimer();
  void OnTimer() override { OnBlinkTimer(); }
  ZTimer& BlinkTimer() { return timer_; }
  // The last context menu, null before the first.
  ZPopupMenu* ContextMenu() const { return contextMenu_.get(); }
  void OnContextMenuClosed(ZMenuChoice* choice);

  // --- the on-screen keyboard (ZEditKeyboard.cpp)
  // A keyboard named "Keyboard" under the parent typing into this edit
  // (the caller places it), with the edit's filter, full for a multi-line
  // edit.
  ZOnScreenKeyboard* CreateKeyboard(ZControl& parent);
  // The "Key" button's pop-up: a keyboard window owned by the edit with an
  // edit of its own holding a copy of the text and the settings; when it is
  // hidden the text and settings come back and Changed and Entered are
  // queued. The window stays until the next pop-up or the edit goes.
  ZOnScreenKeyboard* OpenKeyboard();
  // The text (by SetText), font, caret, selection, maximum length, filter,
  // hidden character, minimum lines, the multi-line, wrap, centre and
  // clipboard flags and the minimal client size; not read-only.
  void CopySettingsTo(ZEdit& other) const;
  void OnKeyboardClosed(ZControlNotice* notice);
  ZButton* KeyboardButton() const { return keyboardButton_; }
  ZOnScreenKeyboard* KeyboardWindow() const { return keyboardWindow_.get(); }
  ZEdit* KeyboardEdit() const { return keyboardEdit_; }

  // --- settings
  int32_t MaxLength = 2147483647;
  char16_t HiddenChar = 0;
  int32_t MinimumLines = 1;
  int32_t TextColor = 0;
  uint8_t EditFlags = kWrapLines | kClipboardAllowed;
  // Enter in a single-line edit, and the keyboard pop-up closing.
  ZEvent<ZControlNotice> Entered;

 protected:
  // The font the edit lays its text out with (null without a style).
  ZFont* EditFont() const;
  int32_t LineHeight() const;
  int32_t TextWidth(const ZString& text) const;
  void ClearSelection();
  // Shift-aware caret move of the keys.
  void MoveCaret(int32_t position, bool extend);
  void QueueChanged();
  void QueueEntered();
  void RestartBlink();

 private:
  int32_t OnKeyDown(const ZControlEvent& event);
  int32_t OnKeyUp(const ZControlEvent& event);
  int32_t OnMouse(const ZControlEvent& event);
  void OpenContextMenu();
  void MoveToLine(int32_t line, bool extend);
  void DeleteAt(int32_t index);
  void OnScrollBarChanged(ZControlNotice* notice);
  void OnKeyButton(ZControlNotice* notice);
  void LayOutWrapped(ZFont& font, int32_t width);
  void LayOutUnwrapped(ZFont& font);
  void PaintMultiLine(ZControlDrawer& drawer, ZFont* font, const ZString& display, const ZRect& area);
  void PaintSingleLine(ZControlDrawer& drawer, ZFont* font, const ZString& display, const ZRect& area);
  // The text area in the control's coordinates.
  ZRect TextArea() { return GetTextArea(InnerRect); }

  std::vector<Line> lines_;
  int32_t caret_ = 0;
  int32_t horizontalOffset_ = 0;
  int32_t firstLine_ = 0;
  int32_t visibleLines_ = 1;
  int32_t widestLine_ = 0;
  bool caretShown_ = false;
  ZString ownText_;
  ZString* text_ = &ownText_;
  int32_t anchor_ = 0;
  int32_t selectionEnd_ = -1;
  ZScrollBar* vScrollBar_ = nullptr;
  ZScrollBar* hScrollBar_ = nullptr;
  const ZCharacterFilter* filter_ = nullptr;

 protected:
  ZAlphaMask keyboardIcon_;
  ZButton* keyboardButton_ = nullptr;

 private:
  std::unique_ptr<ZPopupMenu> contextMenu_;
  std::unique_ptr<ZOnScreenKeyboard> keyboardWindow_;
  ZEdit* keyboardEdit_ = nullptr;
  ZTimer timer_{*this};
};
