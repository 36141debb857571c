// Fixed arrays of numbers on a settings node, one attribute per element.
//
// Element k is the attribute named prefix + decimal(first + k) ("Item0",
// "Item1", ...; "Types5" onward with the first index 5). Like every Store,
// each helper writes with the context's saving flag set and reads without
// it. A reader also takes an element from a child item of that name, whose
// attribute "value" holds the number (an older form); the child item wins
// over an attribute. A child item without "value" raises "Could not find
// required attribute (value)."; elements read before it keep their new
// values, the rest their old ones. Missing elements read as 0 (doubles of
// StoreDoubleArray32) or the default.
//
// User-interface thread, under the owner's lock; allocates texts.
#pragma once

#include <cstdint>

struct ZStoreContext;

// Stores array[i]: written when it differs from the default by 1e-10 or
// more; read from the value, else the default.
void StoreDoubleArray(const ZStoreContext& context, double* array, int32_t count, const char* prefix, int32_t first,
                      double defaultValue);

// Stores exactly 32 doubles, each written whatever its value (as a double
// attribute); a text reads as a decimal number with ',' taken as '.', and
// an empty or missing element as 0.
void StoreDoubleArray32(const ZStoreContext& context, double* values, const char* prefix, int32_t first);

// Stores count 32-bit integers (none when count <= 0): written (as int32
// attributes) only when they differ from the default. A read takes the
// element's text: an optional '-', then decimal digits up to the first
// other character ("-12abc" is -12, "3.7" is 3, no digits 0); a run beyond
// the 32-bit range saturates at its limit.
void StoreIntArray(const ZStoreContext& context, int32_t* values, int32_t count, const char* prefix, int32_t first,
                   int32_t defaultValue);

// Stores 16 flags: written (as 8-bit integers) only when they differ from
// the default. A read takes the element's text: true unless it is empty or
// begins with '0'; a missing element reads as the default.
void StoreFlagArray(const ZStoreContext& context, bool* flags, const char* prefix, int32_t first, bool defaultValue);

// Stores count floats (none when count <= 0), each written (as a float
// attribute) whatever its value. A read takes the "value" of a child item
// of that name, else the attribute, as a number (a text with ',' taken as
// '.'; a text that is no number gives 0); a missing element reads as 0.
void StoreNumberedFloats(const ZStoreContext& context, float* values, int32_t count, const char* prefix,
                         int32_t first);
