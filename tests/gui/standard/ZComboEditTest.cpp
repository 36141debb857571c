// The combo edit with its drop-down menu, headless: the entries from a
// description or SetItems, the keys that run the menu, and the text taken
// when the menu is hidden (the hidden notice is delivered on the next
// tick, as on a server).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZComboEdit.h"
#include "gui/standard/ZDropDownMenu.h"
#include "settings/ZSettingsNode.h"
#include "system/ZPlatformText.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include "tests/support/ZStyleSheetPieces.h"

namespace combo_edit_test {

std::string Utf8(const ZString& text) { return zplatform::ToUtf8(text); }

struct Counter : ZEventReceiver {
  void Count(ZControlNotice*) { ++count; }
  int32_t count = 0;
};

ZControlEvent Key(int32_t type, int32_t code) {
  ZControlEvent e;
  e.type = type;
  e.keyCode = code;
  return e;
}

std::vector<std::string> Entries(ZDropDownMenu& menu) {
  std::vector<std::string> texts;
  for (int32_t i = 0; i < menu.Count(); ++i) texts.push_back(Utf8(menu.ItemAt(i)->Caption.GetText()));
  return texts;
}

class ComboEdit : public testsupport::StandardControlsFixture {
 protected:
  void TearDown() override {
    ZGlobalPendingEvents().ExecuteAll();
    StandardControlsFixture::TearDown();
  }

  // The menu's run ended: the window hides and its hidden notice arrives.
  static void Hide(ZDropDownMenu& menu) {
    menu.OnHide();
    ZGlobalPendingEvents().ExecuteAll();
    ZGlobalPendingEvents().ExecuteAll();
  }
};

TEST_F(ComboEdit, ADescriptionsItemsBecomeTheMenuAndAChoiceTheText) {
  auto node = testsupport::SheetNode(
      "<window><comboedit name='combo' text='pick'>"
      "<items><item text='Low'/><item text='Mid'/><item text='High'/></items>"
      "</comboedit></window>");
  ZControl described;
  described.ReadDescription(*node);
  ASSERT_EQ(described.Children().size(), 1u);
  auto* combo = dynamic_cast<ZComboEdit*>(described.Children()[0]);
  ASSERT_NE(combo, nullptr);
  ZDropDownMenu& menu = combo->ItemMenu();
  EXPECT_EQ(Entries(menu), (std::vector<std::string>{"Low", "Mid", "High"}));
  EXPECT_EQ(menu.ControlType, ZMenu::kMenuType);
  EXPECT_EQ(menu.ItemAt(1)->Id, 0);
  Counter changed;
  combo->Changed.AddListener(&changed, &Counter::Count);

  // Down in the edit opens the menu and never reaches the edit; in the
  // menu Down moves to Mid and Enter chooses it.
  const int32_t caret = combo->Caret();
  EXPECT_EQ(combo->OnEvent(Key(ZControlEvent::kKeyDown, ZControlEvent::kDownKey)), 1);
  EXPECT_EQ(combo->OnEvent(Key(ZControlEvent::kKeyUp, ZControlEvent::kDownKey)), 1);
  EXPECT_EQ(combo->OnEvent(Key(ZControlEvent::kKeyDown, ZControlEvent::kUpKey)), 1);
  EXPECT_EQ(combo->Caret(), caret);
  EXPECT_EQ(Utf8(combo->Text()), "pick");
  menu.OnEvent(Key(ZControlEvent::kKeyDown, ZControlEvent::kDownKey));
  EXPECT_EQ(menu.Current, 1);
  menu.OnEvent(Key(ZControlEvent::kKeyDown, ZControlEvent::kEnterKey));
  EXPECT_EQ(menu.ModalResult, 1);
  EXPECT_EQ(menu.ResultId, 0);
  EXPECT_EQ(Utf8(menu.ChosenText()), "Mid");

  Hide(menu);
  EXPECT_EQ(Utf8(combo->Text()), "Mid");
  EXPECT_EQ(changed.count, 0) << "a choice is no typing";
}

TEST_F(ComboEdit, EscapeOrAnEmptyListLeaveTheText) {
  ZComboEdit combo(&window, ZString("Combo"), ZString("cafe"));
  ASSERT_NE(combo.MenuButton(), nullptr);
  EXPECT_EQ(combo.MenuButton()->Name(), "Menu");
  EXPECT_TRUE(combo.MenuButton()->UseParentHelp);
  ZDropDownMenu& menu = combo.ItemMenu();
  combo.SetItems({ZString(u"caf\u00e9"), ZString("tea")});
  EXPECT_EQ(Entries(menu), (std::vector<std::string>{"caf\xc3\xa9", "tea"}));

  // Escape: nothing chosen.
  combo.OnMenuButton(nullptr);
  menu.OnEvent(Key(ZControlEvent::kKeyDown, ZControlEvent::kEscapeKey));
  EXPECT_EQ(menu.ResultId, -1);
  Hide(menu);
  EXPECT_EQ(Utf8(combo.Text()), "cafe");

  // Equal with accents folded: no change.
  combo.OnMenuButton(nullptr);
  menu.OnEvent(Key(ZControlEvent::kKeyDown, ZControlEvent::kEnterKey));
  Hide(menu);
  EXPECT_EQ(Utf8(combo.Text()), "cafe");

  // A new run forgets the last choice; a cancelled one keeps the text.
  combo.OnMenuButton(nullptr);
  EXPECT_EQ(menu.ChosenItem, nullptr);
  menu.OnEvent(Key(ZControlEvent::kKeyDown, ZControlEvent::kDownKey));
  menu.OnEvent(Key(ZControlEvent::kKeyDown, ZControlEvent::kSpaceKey));
  Hide(menu);
  EXPECT_EQ(Utf8(combo.Text()), "tea");

  combo.SetItems({});
  EXPECT_EQ(menu.Count(), 0);
  combo.OnMenuButton(nullptr);
  menu.OnEvent(Key(ZControlEvent::kKeyDown, ZControlEvent::kEnterKey));
  Hide(menu);
  EXPECT_EQ(Utf8(combo.Text()), "tea");
}

TEST_F(ComboEdit, HelpNamesTheControlAndItsKeysAfterTheEdits) {
  ZComboEdit combo(&window, ZString("Combo"));
  ZDataNode help;
  combo.ExportHelpInfo(help);
  ASSERT_TRUE(help.HasAttribute(ZHashedName("controlname")));
  EXPECT_EQ(Utf8(help.GetAttribute().GetString()), "Combo-edit");
  std::vector<std::string> items;
  ZSubItemIterator children;
  children.Start(help, ZString("controlitem"));
  while (children.Next()) items.push_back(Utf8(children.Current()->Value().GetString()));
  ASSERT_GT(items.size(), 1u);
  EXPECT_EQ(items.back(), "<control>Up, Down or Space key</control> or a click on the button shows the menu.");
}

}  // namespace combo_edit_test
