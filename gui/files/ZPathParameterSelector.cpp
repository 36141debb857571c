/*
 * Keeps a file selector's tree, list and check box in step with a path parameter. ShowValue
 * carries the parameter into the controls and records what was shown; SelectionMoved compares the
 * current selection with that record. Drops, favourites and the check box go the other way through
 * TakeValue, which writes the parameter, shows it and then announces the change. A plain click in
 * the tree or list is not written here but by whoever listens to Changed.
 */
#include "gui/files/ZPathParameterSelector.h"

#include "core/ZException.h"
#include "gui/ZStdIconTable.h"
#include "gui/controls/ZCheckBox.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/files/ZDirectoryTree.h"
#include "gui/files/ZFavourites.h"
#include "gui/files/ZFileListBox.h"
#include "gui/files/ZPathParameterDrop.h"
#include "gui/files/ZSameName.h"
#include "gui/standard/ZButton.h"
#include "gui/windows/ZWindowsModule.h"
#include "params/ZFileChoiceParameter.h"
#include "system/ZFile.h"

namespace {

constexpr uint8_t kCaptionFlags = 24;
// The heart: icon and text, the icon left of the text.
constexpr uint8_t kFavouritesIconFlags = 3;

}  // namespace

ZPathParameterSelector::ZPathParameterSelector(ZControl* parent, const ZString& name, ZFileChoiceParameter& parameter)
    : ZFileSelector(parent, name, parameter.IsCustomPath() ? ZString() : parameter.BaseFolder(), parameter.Filter(),
                    kPathParameterFlags),
      parameter_(&parameter) {
  MinimalClientSize.cx = kMinimumWidth;
  auto* row = new ZSideLayout(*this, ZSideLayout::kBottom);
  customPath_ = new ZCheckBox(this, ZString("CustomPath"),
                              ZControlContentRef::FromString(ZString("Custom path"), kCaptionFlags),
                              ZCheckBoxValue::Initial(parameter.IsCustomPath() ? ZCheckBox::kOn : ZCheckBox::kOff));
  customPath_->Changed.AddListener(this, &ZPathParameterSelector::OnCustomPathClicked);
  row->AddControl(*customPath_);
  ZControlContentRef heart = ZControlContentRef::FromString(ZString("Favourites"), kCaptionFlags);
  heart.Edit().SetStdIcon(ZStdIconTable::IndexOf(ZString("heartfull")));
  heart.Edit().iconAlign = kFavouritesIconFlags;
  favourites_ = new ZButton(this, ZString("Favourites"), heart, this, &ZPathParameterSelector::OnFavouritesButton);
  favourites_->LayoutRatioX = 0;
  row->AddControl(*favourites_);
  // Has to come after the check box is created, because ShowValue reads its state. It also fills
  // the shown fields that the first layout compares with.
  ShowValue();
}

ZString ZPathParameterSelector::SelectedFolder() const {
  return Tree()->GetItemRelativePath(Tree()->SelectedItem());
}

ZString ZPathParameterSelector::SelectedFileName() const { return List()->GetSelectedFileName(); }

// Folder "Drums" and file "kick.wav" give "Drums/kick.wav". This describes the selection, which
// can differ from the parameter's value.
ZString ZPathParameterSelector::SelectedValue() const {
  return ZFile::JoinPath(SelectedFolder(), SelectedFileName());
}

void ZPathParameterSelector::ShowValue() {
  const bool custom = parameter_->IsCustomPath();
  const ZString root = custom ? ZString() : parameter_->BaseFolder();
  // The root goes first because GoTo and SelectFile take paths relative to it.
  SetRootPath(root, false);
  const ZString value = parameter_->Path();
  const bool folder = ZFile::DirectoryExists(ZFile::JoinPath(root, value));
  if (folder)
    GoTo(value, ZString());
  else
    SelectFile(value);
  // A refilled list keeps its index: no file stays selected that the value
  // does not name (a folder, or a file that is gone).
  ZFileListBox& list = *List();
  // For a folder value the expected name is empty, so any named file is deselected; for
  // "Drums/kick.wav" only "kick.wav", in any case, may stay selected.
  if (list.Current >= 0 &&
      !ZSameNameIgnoringCase(list.GetSelectedFileName(), folder ? ZString() : ZFile::ExtractFileName(value))) {
    list.Current = list.Anchor = -1;
    list.Invalidate();
  }
  const int8_t state = custom ? ZCheckBox::kOn : ZCheckBox::kOff;
  if (customPath_->CheckState() != state) {
    customPath_->StoreCheckState(state);
    customPath_->Invalidate();
  }
  shownValue_ = value;
  shownCustom_ = custom;
  // Taken last, once tree and list have settled, and from the selection rather than the value. If
  // "Drums/.old/a.wav" can only be shown as "Drums", the record is "Drums", and SelectionMoved
  // stays false until the user picks something else.
  shownSelection_ = SelectedValue();
}

bool ZPathParameterSelector::SelectionMoved() const { return SelectedValue() != shownSelection_; }

void ZPathParameterSelector::UpdateVisibleRect() {
  const bool unchanged = parameter_->Path() == shownValue_ && parameter_->IsCustomPath() == shownCustom_;
  // The one case left alone is a moved selection over an unchanged value. If the user clicks
  // "b.wav" while the parameter still holds "a.wav", a layout before the queued Changed runs would
  // otherwise select "a.wav" again and lose the click.
  if (!(unchanged && SelectionMoved())) ShowValue();
  ZFileSelector::UpdateVisibleRect();
}

void ZPathParameterSelector::TakeValue(const ZString& value, bool custom) {
  parameter_->SetCustomPath(custom);
  parameter_->SetPathFromEdit(value);
  // Showing the value before posting renews the recorded selection, so a listener that asks
  // SelectionMoved gets false and does not write the selection over the value.
  ShowValue();
  ZControlNotice notice{nullptr, this, 0};
  Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &notice);
  UpdateLayout();
}

bool ZPathParameterSelector::AcceptFiles(const std::vector<ZString>& files) {
  // Only the first path is looked at; further ones are ignored. False means that neither the
  // parameter nor the selection was changed.
  if (files.empty()) return false;
  ZString value;
  bool custom = false;
  if (!ZPathParameterDropValue(parameter_->BaseFolder(), parameter_->Filter(), files.front(), value, custom))
    return false;
  TakeValue(value, custom);
  return true;
}

void ZPathParameterSelector::OnFavouritesButton(ZControlNotice* notice) {
  (void)notice;
  // The favourites file is found through the module, so without one the button does nothing. A
  // menu left without a choice also changes nothing.
  if (Module() == nullptr) return;
  const auto chosen = RunFavouriteDirectoriesMenu(*this, ZFavouriteDirectories::FileOf(*Module()),
                                                  parameter_->Path(), parameter_->IsCustomPath());
  if (chosen.has_value()) TakeValue(chosen->path, chosen->absolute != 0);
}

// The same file stays chosen where it can: switched on, the value becomes
// the absolute path; switched off, a value inside the base folder becomes
// relative to it and one outside leaves the base folder itself.
void ZPathParameterSelector::OnCustomPathClicked(ZControlNotice* notice) {
  (void)notice;
  const bool custom = customPath_->CheckState() == ZCheckBox::kOn;
  // A check state that already agrees with the parameter needs no conversion, so a Changed that
  // brings no new state ends here.
  if (custom == parameter_->IsCustomPath()) return;
  const ZString base = parameter_->BaseFolder();
  const ZString value = parameter_->Path();
  if (custom) {
    // With base "/data" the value "a.wav" becomes "/data/a.wav".
    TakeValue(ZFile::JoinPath(base, value), true);
    return;
  }
  ZString relative;
  bool outside = true;
  // No filters are passed, so only existence and location count. With base "/data/Samples", an
  // existing "/data/Samples/a.wav" becomes "a.wav", while "/tmp/b.wav" or a path that does not
  // exist gives an empty value.
  if (!ZPathParameterDropValue(base, nullptr, value, relative, outside) || outside) relative = ZString();
  TakeValue(relative, false);
}
