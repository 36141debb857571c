// The file selector of a path parameter (type kFileList): a file selector
// (flags 56) on the parameter's base folder with its filters, at least 400
// wide, and a bottom row holding the "Custom path" check box ("CustomPath",
// the parameter's custom flag) and the "Favourites" button (the standard
// icon "heartfull").
//
//   UpdateVisibleRect  shows the parameter's value at every layout: the
//               root is the base folder, or the computer level with the
//               custom flag (the value then absolute); a value naming a
//               folder selects it with no file, else its folder and file.
//               An unchanged value moves nothing and refills nothing, and
//               leaves a selection the user moved (its write-back is
//               still to come)
//   AcceptFiles the first dropped path becomes the value
//               (ZPathParameterDropValue: inside the base folder relative
//               with the flag cleared, outside absolute with it set; a
//               missing or filtered-out path changes nothing and posts
//               nothing); Changed is posted and the window laid out
//   OnFavouritesButton  the favourite values of the module
//               ("FavoriteDirectories.xml", gui/files/ZFavourites.h): a
//               chosen one sets the flag and the value, posts Changed and
//               lays the window out
//   SelectedValue  what the selection names as a value: the folder
//               relative to the root (absolute at the computer level)
//               joined with the selected file's name
//   The visible rows of the tree and the list are the parameter's
//   SelectorOption (the binding sets them).
// Before Changed is posted the selection already shows the new value;
// SelectionMoved tells the binding (gui/files/ZPathParameterControls.h)
// whether the user moved the selection since the value was last shown, so
// that a value the tree cannot show (a hidden folder) is never replaced by
// the selection that stands for it.
//
// User-interface thread.
#pragma once

#include <vector>

#include "gui/files/ZFileSelector.h"

class ZButton;
class ZCheckBox;
class ZFileChoiceParameter;

class ZPathParameterSelector : public ZFileSelector {
 public:
  static constexpr int32_t kMinimumWidth = 400;

  ZPathParameterSelector(ZControl* parent, const ZString& name, ZFileChoiceParameter& parameter);

  void UpdateVisibleRect() override;
  bool AcceptFiles(const std::vector<ZString>& files) override;

  void OnFavouritesButton(ZControlNotice* notice);
  // The tree's folder relative to the root (absolute at the computer
  // level) and the list's file: SelectedValue is both joined.
  ZString SelectedFolder() const;
  ZString SelectedFileName() const;
  ZString SelectedValue() const;
  bool SelectionMoved() const;
  ZFileChoiceParameter* Parameter() const { return parameter_; }
  ZCheckBox* CustomPathBox() const { return customPath_; }
  ZButton* FavouritesButton() const { return favourites_; }

 private:
  // The parameter's root and value in the tree and the list, and its flag
  // in the check box.
  void ShowValue();
  // A value set by the selector itself: shown, then Changed posted and the
  // window laid out.
  void TakeValue(const ZString& value, bool custom);
  void OnCustomPathClicked(ZControlNotice* notice);

  ZFileChoiceParameter* parameter_;
  ZCheckBox* customPath_ = nullptr;
  ZButton* favourites_ = nullptr;
  // The value and flag last shown, and SelectedValue then.
  ZString shownValue_;
  bool shownCustom_ = false;
  ZString shownSelection_;
};
