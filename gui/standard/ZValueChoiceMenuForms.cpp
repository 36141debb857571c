// The grid and grouped forms of the value choice menu: pop-up windows of
// flat buttons, each ending the window with its item's index + 100.
#include <memory>
#include <vector>

#include "core/ZFormatter.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "gui/controls/ZMenuWindow.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/controls/ZValueControl.h"
#include "gui/standard/ZButton.h"
#include "gui/standard/ZStatic.h"
#include "params/ZValuePart.h"

// The file's own helpers, named apart from those of the files compiled
// with it in one batch.
namespace value_menu_forms {

const ZString kMark(" # ");
constexpr int32_t kFirstResult = 100;

ZString Trimmed(ZString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}

bool SameText(const ZString& a, const ZString& b) {
  return a.Length() == b.Length() && a.CompareNoCase(0, b, 0, a.Length()) == 0;
}

ZString WordOf(const ZString& text) {
  const int32_t blank = text.FindNoCase(ZString(" "), 0);
  return blank > 0 ? text.Mid(0, blank) : text;
}

// A flat button for item i: named by its index, ending the menu with
// i + 100.
ZButton* ItemButton(ZControl& window, int32_t i, const ZControlContentRef& content) {
  auto* button = new ZButton(&window, FormatInteger(i, 10, 0, u' '), content);
  button->ControlType = ZButton::kFlatType;
  button->ModalValue = i + kFirstResult;
  return button;
}

// A plain control of 8 x 8 design units that keeps its size.
ZControl* Spacer(ZControl& window) {
  auto* spacer = new ZControl(&window, ZString("Spacer"));
  spacer->MinimalClientSize = ZSize{8, 8};
  spacer->ControlType = 0;
  spacer->LayoutRatioX = spacer->LayoutRatioY = 0;
  return spacer;
}

// A column along the left holding its label and the spacer under it.
ZLayout* OpenColumn(ZControl& window, const ZString& name) {
  auto* column = new ZSideLayout(window, ZSideLayout::kLeft);
  auto* label = new ZStatic(&window, ZString("GroupLabel"), ZControlContentRef::FromString(name, 24));
  label->SetFont(5);
  label->LayoutBorder.cx = 10;
  label->LayoutRatioX = label->LayoutRatioY = 0;
  label->LayoutPlacement = 0;
  column->AddControl(*label);
  column->AddControl(*Spacer(window));
  return column;
}

// A spacer column between two columns.
void SeparateColumns(ZControl& window) {
  auto* gap = new ZSideLayout(window, ZSideLayout::kLeft);
  gap->AddControl(*Spacer(window));
}

}  // namespace value_menu_forms

std::unique_ptr<ZControl> ZValueControl::BuildGridMenu() {
  using namespace value_menu_forms;
  ZString name = Name();
  name.Append(ZString("Menu"));
  auto window = std::make_unique<ZMenuWindow>(*this, name);
  const int32_t n = MenuItemCount();
  const int32_t k = Value->GetItemsPerColumn();
  ZLayout* row = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    if (row == nullptr || i % k == 0) row = new ZSideLayout(*window, ZSideLayout::kTop);
    ZButton* button = ItemButton(*window, i, MenuItemContent(i));
    row->AddControl(*button);
    button->ApplyStyle();
  }
  return window;
}

std::unique_ptr<ZControl> ZValueControl::BuildGroupedMenu(bool groupMarks,
                                                          std::vector<ZControlContentRef>& contents) {
  using namespace value_menu_forms;
  ZString name = Name();
  name.Append(ZString("Menu"));
  auto window = std::make_unique<ZMenuWindow>(*this, name);
  const int32_t n = MenuItemCount();
  ZLayout* column = nullptr;
  ZString columnName;
  ZString previousGroup;
  int32_t inColumn = 0;
  // The first words, for first-word mode.
  std::vector<ZString> words;
  if (!groupMarks)
    for (const ZControlContentRef& c : contents) words.push_back(WordOf(c.GetText()));
  const auto nextShares = [&](int32_t i) {
    return i + 1 < static_cast<int32_t>(words.size()) && SameText(words[i + 1], words[i]);
  };
  const auto open = [&](const ZString& label) {
    if (column != nullptr) SeparateColumns(*window);
    column = OpenColumn(*window, label);
    columnName = label;
    inColumn = 0;
  };
  for (int32_t i = 0; i < n; ++i) {
    ZControlContentRef content;
    if (groupMarks) {
      content = MenuItemContent(i);
      const ZString text = content.GetText();
      const int32_t mark = text.FindNoCase(kMark, 0);
      ZString group;
      if (mark >= 0) {
        group = Trimmed(text.Mid(0, mark));
        content.Edit().SetText(Trimmed(text.Mid(mark + kMark.Length(), ZString::kWhole)));
      }
      if (column == nullptr || !SameText(group, previousGroup)) open(group);
      previousGroup = group;
    } else {
      if (i >= static_cast<int32_t>(contents.size())) break;
      content = contents[i];
      const ZString& word = words[i];
      if (column == nullptr) {
        open(nextShares(i) ? word : ZString());
      } else if (!columnName.IsEmpty() && SameText(word, columnName)) {
        // joins the named column
      } else if (inColumn >= 2 || nextShares(i)) {
        open(nextShares(i) ? word : ZString());
      } else {
        columnName = ZString();
      }
      // In a named column "Filter Lowpass" shows "Lowpass"; "Filter
      // lowpass" keeps its text.
      const ZString text = content.GetText();
      const int32_t cut = columnName.Length() + 1;
      if (!columnName.IsEmpty() && SameText(word, columnName) && text.Length() > cut) {
        const char16_t c = text.At(cut);
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
          content.Edit().SetText(text.Mid(cut, ZString::kWhole));
      }
    }
    ZButton* button = ItemButton(*window, i, content);
    button->MinimalClientSize.cy = 20;
    column->AddControl(*button);
    ++inColumn;
  }
  return window;
}

void ZValueControl::RunMenuWindow(std::unique_ptr<ZControl> window, bool atCursor) {
  int32_t result = 0;
  if (atCursor) {
    result = window->PopupAtCursor();
  } else {
    window->ApplyStyle();
    // At the mouse, kept inside its monitor's work area.
    window->MoveWindowTo(GetScreenCursorPos());
    result = window->ShowModal();
  }
  window.reset();
  if (result < value_menu_forms::kFirstResult || Value == nullptr) return;
  SelectMenuItem(result - value_menu_forms::kFirstResult);
  ExecuteOnChange(*this);
  EndChoiceGesture();
  UpdateLayoutAfterChoice();
}

void ZValueControl::ShowGridMenu() { RunMenuWindow(BuildGridMenu(), false); }

void ZValueControl::ShowGroupedMenu(bool groupMarks, std::vector<ZControlContentRef>& contents) {
  RunMenuWindow(BuildGroupedMenu(groupMarks, contents), true);
}
