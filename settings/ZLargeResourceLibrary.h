// The large resource library file: many files (a backup of every preset of
// the user) packed into one file, each entry compressed on its own, so that
// a reader maps the file and decompresses any entry on the fly.
//
// File layout (little-endian):
//   entries          the bytes of each entry, compressed as the flags say
//   definition       the definition document as compressed ZBX, compressed a
//                    second time with flag kCompressDefinition
//   digest           16 bytes, MD5 of the definition bytes before the second
//                    compression
//   definition size  uint64, bytes of the definition part; at most 2 MiB
//   flags            int32, the flags below
//
// Every definition node that had a source carries "filestart" (int64, the
// entry's offset from where the build began writing) and "filesize" (int64,
// its uncompressed size). Trees made with AddFileItem hold sub-items "file"
// and "dir" with a "path" attribute (and optionally "srcpath").
//
// A library file is untrusted: the definition size is checked against the
// file before anything is read, the definition's expansion is bounded, a
// changed definition byte is reported as corrupt, and an entry whose bytes
// do not lie in the entries part is refused. The builder refuses to write a
// definition the reader would refuse.
//
// One thread uses a library at a time; entry streams point into the mapped
// file and must be deleted before the library is closed. Nothing here is
// for the audio thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZBzip2Stream.h"
#include "system/ZMemoryMappedFile.h"
#include "system/ZSubStream.h"
#include "system/ZZlibStream.h"

class ZResourceSource;
class ZStringArray;

// One open entry: delivers at most the entry's "filesize" bytes,
// decompressing while the caller reads. Forward reading only.
class ZResourceEntryStream : public ZStream {
 public:
  ZResourceEntryStream() = default;
  ~ZResourceEntryStream() override = default;

  int64_t Read(void* buffer, int64_t size) override { return outer_.Read(buffer, size); }
  int64_t GetPosition() override { return outer_.GetPosition(); }
  bool IsEnd() override { return outer_.IsEnd(); }
  // The entry's uncompressed size.
  int64_t GetSize() override { return size_; }
  bool IsOpen() override { return outer_.IsOpen(); }

  int64_t Start() const { return start_; }

 private:
  friend class ZLargeResourceLibrary;

  ZBlockStream memory_;  // over the mapped view
  ZSubStream window_;    // over the library's stream when nothing is mapped
  ZBzip2Stream bzip2_;
  ZZlibStream zlib_;
  ZSubStream outer_;
  int64_t start_ = 0;
  int64_t size_ = 0;
};

class ZLargeResourceLibrary : public ZDataNode {
 public:
  // Flags word.
  enum Flags : int32_t {
    kCompressEntries = 0x01,
    kCompressDefinition = 0x02,
    kBzip2 = 0x04,        // bzip2 for entries and definition; else zlib
    kSerialBuild = 0x08,  // build on the calling thread (read by the builder only)
    kScramble = 0x10,     // zlib output passes the byte scrambler
  };
  static constexpr int32_t kTrailerBytes = 28;
  // The largest definition part a reader accepts.
  static constexpr uint64_t kMaxDefinitionBytes = 2097152;
  // The largest definition after the second decompression: more than any
  // definition the builder writes can expand to, so that a crafted file
  // cannot make the reader inflate without end.
  static constexpr int64_t kMaxExpandedDefinitionBytes = int64_t{32} << 20;
  // Tasks queued at once by the parallel build (batches of at most this
  // many keep open files and compressed blocks bounded).
  static constexpr int32_t kBatchTasks = 65;

  ZLargeResourceLibrary() = default;
  // Unmaps the file.
  ~ZLargeResourceLibrary();

  // --- reading

  // Maps the file read-only (ZMemoryMappedFile, whose messages Open
  // raises) and reads its definition, raising as ReadDefinition.
  void Open(const ZString& path);
  // Unmaps the file; the definition stays.
  void Close();
  // Reads the trailer and the definition from the stream and checks the
  // digest; the definition replaces the node's content. Entries opened
  // afterwards read from this stream, which must outlive them (unless it is
  // the mapped file of Open); since they share its position, read one such
  // entry at a time. Raises "Could not read the required data from
  // stream." for a stream shorter than the trailer, "Invalid large resource
  // library format (incorrect definition size {0}).", also for a size that
  // does not fit in the stream, and "Resource library file is corrupt.".
  void ReadDefinition(ZStream& stream);
  // A new stream of the item's entry; the caller deletes it. Raises "Could
  // not find required attribute ({0})." and, for an entry outside the
  // entries part, "Resource library file is corrupt.".
  ZResourceEntryStream* OpenEntry(ZDataNode& item);

  int32_t StoredFlags() const { return flags_; }
  bool IsMapped() const { return mapped_.View() != nullptr; }

  // --- building

  // Writes a complete library for the definition to output from its current
  // position on, asking the source for every node (the root first, then
  // depth-first); records "filestart" and "filesize" on every entry node.
  // Entries are compressed in parallel on the framework's first worker pool
  // when kCompressEntries is set and kSerialBuild is not; they then lie in
  // the order in which their tasks finished. Failures of sources, streams
  // and compressors pass on (a task's failure after all queued tasks ended);
  // the output then holds a partial file.
  static void Build(const ZString& context, ZDataNode& definition, ZStream& output, ZResourceSource& source,
                    int32_t flags);
  // Appends the definition part and the trailer. Raises, before writing
  // anything, "The resource library's definition is too large ({0} bytes)."
  // for a definition the reader would refuse.
  static void WriteDefinition(const ZDataNode& definition, ZStream& output, int32_t flags);

  // A sub-item "dir" when the path is an existing folder, else "file", with
  // the attribute "path"; appended to parent.
  static ZDataNode* AddFileItem(const ZString& path, ZDataNode& parent);
  static void AddFileItems(const ZStringArray& paths, ZDataNode& parent);

 private:
  void ReadDefinitionFrom(ZStream& stream);

  ZMemoryMappedFile mapped_;
  ZStream* stream_ = nullptr;
  int64_t entriesEnd_ = 0;  // where the definition part begins
  int32_t flags_ = 0;
};
