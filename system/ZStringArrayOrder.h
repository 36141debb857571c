// Ordering services over text arrays that go beyond the array's own
// case- and accent-insensitive sort: sorting with any comparison (natural
// order for file lists) and the halving search of a sorted array.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "core/ZStringArray.h"

// Negative, 0 or positive as a sorts before, with or after b.
using ZTextComparator = int32_t (*)(const ZString& a, const ZString& b);

// Stable bottom-up merge sort of the whole array by the comparator: of two
// heads the right one is taken only when the comparator is positive, so
// equal texts keep their order. Texts move as whole records, their storage
// is never copied. The scratch area lives on the stack below 1600 texts
// (about 200 KB), else in one heap block. Fewer than 2 texts: unchanged.
// The comparator must not raise.
void SortStringArrayWith(ZStringArray& texts, ZTextComparator comparator);

// Index of a text equal to the key (case ignored, accents folded) among the
// elements first..last of an array sorted that way, or -1. Allocation-free.
int32_t FindSortedString(const ZStringArray& texts, int32_t first, int32_t last, const ZString& key);
