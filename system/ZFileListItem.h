// The common start of the items a file selector shows: what a finder
// entry says about a file or folder, plus room for the selector's own data.
#pragma once

#include <cstdint>

#include "core/ZString.h"

struct ZFileFinderEntry;

// Anything a selector hangs on an item for it to own.
class ZFileListItemObject {
 public:
  virtual ~ZFileListItemObject() = default;
};

class ZFileListItem {
 public:
  // The kind of an item that owns its object.
  static constexpr int32_t kOwnsObject = 2;

  // Path and display name are the entry's name; for an entry whose name is
  // a full path the display name is its last part ("Documents").
  explicit ZFileListItem(const ZFileFinderEntry& entry);
  // Deletes the object when the kind is kOwnsObject.
  virtual ~ZFileListItem();
  ZFileListItem(const ZFileListItem&) = delete;
  ZFileListItem& operator=(const ZFileListItem&) = delete;

  ZString path;
  ZString displayName;
  bool isFolder;
  bool nameIsPath;
  bool isSpecialFolder;
  // Filled by the selector later; 0 and null at first.
  int32_t kind = 0;
  ZFileListItemObject* object = nullptr;
  int32_t number = 0;
};
