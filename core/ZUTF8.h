// The conversions between the framework's UTF-16 texts and UTF-8 bytes.
//
// Neither raises on malformed input:
// - Decoding: a broken sequence gives U+0001 and the byte that broke it is
//   read again as the start of what follows; stray continuation bytes and
//   the bytes F8-FF are skipped; U+FEFF is dropped wherever it stands; a
//   sequence cut off by the end of the block gives nothing. Overlong forms,
//   encoded surrogates and values above U+10FFFF are not checked: the value
//   is taken as computed.
// - Encoding: a lone surrogate is dropped (a high surrogate not followed by
//   a low one costs only itself); a value of U+10FE01-U+10FEFF is written
//   as the single byte of its low eight bits.
//
// Both allocate (the result), so never on the audio thread.
#pragma once

#include <cstdint>

#include "core/ZBuffer.h"
#include "core/ZString.h"

// The text's UTF-8 bytes in a new owned buffer, followed by one zero byte
// (counted in the size) when terminate is true. A literal's characters are
// taken as the text delivers them (sign-extended).
ZBuffer ConvertToUTF8(const ZString& text, bool terminate);

// The text that the bytes spell, up to the first zero byte or the end.
ZString ConvertFromUTF8(const ZBuffer& bytes);
ZString ConvertFromUTF8(const void* bytes, int64_t size);
