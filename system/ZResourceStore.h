// What the framework's start-up needs of its resource library, which is a
// settings document and so lives in the settings library, built after this
// one. The settings library's resource library implements this interface
// and registers the framework's one instance with
// ZFrameworkGlobals::SetResourceStore; until then the framework has no
// resource library and start-up skips every step that touches it.
//
// All calls come from the module registry's work (first module set-up,
// module initialisation, last module release) under the registry lock.
#pragma once

#include "core/ZString.h"

class ZBlockStream;

class ZResourceStore {
 public:
  // Reads the definition from the stream's block and uses the rest of the
  // block as the data, without copying; the block stays the lender's.
  // Raises the stream-read error or the document reader's errors.
  virtual void AttachMemory(ZBlockStream& stream) = 0;
  // Reads a library file into the library's own storage; the file
  // stream's open errors and the reader's errors pass on.
  virtual void LoadFromFile(const ZString& path) = 0;
  // The definition document has at least one attribute or sub-item.
  virtual bool HasDefinition() const = 0;
  // Deletes the resource entries, clears the definition and releases the
  // data block (freed unless borrowed); the library stays usable.
  virtual void ReleaseContent() = 0;

 protected:
  ZResourceStore() = default;
  ~ZResourceStore() = default;
};
