// The directory chooser: a modal window around a directory tree (folders
// with decorations, at least 300 x 300, with its button rows), an empty
// panel "custom" for the caller's own controls and, when asked, "Ok" (1)
// and "Cancel" (2).
//
//   ZDirectoryDialog(owner, settingsName, caption, root, buttons)
//                 a top-level window named "Directory_" + settingsName,
//                 owned by the owner's window (none for the GUI module's
//                 own owner window); root empty: the computer level with
//                 the places
//   Chosen        after ShowModal answered 1: the selected folder, or the
//                 root when none is selected
//   SaveState, LoadState  "Root" and "Path" (the chosen folder) beside the
//                 window's own state; loading applies them only while the
//                 tree still takes its state, and then stops the tree's own
//                 state, so that a caller that selected a folder before the
//                 run (the tree's state switched off) keeps it
//
// User-interface thread.
#pragma once

#include "core/ZString.h"
#include "gui/controls/ZControl.h"

class ZDirectoryTree;
class ZPanel;

class ZDirectoryDialog : public ZControl {
 public:
  static ZString WindowName(const ZString& settingsName);

  ZDirectoryDialog(ZControl* owner, const ZString& settingsName, const ZString& caption, const ZString& root,
                   bool buttons);
  ~ZDirectoryDialog() override;

  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;

  ZString Chosen() const;
  ZDirectoryTree* Tree() const { return tree_; }
  ZPanel* Custom() const { return custom_; }

 private:
  ZDirectoryTree* tree_ = nullptr;
  ZPanel* custom_ = nullptr;
};
