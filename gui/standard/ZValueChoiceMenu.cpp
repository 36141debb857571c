// ZValueControl::ShowValueMenu: all items of an enumerated value at once,
// as a grid of buttons when the value asks for columns, as columns of
// groups when the items carry group names (" # ") or many share their
// first word, else as a list menu.
#include <cmath>
#include <memory>
#include <vector>

#include "gui/ZPopupMenu.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "gui/controls/ZValueControl.h"
#include "params/ZValuePart.h"

// The file's own helpers, named apart from those of the files compiled
// with it in one batch.
namespace value_menu {

const ZString kColumnMark(" # ");

// The item's first word: up to its first blank when that is not the first
// character, else the whole text.
ZString FirstWord(const ZString& text) {
  const int32_t blank = text.FindNoCase(ZString(" "), 0);
  return blank > 0 ? text.Mid(0, blank) : text;
}

bool SameWord(const ZString& a, const ZString& b) {
  return a.Length() == b.Length() && a.CompareNoCase(0, b, 0, a.Length()) == 0;
}

// Five consecutive items with the same non-empty first word (ASCII case
// ignored); an empty word breaks a run.
bool HasRunOfFive(const std::vector<ZString>& words) {
  int32_t run = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i].IsEmpty()) {
      run = 0;
      continue;
    }
    run = i > 0 && run > 0 && SameWord(words[i], words[i - 1]) ? run + 1 : 1;
    if (run >= 5) return true;
  }
  return false;
}

}  // namespace value_menu

int32_t ZValueControl::MenuItemCount() const { return Value->GetValueCount(); }

ZControlContentRef ZValueControl::MenuItemContent(int32_t i) const { return Value->GetItemContent(i); }

void ZValueControl::SelectMenuItem(int32_t i) { Value->SelectItem(i); }

void ZValueControl::ShowValueMenu() {
  if (Value == nullptr || (ValueFlags & kValueMenuFlag) == 0) return;
  if (Value->GetItemsPerColumn() != 0) {
    ShowGridMenu();
    return;
  }
  const int32_t n = MenuItemCount();
  // CurrentItem's rule over the listed items.
  const int32_t current = n < 2 ? 0 : static_cast<int32_t>(std::rint((n - 1) * Value->GetNormalized()));
  std::vector<ZControlContentRef> contents;
  std::vector<ZString> words;
  bool groupMarks = false;
  for (int32_t i = 0; i < n; ++i) {
    ZControlContentRef content = MenuItemContent(i);
    const ZString text = content.GetText();
    if (text.FindNoCase(value_menu::kColumnMark, 0) >= 0) {
      groupMarks = true;
      // Without grouping the list still shows every item: the pass goes
      // on collecting (the marks are painted as blanks).
      if ((ValueFlags & kGroupedMenuFlag) != 0) break;
    }
    if (i == current) {
      ZControlContent& marked = content.Edit();
      marked.fontIndex = 1;
      marked.textColorIndex = 2;
    }
    contents.push_back(content);
    words.push_back(value_menu::FirstWord(text));
  }
  if ((ValueFlags & kGroupedMenuFlag) != 0 && (groupMarks || n >= 20)) {
    if (groupMarks || value_menu::HasRunOfFive(words)) {
      ShowGroupedMenu(groupMarks, contents);
      return;
    }
  }
  ShowListMenu(contents);
}

void ZValueControl::ShowListMenu(const std::vector<ZControlContentRef>& contents) {
  std::unique_ptr<ZPopupMenu> menu = ZPopupMenu::MakeForControl(*this);
  // The previous list menu goes with its replacement.
  listMenu_ = std::move(menu);
  if (listMenu_ == nullptr) return;
  for (size_t i = 0; i < contents.size(); ++i)
    listMenu_->AddContentItem(contents[i], ZString(), -1, static_cast<int64_t>(i), true);
  const int32_t count = static_cast<int32_t>(contents.size());
  if (count > 32) listMenu_->SetColumnCount(count / 32);
  listMenu_->OnChoice.AddListener(this, &ZValueControl::OnListMenuSelect);
  listMenu_->Hidden.AddListener(this, &ZValueControl::OnListMenuHidden);
  listMenu_->ShowUnder(*this);
}

void ZValueControl::OnListMenuSelect(ZMenuChoice* choice) {
  if (Value == nullptr || choice == nullptr || choice->id < 0) return;
  SelectMenuItem(static_cast<int32_t>(choice->id));
  ExecuteOnChange(*this);
  EndChoiceGesture();
  UpdateLayoutAfterChoice();
}

void ZValueControl::OnListMenuHidden(ZMenuChoice* choice) {
  // A choice ends the gesture after its value (OnListMenuSelect runs after
  // this); closed without one, nothing will.
  if (choice == nullptr || choice->id < 0) EndChoiceGesture();
}

void ZValueControl::EndChoiceGesture() {
  // The press that opened the list began the host's gesture and the list
  // took its release: the choice closes the gesture as that release would
  // have, so the host hears one begin, the chosen value and one end.
  ZControlEvent release;
  release.type = ZControlEvent::kLeftUp;
  ZControlNotice notice{nullptr, this, 0, &release, 0, 0};
  MouseHook.ExecuteImmediately(&notice);
}
