/*
 * Copies and converts text between ZString, UTF-16 and 8-bit buffers. The public functions measure
 * or convert their source, then mostly hand it to Write16 or Write8, which cut it to the room,
 * move it and terminate it. A null source counts as empty text, so a usable destination still ends
 * up terminated.
 */
#include "hosts/vst3/Vst3String.h"

#include <cstring>

#include "core/ZBuffer.h"
#include "core/ZUTF8.h"

namespace vst3 {

namespace {

bool IsHighSurrogate(char16 c) { return c >= 0xD800 && c <= 0xDBFF; }

// Units of src (length n) that fit into room units, the cut moved back off
// a surrogate pair.
int32 FitUnits16(const char16* src, int32 n, int32 room) {
  if (n <= room) return n;
  int32 take = room;
  // Only the last unit kept needs the test, as its partner would be the first one left out. With
  // room 3 and units 0041 0042 D83D DE00, src[2] is D83D, so 2 units stay.
  if (take > 0 && IsHighSurrogate(src[take - 1])) --take;
  return take;
}

// Bytes of src (length n) that fit into room bytes, the cut moved back to
// the start of a UTF-8 sequence.
int32 FitBytes8(const char* src, int32 n, int32 room) {
  if (n <= room) return n;
  // src[take] is the first byte left out, readable because room < n here. For 61 C3 A9 with room
  // 2, src[2] is a continuation byte and src[1] is not, so 1 byte stays.
  int32 take = room;
  while (take > 0 && (static_cast<uint8>(src[take]) & 0xC0) == 0x80) --take;
  return take;
}

int32 Length16(const char16* src) {
  int32 n = 0;
  while (src[n] != 0) ++n;
  return n;
}

int32 Write16(const char16* src, int32 n, char16* dst, int32 dstUnits) {
  if (dst == nullptr || dstUnits <= 0) return 0;
  // One unit is kept back for the terminator: with dstUnits 1 nothing is copied and only the 0 is
  // written.
  const int32 take = src == nullptr ? 0 : FitUnits16(src, n, dstUnits - 1);
  if (take > 0) std::memmove(dst, src, static_cast<size_t>(take) * sizeof(char16));
  dst[take] = 0;
  return take;
}

int32 Write8(const char* src, int32 n, char* dst, int32 dstBytes) {
  if (dst == nullptr || dstBytes <= 0) return 0;
  const int32 take = src == nullptr ? 0 : FitBytes8(src, n, dstBytes - 1);
  if (take > 0) std::memmove(dst, src, static_cast<size_t>(take));
  dst[take] = 0;
  return take;
}

}  // namespace

int32 CopyString16(char16* dst, int32 dstUnits, const char16* src) {
  return Write16(src, src == nullptr ? 0 : Length16(src), dst, dstUnits);
}

int32 ToString16(const ZString& text, char16* dst, int32 dstUnits) {
  if (dst == nullptr || dstUnits <= 0) return 0;
  if (!text.IsLiteral()) return Write16(text.Data16(), text.Length(), dst, dstUnits);
  // A literal is widened unit by unit; it holds no surrogates.
  const int32 take = text.Length() < dstUnits - 1 ? text.Length() : dstUnits - 1;
  for (int32 i = 0; i < take; ++i) dst[i] = text.At(i);
  dst[take] = 0;
  return take;
}

ZString FromString16(const char16* src, int32 maxUnits) {
  if (src == nullptr || maxUnits <= 0) return ZString();
  int32 n = 0;
  while (n < maxUnits && src[n] != 0) ++n;
  return ZString(src, n);
}

int32 Utf8ToString16(const char* src, char16* dst, int32 dstUnits) {
  if (src == nullptr) return Write16(nullptr, 0, dst, dstUnits);
  // The whole text is converted before the cut, so dstUnits limits UTF-16 units, not source bytes.
  const ZString text = ConvertFromUTF8(src, static_cast<int64>(std::strlen(src)));
  return ToString16(text, dst, dstUnits);
}

int32 String16ToUtf8(const char16* src, char* dst, int32 dstBytes) {
  if (src == nullptr) return Write8(nullptr, 0, dst, dstBytes);
  const ZBuffer bytes = ConvertToUTF8(ZString(src, Length16(src)), false);
  // Write8 takes the length from Size() and adds its own terminator.
  return Write8(reinterpret_cast<const char*>(bytes.Data()), static_cast<int32>(bytes.Size()), dst, dstBytes);
}

int32 CopyString8(char* dst, int32 dstBytes, const char* src) {
  return Write8(src, src == nullptr ? 0 : static_cast<int32>(std::strlen(src)), dst, dstBytes);
}

}  // namespace vst3
