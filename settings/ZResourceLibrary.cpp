#include "settings/ZResourceLibrary.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZStringArray.h"
#include "settings/ZResourceCompression.h"
#include "system/ZFileStream.h"

namespace {

// Pieces in which bytes are read from a stream that cannot tell its size, so
// that a size claimed by the header is never allocated before the bytes
// arrive.
constexpr int64_t kReadPieceBytes = int64_t{1} << 20;
constexpr int64_t kMaxStoredSize = 0x7fffffff;
using zsettings::kBestQuality;

const ZHashedName& IdKey() {
  static const ZHashedName key("id", 0x1b60404du);
  return key;
}
const ZHashedName& OffsetKey() {
  static const ZHashedName key("offset", 0xa13c79efu);
  return key;
}
const ZHashedName& SizeKey() {
  static const ZHashedName key("size", 0xc052dea7u);
  return key;
}
const ZHashedName& CompressedKey() {
  static const ZHashedName key("compressed");
  return key;
}

[[noreturn]] void RaiseBadLibrary(const char* complaint) {
  throw ZException(ZString(complaint), kErrorReadWrite);
}

// Bytes left between the position and the end, or -1 for a stream that
// cannot tell its size.
int64_t RemainingBytes(ZStream& stream) {
  try {
    return std::max<int64_t>(0, stream.GetSize() - stream.GetPosition());
  } catch (const ZException& e) {
    if (e.Code() == kErrorNotImplemented) return -1;
    throw;
  }
}

int32_t ReadInt32(ZStream& stream) {
  uint8_t bytes[4];
  stream.ReadExactly(bytes, 4);
  return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                              uint32_t{bytes[3]} << 24);
}

void WriteInt32(ZStream& stream, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                            static_cast<uint8_t>(v >> 24)};
  stream.Write(bytes, 4);
}

// Exactly size bytes from the stream into out, or the stream-read error.
// The size comes from outside: it is checked against the stream's size when
// the stream knows it, and otherwise the buffer grows only with what arrives.
void ReadBlock(ZStream& stream, int64_t size, ZBuffer& out) {
  out.Free();
  if (size == 0) return;
  const int64_t remaining = RemainingBytes(stream);
  if (remaining >= 0) {
    if (size > remaining) ZStream::RaiseStreamReadError();
    out.Resize(size);
    stream.ReadExactly(out.Data(), size);
    return;
  }
  int64_t have = 0;
  while (have < size) {
    const int64_t want = std::min(size - have, kReadPieceBytes);
    if (out.Size() < have + want) out.Resize(std::min(size, std::max(have + want, out.Size() * 2)));
    const int64_t got = stream.Read(out.Data() + have, want);
    if (got <= 0) ZStream::RaiseStreamReadError();
    have += got;
  }
}

struct LibraryHeader {
  int32_t definitionSize;
  int32_t dataSize;
};

LibraryHeader ReadHeader(ZStream& stream) {
  ReadInt32(stream);  // reserved
  LibraryHeader header;
  header.definitionSize = ReadInt32(stream);
  header.dataSize = ReadInt32(stream);
  if (header.definitionSize < 0 || header.dataSize < 0)
    RaiseBadLibrary("Invalid file contents. The resource library gives a negative size.");
  return header;
}

}  // namespace

// --- ZResource

ZResource::ZResource(const ZString& name, const uint8_t* data, int64_t size, bool compressed, ZDataNode* item)
    : name_(name), compressed_(compressed), item_(item) {
  memory_.Attach(data, size);
}

ZStream& ZResource::OpenStream() {
  if (!compressed_) {
    memory_.Seek(0, kSeekStart);
    return memory_;
  }
  inflater_.Close();
  memory_.Seek(0, kSeekStart);
  inflater_.Open(&memory_, false, kBestQuality);
  return inflater_;
}

ZBlockStream& ZResource::GetMemoryStream() {
  if (compressed_) throw ZException(ZString("Attempt to attach compressed resource using memory-stream."));
  memory_.Seek(0, kSeekStart);
  return memory_;
}

// --- ZResourceLibrary

ZResourceLibrary::~ZResourceLibrary() { ReleaseContent(); }

void ZResourceLibrary::ClearResources(bool keep, bool free) { resources_.DeleteAll(keep, free); }

void ZResourceLibrary::ReleaseContent() {
  ClearResources(false, true);
  Clear();
  data_.Free();
}

void ZResourceLibrary::LoadFromStream(ZStream& stream) {
  ReleaseContent();
  const LibraryHeader header = ReadHeader(stream);
  {
    ZBuffer definition;
    ReadBlock(stream, header.definitionSize, definition);
    ZBlockStream definitionStream;
    definitionStream.AttachBuffer(definition);
    ZDataNode::LoadFromStream(definitionStream);
  }
  ReadBlock(stream, header.dataSize, data_);
  BuildIndex();
}

void ZResourceLibrary::LoadFromFile(const ZString& path) {
  ZFileStream file;
  file.OpenRegularFile(path, kMaxFileBytes);
  LoadFromStream(file);
  file.Close();
}

void ZResourceLibrary::AttachMemory(ZBlockStream& stream) {
  ReleaseContent();
  const LibraryHeader header = ReadHeader(stream);
  if (header.definitionSize > RemainingBytes(stream)) ZStream::RaiseStreamReadError();
  {
    ZBlockStream definitionStream;
    definitionStream.Attach(stream.Data() + stream.GetPosition(), header.definitionSize);
    ZDataNode::LoadFromStream(definitionStream);
  }
  stream.Seek(header.definitionSize, kSeekCurrent);
  if (header.dataSize > RemainingBytes(stream)) ZStream::RaiseStreamReadError();
  data_.Attach(stream.Data() + stream.GetPosition(), header.dataSize);
  stream.Seek(header.dataSize, kSeekCurrent);
  BuildIndex();
}

void ZResourceLibrary::AttachMemory(const void* data, int64_t size) {
  ZBlockStream stream;
  stream.Attach(data, size);
  AttachMemory(stream);
}

void ZResourceLibrary::SaveToStream(ZStream& stream) const {
  ZBlockStream definition;
  SaveZbx(definition, true);
  if (definition.GetSize() > kMaxStoredSize || data_.Size() > kMaxStoredSize)
    RaiseBadLibrary("Invalid file contents. The resource library is larger than the library format can hold.");
  WriteInt32(stream, 0);
  WriteInt32(stream, static_cast<int32_t>(definition.GetSize()));
  WriteInt32(stream, static_cast<int32_t>(data_.Size()));
  stream.Write(definition.Data(), definition.GetSize());
  stream.Write(data_.Data(), data_.Size());
}

void ZResourceLibrary::BuildIndex() {
  ClearResources(false, false);
  ZDataNode* list = ProvideSubItem(ZString("resources"));
  ZSubItemIterator items;
  items.Start(*list, ZString("resource"));
  while (items.NextWithPrefix()) AddIndexEntry(*items.Current());
}

void ZResourceLibrary::AddIndexEntry(ZDataNode& item) {
  const ZString name = item.GetRequiredAttribute(IdKey()).GetString();
  const bool compressed = item.HasAttribute(CompressedKey()) && item.GetAttribute().GetInt64() != 0;
  const int64_t size = item.GetRequiredAttribute(SizeKey()).GetInt32();
  const int64_t offset = item.GetRequiredAttribute(OffsetKey()).GetInt32();
  // The definition comes from outside: its numbers are not to be trusted
  // with pointers into the data block.
  if (offset < 0 || size < 0 || offset > data_.Size() - size)
    throw ZException::FromFormatter(
        ZString(),
        ZFormatter(ZString("Invalid file contents. Resource ({0}) lies outside the library's data.")).AddString(name),
        kErrorReadWrite);
  auto resource = std::make_unique<ZResource>(name, data_.Data() + offset, size, compressed, &item);
  resources_.Add(resource.get());
  resource.release();
}

void ZResourceLibrary::AddResource(const ZString& name, const void* bytes, int64_t size, bool compress) {
  ZBlockStream packed;
  const void* stored = bytes;
  int64_t storedSize = size;
  if (compress) {
    ZZlibStream deflater;
    deflater.Open(&packed, true, kBestQuality);
    deflater.Write(bytes, size);
    deflater.Finish();
    deflater.Close();
    stored = packed.Data();
    storedSize = packed.GetSize();
  }
  const int64_t offset = data_.Size();
  if (storedSize < 0 || offset + storedSize > kMaxStoredSize)
    RaiseBadLibrary("Invalid file contents. The resource library is larger than the library format can hold.");
  // The resources point into the block, which may move: forget them first.
  ClearResources(false, false);
  data_.Resize(offset + storedSize);
  if (storedSize > 0) std::memcpy(data_.Data() + offset, stored, static_cast<size_t>(storedSize));
  ZDataNode* item = ProvideSubItem(ZString("resources"))->AppendSubItem(ZString("resource"));
  item->SetAttribute(IdKey(), ZVariant(name));
  item->SetAttribute(OffsetKey(), ZVariant(static_cast<int32_t>(offset)));
  item->SetAttribute(SizeKey(), ZVariant(static_cast<int32_t>(storedSize)));
  if (compress) item->SetAttribute(CompressedKey(), ZVariant(int32_t{1}));
  BuildIndex();
}

ZResource* ZResourceLibrary::FindResource(const ZString& name) const {
  for (ZResource* resource : resources_)
    if (ZCompareTextNoCase(resource->Name(), name) == 0) return resource;
  return nullptr;
}

bool ZResourceLibrary::HasResource(const ZString& name) const { return FindResource(name) != nullptr; }

ZResource& ZResourceLibrary::GetResource(const ZString& name) {
  ZResource* resource = FindResource(name);
  if (!resource)
    throw ZException::FromFormatter(ZString(), ZFormatter(ZString("Cannot find requested resource ({0}).")).AddString(name),
                                    kErrorGeneral);
  resource->memory_.Seek(0, kSeekStart);
  return *resource;
}
