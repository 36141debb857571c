// The base64 text form of byte blocks: variants' byte buffers, and whole
// binary documents carried as text (the clipboard, saved settings files).
//
// Alphabet, digit values 0 to 63 in order:
//   "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-"
// ('-' stands where other base64 forms put '/', so the text is safe in
// file names and markup); '=' pads. No line breaks are written.
//
//   Base64EncodeBlock   count bytes to 8-bit characters
//   Base64EncodeBytes   a block to a new text, optionally after "$"
//   Base64EncodeStream  a stream's remaining bytes to a text
//   Base64Decode        a text to bytes written into a stream
//
// Decoding reads the characters in order: a line feed is skipped, '='
// ends the data, any other character outside the alphabet ends decoding at
// once without error (pending digits are dropped then). At the end of the
// data (end of text or '=') two pending digits give one byte and three give
// two.
//
// All of them allocate: not for the audio thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZStream;

extern const char kBase64Digits[65];

// Characters that count bytes become: 4 per started group of 3.
constexpr int64_t Base64EncodedLength(int64_t count) { return (count + 2) / 3 * 4; }

// Writes Base64EncodedLength(count) characters to output (no NUL): every
// 3 bytes become 4 characters, most significant bits first; a final single
// byte becomes 2 characters and "==", a final pair 3 characters and "=".
// Returns the number written.
int64_t Base64EncodeBlock(const void* bytes, int64_t count, char* output);

// "$" (when dollar) followed by the base64 text of the bytes. Raises
// "Data block too large for a text." when the text would exceed the
// longest text the framework holds.
ZString Base64EncodeBytes(const void* bytes, int64_t count, bool dollar);

// Replaces text with the base64 text of the stream's remaining bytes: seeks
// to the start first when rewind, begins with "$" when dollar, then reads
// pieces of 192 bytes until a read returns nothing and encodes each piece
// by itself (192 is a multiple of 3, so padding only follows the last piece
// of a stream that fills every read but the last). Stream errors pass
// through; raises as Base64EncodeBytes for an over-long result.
void Base64EncodeStream(ZStream& stream, ZString& text, bool rewind, bool dollar);

// Writes the bytes that text encodes into stream and returns their number;
// 0 for an empty text.
//   dollarForm and a leading "$": the rest is base64;
//   dollarForm without "$": hexadecimal, two digits a byte, high digit
//     first, each byte written as soon as it is decoded; an odd last
//     character is ignored; a non-hexadecimal character raises "Invalid
//     character to be converted to a number." (code 0);
//   not dollarForm: the whole text is base64.
// Base64 bytes go to the stream in one write.
int64_t Base64Decode(ZStream& stream, const ZString& text, bool dollarForm);
