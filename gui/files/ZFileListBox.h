// The files of one folder as a list of captions (with pictures when
// asked), the right half of the file selector and the element
// "filelistbox". It lists the files of the folder its owner names, through
// the owner's filter list, and can rename and delete the selected file.
//
//   Fill            all items replaced by the folder's files (no folders,
//                   no recursion) that the filters accept, sorted by
//                   caption in natural order (stable); the current index is
//                   only clamped
//   caption rule    with exactly one pattern over all filters a file shows
//                   its name without extension, else its whole name
//   FindByName      the first item whose name equals the text in natural
//                   order (digit runs by value, case ignored); -1 for none
//   GetSelected...  the current item, its name and its path (folder joined
//                   with the name); null or empty without one
//   DeleteSelectedFile  (the Delete key and button) asks, deletes the file
//                   and its item; failures go to the error box
//   OnRenameButton  asks for the new name (trimmed; with one pattern its
//                   extension appended); a name holding '/', NUL, or "."
//                   or ".." is refused with "Invalid file name."; failures
//                   go to the error box and leave the item
//   AddFileButtons  "rename" and "delete" into the layout (a new bottom
//                   row without one)
// With no current item the buttons and the Delete key do nothing. Saved
// state and the generic list operations know a file by its name.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "gui/files/ZFileListBoxItem.h"
#include "gui/widgets/ZListBox.h"

class ZFileFilterList;
class ZLayout;

extern template class ZListBox<ZFileListBoxItem>;

class ZFileListBox : public ZListBox<ZFileListBoxItem> {
 public:
  // Item height with pictures at least this.
  static constexpr int32_t kPictureItemHeight = 18;

  ZFileListBox(ZControl* parent, const ZString& name, bool pictures);

  void Fill(const ZString& folder, const ZFileFilterList* filters);
  ZFileListBoxItem* GetSelectedItem() const { return ItemAt(Current); }
  ZString GetSelectedFileName() const;
  ZString GetSelectedFilePath() const;
  ZString GetItemCaption(const ZString& name) const;
  int32_t FindByName(const ZString& name) const;
  // Stable, by caption in natural order.
  void SortItems();

  bool DeleteSelected() override;
  void DeleteSelectedFile(ZControlNotice* notice = nullptr);
  void OnRenameButton(ZControlNotice* notice = nullptr);
  void AddFileButtons(ZLayout* layout, bool flat);

  const ZString& Folder() const { return folder_; }
  const ZFileFilterList* Filters() const { return filters_; }
  bool Pictures() const { return pictures_; }

  // The patterns of every filter together (the caption rule's count).
  static int32_t PatternCount(const ZFileFilterList* filters);

 private:
  ZString folder_;
  bool pictures_ = false;
  const ZFileFilterList* filters_ = nullptr;
};

// The element "filelistbox": pictures, no filter list.
ZControl* CreateFileListBox(ZControl& parent);
