// The framework's byte scrambler: hides compressed data from casual reading
// (the large resource library's entries). It is not encryption.
//
// The routine rewrites a block in place under a one-byte running state that
// it advances once per byte. The key stream depends on the running state
// only, never on the bytes, so applying the routine to scrambled bytes with
// the same sequence of running states restores them: one routine scrambles
// and unscrambles. Callers keep one running state per stream, starting at
// kScramblerInitialState, and hand the same state through every call.
//
// Rule: for each byte, state = state * 5 + 0x3B (mod 256, a full period of
// 256), then byte ^= state ^ (state >> 4). The rule and the initial state
// are part of the stored format of scrambled data; never change them.
#pragma once

#include <cstdint>

// The running state every stream starts with.
inline constexpr uint8_t kScramblerInitialState = 0xA5;

// (block, length, address of the running state). The state is read on entry
// and holds the advanced state on return; a length of 0 leaves both alone.
using ZScrambleBytesFunction = void (*)(uint8_t* data, uint32_t length, uint8_t* state);

// The scrambler in use, chosen when the program is loaded (constant
// initialisation, so it is valid before any other static initialiser runs).
// Cost: a few integer operations per byte, no allocation, no lock; callable
// from any thread, each caller with its own running state.
extern const ZScrambleBytesFunction ScrambleBytes;

// The portable implementation, for callers and tests that want it directly.
void ZScrambleBytesPlain(uint8_t* data, uint32_t length, uint8_t* state);
