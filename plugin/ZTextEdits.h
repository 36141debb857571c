// Small text operations of the plug-in object's parameter naming and name
// lookup, on top of the core text type.
//
//   ZFindText       first occurrence at or after start (negative start counts
//                   as 0), case significant, or -1; an 8-bit character
//                   matches a 16-bit one only when it is below 128
//   ZFindLastText   last occurrence beginning at or before
//                   min(start, length - pattern length), or -1 (also for a
//                   pattern longer than the text)
//   ZInsertText     inserts at the index clamped to 0 .. length
//   ZReplaceText    replaces count characters at the index by a text
//   ZSplitWords     words are maximal runs of ASCII letters and digits; with
//                   keepNumbers a run of digits alone after a word joins it
//                   after one blank ("Band 2" stays one item)
//
// All of them allocate; none is meant for the audio thread.
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZStringArray;

int32_t ZFindText(const ZString& text, const ZString& pattern, int32_t start);
int32_t ZFindLastText(const ZString& text, const ZString& pattern, int32_t start);
void ZInsertText(ZString& text, int32_t index, const ZString& insert);
void ZReplaceText(ZString& text, int32_t index, int32_t count, const ZString& replacement);
void ZSplitWords(const ZString& text, ZStringArray& words, bool keepNumbers);
