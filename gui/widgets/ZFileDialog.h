// The framework's own modal window for choosing a file to open or a name to
// save under: a path row above a file selector (directory tree beside the
// folder's files), below it the file-name row (save dialogs), the filter
// button (more than one filter), an empty panel "custom" for the caller's
// own controls, and Ok and Cancel.
//
//   ZFileDialog(owner, settingsName, saveMode, caption, filters, root,
//               selectorFlags)
//                 a window named "File_" + settingsName (its state file,
//                 through the control's file-name sanitiser, stays inside
//                 the state folder); a top-level window owned by the owner
//                 control's window, or by none when the owner is the GUI
//                 module's default owner window itself; the tree limited
//                 to the root (empty: the computer level, the root then
//                 chosen by the user and remembered); filled by
//                 CreateControls. Selector flags as ZFileSelector's (every
//                 caller passes 62); kHidePathRow also hides the path row
//                 and Locate. A failure part way destroys what was built
//                 and passes the exception on
//   ShowModal     1 when a file was confirmed (Ok, Enter, a double click on
//                 a file); anything else means cancelled, and a cancelled
//                 run leaves the window's last state file as it was
//   GetFileName   open: the list's current file; save: the typed name, with
//                 "." and the pattern of a one-pattern filter appended (the
//                 edit shows names without it). GetFolder the tree's
//                 selected folder (else its root; at the computer level,
//                 which shows no folder, the user's documents folder, else
//                 the home: never the working folder); GetPath both joined
//   Ok            a full path typed as the save name is taken as its
//                 folder (the tree goes there) and name, where the tree
//                 holds that folder; any other save name that would leave
//                 the folder ("/", NUL, "." or "..") is refused ("Invalid
//                 file name."); an open
//                 dialog needs an existing file and a save dialog a name
//                 ("You have to select a file."); saving over an existing
//                 file asks first (default No: the dialog stays)
//   state         "Selector", "Custom", "filterindex" (more than one
//                 filter), "RootPath" (root chosen by the user), "Path" and
//                 "FileName": a later dialog of the same settings name
//                 opens where this one was left
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ZString.h"
#include "gui/controls/ZControl.h"
#include "system/ZFileFilter.h"

class ZButton;
class ZEdit;
class ZFileSelector;
class ZMenu;
class ZPanel;

// The path without the '.' and extension of its file name; unchanged when
// the name has none.
ZString StripExtension(const ZString& path);

class ZFileDialog : public ZControl {
 public:
  static constexpr uint16_t kDefaultOptions = 62;
  // A selector flag of the dialog's own: no path row, no Locate.
  static constexpr uint16_t kHidePathRow = 0x40;
  // Bits of Flags (the options).
  static constexpr uint8_t kSaveMode = 0x01;
  static constexpr uint8_t kAskOverwrite = 0x02;
  static constexpr uint8_t kNoAcceptOnActivate = 0x04;
  static constexpr int32_t kMinimumWidth = 600;
  static constexpr int32_t kMinimumRows = 16;

  // The window name of a dialog of the settings name.
  static ZString WindowName(const ZString& settingsName);

  ZFileDialog(ZControl* owner, const ZString& settingsName, bool saveMode, const ZString& caption,
              const ZFileFilterList* filters, const ZString& root, uint16_t options = kDefaultOptions);
  ~ZFileDialog() override;

  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;

  ZString GetFileName() const;
  ZString GetFolder() const;
  ZString GetPath() const;
  bool IsSaveMode() const { return (Flags & kSaveMode) != 0; }

  void Accept(int32_t result);
  void GoToFolder(const ZString& folder, bool restoring);
  void SetFileName(const ZString& name, bool restoring);
  void UpdatePathEdit();
  void UpdateFileNameFromList();
  void ApplyFilter();
  ZString GetFilterText(int32_t index) const;
  int32_t CurrentFilter() const { return currentFilter_; }

  ZEdit* PathField() const { return pathEdit_; }
  ZEdit* FileNameField() const { return fileNameEdit_; }
  ZFileSelector* Selector() const { return selector_; }
  ZButton* FilterButton() const { return filterButton_; }
  ZButton* LocateButton() const { return locateButton_; }
  ZPanel* CustomPanel() const { return customPanel_; }
  ZButton* OkButton() const { return okButton_; }
  ZButton* CancelButton() const { return cancelButton_; }
  ZMenu* FilterMenu() const { return filterMenu_.get(); }

  uint8_t Flags = kAskOverwrite;
  // Posted (deferred, {0, window, 0}) when a file is chosen in the list.
  ZEvent<ZControlNotice> FileChosen;

  // The listeners (public: tests run them as the controls would).
  void OnPathEntered(ZControlNotice* notice = nullptr);
  void OnLocate(ZControlNotice* notice = nullptr);
  void OnFolderChanged(ZControlNotice* notice = nullptr);
  void OnFileSelected(ZControlNotice* notice = nullptr);
  void OnFileActivated(ZControlNotice* notice = nullptr);
  void OnFilterButton(ZControlNotice* notice = nullptr);
  void OnFilterChosen(int64_t index);
  void OnOk(ZControlNotice* notice = nullptr);

 private:
  void CreateControls(bool save, const ZString& root, const ZFileFilterList* filters, uint16_t selectorFlags);
  // The name shown in the edit for a list name: its extension dropped
  // when it is the one filter pattern.
  ZString EditFormOf(const ZString& name) const;
  // The one pattern of the current filter, or empty.
  ZString SinglePattern() const;
  void ShowNameInEdit(const ZString& name);
  // A full path in the file-name edit: the selector at its folder and the
  // edit holding its name; false (nothing changed) for any other text, or
  // for a folder the tree does not hold.
  bool TakeTypedPath();

  ZEdit* pathEdit_ = nullptr;
  ZFileSelector* selector_ = nullptr;
  ZEdit* fileNameEdit_ = nullptr;
  ZButton* filterButton_ = nullptr;
  ZButton* locateButton_ = nullptr;
  ZPanel* customPanel_ = nullptr;
  std::unique_ptr<ZMenu> filterMenu_;
  // The dialog's own copy of the caller's filters, and the current one
  // alone, which the selector lists through.
  ZFileFilterList filters_;
  int32_t currentFilter_ = 0;
  ZFileFilterList ownFilters_;
  ZButton* okButton_ = nullptr;
  ZButton* cancelButton_ = nullptr;
};
