// Write-only streams that compute a digest of everything written to them.
//
// ZHashStream is the abstract base: it cuts the written bytes into blocks of
// a fixed size for ProcessBlock and declares the digest operations.
// ZMD5Stream computes the MD5 message digest (RFC 1321). Every other stream
// service (reading, seeking backwards, position, size, flush, truncate)
// raises the base stream's "not implemented" error (code 1).
//
// Use: construct, Write..., Finish, then WriteDigest into another stream or
// compare the digest bytes; Reset starts a new message. One thread at a time.
#pragma once

#include <cstdint>

#include "system/ZMD5.h"
#include "system/ZStream.h"

class ZHashStream : public ZStream {
 public:
  // blockSize <= 0: no block buffer; a derived class then does its own
  // buffering and overrides Write.
  explicit ZHashStream(int64_t blockSize);
  ~ZHashStream() override;

  // The base block cutting: whole blocks go to ProcessBlock, the rest waits
  // in the block buffer. Without a block size raises "Cryptographic hash
  // stream has not been initialized." (code 0).
  void Write(const void* data, int64_t size) override;

  // Starts a new message; the base drops the pending bytes.
  virtual void Reset();
  // Completes the digest; once, after the last Write. The base pads the
  // pending bytes with zeros to a whole block and processes it.
  virtual void Finish();
  // Writes the digest bytes to target with one Write.
  virtual void WriteDigest(ZStream& target) = 0;
  // Number of digest bytes.
  virtual int32_t DigestSize() = 0;

  int64_t BlockSize() const { return blockSize_; }
  // Bytes waiting in the block buffer.
  int64_t Pending() const { return pending_; }

 protected:
  // One whole block of BlockSize() bytes. The base does nothing.
  virtual void ProcessBlock(const uint8_t* block);

 private:
  int64_t blockSize_;
  int64_t pending_ = 0;
  uint8_t* blockBuffer_ = nullptr;
};

// MD5 (RFC 1321) over everything written. After Finish, WriteDigest may be
// called any number of times; writing after Finish without Reset continues
// from the digest state and yields no standard digest.
// Cost of Write: one compression per 64 bytes, no allocation.
class ZMD5Stream : public ZHashStream {
 public:
  ZMD5Stream();

  void Write(const void* data, int64_t size) override;
  // The initial state, bit count 0.
  void Reset() override;
  // Padding, the message length and the last compression.
  void Finish() override;
  // The 16 digest bytes.
  void WriteDigest(ZStream& target) override;
  int32_t DigestSize() override;

  // The 16 digest bytes, for callers that compare them directly.
  void GetDigest(uint8_t out[ZMD5::kDigestBytes]) const;

 private:
  ZMD5 md5_;
};
