/*
 * Collects menu entries in a vector and, when run, turns them into a temporary window of flat
 * buttons stacked from the top. RunModal blocks until that window ends, then maps its result back
 * to an entry and records the choice. Show builds on RunModal and passes the identifier on through
 * the pending events.
 */
#include "gui/editor/ZEditorPopupMenu.h"

#include <memory>

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZMenuWindow.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/standard/ZButton.h"
#include "gui/widgets/ZListItems.h"
#include "core/ZFormatter.h"

namespace editor_popup_menu {

// Entry i ends the modal run with i + kFirstResult; 0 is a dismissal.
constexpr int32_t kFirstResult = 100;

}  // namespace editor_popup_menu

void ZEditorPopupMenu::AddItem(const ZString& caption, const ZString& toolTip, int32_t icon, int64_t id) {
  entries_.push_back(Entry{caption, toolTip, icon, id, false, false});
}

// The description travels in the entry's tool tip field, so it becomes the button's help text.
void ZEditorPopupMenu::AddDescribedItem(const ZString& title, const ZString& description, int32_t icon,
                                        int64_t id) {
  entries_.push_back(Entry{title, description, icon, id, true, false});
}

void ZEditorPopupMenu::AddSeparator() {
  // A separator only ever stands after an entry: a leading one, or a
  // second one in a row, shows nothing.
  if (!entries_.empty()) entries_.back().separatorAfter = true;
}

int64_t ZEditorPopupMenu::RunModal() {
  using namespace editor_popup_menu;
  auto window = std::make_unique<ZMenuWindow>(*owner_, ZString("MainMenu"));
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    const ZMenuItem item(e.caption, e.icon, e.id, e.bold);
    auto* button = new ZButton(window.get(), FormatInteger(static_cast<int64_t>(i), 10, 0, u' '), item.Caption);
    button->ControlType = ZButton::kFlatType;
    // The modal value carries the entry's position because identifiers are 64-bit: the third entry
    // (i = 2) ends the run with 102, and 102 - 100 finds it again.
    button->ModalValue = static_cast<int32_t>(i) + kFirstResult;
    button->HelpText = e.toolTip;
    button->MinimalClientSize.cy = 20;
    (new ZSideLayout(*window, ZSideLayout::kTop))->AddControl(*button);
    button->ApplyStyle();
    if (e.separatorAfter) {
      auto* gap = new ZControl(window.get(), ZString("Separator"));
      gap->MinimalClientSize = ZSize{8, 6};
      (new ZSideLayout(*window, ZSideLayout::kTop))->AddControl(*gap);
    }
  }
  const int32_t result = window->PopupAtCursor();
  window.reset();
  const int32_t index = result - kFirstResult;
  // A dismissal's 0 becomes -100 and fails here, as does every result of an empty menu.
  if (index < 0 || index >= static_cast<int32_t>(entries_.size())) {
    SetChoice(-1, ZString());
    return -1;
  }
  const Entry& chosen = entries_[static_cast<size_t>(index)];
  SetChoice(chosen.id, chosen.caption);
  return chosen.id;
}

void ZEditorPopupMenu::Show() {
  const int64_t id = RunModal();
  // An entry with a negative identifier is never announced, just like a dismissal.
  if (id < 0) return;
  ZMenuChoice choice{nullptr, this, id};
  OnChoice.ExecuteDeferred(&ZGlobalPendingEvents(), &choice);
}
