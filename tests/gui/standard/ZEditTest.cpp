// The edit field over the built-in textured style with Roboto: its text
// rules, line table, painting, keys, mouse, clipboard and context menu,
// and the scroll bar's range rules. Pictures are compared with goldens
// (tests/golden/standard-edit-*.png) within 2 per channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZFont.h"
#include "gui/ZPopupMenu.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZComboEdit.h"
#include "gui/standard/ZEdit.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/windows/ZClipboard.h"
#include "settings/ZSettingsNode.h"
#include "system/ZCharFilters.h"
#include "system/ZPlatformText.h"
#include "system/ZVariant.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZMemoryClipboard.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"
#include "tests/support/ZTestImage.h"

namespace edit_test {

// Runs edit fields in a window with a loaded style, because line breaks, caret places and click
// targets depend on measured text widths. Make adds an edit and arranges it; Key, Type and Click
// hand events straight to the edit, while DispatchEvent goes through the window where a test asks
// who takes a key. Notices caused by typing wait in the global pending queue, so tests run
// ExecuteAll before they read such a counter. Paint draws the whole window into a fresh bitmap,
// and pictures are compared with each other, searched for single columns or held against a golden.
constexpr uint32_t kBackground = 0xFF202830u;
constexpr uint8_t kCtrl = ZControlEvent::kControlKey;
constexpr uint8_t kShift = ZControlEvent::kShiftKey;

std::string Utf8(const ZString& text) { return zplatform::ToUtf8(text); }

// A menu that records its entries and closes with the choice a test makes.
class ScriptedMenu final : public ZPopupMenu {
 public:
  struct Entry {
    std::string caption;
    int32_t icon;
    int64_t id;
    bool enabled;
  };
  void AddItem(const ZString&, const ZString&, int32_t, int64_t) override {}
  void AddSeparator() override {}
  // The edit's context menu is driven through Show and Close, so a modal run has nothing to offer
  // and ends without a choice.
  int64_t RunModal() override { return -1; }
  void AddDescribedItem(const ZString&, const ZString&, int32_t, int64_t) override {}
  int32_t Count() const override { return static_cast<int32_t>(entries.size()); }
  void Show() override { shown = true; }
  void AddContentItem(const ZControlContentRef& caption, const ZString&, int32_t icon, int64_t id,
                      bool enabled) override {
    entries.push_back({Utf8(caption.GetText()), icon, id, enabled});
  }
  // Plays the end of the menu's run: the choice is stored first, then the hidden event runs, so a
  // listener finds the choice already set. An id of -1 means that nothing was chosen.
  void Close(int64_t id) {
    SetChoice(id, ZString());
    ZMenuChoice choice{nullptr, this, id};
    // Executed at once and not queued, because choice is a local that is gone when Close returns.
    // The edit has therefore acted on the choice by the time the test goes on.
    Hidden.ExecuteImmediately(&choice);
  }
  std::vector<Entry> entries;
  bool shown = false;
};

std::unique_ptr<ZPopupMenu> MakeScripted(ZControl&) { return std::make_unique<ScriptedMenu>(); }

// Lives outside the tests because Remember is a plain function and has no other place to leave the
// message.
std::string gShown;
void Remember(const ZString& text) { gShown = Utf8(text); }

struct Counter : ZEventReceiver {
  void Count(ZControlNotice*) { ++count; }
  int32_t count = 0;
};

// A window that records the keys nobody below it took.
class RecordingWindow : public ZControl {
 public:
  RecordingWindow() : ZControl(nullptr) { ControlType = 2; }
  // Where the routing offers the window and its default buttons a key.
  int32_t OnWindowMouseDown(ZControlEvent& event) override {
    // Noted before the base class handles the event, which is still passed on, so recording does
    // not change the routing.
    if (event.type == ZControlEvent::kKeyDown) keys.push_back(event.keyCode);
    return ZControl::OnWindowMouseDown(event);
  }
  std::vector<int32_t> keys;
};

class EditTest : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    // The library comes before Initialize, and the window gets the style last, when it is ready to
    // measure text.
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
    window.CaptionKind = 0;
    window.SetStyle(&style);
    window.SetBounds(0, 0, 200, 100);
  }
  void TearDown() override {
    // Waiting notices are run while the window and its edits still exist; left in the global
    // queue, they would be there for the next test.
    ZGlobalPendingEvents().ExecuteAll();
    ZPopupMenu::InstallMaker(nullptr);
    RobotoStyleFixture::TearDown();
  }

  ZEdit* Make(const char* text, bool multi, int32_t width = 120, int32_t height = 22) {
    auto* edit = new ZEdit(&window, ZString("Edit"), ZString::FromCString(text));
    // Set before the edit is arranged, so that its line table and bars are worked out for several
    // lines.
    if (multi) edit->EditFlags |= ZEdit::kMultiLine;
    // Every edit starts at the same place, so a test that paints more than one has to move them
    // apart.
    edit->SetBounds(10, 10, width, height);
    Arrange();
    return edit;
  }
  // Measured (the bars get their width), then arranged at the sizes set.
  void Arrange() {
    window.ApplyStyle();
    window.LayoutActive = true;
    window.MarkLayoutDirty();
  }
  ZBitmap Paint() {
    // Arranging again brings in text, flags and sizes changed since Make, so tests may alter an
    // edit and paint without another call.
    Arrange();
    ZBitmap picture = testsupport::SolidBitmap(window.Width(), window.Height(), kBackground);
    ZDrawerToZBitmap drawer(&picture);
    window.PerformPaintDispatch(drawer, window.RectInWindow());
    return picture;
  }
  // Sends the key-down alone and returns the edit's answer. Characters go through Type, so a
  // letter code here serves for shortcuts such as Ctrl+C.
  static int32_t Key(ZEdit& edit, int32_t code, uint8_t modifiers = 0) {
    ZControlEvent e;
    e.type = ZControlEvent::kKeyDown;
    e.keyCode = code;
    e.modifiers = modifiers;
    return edit.OnEvent(e);
  }
  // Sends one character event for each UTF-16 unit up to the closing zero, with no key-down events
  // around it.
  static void Type(ZEdit& edit, const char16_t* text) {
    for (; *text != 0; ++text) {
      ZControlEvent e;
      e.type = ZControlEvent::kCharacter;
      e.character = *text;
      edit.OnEvent(e);
    }
  }
  // A press of the left button at a point of the edit (its coordinates).
  static void Click(ZEdit& edit, int32_t type, ZPoint at, uint8_t modifiers = 0) {
    ZControlEvent e;
    e.type = type;
    // Mouse events carry window coordinates, so the edit's own position is added to the point
    // given relative to it.
    e.x = edit.PositionInWindow.x + at.x;
    e.y = edit.PositionInWindow.y + at.y;
    e.modifiers = modifiers;
    edit.OnEvent(e);
  }
  // Turns the line table into pairs of start and length, which can be compared with a literal
  // list.
  static std::vector<std::pair<int32_t, int32_t>> LinesOf(const ZEdit& edit) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const ZEdit::Line& l : edit.Lines()) out.emplace_back(l.start, l.length);
    return out;
  }
  // Measures with the edit's own font, so expected positions follow the style instead of being
  // fixed pixel numbers.
  int32_t TextWidth(const ZEdit& edit, const char* text) { return edit.GetFont()->GetTextWidth(ZString(text)); }

  ZTexturedStyle style;
  RecordingWindow window;
  // Copy and paste work on this object's blocks for the length of a test; emptying them is how a
  // test makes a paste fail.
  testsupport::MemoryClipboard clipboard;
};

TEST_F(EditTest, TextRulesOfSettingTheTextLengthFilterAndSelection) {
  ZEdit* edit = Make("cafe", false);
  Counter changed;
  edit->Changed.AddListener(&changed, &Counter::Count);
  // An accent-only difference changes nothing; a case-only one replaces.
  edit->SetText(ZString(u"caf\u00e9"));
  EXPECT_EQ(Utf8(edit->Text()), "cafe");
  edit->SetText(ZString("Cafe"));
  EXPECT_EQ(Utf8(edit->Text()), "Cafe");
  // Lowering the maximum cuts; raising it keeps the text.
  edit->SetCursorPos(4);
  // The caret stands at 4, behind text that is about to be cut to two characters, so it has to
  // come back to 2.
  edit->SetMaxLength(2);
  EXPECT_EQ(Utf8(edit->Text()), "Ca");
  EXPECT_EQ(edit->Caret(), 2);
  edit->SetMaxLength(10);
  EXPECT_EQ(Utf8(edit->Text()), "Ca");
  // Without running the queue first, a notice still waiting would go unseen and the zero below
  // would prove nothing.
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(changed.count, 0) << "setting from code never notifies";

  // Filter names are matched without regard to case, as FLOAT shows, and the name double ends at
  // the filter that takes any character.
  struct Case {
    const char* filter;
    const ZCharacterFilter* expected;
  } cases[] = {{"FLOAT", &ZNumberFilter()}, {"int", &ZIntegerFilter()}, {"double", &ZAnyCharacterFilter()}};
  for (const Case& c : cases) {
    ZDataNode node;
    node.SetAttribute(ZHashedName("filter"), ZVariant(ZString(c.filter)));
    edit->ReadDescription(node);
    EXPECT_EQ(edit->Filter(), c.expected) << c.filter;
  }
  ZDataNode node;
  node.SetAttribute(ZHashedName("text"), ZVariant(ZString("abcdefg")));
  node.SetAttribute(ZHashedName("selectionstart"), ZVariant(int32_t{2}));
  // The end given here is exclusive, while GetSelectionRange returns the last selected index: 2
  // and 5 select the characters 2 to 4.
  node.SetAttribute(ZHashedName("selectionend"), ZVariant(int32_t{5}));
  node.SetAttribute(ZHashedName("showchar"), ZVariant(ZString("")));
  edit->ReadDescription(node);
  int32_t first = 0, last = 0;
  edit->GetSelectionRange(first, last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 4);
  EXPECT_EQ(edit->HiddenChar, 0) << "an empty showchar changes nothing";
  // An out-of-range selection from a description is limited where used.
  edit->SetSelection(-5, 900);
  edit->GetSelectionRange(first, last);
  // The text has seven characters, so 900 comes back as index 6. The copy below shows that the
  // start of -5 is limited too, since it yields the whole text.
  EXPECT_EQ(last, 6);
  Key(*edit, 'C', kCtrl);
  EXPECT_EQ(Utf8(GetClipboardText()), "abcdefg");
}

TEST_F(EditTest, TheTextTravelsThroughTheStateFileWithoutNotifying) {
  ZEdit* edit = Make("saved text", false);
  ZDataNode node;
  EXPECT_TRUE(edit->SaveState(node));
  EXPECT_EQ(Utf8(node.GetAttributeText(ZHashedName("text"), ZString())), "saved text");
  // A second edit that starts empty, so its text can only come from the node.
  ZEdit* loaded = Make("", false);
  Counter changed, restored;
  loaded->Changed.AddListener(&changed, &Counter::Count);
  loaded->StateRestored.AddListener(&restored, &Counter::Count);
  loaded->LoadState(node);
  EXPECT_EQ(Utf8(loaded->Text()), "saved text");
  // Read before the queue is run, which proves that StateRestored is delivered inside LoadState,
  // unlike the changed notice of typing.
  EXPECT_EQ(restored.count, 1) << "at once";
  ZDataNode empty;
  loaded->LoadState(empty);
  EXPECT_EQ(Utf8(loaded->Text()), "saved text") << "no attribute keeps the text";
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(changed.count, 0);
}

TEST_F(EditTest, DescriptionElementsBuildTheEditFamily) {
  auto node = testsupport::SheetNode(
      "<window><vertical>"
      "<edit name='one' text='single' readonly='1'/>"
      "<multilineedit name='many' text='two&#10;lines'/>"
      "<scrollbar name='bar'/>"
      "<comboedit name='combo' text='pick'/>"
      "</vertical></window>");
  ZControl described;
  described.ReadDescription(*node);
  // The vertical element arranges the controls and is no child itself, so all four sit directly
  // under the window. An assertion, because the lines below index them.
  ASSERT_EQ(described.Children().size(), 4u);
  auto* one = dynamic_cast<ZEdit*>(described.Children()[0]);
  auto* many = dynamic_cast<ZEdit*>(described.Children()[1]);
  ASSERT_TRUE(one != nullptr && many != nullptr);
  EXPECT_EQ(Utf8(one->Text()), "single");
  EXPECT_TRUE(one->IsReadOnly());
  EXPECT_FALSE(one->IsMultiLine());
  ASSERT_NE(one->KeyboardButton(), nullptr);
  EXPECT_FALSE(one->KeyboardButton()->Shown) << "no keyboard for a read-only edit";
  EXPECT_TRUE(many->IsMultiLine());
  // The description gives neither this ratio nor the five lines; both come with the multilineedit
  // element.
  EXPECT_EQ(many->LayoutRatioY, 100);
  EXPECT_EQ(many->MinimumLines, 5);
  // The character reference in the attribute arrives as a real line feed and is kept, since this
  // edit takes several lines.
  EXPECT_EQ(Utf8(many->Text()), "two\nlines");
  auto* bar = dynamic_cast<ZScrollBar*>(described.Children()[2]);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsVertical());
  auto* combo = dynamic_cast<ZComboEdit*>(described.Children()[3]);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(Utf8(combo->Text()), "pick");
  EXPECT_NE(combo->MenuButton(), nullptr);
  for (ZControl* child : described.Children()) EXPECT_NE(child->OwningLayout, nullptr) << "placed";
}

TEST_F(EditTest, TheLineTableOfBreaksWrapsAndNarrowAreas) {
  ZEdit* edit = Make("a\n", true, 120, 80);
  // A break at the end opens an empty last line: "a" is (0, 1), the break at index 1 belongs to no
  // line, and the next line starts at 2 with length 0.
  EXPECT_EQ(LinesOf(*edit), (std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {2, 0}}));
  edit->SetText(ZString());
  // Even an empty text has one line.
  EXPECT_EQ(LinesOf(*edit), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}}));

  // An area that fits "hello " but not "hello world": the blank at the
  // break belongs to no line.
  const ZRect textArea = edit->GetTextArea(edit->InnerRect);
  // The part of the width that is not text area. The rectangle's right edge is inclusive, hence
  // the + 1.
  const int32_t border = edit->Width() - (textArea.right - textArea.left + 1);
  // Room for "hello wo" ends inside the second word, so the break has to go back to the blank:
  // "hello" becomes (0, 5), index 5 is dropped, and "world" becomes (6, 5).
  edit->SetBounds(10, 10, border + TextWidth(*edit, "hello wo") + 1, 80);
  edit->SetText(ZString("hello world"));
  Arrange();
  EXPECT_EQ(LinesOf(*edit), (std::vector<std::pair<int32_t, int32_t>>{{0, 5}, {6, 5}}));

  // A word longer than the line is broken inside; every character once.
  edit->SetText(ZString("abcdefghijklmnopqrstuvwxyz"));
  // Holds the index at which the following line has to begin, so a gap or an overlap fails at the
  // line where it occurs.
  int32_t next = 0;
  for (const ZEdit::Line& l : edit->Lines()) {
    EXPECT_EQ(l.start, next);
    EXPECT_GT(l.length, 0);
    next = l.start + l.length;
  }
  EXPECT_EQ(next, 26);
  EXPECT_GT(edit->Lines().size(), 2u);

  // Narrower than one character: one character a line, and it ends.
  edit->SetBounds(10, 10, border + 2, 80);
  // The text area is now two pixels wide. A line has to take at least one character even if it
  // does not fit, or the breaking would never advance.
  Arrange();
  EXPECT_EQ(edit->Lines().size(), 26u);
  for (const ZEdit::Line& l : edit->Lines()) EXPECT_EQ(l.length, 1);

  // A single-line edit keeps no table and never shows a bar.
  ZEdit* single = Make("one\ntwo", false);
  EXPECT_TRUE(single->Lines().empty());
  EXPECT_FALSE(single->VerticalScrollBar()->Shown);
  EXPECT_FALSE(single->HorizontalScrollBar()->Shown);
  // Unwrapped lines that fit: the horizontal bar shown but disabled.
  ZEdit* unwrapped = Make("short\nlines", true, 150, 80);
  unwrapped->EditFlags &= static_cast<uint8_t>(~ZEdit::kWrapLines);
  // The flag was taken off after Make had arranged the edit, so the bars have to be worked out
  // again.
  Arrange();
  EXPECT_TRUE(unwrapped->HorizontalScrollBar()->Shown);
  EXPECT_FALSE(unwrapped->HorizontalScrollBar()->IsEnabled());
  EXPECT_TRUE(unwrapped->VerticalScrollBar()->Shown);
  EXPECT_FALSE(unwrapped->VerticalScrollBar()->IsEnabled());
}

TEST_F(EditTest, AHiddenCharacterIsDrawnMeasuredAndHitButNeverCopied) {
  ZEdit* secret = Make("abc", false);
  secret->HiddenChar = u'#';
  // Both pictures come from the same edit at the same place, once as a hidden "abc" and once as a
  // real "###", so they may not differ in any pixel.
  const ZBitmap hidden = Paint();
  secret->HiddenChar = 0;
  secret->SetText(ZString("###"));
  const ZBitmap plain = Paint();
  EXPECT_TRUE(testsupport::SamePixels(hidden, plain)) << "three '#' drawn";
  secret->SetText(ZString("abc"));
  secret->HiddenChar = u'#';
  ZString display;
  secret->GetDisplayText(display);
  EXPECT_EQ(Utf8(display), "###");
  // A click after two '#' (narrower than "ab" would be) lands at 2.
  const int32_t x = secret->GetTextArea(secret->InnerRect).left + TextWidth(*secret, "##") + 1;
  // The point lies one pixel behind the second '#', so the hit test has to use the widths of the
  // drawn characters and not those of the held text.
  Click(*secret, ZControlEvent::kLeftDown, ZPoint{x, 10});
  EXPECT_EQ(secret->Caret(), 2);
  Key(*secret, 'A', kCtrl);
  Key(*secret, 'C', kCtrl);
  // Copying takes the held text, not the one on display.
  EXPECT_EQ(Utf8(GetClipboardText()), "abc");
  ZEdit* multi = Make("abc", true, 120, 60);
  multi->HiddenChar = u'#';
  multi->GetDisplayText(display);
  EXPECT_EQ(Utf8(display), "abc") << "a multi-line edit ignores it";
}

TEST_F(EditTest, TheCaretShowsOnlyWhileFocusedAndBlinksInPlace) {
  ZEdit* edit = Make("", false);
  const ZBitmap bare = Paint();
  ZControlEvent got;
  got.type = ZControlEvent::kFocusGot;
  edit->OnEvent(got);
  EXPECT_EQ(edit->BlinkTimer().Period(), ZEdit::kBlinkPeriodMs);
  EXPECT_TRUE(testsupport::SamePixels(Paint(), bare)) << "not the focused control: no caret";
  // The focus event started the timer, but the caret is drawn only when the window names this edit
  // as its focus control. This is a plain assignment, which is why the event was sent by hand.
  window.FocusControl = edit;
  const ZRect area = edit->GetTextArea(edit->InnerRect);
  const ZPoint place = edit->PositionInWindow;
  // The first column of the text area where the two phases differ.
  auto column = [&](const ZBitmap& on, const ZBitmap& off) {
    // A single pixel row is enough to find the caret, as long as it crosses it; this one lies 5
    // pixels below the top of the text area.
    const int32_t y = place.y + area.top + 5;
    for (int32_t x = place.x + area.left; x <= place.x + area.right; ++x)
      if (on.Pixel(x, y) != off.Pixel(x, y)) return x - place.x;
    // Two equal phases give -1, which cannot be mistaken for the left edge of the area.
    return -1;
  };
  const ZBitmap on = Paint();
  // Called directly instead of waiting for the timer; each call switches between the shown and the
  // hidden phase.
  edit->OnBlinkTimer();
  EXPECT_FALSE(edit->CaretShown());
  const ZBitmap off = Paint();
  EXPECT_EQ(column(on, off), area.left) << "at the left of the area";
  edit->OnBlinkTimer();
  edit->EditFlags |= ZEdit::kCenterText;
  const ZBitmap centredOn = Paint();
  // The shown phase is already in centredOn, so this call hides the caret for the picture it is
  // compared with. The tolerance of 1 allows for halving an odd width.
  edit->OnBlinkTimer();
  EXPECT_NEAR(column(centredOn, Paint()), (area.left + area.right) / 2, 1) << "centred";
  // A click on a centred edit keeps the caret.
  edit->SetText(ZString("centred"));
  edit->SetCursorPos(3);
  // At the left end of the area a click would normally take the caret to the start, so staying at
  // 3 shows that the click was ignored for the caret.
  Click(*edit, ZControlEvent::kLeftDown, ZPoint{area.left + 1, 8});
  EXPECT_EQ(edit->Caret(), 3);
  ZControlEvent lost;
  lost.type = ZControlEvent::kFocusLost;
  edit->OnEvent(lost);
  EXPECT_FALSE(edit->CaretShown());
  EXPECT_FALSE(edit->BlinkTimer().Running());
}

TEST_F(EditTest, TypingFollowsTheMaximumLengthAndTheFilter) {
  ZEdit* edit = Make("", false);
  Counter changed;
  edit->Changed.AddListener(&changed, &Counter::Count);
  edit->SetFilter(&ZIntegerFilter());
  Type(*edit, u"1a-2-");
  EXPECT_EQ(Utf8(edit->Text()), "1-2-") << "letters refused, '-' anywhere";
  ZGlobalPendingEvents().ExecuteAll();
  // Five characters were typed and the refused "a" sent no notice, so four remain: "1", "-", "2"
  // and "-".
  EXPECT_EQ(changed.count, 4);
  edit->SetFilter(nullptr);
  edit->SetMaxLength(4);
  // The text already has its four characters, so the "x" is dropped.
  Type(*edit, u"x");
  EXPECT_EQ(Utf8(edit->Text()), "1-2-");
  // A paste at the maximum deletes the selection and inserts nothing.
  CopyTextToClipboard(ZString("99"));
  // Selects "1-". Deleting it frees two places, and yet "99" does not get in, so "2-" is what
  // remains.
  edit->SetSelection(0, 2);
  Key(*edit, 'V', kCtrl);
  EXPECT_EQ(Utf8(edit->Text()), "2-");
  // Backspace at 0 and Delete at the end still notify.
  changed.count = 0;
  edit->SetCursorPos(0);
  Key(*edit, 8);
  edit->SetCursorPos(2);
  Key(*edit, 46);
  EXPECT_EQ(Utf8(edit->Text()), "2-");
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(changed.count, 2);
}

TEST_F(EditTest, CaretMovesAndSelectionsByKeys) {
  ZEdit* edit = Make("hello world", false, 180);
  Key(*edit, 36);  // Home
  Key(*edit, ZControlEvent::kRightKey);
  Key(*edit, ZControlEvent::kRightKey);
  // Home and two steps put the caret at 2; three steps with Shift carry it to 5, which selects the
  // characters 2 to 4.
  for (int32_t i = 0; i < 3; ++i) Key(*edit, ZControlEvent::kRightKey, kShift);
  int32_t first = 0, last = 0;
  edit->GetSelectionRange(first, last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 4);
  // With a selection, a plain Left goes to the selection's start at 2 and drops it, instead of
  // stepping from 5 to 4.
  Key(*edit, ZControlEvent::kLeftKey);
  EXPECT_EQ(edit->Caret(), 2);
  EXPECT_FALSE(edit->HasSelection());
  // Ctrl+Left from inside the second word: its start, then 0.
  edit->SetCursorPos(8);
  Key(*edit, ZControlEvent::kLeftKey, kCtrl);
  EXPECT_EQ(edit->Caret(), 6);
  Key(*edit, ZControlEvent::kLeftKey, kCtrl);
  EXPECT_EQ(edit->Caret(), 0);
  // To the right the stop is the end of the word: from 0 the caret goes to 5, behind "hello", and
  // not to the next word at 6.
  Key(*edit, ZControlEvent::kRightKey, kCtrl);
  EXPECT_EQ(edit->Caret(), 5);
  // A double click selects the word under the point; the caret stays.
  const int32_t x = edit->GetTextArea(edit->InnerRect).left + TextWidth(*edit, "hello wo");
  Click(*edit, ZControlEvent::kLeftDoubleClick, ZPoint{x, 10});
  edit->GetSelectionRange(first, last);
  EXPECT_EQ(first, 6);
  EXPECT_EQ(last, 10);
  // The point lies behind the eight characters of "hello wo", so the caret is at 8, inside the
  // selected word and at neither of its ends.
  EXPECT_EQ(edit->Caret(), 8);
}

TEST_F(EditTest, KeysTheEditLeavesToTheWindow) {
  ZEdit* edit = Make("text", false);
  ZEdit* other = Make("other", false);
  edit->SetReadOnly(true);
  // Linked after both edits exist, so that each has a neighbour in the ring for Ctrl+Tab to move
  // to.
  window.LinkFocusRing();
  window.FocusControl = edit;
  ZControlEvent tab;
  tab.type = ZControlEvent::kKeyDown;
  tab.keyCode = ZControlEvent::kTabKey;
  tab.modifiers = kCtrl;
  edit->OnEvent(tab);
  EXPECT_EQ(window.FocusControl, other) << "Ctrl+Tab in a read-only edit moves the focus";
  EXPECT_EQ(Utf8(edit->Text()), "text");

  // Enter without an enter listener goes on (the window's default
  // button); with one the edit takes it.
  ZControlEvent enter;
  enter.type = ZControlEvent::kKeyDown;
  enter.keyCode = ZControlEvent::kEnterKey;
  // Sent through the window and not straight to an edit, because the point is where the routing
  // takes a key that the focused edit declines.
  window.DispatchEvent(enter);
  EXPECT_EQ(window.keys, std::vector<int32_t>{ZControlEvent::kEnterKey});
  Counter entered;
  // The listener goes on the second edit, as Ctrl+Tab has moved the focus there.
  other->Entered.AddListener(&entered, &Counter::Count);
  window.DispatchEvent(enter);
  // The count stays at 1 from the first Enter: this one was taken by the edit and never reached
  // the window.
  EXPECT_EQ(window.keys.size(), 1u);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(entered.count, 1);

  // The wheel scrolls a multi-line edit, but not with Ctrl held.
  ZEdit* multi = Make("1\n2\n3\n4\n5\n6\n7\n8\n9\n10", true, 120, 50);
  // There must be more lines than fit, or the first line would stay at 0 for want of anything to
  // scroll.
  ASSERT_GT(multi->Lines().size(), static_cast<size_t>(multi->VisibleLines()));
  ZControlEvent wheel;
  wheel.type = ZControlEvent::kWheel;
  wheel.value = -120;
  wheel.modifiers = kCtrl;
  // An answer of 0 leaves the event to others; the same event without Ctrl is taken and moves the
  // view down by one line.
  EXPECT_EQ(multi->OnEvent(wheel), 0);
  EXPECT_EQ(multi->FirstLine(), 0);
  wheel.modifiers = 0;
  EXPECT_NE(multi->OnEvent(wheel), 0);
  EXPECT_EQ(multi->FirstLine(), 1);
}

TEST_F(EditTest, PasteAndTheContextMenu) {
  ZEdit* single = Make("", false);
  ZEdit* multi = Make("", true, 120, 60);
  CopyTextToClipboard(ZString("one\ntwo"));
  Key(*single, 'V', kCtrl);
  Key(*multi, 'V', kCtrl);
  // Both edits paste the same clipboard text. The single-line one turns the break into a blank,
  // while the other keeps it, with the caret behind all 7 characters.
  EXPECT_EQ(Utf8(single->Text()), "one two");
  EXPECT_EQ(Utf8(multi->Text()), "one\ntwo");
  EXPECT_EQ(multi->Caret(), 7);
  // A huge paste keeps its first 65536 characters.
  std::u16string huge(100000, u'x');
  CopyTextToClipboard(ZString(std::u16string_view(huge)));
  single->SetText(ZString());
  Key(*single, 'V', kCtrl);
  EXPECT_EQ(single->Text().Length(), ZEdit::kPasteLimit);
  // A failing clipboard shows its message and leaves the edit alone.
  clipboard.blocks.clear();
  single->SetText(ZString("kept"));
  // A paste normally removes the selection before inserting. The selected "ke" must therefore
  // survive, which shows that the clipboard is read before the text is touched.
  single->SetSelection(0, 2);
  // Catches messages for this one paste only and is taken off directly afterwards.
  ZSetMessageSink(&Remember);
  Key(*single, 'V', kCtrl);
  ZSetMessageSink(nullptr);
  EXPECT_EQ(Utf8(single->Text()), "kept");
  EXPECT_TRUE(single->HasSelection());
  // Finding the sentence at position 0 means that the message begins with it; whatever follows is
  // not compared.
  EXPECT_EQ(gShown.rfind("No data present in clipboard. ", 0), 0u) << gShown;

  ZPopupMenu::InstallMaker(&MakeScripted);
  // The pair of -1 stands for no selection, which is why Copy is disabled below.
  single->SetSelection(-1, -1);
  single->SetReadOnly(true);
  ZControlEvent right;
  right.type = ZControlEvent::kRightUp;
  single->OnEvent(right);
  auto* menu = static_cast<ScriptedMenu*>(single->ContextMenu());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->entries.size(), 2u) << "read-only: Copy and Select all";
  EXPECT_FALSE(menu->entries[0].enabled) << "Copy without a selection";
  single->SetReadOnly(false);
  single->OnEvent(right);
  // Each right click fills a new menu, as the count of 5 and not 7 shows, so the pointer has to be
  // fetched again after it.
  menu = static_cast<ScriptedMenu*>(single->ContextMenu());
  ASSERT_EQ(menu->entries.size(), 5u);
  const char* captions[] = {"Copy", "Paste", "Cut", "Clear", "Select all"};
  const int32_t icons[] = {63, 64, 13, 50, 49};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(menu->entries[i].caption, captions[i]);
    EXPECT_EQ(menu->entries[i].icon, icons[i]);
    // The ids are the positions from 0, so Close(4) further down picks "Select all".
    EXPECT_EQ(menu->entries[i].id, static_cast<int64_t>(i));
  }
  EXPECT_TRUE(menu->shown);
  Counter changed;
  single->Changed.AddListener(&changed, &Counter::Count);
  menu->Close(4);
  Key(*single, 46);
  EXPECT_TRUE(single->Text().IsEmpty()) << "Select all, then Delete";
  ZGlobalPendingEvents().ExecuteAll();
  // Only the deletion counts; selecting everything is no change of the text.
  EXPECT_EQ(changed.count, 1);
  single->SetText(ZString("abc"));
  single->OnEvent(right);
  static_cast<ScriptedMenu*>(single->ContextMenu())->Close(-1);
  EXPECT_EQ(Utf8(single->Text()), "abc") << "closed without a choice";
}

TEST_F(EditTest, ScrollBarRangeRules) {
  ZScrollBar bar(&window, ZString("Bar"), ZScrollBar::kVertical, 0, 100, 95, 10, 1);
  // The last position still has a full page behind it: 100 - 10 + 1 = 91, so the 95 asked for is
  // pulled back.
  EXPECT_EQ(bar.Position, 91);
  EXPECT_EQ(bar.ControlType, 16);
  EXPECT_EQ(bar.LayoutRatioX, 0);
  // The page is limited to the number of positions in the range and is at least 1; then the
  // position is limited to maximum - page + 1. For 0 to 9 with a page of 5 that is 5, so 8 becomes
  // 5. For 0 to 4 the page of 10 shrinks to 5, the position to 0, and the bar is disabled as
  // nothing is left to scroll. The empty range 0 to -1 ends with page 1 at 0.
  struct Case {
    int32_t minimum, maximum, position, page;
    int32_t wantPage, wantPosition;
    bool enabled;
  } cases[] = {{0, 9, 8, 5, 5, 5, true}, {0, 4, 3, 10, 5, 0, false}, {0, -1, 0, 0, 1, 0, false}};
  for (const Case& c : cases) {
    bar.SetRange(c.minimum, c.maximum, c.position, c.page, false);
    EXPECT_EQ(bar.PageSize, c.wantPage);
    EXPECT_EQ(bar.Position, c.wantPosition);
    EXPECT_EQ(bar.IsEnabled(), c.enabled);
  }
  bar.HideWhenNotNeeded = true;
  // The page covers the whole range, so the bar is now hidden and not just disabled; the longer
  // range below brings it back.
  bar.SetRange(0, 4, 3, 10, false);
  EXPECT_FALSE(bar.Shown);
  bar.SetRange(0, 99, 0, 10, false);
  EXPECT_TRUE(bar.Shown);
  bar.HideWhenNotNeeded = false;
  bar.SetRange(0, 99, 0, 10, false);
  // The wheel moves it by its increase a notch and tells its owner.
  Counter changed;
  bar.Changed.AddListener(&changed, &Counter::Count);
  ZControlEvent wheel;
  wheel.type = ZControlEvent::kWheel;
  wheel.value = -240;
  bar.OnEvent(wheel);
  // Two notches down at an increase of 1 each.
  EXPECT_EQ(bar.Position, 2);
  wheel.value = 360;
  bar.OnEvent(wheel);
  // Three notches up from 2 would end at -1, so the position stops at the minimum.
  EXPECT_EQ(bar.Position, 0);
  // Read without running the pending queue, so the bar notifies at once, once per wheel event and
  // not per notch.
  EXPECT_EQ(changed.count, 2);
  // The last argument decides whether a range set from code notifies; the calls above passed
  // false.
  bar.SetRange(0, 99, 50, 10, true);
  EXPECT_EQ(changed.count, 3);
}

// The text keeps a margin from the frame's left edge: a single line, a
// text area and a text area under a small caption (the presets window's
// information) each lay out and draw their first letter at least
// kMargin pixels inside the edit.
TEST_F(EditTest, TheTextKeepsAMarginFromTheFramesLeftEdge) {
  constexpr int32_t kMargin = 4;
  const struct {
    const char* name;
    bool multi;
    bool caption;
  } cases[] = {{"single line", false, false}, {"text area", true, false}, {"captioned text area", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window.SetBounds(0, 0, 200, 100);
    ZEdit* edit = Make("Ample", c.multi, 160, c.multi ? 70 : 24);
    if (c.caption) edit->SetCaption(ZString("Preset information"), 1);
    const ZBitmap picture = Paint();
    // The layout is checked first; the pixel search below then checks that the drawing keeps to
    // it.
    EXPECT_GE(edit->GetTextArea(edit->InnerRect).left, kMargin);
    // The frame's fill where no text is (the right end of the text's
    // rows, left of a text area's bar); the first column with a letter's
    // pixel lies inside the margin.
    const ZPoint at = edit->PositionInWindow;
    const ZRect r{at.x, at.y, at.x + edit->Width() - 1, at.y + edit->Height() - 1};
    const ZRect area = edit->GetTextArea(edit->InnerRect);
    // Below the frame's rounded corner.
    const int32_t top = r.top + area.top + 3;
    // Only the height of one text line is searched, and never beyond the area's bottom.
    const int32_t bottom = r.top + std::min(area.bottom, area.top + edit->GetFont()->Instance()->LineHeight());
    const int32_t end = r.left + area.right - 1;
    // Taken from the row of the text, where the short word "Ample" does not reach, so it is the
    // fill the letters stand on.
    const uint32_t fill = picture.Pixel(end, top + 2);
    // Stays at -1 until a letter is met. The break leaves only the inner loop, so the outer one
    // ends through its own test of this value.
    int32_t first = -1;
    // From inside the frame's outline.
    for (int32_t x = r.left + 2; x < end && first < 0; ++x)
      for (int32_t y = top; y <= bottom; ++y)
        if (testsupport::ChannelDifference(picture.Pixel(x, y), fill) > 96) {
          // Columns are walked from the left, so the first hit is the letter's left edge;
          // differences up to 96 are passed over as too faint for a letter.
          first = x;
          break;
        }
    ASSERT_GE(first, 0) << "the text is drawn";
    EXPECT_GE(first - r.left, kMargin);
    // Removed from the window, as the next case puts its edit at the same place and must not be
    // painted together with this one.
    delete edit;
  }
}

TEST_F(EditTest, PicturesOfAFocusedSelectionAWrappedAreaAndASecret) {
  window.SetBounds(0, 0, 180, 150);
  ZEdit* single = Make("Hello world", false, 160, 24);
  single->SetSelection(6, 11);
  window.FocusControl = single;
  ZControlEvent got;
  got.type = ZControlEvent::kFocusGot;
  // The event and the assignment above are both needed for the picture to show a caret.
  single->OnEvent(got);
  single->SetCursorPos(11);
  ZEdit* multi = Make(
      "A wrapped text area with more lines than it shows at once, so its bar scrolls. Words stay whole; the bar at the "
      "right shows where the view is.",
      true, 160, 60);
  // Make leaves every edit at (10, 10), so the three are set below each other, starting at 10, 40
  // and 110, within the window's height of 150.
  multi->SetBounds(10, 40, 160, 60);
  ZEdit* secret = Make("abc", false, 160, 24);
  secret->SetBounds(10, 110, 160, 24);
  secret->HiddenChar = u'#';
  const ZBitmap picture = Paint();
  // The bar is also checked by itself, so a missing or disabled one fails with a clear cause and
  // not only as a difference in the picture.
  EXPECT_TRUE(multi->VerticalScrollBar()->Shown);
  EXPECT_TRUE(multi->VerticalScrollBar()->IsEnabled());
  testsupport::ExpectMatchesGolden(picture, SOLMERION_GOLDEN_DIR, "standard-edit-fields.png", 2);
}

}  // namespace edit_test
