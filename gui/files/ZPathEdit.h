// A path edit with a select button: the edit "path" (the panel's main
// control) holds a folder relative to the base folder, and "select" (the
// standard icon "search") opens the directory chooser "Select path" on the
// base folder with the edit's folder selected. Ok writes the chosen folder
// relative to the base ("" for the base itself, the full path with an
// empty base); Cancel leaves the text as it was. The panel's Changed is
// posted after every change of the edit's text and after a choice.
//
//   LoadState   the panel's state, then StateRestored at once, so that a
//               listener sees the restored path in the caller's stack
//   FolderOf    the full folder a text names: the base joined with a
//               relative text, an absolute text as it stands
//
// User-interface thread.
#pragma once

#include "core/ZString.h"
#include "gui/standard/ZPanel.h"

class ZButton;
class ZEdit;

class ZPathEdit : public ZPanel {
 public:
  ZPathEdit(ZControl* parent, const ZString& name, const ZString& baseFolder);
  ~ZPathEdit() override;

  void LoadState(ZDataNode& node) override;

  ZEdit* Edit() const { return edit_; }
  ZButton* SelectButton() const { return select_; }
  const ZString& BaseFolder() const { return baseFolder_; }
  void SetBaseFolder(const ZString& folder) { baseFolder_ = folder; }
  ZString GetText() const;
  void SetText(const ZString& text);
  ZString FolderOf(const ZString& text) const;

  void OnSelect(ZControlNotice* notice);

 private:
  void OnEditChanged(ZControlNotice* notice);
  void PostChanged();

  ZEdit* edit_ = nullptr;
  ZString baseFolder_;
  ZButton* select_ = nullptr;
};
