// The random generator that the preset tree utilities draw from.
//
// ZRandomState is the framework's one process-wide random state: 48 bits,
// advanced at every draw as x = (x * 25214903917 + 11) mod 2^48, seeded
// from the clock when the library loads. A draw is bits 16 to 47 of the new
// state, a coin bit 16. No lock: the state is read and written whole
// (atomically, relaxed), so two threads drawing at once may see the same
// number but never a torn state. Cost: one multiply; usable on any thread.
#pragma once

#include <cstdint>

class ZRandomState {
 public:
  static constexpr uint64_t kMultiplier = 0x5DEECE66Dull;
  static constexpr uint64_t kIncrement = 11;
  static constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;

  // Advances the state; returns the new state (48 bits).
  static uint64_t Step();
  // Bits 16 to 47 of a new state.
  static uint32_t Draw() { return static_cast<uint32_t>(Step() >> 16); }

  static uint64_t Get();
  // Only the low 48 bits are kept.
  static void Set(uint64_t state);
};
