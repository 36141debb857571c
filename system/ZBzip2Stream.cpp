/*
 * Runs data through a bzip2 coder between the caller and an inner stream, in one direction per
 * Open. Write pushes input through writeBuffer_ to the inner stream, and Finish drains what the
 * coder still holds; Read refills readBuffer_ from the inner stream and decompresses straight into
 * the caller's memory. A compressing stream that still has its coder counts as unfinished, which
 * is how Close tells whether Finish completed.
 */
#include "system/ZBzip2Stream.h"

#include <bzlib.h>

#include <algorithm>

#include "core/ZException.h"
#include "system/ZCompressionCommon.h"
#include "system/ZZlibStream.h"

namespace {

using zcompression::kMaxPiece;

constexpr int kVerbosity = 0;
constexpr int kWorkFactor = 30;

using zcompression::RaiseInvalidContent;

[[noreturn]] void RaiseNotCompressed(int32_t code) {
  throw ZException(ZString("Data could not be compressed."), code);
}

}  // namespace

struct ZBzip2Stream::Coder {
  bz_stream z{};
};

ZBzip2Stream::ZBzip2Stream() = default;

ZBzip2Stream::~ZBzip2Stream() {
  ReleaseCoder();
  inner_ = nullptr;
}

void ZBzip2Stream::ReleaseCoder() noexcept {
  if (coder_ == nullptr) return;
  // The end call must match the init call, so compress_ may change only while no coder exists.
  if (compress_)
    BZ2_bzCompressEnd(&coder_->z);
  else
    BZ2_bzDecompressEnd(&coder_->z);
  delete coder_;
  coder_ = nullptr;
}

void ZBzip2Stream::Open(ZStream* inner, bool compress, int32_t quality) {
  // Has to run before compress_ is overwritten, because releasing the old coder depends on the old
  // direction.
  Close();
  compress_ = compress;
  inner_ = inner;
  total_ = 0;
  end_ = false;
  if (inner == nullptr) return;

  coder_ = new Coder;
  const int result = compress ? BZ2_bzCompressInit(&coder_->z, ZZlibStream::LevelFromQuality(quality), kVerbosity,
                                                   kWorkFactor)
                              : BZ2_bzDecompressInit(&coder_->z, kVerbosity, 0);
  // A failed init leaves no bzip2 state to end, so the coder is deleted directly and not through
  // ReleaseCoder.
  if (result != BZ_OK) {
    delete coder_;
    coder_ = nullptr;
    inner_ = nullptr;
    throw ZException(ZString(compress ? "Could not initialize deflating." : "Could not initialize inflating."),
                     kErrorOpenCreate);
  }
}

void ZBzip2Stream::EmitOutput(uint32_t bytes) {
  if (bytes > 0) inner_->Write(writeBuffer_, bytes);
}

void ZBzip2Stream::Write(const void* data, int64_t size) {
  if (size <= 0) return;
  if (coder_ == nullptr || !compress_) RaiseNotCompressed(kErrorReadWrite);
  bz_stream& z = coder_->z;
  const char* in = static_cast<const char*>(data);
  for (int64_t left = size; left > 0;) {
    // avail_in has 32 bits, so a 3 GiB write goes through as three pieces of 1 GiB.
    const int64_t piece = std::min(left, kMaxPiece);
    z.next_in = const_cast<char*>(in);
    z.avail_in = static_cast<unsigned>(piece);
    // Each pass offers an empty output buffer until the piece is consumed. Output that did not fit
    // stays in the coder and comes out with a later call, at the latest in Finish.
    do {
      z.next_out = reinterpret_cast<char*>(writeBuffer_);
      z.avail_out = kWriteBufferBytes;
      if (BZ2_bzCompress(&z, BZ_RUN) < 0) RaiseNotCompressed(kErrorReadWrite);
      EmitOutput(kWriteBufferBytes - z.avail_out);
    } while (z.avail_in > 0);
    in += piece;
    left -= piece;
  }
  // Counted only after every piece went through; a write that raises leaves the position
  // unchanged.
  total_ += size;
}

void ZBzip2Stream::Finish() {
  if (coder_ == nullptr || !compress_) return;
  bz_stream& z = coder_->z;
  z.next_in = nullptr;
  z.avail_in = 0;
  // BZ_FINISH has to be repeated with fresh output space until bzip2 reports BZ_STREAM_END, since
  // the last block can exceed one buffer.
  for (;;) {
    z.next_out = reinterpret_cast<char*>(writeBuffer_);
    z.avail_out = kWriteBufferBytes;
    const int result = BZ2_bzCompress(&z, BZ_FINISH);
    if (result < 0) RaiseNotCompressed(kErrorGeneral);
    EmitOutput(kWriteBufferBytes - z.avail_out);
    if (result == BZ_STREAM_END) break;
  }
  // Clearing the coder makes a second Finish do nothing and lets Close detach without raising.
  ReleaseCoder();
}

int64_t ZBzip2Stream::Read(void* buffer, int64_t size) {
  if (size <= 0 || end_ || coder_ == nullptr || compress_) return 0;
  bz_stream& z = coder_->z;
  char* out = static_cast<char*>(buffer);
  int64_t delivered = 0;
  while (delivered < size) {
    const int64_t piece = std::min(size - delivered, kMaxPiece);
    z.next_out = out + delivered;
    z.avail_out = static_cast<unsigned>(piece);
    do {
      // Unused input stays in readBuffer_ between calls, so refilling earlier would overwrite
      // compressed bytes not yet decoded. The inner stream can therefore stand up to a buffer
      // ahead of what was decoded.
      if (z.avail_in == 0) {
        const int64_t got = inner_->Read(readBuffer_, kReadBufferBytes);
        // The compressed data stopped before its end.
        if (got <= 0) RaiseInvalidContent(kErrorGeneral);
        z.next_in = reinterpret_cast<char*>(readBuffer_);
        z.avail_in = static_cast<unsigned>(got);
      }
      const int result = BZ2_bzDecompress(&z);
      if (result == BZ_STREAM_END) {
        // Only the filled part of the piece counts: asked for 100 with 30 left, avail_out ends at
        // 70 and 30 are delivered.
        delivered += piece - z.avail_out;
        total_ += delivered;
        end_ = true;
        return delivered;
      }
      if (result < 0) RaiseInvalidContent(kErrorReadWrite);
    } while (z.avail_out > 0);
    delivered += piece;
  }
  total_ += delivered;
  return delivered;
}

ZStream* ZBzip2Stream::GetSubStream() { return inner_; }

int64_t ZBzip2Stream::GetPosition() { return total_; }

void ZBzip2Stream::Flush() {
  if (inner_ != nullptr) inner_->Flush();
}

bool ZBzip2Stream::IsEnd() { return end_; }

bool ZBzip2Stream::IsOpen() { return true; }

void ZBzip2Stream::Close() {
  if (inner_ == nullptr) return;
  // Raises before anything is released, so the caller can still call Finish and then Close again.
  if (compress_ && coder_ != nullptr)
    throw ZException(ZString("BZIP2 stream has not been terminated."), kErrorReadWrite);
  ReleaseCoder();
  inner_ = nullptr;
}
