#include "gui/standard/ZComboEdit.h"

#include "gui/ZPopupMenu.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/standard/ZButton.h"

namespace {

constexpr int32_t kDownTriangleIcon = 11;

}  // namespace

ZComboEdit::ZComboEdit(ZControl* parent, const ZString& name, const ZString& text)
    : ZEdit(parent, name, text, false), itemMenu_(ZPopupMenu::MakeForControl(*this)) {
  AddMenuButton();
}

ZComboEdit::~ZComboEdit() = default;

void ZComboEdit::AddMenuButton() {
  menuButton_ = new ZButton(this, ZString("Menu"), ZControlContentRef::FromStdIcon(kDownTriangleIcon, 0), this,
                            &ZComboEdit::OnMenuButton);
  if (itemMenu_ != nullptr) itemMenu_->Hidden.AddListener(this, &ZComboEdit::OnItemChosen);
  menuButton_->UseParentHelp = true;
  (new ZSideLayout(*this, ZSideLayout::kRight))->AddControl(*menuButton_);
}

void ZComboEdit::OnMenuButton(ZControlNotice* notice) {
  (void)notice;
  if (itemMenu_ != nullptr) itemMenu_->Show();
}

void ZComboEdit::OnItemChosen(ZMenuChoice* choice) {
  (void)choice;
  if (itemMenu_ != nullptr && itemMenu_->ChosenId() >= 0) SetText(itemMenu_->ChosenCaption());
}
