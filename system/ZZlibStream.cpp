/*
 * Moves data between the caller and an inner stream through one zlib coder, whose direction is
 * fixed by Open. Written data is deflated into a fixed buffer that is scrambled if asked and
 * passed on; reading refills another buffer from the inner stream, unscrambles it and inflates
 * straight into the caller's memory. The presence of the coder is the state the methods share: a
 * compressing stream that still has one is unfinished, so Close refuses it, while Finish removes
 * the coder and leaves the inner stream attached until Close.
 */
#include "system/ZZlibStream.h"

#include <zlib.h>

#include <algorithm>

#include "core/ZException.h"
#include "system/ZCompressionCommon.h"

namespace {

using zcompression::kMaxPiece;

using zcompression::RaiseInvalidContent;

}  // namespace

struct ZZlibStream::Coder {
  z_stream z{};
};

ZZlibStream::ZZlibStream() = default;

// Does not go through Close, which raises for an unfinished compressing stream.
ZZlibStream::~ZZlibStream() {
  ReleaseCoder();
  inner_ = nullptr;
}

int32_t ZZlibStream::LevelFromQuality(int32_t quality) {
  // 64-bit so that the lowest quality does not overflow.
  const int64_t level = (int64_t{quality} - 1) / 10;
  // The lower clamp matters: quality -9 gives level -1, which zlib takes as its default level and
  // not as the weakest.
  return static_cast<int32_t>(std::clamp<int64_t>(level, 0, 9));
}

// compress_ must still describe the coder that exists, since it picks the matching end call. Open
// therefore closes the old coder before it stores the new direction.
void ZZlibStream::ReleaseCoder() noexcept {
  if (coder_ == nullptr) return;
  if (compress_)
    deflateEnd(&coder_->z);
  else
    inflateEnd(&coder_->z);
  delete coder_;
  coder_ = nullptr;
}

void ZZlibStream::Open(ZStream* inner, bool compress, int32_t quality) {
  Close();
  compress_ = compress;
  inner_ = inner;
  total_ = 0;
  end_ = false;
  if (inner == nullptr) return;

  coder_ = new Coder;
  // The version text and state size let the library check that it was
  // built against the same interface as this program.
  const int result = compress ? deflateInit_(&coder_->z, LevelFromQuality(quality), ZLIB_VERSION, sizeof(z_stream))
                              : inflateInit_(&coder_->z, ZLIB_VERSION, sizeof(z_stream));
  if (result != Z_OK) {
    // The library frees what it allocated before failing.
    delete coder_;
    coder_ = nullptr;
    inner_ = nullptr;
    throw ZException(ZString(compress ? "Could not initialize deflating." : "Could not initialize inflating."),
                     kErrorOpenCreate);
  }
}

void ZZlibStream::EmitOutput(uint32_t bytes) {
  if (bytes == 0) return;
  // Scrambles the buffer in place and advances the running state by exactly the bytes produced, so
  // the result does not depend on how the output was cut into pieces.
  if (scramble) ScrambleBytes(writeBuffer_, bytes, &runningState_);
  inner_->Write(writeBuffer_, bytes);
}

void ZZlibStream::Write(const void* data, int64_t size) {
  if (size <= 0) return;
  if (coder_ == nullptr || !compress_) throw ZException(ZString("Data could not be compressed."), kErrorReadWrite);
  z_stream& z = coder_->z;
  const auto* in = static_cast<const uint8_t*>(data);
  for (int64_t left = size; left > 0;) {
    // zlib counts input in a uInt, narrower than size, so large writes go in pieces.
    const int64_t piece = std::min(left, kMaxPiece);
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(piece);
    // deflate takes all input while it has output room; a full buffer means
    // more may be waiting.
    do {
      z.next_out = writeBuffer_;
      z.avail_out = kBufferBytes;
      deflate(&z, Z_NO_FLUSH);
      EmitOutput(kBufferBytes - z.avail_out);
    } while (z.avail_out == 0);
    in += piece;
    left -= piece;
  }
  // Counted only once the whole write went through; if the inner stream raises, the position stays
  // as it was.
  total_ += size;
}

void ZZlibStream::Finish() {
  if (coder_ == nullptr || !compress_) return;
  z_stream& z = coder_->z;
  z.next_in = nullptr;
  z.avail_in = 0;
  // An exactly full buffer may hide more output, so another round follows; a round that yields
  // nothing emits nothing.
  do {
    z.next_out = writeBuffer_;
    z.avail_out = kBufferBytes;
    deflate(&z, Z_FINISH);
    EmitOutput(kBufferBytes - z.avail_out);
  } while (z.avail_out == 0);
  // Without a coder, a later Write raises and Close succeeds.
  ReleaseCoder();
}

int64_t ZZlibStream::Read(void* buffer, int64_t size) {
  if (size <= 0 || end_ || coder_ == nullptr || compress_) return 0;
  z_stream& z = coder_->z;
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t delivered = 0;
  while (delivered < size) {
    const int64_t piece = std::min(size - delivered, kMaxPiece);
    z.next_out = out + delivered;
    z.avail_out = static_cast<uInt>(piece);
    for (;;) {
      // Input left over from an earlier call is used up before the inner stream is read again.
      // Refills ask for whole buffers, so the inner stream may end up past the compressed data.
      if (z.avail_in == 0) {
        const int64_t got = inner_->Read(readBuffer_, kBufferBytes);
        // The compressed data stopped before its end.
        if (got <= 0) RaiseInvalidContent(kErrorGeneral);
        if (scramble) ScrambleBytes(readBuffer_, static_cast<uint32_t>(got), &runningState_);
        z.next_in = readBuffer_;
        z.avail_in = static_cast<uInt>(got);
      }
      const int result = inflate(&z, Z_SYNC_FLUSH);
      if (result == Z_STREAM_END) {
        delivered += piece - z.avail_out;
        total_ += delivered;
        end_ = true;
        return delivered;
      }
      if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR)
        RaiseInvalidContent(kErrorReadWrite);
      // The output piece is full, yet the end mark may still be unread. A Read of exactly the
      // remaining size can thus leave end_ false, and the next one returns 0 and sets it.
      if (z.avail_out == 0) break;
    }
    delivered += piece;
  }
  total_ += delivered;
  return delivered;
}

ZStream* ZZlibStream::GetSubStream() { return inner_; }

int64_t ZZlibStream::GetPosition() { return total_; }

void ZZlibStream::Flush() {
  if (inner_ != nullptr) inner_->Flush();
}

bool ZZlibStream::IsEnd() { return end_; }

bool ZZlibStream::IsOpen() { return true; }

void ZZlibStream::Close() {
  if (inner_ == nullptr) return;
  // Raised before anything changes, so the caller can still call Finish and close again.
  if (compress_ && coder_ != nullptr)
    throw ZException(ZString("ZLIB stream has not been terminated."), kErrorReadWrite);
  ReleaseCoder();
  inner_ = nullptr;
}
