// The framework's 32-bit text hash.
//
// One-at-a-time over 16-bit code units, with only A-Z folded to a-z, so
// keys that differ in ASCII case meet in one bucket; accented letters are
// hashed as they are. An 8-bit literal's bytes widen by sign extension
// first, so a text hashes the same whichever kind it is stored as. The
// empty text hashes to 0. The settings documents key their attribute names
// with it too, so the values must never change.
//
// Allocation-free and lock-free: usable on any thread, the audio thread
// included; cost one add, two shifts and a xor per code unit.
#pragma once

#include <cstdint>

#include "core/ZString.h"

uint32_t ZStringHash(const ZString& text);
// The same hash over raw characters: `length` 8-bit units (widened by sign
// extension) or UTF-16 units.
uint32_t ZStringHash(const char* units, int32_t length);
uint32_t ZStringHash(const char16_t* units, int32_t length);
