/*
 * Turns a byte stream into a digest one 64-byte block at a time. Update counts the bits and keeps
 * an incomplete block in block_, while whole blocks go through Compress, which mixes them into
 * state_. The bit count also gives the fill level of block_, so no separate position is kept.
 * Finish sends its padding through Update, then places the saved length and compresses directly;
 * Digest only copies state_ out.
 */
#include "system/ZMD5.h"

#include <cstring>

namespace {

// s must stay within 1 to 31, since a shift by 32 is undefined; kShift holds 4 to 23.
inline uint32_t RotateLeft(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

inline uint32_t LoadLittle(const uint8_t* p) {
  // The casts come before the shifts: a byte of 0x80 or more, promoted to int, would not fit after
  // << 24. Reading single bytes also allows an unaligned block and either byte order.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

inline void StoreLittle(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// The four rounds' auxiliary functions.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// T[i] = floor(2^32 * |sin(i + 1)|).
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Shift amounts, four per round.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

template <uint32_t (*Fn)(uint32_t, uint32_t, uint32_t)>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t x, int s, uint32_t t) {
  a = b + RotateLeft(a + Fn(b, c, d) + x + t, s);
}

}  // namespace

void ZMD5::Reset() {
  bitsLow_ = 0;
  bitsHigh_ = 0;
  state_[0] = 0x67452301;
  state_[1] = 0xefcdab89;
  state_[2] = 0x98badcfe;
  state_[3] = 0x10325476;
}

void ZMD5::Compress(uint32_t state[4], const uint8_t* block) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLittle(block + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

  // Each round rotates the roles of a, b, c, d by one word per step; the
  // message word index follows the round's own progression.
  for (int i = 0; i < 16; i += 4) {
    Step<F>(a, b, c, d, x[i], kShift[0][0], kSine[i]);
    Step<F>(d, a, b, c, x[i + 1], kShift[0][1], kSine[i + 1]);
    Step<F>(c, d, a, b, x[i + 2], kShift[0][2], kSine[i + 2]);
    Step<F>(b, c, d, a, x[i + 3], kShift[0][3], kSine[i + 3]);
  }
  for (int i = 0; i < 16; i += 4) {
    // The word index moves by 5 modulo 16 per step: i = 0 gives 1, 6, 11, 0 and i = 4 gives 5, 10,
    // 15, 4, so the round uses each word once.
    Step<G>(a, b, c, d, x[(5 * i + 1) & 15], kShift[1][0], kSine[16 + i]);
    Step<G>(d, a, b, c, x[(5 * i + 6) & 15], kShift[1][1], kSine[17 + i]);
    Step<G>(c, d, a, b, x[(5 * i + 11) & 15], kShift[1][2], kSine[18 + i]);
    Step<G>(b, c, d, a, x[(5 * i + 16) & 15], kShift[1][3], kSine[19 + i]);
  }
  for (int i = 0; i < 16; i += 4) {
    Step<H>(a, b, c, d, x[(3 * i + 5) & 15], kShift[2][0], kSine[32 + i]);
    Step<H>(d, a, b, c, x[(3 * i + 8) & 15], kShift[2][1], kSine[33 + i]);
    Step<H>(c, d, a, b, x[(3 * i + 11) & 15], kShift[2][2], kSine[34 + i]);
    Step<H>(b, c, d, a, x[(3 * i + 14) & 15], kShift[2][3], kSine[35 + i]);
  }
  for (int i = 0; i < 16; i += 4) {
    Step<I>(a, b, c, d, x[(7 * i) & 15], kShift[3][0], kSine[48 + i]);
    Step<I>(d, a, b, c, x[(7 * i + 7) & 15], kShift[3][1], kSine[49 + i]);
    Step<I>(c, d, a, b, x[(7 * i + 14) & 15], kShift[3][2], kSine[50 + i]);
    Step<I>(b, c, d, a, x[(7 * i + 21) & 15], kShift[3][3], kSine[51 + i]);
  }

  // Without adding the incoming state, the steps could be run backwards from the result.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

void ZMD5::Update(const void* data, uint64_t n) {
  const auto* in = static_cast<const uint8_t*>(data);
  uint32_t index = (bitsLow_ >> 3) & 63;
  const uint64_t bits = n << 3;
  const uint32_t low = bitsLow_ + static_cast<uint32_t>(bits);
  // An unsigned sum smaller than its operand has wrapped: bitsLow_ 0xFFFFFFF8 plus one byte gives
  // low 0 and carries 1 into bitsHigh_.
  bitsHigh_ += static_cast<uint32_t>(bits >> 32) + (low < bitsLow_ ? 1u : 0u);
  bitsLow_ = low;

  if (index != 0) {
    const uint64_t room = kBlockBytes - index;
    if (n < room) {
      std::memcpy(block_ + index, in, n);
      return;
    }
    std::memcpy(block_ + index, in, room);
    Compress(state_, block_);
    in += room;
    n -= room;
    index = 0;
  }
  for (; n >= kBlockBytes; n -= kBlockBytes, in += kBlockBytes) Compress(state_, in);
  // The tail starts at block_[0], matching the index that the next call derives from bitsLow_.
  if (n > 0) std::memcpy(block_, in, n);
}

void ZMD5::Finish() {
  // Saved first, because Update counts the padding as message bits too.
  const uint32_t low = bitsLow_;
  const uint32_t high = bitsHigh_;
  static constexpr uint8_t kPadding[kBlockBytes] = {0x80};
  const uint32_t index = (bitsLow_ >> 3) & 63;
  // Takes 1 to 64 bytes, which kPadding can supply: index 3 needs 53, while index 60 needs 60,
  // completing one block and leaving 56 bytes in the next.
  Update(kPadding, index < 56 ? 56 - index : 120 - index);
  StoreLittle(block_ + 56, low);
  StoreLittle(block_ + 60, high);
  Compress(state_, block_);
}

void ZMD5::Digest(uint8_t out[kDigestBytes]) const {
  for (int i = 0; i < 4; ++i) StoreLittle(out + 4 * i, state_[i]);
}
