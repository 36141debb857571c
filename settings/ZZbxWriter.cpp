// Writing the ZBX binary form of a settings document.
//
// Texts keep every character through a round trip: a text value goes into
// the one-byte 's' form only when it is pure ASCII (1..127), any other text
// into the counted UTF-8 'u' form; names are written as UTF-8 (ASCII names
// byte for byte, as before). A name is cut at a zero character, which
// would otherwise end it early and let the rest be read as records.
#include <atomic>
#include <cstring>

#include "core/ZException.h"
#include "core/ZUTF8.h"
#include "settings/ZSettingsNode.h"
#include "system/ZCodecLines.h"
#include "system/ZStream.h"
#include "system/ZZlibStream.h"

namespace {

std::atomic<bool> gZbxDisabled{false};

constexpr uint8_t kHeader[4] = {0x00, 'Z', 'B', 'X'};

// Bytes collected behind the pending ones while they fit, else handed to
// the stream directly after the pending ones.
void PutBytes(ZWriteBuffer& out, const void* bytes, int64_t count) {
  if (count <= 0) return;
  if (out.pending + count < out.BlockSize()) {
    std::memcpy(out.BlockData() + out.pending, bytes, static_cast<size_t>(count));
    out.pending += static_cast<int32_t>(count);
    return;
  }
  out.Flush();
  out.Stream().Write(bytes, count);
}

void PutByte(ZWriteBuffer& out, uint8_t byte) { out.Put(&byte, 1); }

// Characters before the first zero character.
template <typename Text>
int32_t NameLength(const Text& text) {
  const int32_t n = text.Length();
  for (int32_t i = 0; i < n; ++i)
    if (text.At(i) == 0) return i;
  return n;
}

template <typename Text>
bool IsAscii(const Text& text, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (text.At(i) == 0 || text.At(i) > 0x7F) return false;
  return true;
}

// Up to n characters as one byte each (ASCII), without terminator.
template <typename Text>
void PutAscii(ZWriteBuffer& out, const Text& text, int32_t n) {
  if (text.IsLiteral()) {
    PutBytes(out, text.Data8(), n);
    return;
  }
  uint8_t bytes[256];
  const char16_t* units = text.Data16();
  for (int32_t done = 0; done < n;) {
    const int32_t piece = n - done < 256 ? n - done : 256;
    for (int32_t i = 0; i < piece; ++i) bytes[i] = static_cast<uint8_t>(units[done + i]);
    PutBytes(out, bytes, piece);
    done += piece;
  }
}

// A name of a node or attribute: its UTF-8 bytes and a zero byte.
template <typename Text>
void PutName(ZWriteBuffer& out, const Text& name) {
  const int32_t n = NameLength(name);
  if (IsAscii(name, n)) {
    PutAscii(out, name, n);
  } else {
    const ZBuffer bytes = ConvertToUTF8(ZString(name).Mid(0, n), false);
    PutBytes(out, bytes.Data(), bytes.Size());
  }
  PutByte(out, 0);
}

void PutText(ZWriteBuffer& out, const ZString& text) {
  const int32_t n = text.Length();
  if (IsAscii(text, n)) {
    PutByte(out, 's');
    PutAscii(out, text, n);
    PutByte(out, 0);
    return;
  }
  const ZBuffer bytes = ConvertToUTF8(text, false);
  const int32_t count = static_cast<int32_t>(bytes.Size());
  uint8_t head[5] = {'u', static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                     static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
  out.Put(head, 5);
  PutBytes(out, bytes.Data(), count);
}

void PutValue(ZWriteBuffer& out, const ZVariant& value) {
  if (value.GetType() == ZVariant::kText) {
    PutText(out, value.GetString());
  } else {
    value.WriteBinary(out);
  }
}

void WritePlain(const ZDataNode& node, ZStream& stream) {
  ZWriteBuffer out(stream);
  out.Put(kHeader, 4);
  node.WriteZbxRecords(out, 0);
  out.Flush();
}

}  // namespace

bool ZDataNode::IsZbxDisabled() { return gZbxDisabled.load(std::memory_order_relaxed); }

void ZDataNode::SetZbxDisabled(bool disabled) { gZbxDisabled.store(disabled, std::memory_order_relaxed); }

void ZDataNode::SaveZbx(ZStream& stream, bool compress) const {
  if (IsZbxDisabled()) {
    SaveXml(stream, compress);
    return;
  }
  if (!compress) {
    WritePlain(*this, stream);
    return;
  }
  ZZlibStream deflating;
  deflating.Open(&stream, true, 100);
  WritePlain(*this, deflating);
  deflating.Finish();
  deflating.Close();
}

void ZDataNode::WriteZbxRecords(ZWriteBuffer& out, int32_t depth) const {
  // A document readers would refuse is not written at all.
  if (depth >= ZDocumentLimits::kMaxDepth)
    throw ZException(ZString("A settings document nested deeper than 256 levels cannot be written."));
  PutByte(out, 'X');
  PutName(out, name_);
  for (const ZAttribute* a = attributes_.First(); a; a = a->Next()) {
    PutByte(out, 'A');
    PutName(out, a->key.name);
    PutValue(out, a->value);
  }
  if (!value_.IsEmpty()) {
    PutByte(out, 'V');
    PutValue(out, value_);
  }
  for (const ZDataNode* q = subItems_.First(); q; q = q->next_) q->WriteZbxRecords(out, depth + 1);
  PutByte(out, depth == 0 ? '~' : '/');
}
