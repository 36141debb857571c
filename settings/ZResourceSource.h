// Where the large resource library builder takes each entry's bytes from.
//
// The builder asks the source once for every node of the definition (the
// root included); a node for which the source opens a stream becomes an
// entry. The builder owns the stream it is given and deletes it when the
// entry is written.
#pragma once

#include "core/ZString.h"

class ZDataNode;
class ZStream;

class ZResourceSource {
 public:
  virtual ~ZResourceSource() = default;
  // A new readable stream of the item's bytes, or null for a node that is
  // no entry. context is the build's context (for the file source: the
  // folder that relative paths start from). Called on the building thread
  // only.
  virtual ZStream* Open(const ZString& context, ZDataNode& item) = 0;
};

// Entries from files on disk: items named "file" (ASCII case ignored) read
// the file at their "srcpath" attribute when they have one, else at their
// required "path", joined to the context folder with one '/'.
class ZResourceFileSource : public ZResourceSource {
 public:
  // Null for the root and for items not named "file". Raises "Could not
  // find required attribute (path)." for a file item without a path, and
  // passes on the file stream's open errors.
  ZStream* Open(const ZString& contextFolder, ZDataNode& item) override;
};
