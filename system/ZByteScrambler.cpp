#include "system/ZByteScrambler.h"

void ZScrambleBytesPlain(uint8_t* data, uint32_t length, uint8_t* state) {
  uint8_t s = *state;
  for (uint32_t i = 0; i < length; ++i) {
    s = static_cast<uint8_t>(s * 5u + 0x3Bu);
    data[i] = static_cast<uint8_t>(data[i] ^ s ^ (s >> 4));
  }
  *state = s;
}

// One routine serves every processor today; a vectorised one would be picked
// here by the processor's features.
constinit const ZScrambleBytesFunction ScrambleBytes = &ZScrambleBytesPlain;
