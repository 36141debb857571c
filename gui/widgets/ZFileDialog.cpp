#include "gui/widgets/ZFileDialog.h"

#include "gui/ZMessageBox.h"
#include "gui/widgets/ZMenu.h"

namespace {

// The default owner window of the owner's module: the dialog's parent, as
// every top-level window of the framework.
ZControl* DefaultOwnerOf(ZControl* owner) { return ZMessageBox::RootOf(owner); }

}  // namespace

ZString ZFileDialog::WindowName(const ZString& settingsName) {
  ZString name("File_");
  name.Append(settingsName);
  return name;
}

ZFileDialog::ZFileDialog(ZControl* owner, const ZString& settingsName, bool saveMode, const ZString& caption,
                         const ZFileFilterList* filters, const ZString& root, uint16_t options)
    : ZControl(DefaultOwnerOf(owner), WindowName(settingsName)) {
  // The members destroy themselves and the base its children when a step
  // throws: nothing here needs undoing by hand.
  CaptionKind = 2;
  NoStateSaveOnCancel = true;
  ZControl* ownerWindow = owner == nullptr || owner->IsOwnerWindow() ? nullptr : owner->Window();
  CreateWindow(ownerWindow, caption, 0, {0, 0}, {0, 0}, false);
  CreateControls(saveMode, root, filters, options);
}

// The menu and the own filter lists go with the members; the base destroys
// the controls.
ZFileDialog::~ZFileDialog() = default;
