#include "system/ZHashStream.h"

#include <cstring>

#include "core/ZException.h"

ZHashStream::ZHashStream(int64_t blockSize)
    : blockSize_(blockSize), blockBuffer_(blockSize > 0 ? new uint8_t[static_cast<size_t>(blockSize)] : nullptr) {}

ZHashStream::~ZHashStream() { delete[] blockBuffer_; }

void ZHashStream::Write(const void* data, int64_t size) {
  if (blockSize_ <= 0) throw ZException(ZString("Cryptographic hash stream has not been initialized."));
  if (size <= 0) return;
  const auto* in = static_cast<const uint8_t*>(data);
  if (size >= blockSize_ - pending_) {
    const int64_t fill = blockSize_ - pending_;
    std::memcpy(blockBuffer_ + pending_, in, static_cast<size_t>(fill));
    ProcessBlock(blockBuffer_);
    pending_ = 0;
    in += fill;
    size -= fill;
    // Whole blocks go through the buffer too, so ProcessBlock always works
    // on the object's own storage.
    for (; size >= blockSize_; size -= blockSize_, in += blockSize_) {
      std::memcpy(blockBuffer_, in, static_cast<size_t>(blockSize_));
      ProcessBlock(blockBuffer_);
    }
  }
  std::memcpy(blockBuffer_ + pending_, in, static_cast<size_t>(size));
  pending_ += size;
}

void ZHashStream::Reset() { pending_ = 0; }

void ZHashStream::Finish() {
  if (pending_ <= 0) return;
  std::memset(blockBuffer_ + pending_, 0, static_cast<size_t>(blockSize_ - pending_));
  ProcessBlock(blockBuffer_);
  pending_ = 0;
}

void ZHashStream::ProcessBlock(const uint8_t*) {}

ZMD5Stream::ZMD5Stream() : ZHashStream(0) { Reset(); }

void ZMD5Stream::Write(const void* data, int64_t size) {
  if (size > 0) md5_.Update(data, static_cast<uint64_t>(size));
}

void ZMD5Stream::Reset() { md5_.Reset(); }

void ZMD5Stream::Finish() { md5_.Finish(); }

void ZMD5Stream::WriteDigest(ZStream& target) {
  uint8_t digest[ZMD5::kDigestBytes];
  md5_.Digest(digest);
  target.Write(digest, ZMD5::kDigestBytes);
}

int32_t ZMD5Stream::DigestSize() { return ZMD5::kDigestBytes; }

void ZMD5Stream::GetDigest(uint8_t out[ZMD5::kDigestBytes]) const { md5_.Digest(out); }
