// The edit field's text, line table, scrolling and painting; its input is
// in ZEditInput.cpp.
#include "gui/standard/ZEdit.h"

#include <algorithm>

#include "graphics/ZControlDrawer.h"
#include "graphics/ZFont.h"
#include "gui/ZPopupMenu.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZKeyboardIcons.h"
#include "gui/standard/ZOnScreenKeyboard.h"
#include "settings/ZSettingsNode.h"
#include "system/ZCharFilters.h"

namespace {

constexpr uint8_t kSingleLineText = 0x10;
constexpr uint8_t kCentredText = 0x01;
constexpr uint8_t kVerticallyCentred = 0x08;
// All bits set: drawn with kDrawInvert, so a caret inside the selection still stands out.
constexpr uint32_t kInvertWhite = 0xFFFFFFFFu;
// Characters handed to the line fit at first.
constexpr int32_t kFitPiece = 256;
// The style's metric "XBorderInZContent": a content text's horizontal
// border inside its control.
constexpr int32_t kMetricTextBorderX = 2;

// The characters a wrapped line leaves out of its length when one of them is its last; they stay
// in the text and keep their caret position.
bool IsLineEnd(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// ZTextLayout's own centring, so that selection and caret sit on the
// drawn characters.
int32_t CentreOffset(int32_t areaWidth, int32_t textWidth) { return (areaWidth - textWidth + 1) >> 1; }

}  // namespace

// text_ points at ownText_ until BindText names another string. keyboardButton_ stays null unless
// the button is asked for, which is why SetReadOnly tests it.
ZEdit::ZEdit(ZControl* parent, const ZString& name, const ZString& text, bool withKeyboardButton)
    : ZControl(parent, name), ownText_(text), filter_(&ZAnyCharacterFilter()) {
  ControlType = kEditType;
  // Both bars are built as the item lists build theirs and stay hidden
  // until a multi-line text needs them.
  vScrollBar_ = new ZScrollBar(this, ZString("VScrollBar"), ZScrollBar::kVertical, 0, 100, 0, 10, 1);
  vScrollBar_->SetVisible(false);
  (new ZSideLayout(*this, ZSideLayout::kRight))->AddControl(*vScrollBar_);
  // Brings a move of the bar into firstLine_ and horizontalOffset_. The range of 0 to 100 given
  // above is only a start; UpdateScrollBars sets the real one.
  vScrollBar_->Changed.AddListener(this, &ZEdit::OnScrollBarChanged);
  hScrollBar_ = new ZScrollBar(this, ZString("HScrollBar"), ZScrollBar::kHorizontal, 0, 100, 0, 10, 1);
  hScrollBar_->SetVisible(false);
  (new ZSideLayout(*this, ZSideLayout::kBottom))->AddControl(*hScrollBar_);
  hScrollBar_->Changed.AddListener(this, &ZEdit::OnScrollBarChanged);
  LayoutRatioY = 0;
  ShowHoverState = true;
  UpperCaseAllowed = false;
  if (!withKeyboardButton) return;
  // The button's content gets the icon's address, so the mask is a member and is loaded before the
  // button is built.
  LoadKeyboardIcon(keyboardIcon_);
  keyboardButton_ =
      new ZButton(this, ZString("Key"), ZControlContentRef::FromMask(&keyboardIcon_, 1, 0), this, &ZEdit::OnKeyButton);
  keyboardButton_->ControlType = ZButton::kFlatType;
  keyboardButton_->TabStop = false;
  (new ZSideLayout(*this, ZSideLayout::kRight))->AddControl(*keyboardButton_);
}

ZEdit::~ZEdit() {
  // The timer calls back into this object: it stops before anything goes.
  timer_.Stop();
  // Both windows go here, while the edit's members are all still alive, not in the middle of their
  // destruction.
  keyboardWindow_.reset();
  contextMenu_.reset();
}

void ZEdit::OnScrollBarChanged(ZControlNotice* notice) {
  (void)notice;
  // The line table does not depend on the scroll position, so taking over both positions and
  // painting is enough.
  firstLine_ = vScrollBar_->Position;
  horizontalOffset_ = hScrollBar_->Position;
  Invalidate();
}

// --- text

void ZEdit::SetText(const ZString& text) {
  if (text_->CompareNoAccent(0, text, 0, ZString::kWhole) == 0 && text_->Length() == text.Length()) return;
  *text_ = text;
  // The caret is limited before ClearSelection, which puts the anchor at the caret: with the caret
  // at 8 and a new text of 3 characters both end at 3.
  SetCursorPos(caret_);
  UpdateLines();
  ClearSelection();
  Invalidate();
}

// The edit works on the caller's string itself, not on a copy. A caller that changes the string
// directly has to call UpdateLines, or the line table still describes the old text.
void ZEdit::BindText(ZString* text) {
  text_ = text != nullptr ? text : &ownText_;
  SetCursorPos(caret_);
  UpdateLines();
  ClearSelection();
  Invalidate();
}

void ZEdit::GetDisplayText(ZString& out) const {
  out = *text_;
  // A multi-line edit shows its real text whatever HiddenChar holds. Hiding keeps the length, so
  // caret, selection and scroll indices mean the same in both strings.
  if (HiddenChar == 0 || IsMultiLine() || out.IsEmpty()) return;
  const int32_t n = out.Length();
  out.Reserve(n);
  char16_t* units = out.MutableData();
  for (int32_t i = 0; i < n; ++i) units[i] = HiddenChar;
  out.SetLength(n);
}

void ZEdit::SetReadOnly(bool readOnly) {
  EditFlags = static_cast<uint8_t>(readOnly ? EditFlags | kReadOnly : EditFlags & ~kReadOnly);
  if (keyboardButton_ != nullptr) keyboardButton_->SetVisible(!readOnly);
}

void ZEdit::SetMaxLength(int32_t maximum) {
  if (maximum == MaxLength) return;
  MaxLength = maximum;
  // A negative maximum counts as 0 and empties the text. Caret and selection ends beyond the cut
  // are moved to it; a selectionEnd_ of -1 (no selection) lies below it and stays.
  const int32_t keep = std::max(maximum, 0);
  if (text_->Length() > keep) {
    *text_ = text_->Mid(0, keep);
    SetCursorPos(caret_);
    if (anchor_ > keep) anchor_ = keep;
    if (selectionEnd_ > keep) selectionEnd_ = keep;
    UpdateLines();
    Invalidate();
  }
}

// Null selects the filter that takes any character. Only the pointer is kept, so the filter has to
// outlive its use here. Text already entered is not filtered again.
void ZEdit::SetFilter(const ZCharacterFilter* filter) {
  if (filter == nullptr) filter = &ZAnyCharacterFilter();
  if (filter == filter_) return;
  filter_ = filter;
  UpdateLayout();
}

// --- caret and selection

void ZEdit::SetCursorPos(int32_t position) {
  // The text's length is itself a valid position, the one behind the last character. A multi-line
  // view does not follow the caret from here; that is EnsureCaretVisible's part.
  position = std::clamp(position, 0, text_->Length());
  if (position == caret_) return;
  caret_ = position;
  Invalidate();
}

// Unlike the caret, the ends are stored as given; GetSelectionRange limits them when they are
// used. A negative end means no selection.
void ZEdit::SetSelection(int32_t anchor, int32_t end) {
  if (anchor == anchor_ && end == selectionEnd_) return;
  anchor_ = anchor;
  selectionEnd_ = end;
  Invalidate();
}

void ZEdit::GetSelectionRange(int32_t& first, int32_t& last) const {
  // Anchor and end are caret positions in either order, the later one exclusive: 5 and 2 in a text
  // of 10 give 2 to 4. Equal ends give a last below first, an empty range. Without a selection
  // first would become -1, so the painting asks HasSelection before.
  const int32_t lastIndex = text_->Length() - 1;
  first = std::min({anchor_, selectionEnd_, lastIndex});
  last = std::min(std::max(anchor_, selectionEnd_) - 1, lastIndex);
}

void ZEdit::ClearSelection() {
  const bool had = HasSelection();
  selectionEnd_ = -1;
  anchor_ = caret_;
  if (had) Invalidate();
}

// --- lines and scrolling

ZFont* ZEdit::EditFont() const {
  ZFont* font = GetFont();
  // A font without an instance counts as none; the measuring methods then answer width 0 and
  // height 1.
  return font != nullptr && font->Instance() != nullptr ? font : nullptr;
}

ZRect ZEdit::GetTextArea(const ZRect& inner) {
  // At the inner rectangle's edge the first letter would touch the frame.
  ZStyles* style = GetStyle();
  const int32_t border = style != nullptr ? std::max(style->GetMetric(kMetricTextBorderX), 0) : 0;
  ZRect area = inner;
  // The right edge is inclusive, hence the + 1. With a border of 5 a width of 11 keeps one pixel,
  // while a width of 10 is left whole, so the borders cannot turn the area inside out.
  if (int64_t{area.right} - area.left + 1 > 2 * int64_t{border}) {
    area.left += border;
    area.right -= border;
  }
  return area;
}

int32_t ZEdit::LineHeight() const {
  const ZFont* font = EditFont();
  // At least 1, because the visible line count and the hit test divide by it.
  return font != nullptr ? std::max(font->Instance()->LineHeight(), 1) : 1;
}

int32_t ZEdit::TextWidth(const ZString& text) const {
  const ZFont* font = EditFont();
  return font != nullptr ? font->GetTextWidth(text) : 0;
}

void ZEdit::LayOutWrapped(ZFont& font, int32_t width) {
  const ZString& text = *text_;
  const int32_t length = text.Length();
  int32_t start = 0;
  while (start < length) {
    // A line ends inside a piece of the text when the fit stops short of
    // the piece's end; only a line that fills the piece needs a longer one
    // (so a long text is not copied once per line).
    const int32_t remaining = length - start;
    // With a width of 100 and 1000 characters left the first piece is 256 characters; if the fit
    // takes all of them it grows to 512 and then to 1000.
    int32_t piece = std::min(remaining, std::max(kFitPiece, 2 * width));
    int32_t n = font.FitWords(text.Mid(start, piece), width, nullptr);
    while (n >= piece && piece < remaining) {
      piece = static_cast<int32_t>(std::min<int64_t>(remaining, int64_t{piece} * 2));
      n = font.FitWords(text.Mid(start, piece), width, nullptr);
    }
    // Every line takes at least one character, even where not one fits.
    n = std::max(n, 1);
    const bool last = start + n >= length;
    const char16_t end = text.At(start + n - 1);
    if (!last) {
      // The blank or break is taken off the length but not off the next start: "ab cd" wrapped
      // after its blank gives {0, 2} and {3, 2}.
      lines_.push_back({start, IsLineEnd(end) ? n - 1 : n});
    } else if (end == u'\n') {
      // A break at the very end opens an empty line behind it for the caret to stand on: two
      // letters and a break give {0, 2} and {3, 0}.
      lines_.push_back({start, n - 1});
      lines_.push_back({length, 0});
    } else {
      // A blank that ends the whole text stays counted, so the caret moves on while blanks are
      // typed.
      lines_.push_back({start, n});
    }
    start += n;
  }
}

void ZEdit::LayOutUnwrapped(ZFont& font) {
  const ZString& text = *text_;
  const int32_t length = text.Length();
  widestLine_ = 0;
  int32_t start = 0;
  for (;;) {
    int32_t end = start;
    while (end < length && text.At(end) != u'\n') ++end;
    // Stored before the end is tested, so an empty text still gets {0, 0} and a text ending in a
    // break gets its empty last line.
    lines_.push_back({start, end - start});
    widestLine_ = std::max(widestLine_, font.GetTextWidth(text.Mid(start, end - start)));
    if (end >= length) break;
    start = end + 1;
  }
}

// Has to run after a change of text, font, area or wrapping: painting, hit testing and the caret
// line read the table without comparing it with the text.
void ZEdit::UpdateLines() {
  lines_.clear();
  lines_.shrink_to_fit();
  if (IsMultiLine()) {
    const ZRect area = TextArea();
    const int32_t width = area.right - area.left + 1;
    // Without any width the table stays empty and the bars stay as they are; GetCaretLine answers
    // -1 until a later call finds room.
    if (width <= 0) return;
    if (ZFont* font = EditFont(); font != nullptr && WrapsLines()) {
      // One pixel less than the area, so the caret behind a full line still falls inside: in an
      // area 100 wide a line takes at most 99 and the caret stands in column 99.
      LayOutWrapped(*font, width - 1);
    } else if (font != nullptr) {
      LayOutUnwrapped(*font);
    }
    // An empty wrapped text or a missing font has produced no line; one empty line keeps the
    // limits of the clamp below in order.
    if (lines_.empty()) lines_.push_back({0, 0});
    firstLine_ = std::clamp(firstLine_, 0, static_cast<int32_t>(lines_.size()) - 1);
    // Whole lines only: 50 pixels at a line height of 16 give 3. A line cut off at the bottom is
    // painted, but EnsureCaretVisible does not take it as visible.
    visibleLines_ = (area.bottom - area.top + 1) / LineHeight();
  }
  UpdateScrollBars();
}

void ZEdit::UpdateScrollBars() {
  if (!IsMultiLine()) {
    vScrollBar_->SetVisible(false);
    hScrollBar_->SetVisible(false);
    return;
  }
  const ZRect area = TextArea();
  hScrollBar_->SetVisible(!WrapsLines());
  if (!WrapsLines()) {
    const int32_t m = widestLine_;
    // The page is no longer than the range's m + 1 positions and at least 1: a widest line of 300
    // in an area from 0 to 99 gives a page of 99.
    const int32_t page = std::max(std::min(m + 1, area.right - area.left), 1);
    hScrollBar_->SetRange(0, m, horizontalOffset_, page, false);
    // Read back, so that painting uses the position the bar really holds after its new range.
    horizontalOffset_ = hScrollBar_->Position;
  }
  vScrollBar_->SetVisible(true);
  const int32_t count = static_cast<int32_t>(lines_.size());
  const int32_t page = std::max(std::min(visibleLines_, count), 1);
  vScrollBar_->SetRange(0, count - 1, firstLine_, page, false);
  firstLine_ = vScrollBar_->Position;
}

int32_t ZEdit::GetCaretLine() const {
  const int32_t count = static_cast<int32_t>(lines_.size());
  for (int32_t i = 0; i < count; ++i) {
    const Line& line = lines_[static_cast<size_t>(i)];
    // A position at a line's end belongs to that line: with {0, 2} and {3, 2}, 2 is on the first
    // and 3 on the second. Where a word was split, as in {0, 5} and {5, 3}, 5 counts for the
    // first. The last line takes what no other holds.
    if ((line.start <= caret_ && caret_ - line.start <= line.length) || i == count - 1) return i;
  }
  return -1;
}

void ZEdit::EnsureCaretVisible() {
  if (!IsMultiLine()) return;
  // Relies on the line table, so after a change of the text UpdateLines has to come first.
  const int32_t line = GetCaretLine();
  if (line < 0) return;
  if (line < firstLine_ || line >= firstLine_ + visibleLines_) {
    firstLine_ = line < firstLine_ ? line : line - visibleLines_ + 1;
    UpdateScrollBars();
    Invalidate();
  }
  if (WrapsLines()) return;
  const Line& l = lines_[static_cast<size_t>(line)];
  const int32_t x = TextWidth(text_->Mid(l.start, caret_ - l.start));
  const ZRect area = TextArea();
  const int32_t w = area.right - area.left + 1;
  int32_t offset = horizontalOffset_;
  if (x < offset) {
    offset = std::max(x, 0);
  } else if (x >= offset + w) {
    // Puts the caret in the area's last column: x 120 in a width of 100 gives the offset 21, and
    // 120 - 21 is 99.
    offset = std::max(x - w, -1) + 1;
  }
  if (offset != horizontalOffset_) {
    horizontalOffset_ = offset;
    UpdateScrollBars();
    Invalidate();
  }
}

int32_t ZEdit::CharIndexAt(ZPoint point) {
  // Centred text has no hit test; the answer is the present caret, so a click does not move it.
  if (IsCentered()) return caret_;
  const ZRect area = TextArea();
  ZString display;
  GetDisplayText(display);
  const ZFont* font = EditFont();
  auto fit = [font](const ZString& text, int32_t x) {
    return font != nullptr && x >= 0 ? font->FitChars(text, x, nullptr) : 0;
  };
  if (IsMultiLine()) {
    if (lines_.empty()) return 0;
    const int32_t h = LineHeight();
    const int32_t count = static_cast<int32_t>(lines_.size());
    const int32_t line = std::clamp((point.y + h * firstLine_ - area.top) / h, 0, count - 1);
    const Line& l = lines_[static_cast<size_t>(line)];
    return l.start + fit(display.Mid(l.start, l.length), point.x + horizontalOffset_ - area.left);
  }
  int32_t dx = point.x - area.left;
  // In a single-line edit horizontalOffset_ counts characters, in a multi-line one pixels. Here
  // the text is therefore cut at the offset and measured from there.
  if (dx >= 0) return horizontalOffset_ + fit(display.Mid(horizontalOffset_, ZString::kWhole), dx);
  // Left of the area while the text is scrolled: back character by
  // character.
  for (int32_t i = horizontalOffset_ - 1;; --i) {
    if (i <= 0) return i;
    // Each step adds the width of one hidden character until the point is reached: 12 pixels left
    // of the area, with characters 8 wide and offset 5, dx goes from -12 to -4 to 4 and the answer
    // is 3.
    dx += TextWidth(display.Mid(i, 1));
    if (dx >= 0) return i;
  }
}

// --- layout pass and state

void ZEdit::GetContentSize(int32_t& width, int32_t& height) {
  (void)width;
  // Only the height is asked for; the width stays as the caller set it.
  height = MinimumLines * LineHeight();
}

void ZEdit::GetResizableDirections(int32_t& bits) { bits = IsMultiLine() ? 0x03 : 0x01; }

void ZEdit::UpdateVisibleRect() {
  ZControl::UpdateVisibleRect();
  // Wrap width and visible line count come from the area, so the table is rebuilt with every such
  // pass.
  UpdateLines();
}

bool ZEdit::SaveState(ZDataNode& node) {
  ZControl::SaveState(node);
  node.SetAttribute(ZHashedName("text"), ZVariant(*text_));
  return true;
}

void ZEdit::LoadState(ZDataNode& node) {
  ZControl::LoadState(node);
  // The state-loading path lays the window out afterwards.
  *text_ = node.GetAttributeText(ZHashedName("text"), *text_);
  // The text was written past SetText, which would have limited the caret.
  caret_ = std::min(caret_, text_->Length());
  ZControlNotice notice{nullptr, this, 0};
  // Runs at once and last, so a listener finds text and caret already restored.
  StateRestored.ExecuteImmediately(&notice);
}

void ZEdit::ExportHelpInfo(ZDataNode& node) {
  ZControl::ExportHelpInfo(node);
  node.SetAttribute(ZHashedName("controlname"), ZVariant(ZString("Edit")));
  node.SetAttribute(ZHashedName("control"),
                    ZVariant(ZString("Edit control provides a standard way to specify any kind of text or numeric "
                                     "string. It can have a limited length or a limited set of allowed characters.")));
  static const char* const kItems[] = {
      "<control>Shift+arrows/Home/End</control> modifies selection.",
      "<control>Ctrl+C</control> copies the selected text to the system clipboard.",
      "<control>Ctrl+V</control> pastes text from the system clipboard replacing the selected text or inserting it "
      "at the current cursor position.",
      "<control>Ctrl+A</control> selects the whole text.",
      "<control>Ctrl+Tab</control> inserts a tabulation character. This combination is provided because the Tab "
      "key alone moves the keyboard focus to the next control.",
  };
  for (const char* item : kItems) node.AppendSubItem(ZString("controlitem"))->Value() = ZVariant(ZString(item));
}

void ZEdit::ReadDescription(ZDataNode& node) {
  ZControl::ReadDescription(node);
  // A successful test also selects the attribute that GetAttribute without a key then reads, so
  // each read has to follow its own test directly.
  auto has = [&node](const char* key) { return node.HasAttribute(ZHashedName(key)); };
  auto flag = [this](uint8_t bit, bool on) {
    EditFlags = static_cast<uint8_t>(on ? EditFlags | bit : EditFlags & ~bit);
  };
  if (has("wraplines")) {
    const bool wrap = node.GetAttribute().GetBool();
    const bool changed = wrap != WrapsLines();
    flag(kWrapLines, wrap);
    // Before the layout is active there is no need to build lines here: UpdateVisibleRect does it
    // in the layout pass.
    if (changed && Window()->LayoutActive) {
      UpdateLines();
      Invalidate();
    }
  }
  if (has("readonly")) SetReadOnly(node.GetAttribute().GetBool());
  if (has("multiline")) flag(kMultiLine, node.GetAttribute().GetBool());
  if (has("centertext")) flag(kCenterText, node.GetAttribute().GetBool());
  if (has("maxlength")) SetMaxLength(node.GetAttribute().GetInt32());
  // Comes before caret and selection: SetCursorPos limits the position to the text's length, and a
  // new text clears the selection.
  if (has("text")) SetText(node.GetAttribute().GetString());
  if (has("cursorpos")) SetCursorPos(node.GetAttribute().GetInt32());
  if (has("showchar")) {
    const ZString shown = node.GetAttribute().GetString();
    if (!shown.IsEmpty()) HiddenChar = shown.At(0);
  }
  // Either end may be given alone; the other keeps its present value.
  int32_t anchor = anchor_, end = selectionEnd_;
  if (has("selectionstart")) anchor = node.GetAttribute().GetInt32();
  if (has("selectionend")) end = node.GetAttribute().GetInt32();
  SetSelection(anchor, end);
  if (has("filter")) {
    const ZString name = node.GetAttribute().GetString();
    if (name.CompareNoCase(0, ZString("int"), 0, ZString::kWhole) == 0 && name.Length() == 3) {
      SetFilter(&ZIntegerFilter());
    } else if (name.CompareNoCase(0, ZString("float"), 0, ZString::kWhole) == 0 && name.Length() == 5) {
      SetFilter(&ZNumberFilter());
    } else {
      // Names other than the two above also end here, without an error.
      SetFilter(&ZAnyCharacterFilter());
    }
  }
}

// --- painting

void ZEdit::PaintContent(ZControlDrawer& drawer) {
  ZString display;
  GetDisplayText(display);
  if (display.IsEmpty()) ClearSelection();
  ZFont* font = drawer.GetFont(-1);
  if (font != nullptr && font->Instance() == nullptr) font = nullptr;
  const ZRect clip = drawer.GetClipRect();
  const ZRect area = ZRect::Intersect(TextArea(), clip);
  if (area.IsEmpty()) return;
  // Only the clip is narrowed to the part being repainted. The paint methods get the whole text
  // area, since text positions count from its edges; the old clip is put back at the end.
  drawer.SetClipRect(area);
  if (!display.IsEmpty() || IsFocused()) {
    if (IsMultiLine()) {
      PaintMultiLine(drawer, font, display, TextArea());
    } else {
      PaintSingleLine(drawer, font, display, TextArea());
    }
  }
  drawer.SetClipRect(clip);
}

void ZEdit::PaintMultiLine(ZControlDrawer& drawer, ZFont* font, const ZString& display, const ZRect& area) {
  const ZColor color = drawer.GetColor(TextColor);
  const int32_t h = LineHeight();
  const bool selection = HasSelection();
  int32_t first = 0, last = -1;
  if (selection) GetSelectionRange(first, last);
  const int32_t areaWidth = area.right - area.left + 1;
  // Scrolling starts the line left of the area, and the clip cuts off what lies outside.
  const int32_t x = area.left - horizontalOffset_;
  int32_t y = area.top;
  const int32_t count = static_cast<int32_t>(lines_.size());
  auto width = [font](const ZString& text) { return font != nullptr ? font->GetTextWidth(text) : 0; };
  for (int32_t i = firstLine_; i < count && y <= area.bottom; ++i, y += h) {
    const Line& line = lines_[static_cast<size_t>(i)];
    const ZString text = display.Mid(line.start, line.length);
    const int32_t left = IsCentered() ? x + CentreOffset(areaWidth, width(text)) : x;
    if (font != nullptr)
      drawer.DrawAlignedText(font, ZRect{x, y, area.right, area.bottom}, text,
                             static_cast<uint8_t>(kSingleLineText | (IsCentered() ? kCentredText : 0)), color,
                             kDrawAlphaBlend);
    // Each line inverts its own share of the selection: for the line {10, 5} and a selection of 8
    // to 12, from is 0 and to is 2, its first three characters.
    if (selection && first <= line.start + line.length - 1 && last >= line.start) {
      const int32_t from = std::max(first - line.start, 0);
      const int32_t to = std::min(last - line.start, line.length - 1);
      const int32_t px = left + width(text.Mid(0, from));
      const int32_t pw = width(text.Mid(from, to - from + 1));
      drawer.FillRectangle(ZRect{px, y, px + pw - 1, y + h - 1}, ZColor(kInvertWhite), kDrawInvert);
    }
    const int32_t column = caret_ - line.start;
    if (caretShown_ && !IsReadOnly() && ((column >= 0 && column <= line.length) || i == count - 1)) {
      const int32_t cx = left + width(text.Mid(0, std::clamp(column, 0, line.length)));
      drawer.Line(ZPoint{cx, y}, ZPoint{cx, y + h - 1}, ZPen{ZColor(kInvertWhite), 1, kDrawInvert});
    }
  }
}

void ZEdit::PaintSingleLine(ZControlDrawer& drawer, ZFont* font, const ZString& display, const ZRect& area) {
  auto width = [font](const ZString& text) { return font != nullptr ? font->GetTextWidth(text) : 0; };
  const int32_t w = area.right - area.left;
  const int32_t length = display.Length();
  // The first visible character follows the caret.
  int32_t offset = horizontalOffset_;
  // Once the whole text fits it starts at its first character again, so deleting brings back what
  // was scrolled off.
  if (width(display) < w) {
    offset = 0;
  } else if (caret_ < offset) {
    offset = std::max(caret_, 0);
  } else {
    // The widths are sums of advances: one character off the front at a
    // time, measured once.
    int32_t shownWidth = width(display.Mid(offset, caret_ - offset));
    // Drops characters from the front until the caret fits: a width of 130 up to the caret, w of
    // 99 and characters 10 wide leave 90 after four steps, so the offset grows by 4.
    while (offset < length && shownWidth > w) {
      shownWidth -= width(display.Mid(offset, 1));
      ++offset;
    }
  }
  if (offset != horizontalOffset_) {
    // Single-line scrolling is settled here, while painting; CharIndexAt measures from the offset
    // the last paint stored.
    horizontalOffset_ = offset;
    UpdateScrollBars();
  }
  const ZColor color = drawer.GetColor(TextColor);
  const ZString shown = display.Mid(offset, ZString::kWhole);
  const int32_t left = IsCentered() ? area.left + CentreOffset(w + 1, width(shown)) : area.left;
  if (font != nullptr)
    drawer.DrawAlignedText(
        font, area, shown,
        static_cast<uint8_t>(kSingleLineText | kVerticallyCentred | (IsCentered() ? kCentredText : 0)), color,
        kDrawAlphaBlend);
  if (HasSelection()) {
    int32_t first = 0, last = -1;
    GetSelectionRange(first, last);
    // Turned into indices of the shown part: 2 to 6 with offset 4 becomes 0 to 2. A selection
    // wholly scrolled off gets a negative last and is skipped.
    first = std::max(first - offset, 0);
    last -= offset;
    if (last >= first) {
      const int32_t px = left + width(shown.Mid(0, first));
      const int32_t pw = width(shown.Mid(first, last - first + 1));
      drawer.FillRectangle(ZRect{px, area.top, px + pw - 1, area.bottom}, ZColor(kInvertWhite), kDrawInvert);
    }
  }
  if (caretShown_ && !IsReadOnly()) {
    const int32_t cx = left + width(shown.Mid(0, std::max(caret_ - offset, 0)));
    drawer.Line(ZPoint{cx, area.top}, ZPoint{cx, area.bottom}, ZPen{ZColor(kInvertWhite), 1, kDrawInvert});
  }
}
