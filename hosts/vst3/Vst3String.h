// Text helpers for the fixed-size UTF-16 and 8-bit fields of the VST3
// records (String128 and the class information texts).
//
// Every copy writes a terminator and cuts to the room it has: a buffer of n
// units holds at most n - 1 units of text. A cut never leaves half a
// character: the first half of a UTF-16 surrogate pair, or a partial UTF-8
// sequence, is dropped with the rest. A room of 0 or less writes nothing.
// 8-bit texts are UTF-8 (ASCII passes unchanged). All answer the units (or
// bytes) written, the terminator not counted.
//
//   CopyString16      UTF-16 into UTF-16
//   ToString16        a ZString into UTF-16
//   ToString128       a ZString into a String128 (at most 127 units)
//   FromString16      the text up to the first NUL or maxUnits units, so
//                     an unterminated host buffer is read no further
//   Utf8ToString16    8-bit into UTF-16
//   String16ToUtf8    UTF-16 into 8-bit
//   CopyString8       8-bit into 8-bit
//
// These allocate only in the UTF-8 conversions and FromString16; none is
// meant for the audio thread.
#pragma once

#include "core/ZString.h"
#include "hosts/vst3/Vst3Types.h"

namespace vst3 {

int32 CopyString16(char16* dst, int32 dstUnits, const char16* src);
int32 ToString16(const ZString& text, char16* dst, int32 dstUnits);
inline int32 ToString128(const ZString& text, String128 dst) { return ToString16(text, dst, 128); }
ZString FromString16(const char16* src, int32 maxUnits = 128);
int32 Utf8ToString16(const char* src, char16* dst, int32 dstUnits);
int32 String16ToUtf8(const char16* src, char* dst, int32 dstBytes);
int32 CopyString8(char* dst, int32 dstBytes, const char* src);

}  // namespace vst3
