// The framework's own modal window for choosing a file to open or a name to
// save under, drawn with the framework's controls.
//
//   ZFileDialog(owner, settingsName, saveMode, caption, filters,
//               initialPath, options)
//                 a window named "File_" + settingsName (its state file,
//                 through the control's file-name sanitiser, stays inside
//                 the state folder); a top-level window owned by the owner
//                 control's window, or by none when the owner is the GUI
//                 module's default owner window itself; filled by
//                 BuildFileSelectionPanel. Every caller passes the options
//                 kDefaultOptions. A failure part way destroys what was
//                 built and passes the exception on
//   ShowModal     1 when a file was confirmed (Ok or Enter); anything else
//                 means cancelled, and a cancelled run leaves the window's
//                 last state file as it was
//   GetFileName   the file name field's text; GetFolder the path field's
//                 (the folder the selection panel shows); GetPath both
//                 joined, a file name that is itself an absolute path taken
//                 as it is
//   SaveState, LoadState  the window's place and size, and the folder last
//                 shown ("Folder"), which a later dialog of the same
//                 settings name opens in when its caller gives no folder
//
// The selection panel is the least one: the path field, the file name
// field, the text of the filters and Ok and Cancel; the directory tree and
// the file list take their place with the file selector.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "gui/controls/ZControl.h"
#include "system/ZFileFilter.h"

class ZEdit;
class ZStatic;

class ZFileDialog : public ZControl {
 public:
  static constexpr uint16_t kDefaultOptions = 62;
  // Bits of Flags.
  static constexpr uint8_t kSaveMode = 0x01;
  static constexpr uint8_t kAlwaysSet = 0x02;

  // The window name of a dialog of the settings name.
  static ZString WindowName(const ZString& settingsName);

  ZFileDialog(ZControl* owner, const ZString& settingsName, bool saveMode, const ZString& caption,
              const ZFileFilterList* filters, const ZString& initialPath, uint16_t options = kDefaultOptions);
  ~ZFileDialog() override;

  bool SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;

  ZString GetFileName() const;
  ZString GetFolder() const;
  ZString GetPath() const;
  bool IsSaveMode() const { return (Flags & kSaveMode) != 0; }

  ZEdit* PathField() const { return pathField_; }
  ZEdit* FileNameField() const { return fileNameField_; }

  uint8_t Flags = kAlwaysSet;

 private:
  // The least selection panel; the file selector replaces it.
  void BuildFileSelectionPanel(bool saveMode, const ZString& initialPath, const ZFileFilterList* filters,
                               uint16_t options);

  ZEdit* pathField_ = nullptr;
  ZEdit* fileNameField_ = nullptr;
  ZStatic* filterText_ = nullptr;
  // The dialog's own copy of the caller's filters.
  ZFileFilterList filters_;
  // The caller named a folder: the saved one does not replace it.
  bool initialFolderGiven_ = false;
};
