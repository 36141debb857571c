/*
 * Fills the inherited menu with plain text entries, shows it without waiting for a choice, and
 * afterwards turns the chosen entry back into its text.
 */
#include "gui/standard/ZDropDownMenu.h"

#include <memory>

namespace {

// A single line, centred vertically.
constexpr uint8_t kTextEntryFlags = 24;

}  // namespace

ZDropDownMenu::ZDropDownMenu(ZControl& reference, const ZString& name) : ZMenu(reference, name) {}

void ZDropDownMenu::ShowPopup() { ShowNonModal(); }

void ZDropDownMenu::SetTexts(const std::vector<ZString>& texts) {
  CloseSubMenus();
  Items->DeleteAll(false, true);
  // Cleared along with the items, so ChosenText cannot read an entry of the old list.
  ChosenItem = nullptr;
  ResultId = -1;
  Current = 0;
  for (const ZString& text : texts)
    AddItem(ZMenuItem::FromContent(ZControlContentRef::FromString(text, kTextEntryFlags), 0));
}

ZString ZDropDownMenu::ChosenText() const {
  return ResultId >= 0 && ChosenItem != nullptr ? ChosenItem->Caption.GetText() : ZString();
}
