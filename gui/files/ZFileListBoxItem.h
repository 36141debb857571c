// One file of a file list (gui/files/ZFileListBox.h): the list box state
// header, the file's name inside its folder (with its extension), the
// caption shown and a shared picture (not owned; null for none). New items
// are enabled, unchecked and show a check box. The list's generic
// operations identify the item by its name (state, FindItemByCaption) and
// paint and measure GetContent.
//
// User-interface thread.
#pragma once

#include "core/ZString.h"
#include "gui/ZControlContent.h"
#include "gui/widgets/ZListItems.h"

class ZBitmap;

struct ZFileListBoxItem {
  ZFileListBoxItem() { Header.HasCheckBox = true; }
  ZFileListBoxItem(const ZFileListBoxItem&) = delete;
  ZFileListBoxItem& operator=(const ZFileListBoxItem&) = delete;

  // The caption as a single centred line; with a picture, the picture as
  // its icon and the content placed "left,center".
  ZControlContentRef GetContent() const {
    ZControlContentRef content = ZControlContentRef::FromString(Caption, 24);
    if (Picture != nullptr) {
      ZControlContent& c = content.Edit();
      c.SetIcon(Picture);
      c.alignment = 1;  // "left,center"
    }
    return content;
  }

  ZListItemHeader Header;
  ZString Name;
  ZString Caption;
  const ZBitmap* Picture = nullptr;
};
