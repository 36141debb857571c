// The text editor window's three layouts, its caption, the large and
// masked forms, the filter, and what Ok confirms.
#include <gtest/gtest.h>

#include <string>

#include "gui/standard/ZButton.h"
#include "gui/standard/ZEdit.h"
#include "gui/standard/ZOnScreenKeyboard.h"
#include "gui/standard/ZTextEditorWindow.h"
#include "system/ZCharFilters.h"
#include "tests/gui/standard/ZValueControlsFixture.h"

namespace text_editor_window_test {
namespace {

using testsupport::Event;

// Constructs text editor windows over the fixture's window and inspects their child controls,
// flags and text without running them modally. The constructor's arguments choose the layout,
// size, cancel button, filter and masking, so most checks read what it has set up. Confirming is
// tested by dispatching Enter and listening to Entered, and forwarding by executing an editor's
// Changed event. U turns the library's strings into UTF-8 so that they can be compared with plain
// literals.
std::string U(const ZString& s) { return zplatform::ToUtf8(s); }

class TextEditorWindow : public testsupport::ValueControlsFixture {
 protected:
  // Looks at direct children only; a control of that name nested deeper is not counted.
  int32_t Count(ZControl& root, const char* name) {
    int32_t n = 0;
    for (ZControl* child : root.Children()) n += child->Name() == ZString(name) ? 1 : 0;
    return n;
  }
  // Converts the text inside the handler, so the test holds its own copy and does not rely on the
  // event's pointer afterwards.
  struct Accepted : ZEventReceiver {
    void On(ZTextEntered* e) {
      ++count;
      text = U(*e->text);
    }
    int32_t count = 0;
    std::string text;
  };
};

TEST_F(TextEditorWindow, TheLayoutsGiveTheirEditorsKeyboardsAndButtons) {
  struct Case {
    int32_t layout;
    bool large, cancel;
    int32_t editors;
    bool multiLine, keyboard;
  };
  // The on-screen keyboard stays in both sizes of layout 0 but goes from layouts 1 and 2 when they
  // are large. The multiLine column describes the first editor, so it is true for layout 1 alone,
  // although layout 2 has a multi-line second editor.
  const Case cases[] = {
      {0, false, true, 1, false, true},  {0, true, false, 1, false, true}, {1, false, true, 1, true, true},
      {1, true, true, 1, true, false},   {2, false, false, 2, false, true}, {2, true, true, 2, false, false},
  };
  for (const Case& c : cases) {
    ZTextEditorWindow w(*window, ZString("EditDialog"), ZString("Name"), ZString("abc"), c.cancel, nullptr, false,
                        c.layout, c.large);
    // Names the case in each failure message, since the six share the same checks.
    const std::string at = "layout " + std::to_string(c.layout) + (c.large ? " large" : "");
    EXPECT_EQ(Count(w, "Editor"), c.editors) << at;
    EXPECT_EQ(w.Edit().IsMultiLine(), c.multiLine) << at;
    EXPECT_EQ(w.Keyboard() != nullptr, c.keyboard) << at;
    EXPECT_EQ(w.CancelButton() != nullptr, c.cancel) << at;
    EXPECT_EQ(Count(w, "Cancel"), c.cancel ? 1 : 0) << at;
    // Stops here on a null button, because the next line reads through it.
    ASSERT_NE(w.OkButton(), nullptr);
    EXPECT_EQ(w.OkButton()->ModalValue, 1);
    EXPECT_NE(w.Panel(), nullptr);
    EXPECT_FALSE(w.SaveSubControlState);
    // Large: a quarter of the 1920-pixel work area, the size remembered.
    EXPECT_EQ(w.MinimalClientSize.cx, c.large ? 480 : 0) << at;
    EXPECT_EQ(w.SaveWindowSize, c.large) << at;
    EXPECT_EQ(w.CaptionKind, 2);
    if (c.layout == 2) {
      ASSERT_NE(w.SecondEdit(), nullptr);
      EXPECT_TRUE(w.SecondEdit()->IsMultiLine());
      // Both editors of layout 2 start with the same text; the first one is not the sole holder of
      // the initial value.
      EXPECT_EQ(U(w.SecondEdit()->Text()), "abc");
    }
    if (c.multiLine) {
      EXPECT_EQ(w.Edit().MinimalClientSize.cx, 200) << at;
      EXPECT_EQ(w.Edit().MinimalClientSize.cy, 200) << at;
    }
  }
  ZTextEditorWindow bare(*window, ZString("EditDialog"), ZString(), ZString(), false, nullptr, false, 0, false);
  EXPECT_EQ(bare.CaptionKind, 0) << "an empty caption: no caption bar";
}

TEST_F(TextEditorWindow, LayoutZeroSelectsTheWholeTextAndEnterConfirmsOnce) {
  const std::string long_text(300, 'x');
  ZTextEditorWindow w(*window, ZString("EditDialog"), ZString("Name"), zplatform::FromUtf8(long_text), true,
                      nullptr, false, 0, false);
  // Starting at -1 makes a call that leaves the outputs alone fail the checks below.
  int32_t first = -1, last = -1;
  w.Edit().GetSelectionRange(first, last);
  EXPECT_EQ(first, 0);
  // A selection of 300 characters runs from 0 to 299; an exclusive end would read 300.
  EXPECT_EQ(last, 299);  // inclusive
  Accepted accepted;
  w.Entered.AddListener(&accepted, &Accepted::On);
  // Changes the text after construction, so the event has to carry the editor's present content
  // and not the initial 300 characters.
  w.Edit().SetText(ZString("typed"));
  w.DispatchEvent(Event(ZControlEvent::kKeyDown, ZPoint{}, 0, 0, ZControlEvent::kEnterKey));
  // The release is sent as well, so the count of 1 shows that press and release together confirm
  // once.
  w.DispatchEvent(Event(ZControlEvent::kKeyUp, ZPoint{}, 0, 0, ZControlEvent::kEnterKey));
  EXPECT_EQ(accepted.count, 1);
  EXPECT_EQ(accepted.text, "typed");
}

TEST_F(TextEditorWindow, LayoutTwoConfirmsTheFirstEditorsTextAndFiltersBoth) {
  ZTextEditorWindow w(*window, ZString("EditDialog"), ZString("Name"), ZString("12"), true, &ZIntegerFilter(), false,
                      2, false);
  // ZIntegerFilter() returns a reference to one shared object, so comparing addresses shows that
  // the editors hold this very filter.
  EXPECT_EQ(w.Edit().Filter(), &ZIntegerFilter());
  ASSERT_NE(w.SecondEdit(), nullptr);
  EXPECT_EQ(w.SecondEdit()->Filter(), &ZIntegerFilter());
  w.SecondEdit()->SetText(ZString("34"));
  // The two editors now differ, 12 against 34, which makes it visible that the window's text comes
  // from the first.
  EXPECT_EQ(U(w.Text()), "12");
  // A user's change of either editor reaches the window's Changed event.
  ChangeCounter changes;
  w.Changed.AddListener(&changes, &ChangeCounter::OnChanged);
  ZControlNotice notice{nullptr, w.SecondEdit()};
  // Runs the second editor's event directly in place of typing. The counter is attached to the
  // window's event alone, so its 1 shows that the notice was passed on.
  w.SecondEdit()->Changed.ExecuteImmediately(&notice);
  EXPECT_EQ(changes.count, 1);
}

TEST_F(TextEditorWindow, MaskedShowsHashesAndKeepsTheText) {
  ZTextEditorWindow w(*window, ZString("EditDialog"), ZString("Password"), ZString("secret"), true, nullptr, true, 0,
                      false);
  ZString shown;
  w.Edit().GetDisplayText(shown);
  // One hash per character: the six letters of the text give six. The display text is a separate
  // string, so the editor still holds the readable one.
  EXPECT_EQ(U(shown), "######");
  EXPECT_EQ(U(w.Text()), "secret");
}

}  // namespace
}  // namespace text_editor_window_test
