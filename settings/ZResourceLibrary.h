// The resource library: named binary resources (style sheets, images,
// documents) packed into one stream as a definition document followed by one
// data block holding their bytes. The framework keeps one built-in library
// attached to bytes embedded in the module and otherwise loads the module's
// ".zrf" file; the GUI's style engine and image loaders fetch resources from
// it by name.
//
// Stream layout (little-endian):
//   int32 reserved (written 0, ignored on reading)
//   int32 definition size, int32 data size
//   the definition: a settings document in any stored form (written as the
//     compressed ZBX form)
//   the data block
//
// The definition's root (any name) holds a sub-item "resources"; under it
// every sub-item whose name begins with "resource" (ASCII case ignored) is
// one resource with the attributes "id" (text), "offset" and "size"
// (integers, the bytes' place in the data block) and optionally
// "compressed" (non-zero: the bytes are a zlib stream, inflated on reading).
//
// A library read from outside is untrusted: the sizes in its header are
// checked against what the stream holds before anything is allocated, and a
// resource whose bytes do not lie inside the data block is refused.
//
// Not synchronised. The built-in library is filled at start-up and then only
// read; a resource's streams are shared and rewound by each user, so one
// resource is read by one thread at a time. Nothing here is for the audio
// thread.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZBuffer.h"
#include "core/ZString.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZZlibStream.h"

// One resource: its name and the streams over its bytes, which point into
// the library's data block and are valid until the library is cleared,
// reloaded or destroyed.
class ZResource {
 public:
  // Borrows size bytes at data; item is the definition node it came from.
  ZResource(const ZString& name, const uint8_t* data, int64_t size, bool compressed, ZDataNode* item);
  ZResource(const ZResource&) = delete;
  ZResource& operator=(const ZResource&) = delete;

  const ZString& Name() const { return name_; }
  bool IsCompressed() const { return compressed_; }
  ZDataNode* Item() const { return item_; }
  // Bytes stored in the data block (compressed ones as stored).
  int64_t StoredSize() const { return memory_.Capacity(); }

  // The stream to read the resource's bytes from, owned by the resource: for
  // a compressed resource the inflating stream, reopened over the rewound
  // memory stream; otherwise the memory stream, rewound.
  ZStream& OpenStream();
  // The rewound memory stream of an uncompressed resource, for direct access
  // to its bytes; raises "Attempt to attach compressed resource using
  // memory-stream." for a compressed one.
  ZBlockStream& GetMemoryStream();

 private:
  friend class ZResourceLibrary;

  ZString name_;
  ZBlockStream memory_;
  ZZlibStream inflater_;
  bool compressed_;
  ZDataNode* item_;
};

// The library; its node part is the definition document. The resources
// point at its items: empty the library with ReleaseContent, not with the
// node's own Clear.
class ZResourceLibrary : public ZDataNode {
 public:
  ZResourceLibrary() = default;
  // Deletes the resources, clears the definition and frees the data block
  // unless it is borrowed.
  ~ZResourceLibrary();

  // --- reading and writing whole libraries

  // Replaces the content with the library read from the stream, copying
  // definition and data into the library's own storage. Raises "Could not
  // read the required data from stream." when the header is short or the
  // stream ends before the sizes it gives, and "Invalid file contents. …"
  // (code 256) for a negative size or a resource outside the data block.
  void LoadFromStream(ZStream& stream);
  // Opens the file for reading (ZFileStream::OpenRegularFile, bounded by
  // kMaxFileBytes; its open errors pass on) and LoadFromStream.
  void LoadFromFile(const ZString& path);
  // The largest library file read whole into memory.
  static constexpr int64_t kMaxFileBytes = int64_t{1} << 30;
  // Makes the library read its definition from the stream's block and use
  // the following data-size bytes of that block as its data, without
  // copying (the data is marked borrowed and never freed). The bytes behind
  // the stream must outlive the library's use of them: the built-in block
  // lives as long as the module. Raises as LoadFromStream.
  void AttachMemory(ZBlockStream& stream);
  // AttachMemory over a borrowed view of size bytes at data.
  void AttachMemory(const void* data, int64_t size);
  // Writes the library in the layout above, the definition as compressed
  // ZBX. Raises "Invalid file contents. The resource library is larger than
  // the library format can hold." (code 256) for a definition or data block
  // over 2147483647 bytes, before anything is written.
  void SaveToStream(ZStream& stream) const;

  // --- the index

  // Builds the resource array from the definition ("resources" is created,
  // empty, when missing); used once definition and data block are in place.
  // The resources built before a failing item stay.
  void BuildIndex();
  // Unless keep, deletes every resource (with keep they are only forgotten);
  // empties the array and, with free, releases its storage.
  void ClearResources(bool keep, bool free);
  // Every resource deleted, the definition cleared, the data block freed
  // unless borrowed; afterwards the library is empty and usable.
  void ReleaseContent();
  // The definition has at least one attribute or sub-item.
  bool HasDefinition() const { return Attributes().Count() > 0 || SubItems().Count() > 0; }

  // --- building a library

  // Appends the bytes to the data block (deflated at level 9 when compress)
  // and a "resource" item for them, then rebuilds the index. A borrowed data
  // block is first copied into the library's own storage.
  void AddResource(const ZString& name, const void* bytes, int64_t size, bool compress);

  // --- lookup (names compared ignoring case and accents; first match wins)

  bool HasResource(const ZString& name) const;
  // The resource, its memory stream rewound; raises "Cannot find requested
  // resource ({0})." with the name.
  ZResource& GetResource(const ZString& name);
  int32_t ResourceCount() const { return resources_.Count(); }
  ZResource& ResourceAt(int32_t index) { return *resources_[index]; }

  const uint8_t* Data() const { return data_.Data(); }
  int64_t DataSize() const { return data_.Size(); }
  bool IsDataBorrowed() const { return data_.IsBorrowed(); }

 private:
  ZResource* FindResource(const ZString& name) const;
  void AddIndexEntry(ZDataNode& item);

  ZPointerArray<ZResource> resources_;
  ZBuffer data_;
};
