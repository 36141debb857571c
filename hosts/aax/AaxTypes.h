// Basic types and constants of our own AAX host interface layer.
//
//   Result                  every host-facing call answers one
//   kResultOk               0, success
//   kErrorNoObject          -20004: an exception escaped an entry, or an
//                           object that the call needs is missing
//   kErrorNoSuchChunk       -20006: a chunk identifier or index unknown here
//   kErrorChunkRejected     -20008: the plug-in refused a chunk's contents
//   FourChar("abcd")        a four-character code as a big-endian number
//   StemChannelCount(code)  the channel count of a stem format code (its
//                           low 16 bits)
//   kStem...                the layout codes the description declares
//   StandardStemFormat(n), AmbisonicStemFormat(n)
//                           the code for n channels, kStemNone when the
//                           layout has no code for that count
#pragma once

#include <cstdint>

namespace aax {

using Result = int32_t;

inline constexpr Result kResultOk = 0;
inline constexpr Result kErrorNoObject = -20004;
inline constexpr Result kErrorNoSuchChunk = -20006;
inline constexpr Result kErrorChunkRejected = -20008;

constexpr uint32_t FourChar(const char (&code)[5]) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

// Stem formats: channel count in the low 16 bits, layout number above.
using StemFormat = uint32_t;

inline constexpr StemFormat kStemNone = 0xFF9C0000u;
inline constexpr StemFormat kStemMono = 0x00000001u;
inline constexpr StemFormat kStemStereo = 0x00010002u;
inline constexpr StemFormat kStem3 = 0x00020003u;
inline constexpr StemFormat kStemQuad = 0x00040004u;
inline constexpr StemFormat kStem5 = 0x00050005u;
inline constexpr StemFormat kStem6 = 0x00060006u;
inline constexpr StemFormat kStem7 = 0x000B0007u;
inline constexpr StemFormat kStem8 = 0x000C0008u;
inline constexpr StemFormat kStemAmbisonics1 = 0x000E0004u;
inline constexpr StemFormat kStemAmbisonics2 = 0x00120009u;
inline constexpr StemFormat kStemAmbisonics3 = 0x00130010u;

constexpr int32_t StemChannelCount(StemFormat code) { return static_cast<int32_t>(code & 0xFFFFu); }

constexpr StemFormat StandardStemFormat(int32_t channels) {
  switch (channels) {
    case 1: return kStemMono;
    case 2: return kStemStereo;
    case 3: return kStem3;
    case 4: return kStemQuad;
    case 5: return kStem5;
    case 6: return kStem6;
    case 7: return kStem7;
    case 8: return kStem8;
    default: return kStemNone;
  }
}

constexpr StemFormat AmbisonicStemFormat(int32_t channels) {
  switch (channels) {
    case 4: return kStemAmbisonics1;
    case 9: return kStemAmbisonics2;
    case 16: return kStemAmbisonics3;
    default: return kStemNone;
  }
}

}  // namespace aax
