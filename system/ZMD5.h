// The MD5 message digest (RFC 1321) over bytes fed in pieces of any size.
//
// Used for the digest of a plug-in's parameter list and the integrity check
// of the large resource library. Not for security.
//
// Reset starts a message, Update adds bytes, Finish appends the padding and
// the message length and leaves the 16 digest bytes in the state; Digest
// reads them. Updating after Finish without Reset continues from the digest
// state and yields no standard digest. No allocation; one thread at a time.
#pragma once

#include <cstdint>

class ZMD5 {
 public:
  static constexpr int32_t kDigestBytes = 16;
  static constexpr int32_t kBlockBytes = 64;

  ZMD5() { Reset(); }

  // Bit count 0, the four initial state words.
  void Reset();
  // Adds n message bytes. Cost: one compression per 64 bytes; whole blocks
  // are compressed straight from the caller's bytes.
  void Update(const void* data, uint64_t n);
  // Padding (0x80, zeros up to block offset 56) and the 64-bit bit count
  // written before it, then the last compression. Call once per message.
  void Finish();
  // The four state words, each little-endian: after Finish, the digest.
  void Digest(uint8_t out[kDigestBytes]) const;

  // The compression function: one 64-byte block (16 little-endian words)
  // into the four state words.
  static void Compress(uint32_t state[4], const uint8_t* block);

 private:
  uint32_t bitsLow_ = 0;   // message bits written so far, low word
  uint32_t bitsHigh_ = 0;  // and high word
  uint8_t block_[kBlockBytes];
  uint32_t state_[4];
};
