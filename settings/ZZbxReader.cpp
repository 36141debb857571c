// Reading the ZBX binary form of a settings document.
//
// The reader walks the whole uncompressed form in memory with one offset
// and never reads past its end. Documents come from outside (chunks,
// presets, the clipboard, files), so it refuses nesting deeper than
// ZDocumentLimits::kMaxDepth, more bytes than MaxBytes and more records
// than MaxRecords.
//
// Names are UTF-8 (what the writer has always produced for node names);
// bytes that are no valid UTF-8 are taken one character per byte, as an
// earlier writer put accented attribute names.
#include <cstring>

#include "core/ZBuffer.h"
#include "core/ZException.h"
#include "core/ZUTF8.h"
#include "settings/ZDocumentPieces.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZZbxAttempt.h"
#include "system/ZStream.h"
#include "system/ZZlibStream.h"

namespace {

using zsettings::kPieceBytes;

[[noreturn]] void RaiseTruncated() {
  throw ZException(ZString("Invalid file contents. The ZBX data ends before its document is complete."),
                   kErrorReadWrite);
}

[[noreturn]] void RaiseNoRoot() {
  throw ZException(ZString("Invalid file contents. A ZBX record comes before the root node."), kErrorReadWrite);
}

bool IsValidUTF8(const uint8_t* bytes, int64_t n) {
  for (int64_t i = 0; i < n;) {
    const uint8_t b = bytes[i];
    int follow;
    if (b < 0x80) {
      follow = 0;
    } else if (b >= 0xC2 && b <= 0xDF) {
      follow = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      follow = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
      follow = 3;
    } else {
      return false;
    }
    if (n - i - 1 < follow) return false;
    for (int k = 1; k <= follow; ++k)
      if ((bytes[i + k] & 0xC0) != 0x80) return false;
    i += 1 + follow;
  }
  return true;
}

ZString DecodeName(const uint8_t* bytes, int64_t n) {
  bool ascii = true;
  for (int64_t i = 0; i < n && ascii; ++i) ascii = bytes[i] < 0x80;
  if (!ascii && IsValidUTF8(bytes, n)) return ConvertFromUTF8(bytes, n);
  ZString name;
  if (n == 0) return name;
  name.Reserve(static_cast<int32_t>(n));
  char16_t* out = name.MutableData();
  for (int64_t i = 0; i < n; ++i) out[i] = bytes[i];
  name.SetLength(static_cast<int32_t>(n));
  return name;
}

// The name at offset, which moves past its terminating zero byte.
ZString ReadZbxName(const ZBuffer& data, int64_t& offset) {
  const int64_t n = data.GetStringLength(offset);
  if (n > ZString::kWhole / 2) RaiseTruncated();
  ZString name = DecodeName(data.Data() + offset, n);
  offset += n + 1;
  return name;
}

// Reads the 4-byte header; false when it is no ZBX header (nothing more
// read), else recognised is set and the rest of the stream read into data.
bool ReadDocumentBytes(ZStream& stream, ZBuffer& data, bool& recognised) {
  uint8_t header[4];
  int64_t got = 0;
  while (got < 4) {
    const int64_t n = stream.Read(header + got, 4 - got);
    if (n <= 0) break;
    got += n;
  }
  if (got < 4 || header[0] != 0x00 || header[1] != 'Z' || header[2] != 'B' || header[3] != 'X') return false;
  recognised = true;
  const int64_t limit = ZDocumentLimits::MaxBytes();
  int64_t size = 0;
  data.Resize(kPieceBytes);
  for (;;) {
    if (data.Size() - size < kPieceBytes) data.Resize(data.Size() * 2);
    const int64_t n = stream.Read(data.Data() + size, kPieceBytes);
    if (n > 0) size += n;
    if (size > limit) ZDocumentLimits::RaiseTooLarge();
    if (n < kPieceBytes) break;
  }
  data.Resize(size);
  return true;
}

}  // namespace

void ZDataNode::ReadZbx(const ZBuffer& data, int64_t offset) {
  const uint8_t* bytes = data.Data();
  const int64_t size = data.Size();
  const int64_t maxRecords = ZDocumentLimits::MaxRecords();
  int64_t records = 0;
  int32_t depth = 0;
  ZDataNode* current = nullptr;
  auto count = [&] {
    if (++records > maxRecords) ZDocumentLimits::RaiseTooManyRecords();
  };
  for (;;) {
    if (offset < 0 || offset >= size) RaiseTruncated();
    const uint8_t command = bytes[offset++];
    switch (command) {
      case 'X': {
        ZString name = ReadZbxName(data, offset);
        count();
        if (!current) {
          name_ = name;
          current = this;
          depth = 1;
        } else {
          if (depth >= ZDocumentLimits::kMaxDepth) ZDocumentLimits::RaiseTooDeep();
          current = current->AppendSubItem(name);
          ++depth;
        }
        break;
      }
      case 'A': {
        if (!current) RaiseNoRoot();
        const ZHashedName key(ReadZbxName(data, offset));
        ZVariant value;
        if (offset >= size) RaiseTruncated();
        offset = value.ReadBinary(data, offset);
        count();
        current->AppendAttribute(key, value);
        break;
      }
      case 'V':
        if (!current) RaiseNoRoot();
        if (offset >= size) RaiseTruncated();
        offset = current->value_.ReadBinary(data, offset);
        break;
      case '/':
        if (!current) RaiseNoRoot();
        if (current == this || !current->parent_) throw ZException(ZString("Incorrect ZBX ending."));
        current = current->parent_;
        --depth;
        break;
      case '~':
        if (current == this) return;
        throw ZException(ZString("Unexpected ZBX end."));
      default:
        throw ZException(ZString("Incorrect ZBX command identifier."));
    }
  }
}

namespace zbx {

bool TryLoad(ZDataNode& node, ZStream& stream, bool& recognised) {
  node.Clear();
  ZBuffer data;
  recognised = false;
  if (!ReadDocumentBytes(stream, data, recognised)) return false;
  node.ReadZbx(data, 0);
  return true;
}

bool TryLoadFromStream(ZDataNode& node, ZStream& stream, bool& recognised) {
  int64_t position = 0;
  try {
    position = stream.GetPosition();
  } catch (const ZException&) {
    position = 0;
  }
  recognised = false;
  try {
    ZZlibStream inflating;
    inflating.Open(&stream, false, 100);
    if (TryLoad(node, inflating, recognised)) {
      inflating.Close();
      return true;
    }
  } catch (const ZException&) {
    if (recognised) throw;
  }
  stream.Seek(position, kSeekStart);
  return TryLoad(node, stream, recognised);
}

}  // namespace zbx

void ZDataNode::LoadZbx(ZStream& stream) {
  bool recognised = false;
  if (!zbx::TryLoad(*this, stream, recognised)) throw ZException(ZString("Not an ZBX file."));
}

void ZDataNode::LoadZbxFromStream(ZStream& stream) {
  bool recognised = false;
  if (!zbx::TryLoadFromStream(*this, stream, recognised)) throw ZException(ZString("Not an ZBX file."));
}
