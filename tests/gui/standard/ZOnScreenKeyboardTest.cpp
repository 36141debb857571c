// The on-screen keyboard over the built-in textured style with Roboto: its
// pages by the target's filter, the keys' enabling, the capitals rule, the
// special keys, the copy of settings between an edit and the pop-up's own
// edit, and the combo edit's menu button. Pictures of the number page and
// the full keyboard are compared with goldens
// (tests/golden/standard-keyboard-*.png) within 2 per channel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZOnScreenKeyboard.h"
#include "system/ZCharFilters.h"
#include "system/ZPlatformText.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include "tests/support/ZGoldenImage.h"

namespace keyboard_test {

std::string Utf8(const ZString& text) { return zplatform::ToUtf8(text); }

struct Counter : ZEventReceiver {
  void Count(ZControlNotice*) { ++count; }
  int32_t count = 0;
};

class Keyboard : public testsupport::StandardControlsFixture {
 protected:
  void TearDown() override {
    ZGlobalPendingEvents().ExecuteAll();
    StandardControlsFixture::TearDown();
  }
  // A click of the key as its button reports it.
  static void Press(ZOnScreenKeyboard& keyboard, int32_t value, bool special = false) {
    ZButton* key = keyboard.FindKey(value, special);
    ASSERT_NE(key, nullptr) << value;
    ZControlNotice notice{nullptr, key, 0};
    key->ClickEvent.ExecuteImmediately(&notice);
  }
  // A keyboard laid out as a window of its own and painted.
  ZBitmap Picture(ZOnScreenKeyboard& keyboard) {
    keyboard.ControlType = 2;
    keyboard.SetStyle(&style);
    keyboard.PerformLayout();
    keyboard.LayoutActive = true;
    keyboard.MarkLayoutDirty();
    ZBitmap picture = testsupport::SolidBitmap(keyboard.Width(), keyboard.Height(), testsupport::kStandardBackground);
    ZDrawerToZBitmap drawer(&picture);
    keyboard.PerformPaintDispatch(drawer, keyboard.RectInWindow());
    return picture;
  }
};

TEST_F(Keyboard, PagesAndEnabledKeysFollowTheFilter) {
  struct Case {
    const ZCharacterFilter* filter;
    bool letters;
    bool numbers;
  } cases[] = {{&ZIntegerFilter(), false, true},
               {&ZNumberFilter(), false, true},
               {&ZAnyCharacterFilter(), true, true},
               {nullptr, true, true}};
  for (const Case& c : cases) {
    ZOnScreenKeyboard keyboard(&window, ZString("Keyboard"), c.filter, false);
    ZControl* letters = nullptr;
    ZControl* numbers = nullptr;
    for (ZControl* child : keyboard.Children()) {
      if (child->Name() == "Letters") letters = child;
      if (child->Name() == "Numbers") numbers = child;
    }
    EXPECT_EQ(letters != nullptr, c.letters);
    ASSERT_EQ(numbers != nullptr, c.numbers);
    EXPECT_EQ(numbers->MinimalClientSize.cx, c.letters ? 0 : 150);
    EXPECT_EQ(keyboard.FindKey('.')->IsEnabled(), c.filter != &ZIntegerFilter());
    EXPECT_TRUE(keyboard.FindKey('-')->IsEnabled());
    EXPECT_TRUE(keyboard.FindKey('7')->IsEnabled());
    if (c.letters) {
      EXPECT_TRUE(keyboard.FindKey('Q')->IsEnabled());
      EXPECT_TRUE(keyboard.FindKey(' ')->IsEnabled());
    }
    EXPECT_NE(keyboard.FindKey(8, true), nullptr);
    EXPECT_NE(keyboard.FindKey(46, true), nullptr);
    EXPECT_EQ(keyboard.FindKey(9, true), nullptr) << "Tab only for a multi-line target";
    EXPECT_EQ(keyboard.FindKey(13, true), nullptr);
  }
}

TEST_F(Keyboard, KeysTypeIntoTheTargetWithCapitalsAtSentenceStarts) {
  ZEdit edit(&window, ZString("Edit"));
  ZOnScreenKeyboard* keyboard = edit.CreateKeyboard(window);
  EXPECT_EQ(keyboard->Name(), "Keyboard");
  EXPECT_EQ(keyboard->Target(), &edit);
  struct Case {
    const char* text;
    int32_t caret;
    const char* typed;
  } cases[] = {{"", 0, "Q"}, {"Hello", 5, "Helloq"}, {"Hi. ", 4, "Hi. Q"}, {"Hi. There", 2, "Hiq. There"}};
  for (const Case& c : cases) {
    edit.SetText(ZString(c.text));
    edit.SetCursorPos(c.caret);
    Press(*keyboard, 'Q');
    EXPECT_EQ(Utf8(edit.Text()), c.typed) << c.text;
  }
  edit.SetText(ZString("a"));
  edit.SetCursorPos(1);
  Press(*keyboard, ' ');
  Press(*keyboard, '7');
  EXPECT_EQ(Utf8(edit.Text()), "a 7") << "a blank, and the digit as it is";
  Press(*keyboard, 8, true);  // BackSpace
  Press(*keyboard, 8, true);
  EXPECT_EQ(Utf8(edit.Text()), "a");
  edit.SetCursorPos(0);
  Press(*keyboard, 46, true);  // Delete
  EXPECT_TRUE(edit.Text().IsEmpty());

  // A multi-line target: Tab inserts a tab, Enter a line break.
  edit.EditFlags |= ZEdit::kMultiLine;
  ZOnScreenKeyboard* full = edit.CreateKeyboard(window);
  Press(*full, 'X');
  Press(*full, 9, true);
  Press(*full, 13, true);
  EXPECT_EQ(Utf8(edit.Text()), "X\t\n");
}

TEST_F(Keyboard, TheTargetGoingFirstLeavesTheKeyboardHarmless) {
  auto* edit = new ZEdit(&window, ZString("Edit"));
  ZOnScreenKeyboard* keyboard = edit->CreateKeyboard(window);
  delete edit;
  EXPECT_EQ(keyboard->Target(), nullptr);
  Press(*keyboard, 'Q');
  Press(*keyboard, 8, true);
}

TEST_F(Keyboard, ClosingThePopUpCopiesTheTextBackAndNotifiesOnce) {
  ZEdit edit(&window, ZString("Edit"), ZString("cafe"), true);
  ASSERT_NE(edit.KeyboardButton(), nullptr);
  EXPECT_EQ(edit.KeyboardButton()->Name(), "Key");
  edit.SetReadOnly(true);
  EXPECT_FALSE(edit.KeyboardButton()->Shown);
  edit.SetReadOnly(false);
  EXPECT_TRUE(edit.KeyboardButton()->Shown);
  edit.SetMaxLength(20);
  edit.SetFilter(&ZAnyCharacterFilter());
  Counter changed, entered;
  edit.Changed.AddListener(&changed, &Counter::Count);
  edit.Entered.AddListener(&entered, &Counter::Count);

  ZOnScreenKeyboard* popup = edit.OpenKeyboard();
  ASSERT_NE(popup, nullptr);
  ZEdit* inner = edit.KeyboardEdit();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(popup->Target(), inner);
  EXPECT_EQ(popup->ControlType, 2);
  EXPECT_EQ(popup->CaptionKind, 0);
  EXPECT_TRUE(popup->ClosesOnFocusLoss);
  EXPECT_EQ(inner->MaxLength, 20);
  EXPECT_EQ(Utf8(inner->Text()), "cafe");
  // Typing in the pop-up's edit leaves the edit alone until it closes.
  inner->SetCursorPos(4);
  Press(*popup, 'S');
  inner->SetSelection(1, 3);
  EXPECT_EQ(Utf8(edit.Text()), "cafe");
  popup->OnHide();
  // The hidden notice at one tick, the edit's own notices at the next.
  ZGlobalPendingEvents().ExecuteAll();
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(Utf8(edit.Text()), "cafes");
  EXPECT_EQ(edit.Caret(), 5);
  EXPECT_EQ(edit.SelectionAnchor(), 1);
  EXPECT_EQ(edit.SelectionEnd(), 3);
  EXPECT_EQ(changed.count, 1);
  EXPECT_EQ(entered.count, 1);

  // A text that differs only in accents is not copied back.
  ZOnScreenKeyboard* again = edit.OpenKeyboard();
  EXPECT_NE(edit.KeyboardWindow(), nullptr);
  EXPECT_EQ(edit.KeyboardWindow(), again);
  edit.KeyboardEdit()->SetText(ZString(u"caf\u00e9s"));
  again->OnHide();
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(Utf8(edit.Text()), "cafes");
}

TEST_F(Keyboard, PicturesOfTheNumberPageAndTheFullKeyboard) {
  ZOnScreenKeyboard numbers(nullptr, ZString("Keyboard"), &ZIntegerFilter(), false);
  testsupport::ExpectMatchesGolden(Picture(numbers), SOLMERION_GOLDEN_DIR, "standard-keyboard-numbers.png", 2);
  ZOnScreenKeyboard full(nullptr, ZString("Keyboard"), &ZAnyCharacterFilter(), true);
  testsupport::ExpectMatchesGolden(Picture(full), SOLMERION_GOLDEN_DIR, "standard-keyboard-full.png", 2);
}

}  // namespace keyboard_test
