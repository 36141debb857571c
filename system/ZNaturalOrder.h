// Natural order of texts: numbers inside names compare by value, so that
// "Track 9" sorts before "Track 10" and file lists read as people expect.
//
// Number characters are '0' to '9', '+' and '-'. A run of them is read as
// one value (value * 10 + code - 48 for every character, so '+' counts -5
// and '-' counts -3: "-5" is -25). Runs are compared by value at the start
// of the texts, right after a blank or control character both texts share,
// and right after another run; elsewhere digits compare as characters
// ("Track9" sorts after "Track10"). Equal runs: when the first text ends
// after its run the result is minus the second text's next code ("10" vs
// "10a" gives -97), when the second ends +1; one blank or control character
// after a run is stepped over. Other characters compare with accents folded
// and A-Z lowered ("B" equals "b", "é" sorts as "e"); the result is the
// difference of the folded codes. "007" and "7" are equal.
//
// The raw forms take NUL-terminated arrays: A 8-bit (bytes widened by sign
// extension), W UTF-16, first letter for the first text; `count` is the most
// characters looked at (callers pass ZString::kWhole). Result negative, 0
// or positive as a sorts before, with or after b.
//
// Allocation-free and lock-free; any thread. Cost: linear in the compared
// prefix, one table bisection per unit of U+00C0 or above.
#pragma once

#include <cstdint>

#include "core/ZString.h"

int32_t CompareNaturalAA(const char* a, const char* b, int32_t count);
int32_t CompareNaturalAW(const char* a, const char16_t* b, int32_t count);
int32_t CompareNaturalWA(const char16_t* a, const char* b, int32_t count);
int32_t CompareNaturalWW(const char16_t* a, const char16_t* b, int32_t count);

// The same on two texts of any storage kind, whole texts.
int32_t CompareNatural(const ZString& a, const ZString& b);
