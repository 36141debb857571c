#include "settings/ZLargeResourceLibrary.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZLock.h"
#include "core/ZStringArray.h"
#include "settings/ZResourceCompression.h"
#include "settings/ZResourceSource.h"
#include "system/ZFile.h"
#include "system/ZFrameworkWorkerPools.h"
#include "system/ZMD5.h"
#include "system/ZWorkerPool.h"
#include "system/ZWorkerTask.h"

namespace {

constexpr int64_t kCopyPieceBytes = 65536;
using zsettings::kBestQuality;
constexpr int32_t kTaskQueue = 2;

const ZHashedName& FileStartKey() {
  static const ZHashedName key("filestart", 0x398e1aa6u);
  return key;
}
const ZHashedName& FileSizeKey() {
  static const ZHashedName key("filesize", 0x217168d8u);
  return key;
}

[[noreturn]] void RaiseCorrupt() { throw ZException(ZString("Resource library file is corrupt."), kErrorReadWrite); }

[[noreturn]] void RaiseDefinitionSize(uint64_t size) {
  throw ZException::FromFormatter(
      ZString(), ZFormatter(ZString("Invalid large resource library format (incorrect definition size {0}).")).AddUnsigned(size),
      kErrorReadWrite);
}

[[noreturn]] void RaiseTooLargeToWrite(int64_t bytes) {
  throw ZException::FromFormatter(
      ZString(), ZFormatter(ZString("The resource library's definition is too large ({0} bytes).")).AddInteger(bytes),
      kErrorGeneral);
}

// Copies the source to the target in 64 KiB pieces until the source ends;
// returns the bytes copied.
int64_t CopyPieces(ZStream& source, ZStream& target) {
  std::unique_ptr<uint8_t[]> piece(new uint8_t[kCopyPieceBytes]);
  int64_t total = 0;
  for (;;) {
    const int64_t got = source.Read(piece.get(), kCopyPieceBytes);
    if (got <= 0) return total;
    target.Write(piece.get(), got);
    total += got;
  }
}

// The source compressed into the target as the flags say (bzip2 or zlib,
// zlib through the scrambler on kScramble), the compressor finished at the
// end; returns the uncompressed bytes. The coders keep their buffers inside
// them, so they live on the heap rather than on a worker's stack.
int64_t CompressInto(ZStream& source, ZStream& target, int32_t flags) {
  if (flags & ZLargeResourceLibrary::kBzip2) {
    auto coder = std::make_unique<ZBzip2Stream>();
    coder->Open(&target, true, kBestQuality);
    const int64_t total = CopyPieces(source, *coder);
    coder->Finish();
    coder->Close();
    return total;
  }
  auto coder = std::make_unique<ZZlibStream>();
  coder->Open(&target, true, kBestQuality);
  coder->scramble = (flags & ZLargeResourceLibrary::kScramble) != 0;
  const int64_t total = CopyPieces(source, *coder);
  coder->Finish();
  coder->Close();
  return total;
}

// An entry's bytes to the output, compressed when the flags say so.
int64_t WriteEntry(ZStream& source, ZStream& output, int32_t flags) {
  if (flags & ZLargeResourceLibrary::kCompressEntries) return CompressInto(source, output, flags);
  return CopyPieces(source, output);
}

void RecordEntry(ZDataNode& node, int64_t start, int64_t size) {
  node.SetAttribute(FileStartKey(), ZVariant(start));
  node.SetAttribute(FileSizeKey(), ZVariant(size));
}

// The doubly compressed definition inflated into out, at most limit bytes.
// Damaged data, or more than the limit, means the file is corrupt.
void ExpandDefinition(const ZBuffer& packed, int32_t flags, int64_t limit, ZBuffer& out) {
  ZBlockStream input;
  input.AttachBuffer(packed);
  std::unique_ptr<ZBzip2Stream> bzip2;
  std::unique_ptr<ZZlibStream> zlib;
  ZStream* reader;
  try {
    if (flags & ZLargeResourceLibrary::kBzip2) {
      bzip2 = std::make_unique<ZBzip2Stream>();
      bzip2->Open(&input, false, kBestQuality);
      reader = bzip2.get();
    } else {
      zlib = std::make_unique<ZZlibStream>();
      zlib->Open(&input, false, kBestQuality);
      zlib->scramble = (flags & ZLargeResourceLibrary::kScramble) != 0;
      reader = zlib.get();
    }
    int64_t have = 0;
    for (;;) {
      if (out.Size() < have + kCopyPieceBytes) out.Resize(std::max(have + kCopyPieceBytes, out.Size() * 2));
      const int64_t got = reader->Read(out.Data() + have, kCopyPieceBytes);
      if (got > 0) have += got;
      if (have > limit) RaiseCorrupt();
      if (got < kCopyPieceBytes || reader->IsEnd()) break;
    }
    out.Resize(have);
  } catch (const ZException&) {
    RaiseCorrupt();
  }
}

uint64_t ReadUInt64(const uint8_t* bytes) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | bytes[i];
  return v;
}

void PutUInt64(uint8_t* bytes, uint64_t v) {
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Nodes plus attributes of a tree, as the document readers count them.
int64_t CountDefinitionRecords(const ZDataNode& root) {
  int64_t records = 0;
  ZDataNodeIterator walk;
  walk.Start(root);
  while (walk.Next()) records += 1 + walk.Current()->Attributes().Count();
  return records;
}

// One entry of the parallel build: compressed into its own block on a
// worker, then appended to the output under the build's lock.
class ZResourceCompressTask : public ZWorkerTask {
 public:
  ZResourceCompressTask(ZDataNode& node, ZStream* source, int32_t flags, ZStream& output, ZCriticalSection& lock,
                        int64_t start)
      : node_(node), source_(source), flags_(flags), output_(output), lock_(lock), start_(start) {}

  void Execute(ZWorkerPool*, ZWorkerThread*) override {
    // Everything is caught here: the builder must learn of every failure,
    // and the pool would report anything but a ZException only as a crash.
    try {
      ZBlockStream block;
      const int64_t size = CompressInto(*source_, block, flags_);
      source_.reset();
      ZLockRefGuard guard(lock_);
      const int64_t position = output_.GetPosition();
      output_.Write(block.Data(), block.GetSize());
      RecordEntry(node_, position - start_, size);
    } catch (const ZException& e) {
      failure_ = e.Message();
      failed_ = true;
    } catch (...) {
      failure_ = ZString("SYSTEM EXCEPTION! ZResourceCompressTask");
      failed_ = true;
    }
    source_.reset();
  }

  // Read once the task is idle again.
  bool Failed() const { return failed_; }
  const ZString& Failure() const { return failure_; }

 private:
  ZDataNode& node_;
  std::unique_ptr<ZStream> source_;
  int32_t flags_;
  ZStream& output_;
  ZCriticalSection& lock_;
  int64_t start_;
  bool failed_ = false;
  ZString failure_;
};

// The tasks created since the last batch. Whatever happens, no task is
// destroyed while the pool may still run it.
class ZCompressBatch {
 public:
  explicit ZCompressBatch(ZWorkerPool& pool) : pool_(pool) {}
  ~ZCompressBatch() { WaitAll(); }

  void Add(std::unique_ptr<ZResourceCompressTask> task) { tasks_.push_back(std::move(task)); }
  int32_t Count() const { return static_cast<int32_t>(tasks_.size()); }

  // Queues every task, waits for all of them, raises the first failure.
  void Run() {
    for (auto& task : tasks_) pool_.Submit(task.get(), kTaskQueue, false);
    WaitAll();
    for (auto& task : tasks_)
      if (task->Failed()) throw ZException(task->Failure(), kErrorReadWrite);
    tasks_.clear();
  }

 private:
  void WaitAll() {
    for (auto& task : tasks_) task->Wait(false);
  }

  ZWorkerPool& pool_;
  std::vector<std::unique_ptr<ZResourceCompressTask>> tasks_;
};

void BuildParallel(const ZString& context, ZDataNode& definition, ZStream& output, ZResourceSource& source,
                   int32_t flags, int64_t start) {
  ZWorkerPool& pool = ZFrameworkWorkerPools::First();
  pool.SetThreadCount(-1);
  ZCriticalSection lock;
  ZCompressBatch batch(pool);
  ZDataNodeIterator walk;
  walk.Start(definition);
  while (walk.Next()) {
    ZDataNode& node = *walk.Current();
    std::unique_ptr<ZStream> entry(source.Open(context, node));
    if (!entry) continue;
    batch.Add(std::make_unique<ZResourceCompressTask>(node, entry.release(), flags, output, lock, start));
    if (batch.Count() >= ZLargeResourceLibrary::kBatchTasks) batch.Run();
  }
  batch.Run();
}

void BuildSerial(const ZString& context, ZDataNode& definition, ZStream& output, ZResourceSource& source,
                 int32_t flags, int64_t start) {
  ZDataNodeIterator walk;
  walk.Start(definition);
  while (walk.Next()) {
    ZDataNode& node = *walk.Current();
    std::unique_ptr<ZStream> entry(source.Open(context, node));
    if (!entry) continue;
    const int64_t position = output.GetPosition();
    const int64_t size = WriteEntry(*entry, output, flags);
    RecordEntry(node, position - start, size);
  }
}

}  // namespace

// --- reading

ZLargeResourceLibrary::~ZLargeResourceLibrary() { Close(); }

void ZLargeResourceLibrary::Open(const ZString& path) {
  Close();
  mapped_.Open(path);
  ReadDefinitionFrom(mapped_);
}

void ZLargeResourceLibrary::Close() {
  if (stream_ == &mapped_) stream_ = nullptr;
  mapped_.Close();
}

void ZLargeResourceLibrary::ReadDefinition(ZStream& stream) {
  if (&stream != &mapped_) Close();
  ReadDefinitionFrom(stream);
}

void ZLargeResourceLibrary::ReadDefinitionFrom(ZStream& stream) {
  stream_ = nullptr;
  const int64_t fileSize = stream.GetSize();
  if (fileSize < kTrailerBytes) ZStream::RaiseStreamReadError();
  stream.Seek(-kTrailerBytes, kSeekEnd);
  uint8_t digest[ZMD5::kDigestBytes];
  uint8_t sizeBytes[8];
  uint8_t flagBytes[4];
  stream.ReadExactly(digest, sizeof digest);
  stream.ReadExactly(sizeBytes, sizeof sizeBytes);
  stream.ReadExactly(flagBytes, sizeof flagBytes);
  const int32_t flags = static_cast<int32_t>(uint32_t{flagBytes[0]} | uint32_t{flagBytes[1]} << 8 |
                                             uint32_t{flagBytes[2]} << 16 | uint32_t{flagBytes[3]} << 24);
  const uint64_t definitionSize = ReadUInt64(sizeBytes);
  if (definitionSize > kMaxDefinitionBytes || definitionSize > static_cast<uint64_t>(fileSize - kTrailerBytes))
    RaiseDefinitionSize(definitionSize);
  const int64_t entriesEnd = fileSize - kTrailerBytes - static_cast<int64_t>(definitionSize);

  ZBuffer part;
  part.Resize(static_cast<int64_t>(definitionSize));
  stream.Seek(entriesEnd, kSeekStart);
  if (definitionSize > 0) stream.ReadExactly(part.Data(), part.Size());
  ZBuffer expanded;
  if (flags & kCompressDefinition) ExpandDefinition(part, flags, kMaxExpandedDefinitionBytes, expanded);
  const ZBuffer& definition = (flags & kCompressDefinition) ? expanded : part;

  ZMD5 md5;
  md5.Update(definition.Data(), static_cast<uint64_t>(definition.Size()));
  md5.Finish();
  uint8_t actual[ZMD5::kDigestBytes];
  md5.Digest(actual);
  if (std::memcmp(actual, digest, sizeof digest) != 0) RaiseCorrupt();

  ZBlockStream document;
  document.AttachBuffer(definition);
  LoadFromStream(document);
  flags_ = flags;
  entriesEnd_ = entriesEnd;
  stream_ = &stream;
}

ZResourceEntryStream* ZLargeResourceLibrary::OpenEntry(ZDataNode& item) {
  const int64_t start = item.GetRequiredAttribute(FileStartKey()).GetInt64();
  const int64_t size = item.GetRequiredAttribute(FileSizeKey()).GetInt64();
  if (!stream_) throw ZException(ZString("Large resource library is not open."), kErrorNotInitialized);
  // The definition passed its digest, but it may still have been made to
  // point elsewhere: every entry must lie in the entries part.
  if (start < 0 || size < 0 || start > entriesEnd_) RaiseCorrupt();
  if (!(flags_ & kCompressEntries) && size > entriesEnd_ - start) RaiseCorrupt();

  auto entry = std::make_unique<ZResourceEntryStream>();
  entry->start_ = start;
  entry->size_ = size;
  ZStream* stored;
  if (stream_ == &mapped_ && mapped_.View() != nullptr) {
    entry->memory_.Attach(mapped_.View() + start, entriesEnd_ - start);
    stored = &entry->memory_;
  } else {
    stream_->Seek(start, kSeekStart);
    entry->window_.Attach(stream_, entriesEnd_ - start, true, false);
    stored = &entry->window_;
  }
  ZStream* bytes = stored;
  if (flags_ & kCompressEntries) {
    if (flags_ & kBzip2) {
      entry->bzip2_.Open(stored, false, kBestQuality);
      bytes = &entry->bzip2_;
    } else {
      entry->zlib_.Open(stored, false, kBestQuality);
      entry->zlib_.scramble = (flags_ & kScramble) != 0;
      bytes = &entry->zlib_;
    }
  }
  entry->outer_.Attach(bytes, size, false, false);
  return entry.release();
}

// --- building

void ZLargeResourceLibrary::Build(const ZString& context, ZDataNode& definition, ZStream& output,
                                  ZResourceSource& source, int32_t flags) {
  const int64_t start = output.GetPosition();
  if ((flags & kCompressEntries) && !(flags & kSerialBuild))
    BuildParallel(context, definition, output, source, flags, start);
  else
    BuildSerial(context, definition, output, source, flags, start);
  WriteDefinition(definition, output, flags);
}

void ZLargeResourceLibrary::WriteDefinition(const ZDataNode& definition, ZStream& output, int32_t flags) {
  // Everything the reader checks is checked here first, so that a build
  // never leaves a file that cannot be restored.
  if (CountDefinitionRecords(definition) > ZDocumentLimits::MaxRecords())
    throw ZException(ZString("The resource library's definition holds too many entries."));
  ZBlockStream uncompressed;
  definition.SaveZbx(uncompressed, false);
  if (uncompressed.GetSize() > ZDocumentLimits::MaxBytes()) RaiseTooLargeToWrite(uncompressed.GetSize());

  // The compressed form, as SaveZbx with compress set writes it.
  ZBlockStream document;
  {
    uncompressed.Seek(0, kSeekStart);
    ZZlibStream deflater;
    deflater.Open(&document, true, kBestQuality);
    CopyPieces(uncompressed, deflater);
    deflater.Finish();
    deflater.Close();
  }
  uncompressed.Clear();
  if (document.GetSize() > kMaxExpandedDefinitionBytes) RaiseTooLargeToWrite(document.GetSize());

  ZBlockStream packed;
  ZBlockStream* part = &document;
  if (flags & kCompressDefinition) {
    document.Seek(0, kSeekStart);
    CompressInto(document, packed, flags);
    part = &packed;
  }
  const int64_t partSize = part->GetSize();
  if (static_cast<uint64_t>(partSize) > kMaxDefinitionBytes) RaiseTooLargeToWrite(partSize);

  ZMD5 md5;
  md5.Update(document.Data(), static_cast<uint64_t>(document.GetSize()));
  md5.Finish();
  uint8_t trailer[kTrailerBytes];
  md5.Digest(trailer);
  PutUInt64(trailer + ZMD5::kDigestBytes, static_cast<uint64_t>(partSize));
  const uint32_t f = static_cast<uint32_t>(flags);
  for (int i = 0; i < 4; ++i) trailer[ZMD5::kDigestBytes + 8 + i] = static_cast<uint8_t>(f >> (8 * i));
  output.Write(part->Data(), partSize);
  output.Write(trailer, kTrailerBytes);
}

ZDataNode* ZLargeResourceLibrary::AddFileItem(const ZString& path, ZDataNode& parent) {
  static const ZHashedName kPath("path");
  ZDataNode* item = parent.AppendSubItem(ZString(ZFile::DirectoryExists(path) ? "dir" : "file"));
  item->SetAttribute(kPath, ZVariant(path));
  return item;
}

void ZLargeResourceLibrary::AddFileItems(const ZStringArray& paths, ZDataNode& parent) {
  for (int32_t i = 0; i < paths.Count(); ++i) AddFileItem(paths[i], parent);
}
