// A bounded window of another stream: a resource library's entry, a part
// of an image file.
//
// Positions are relative to the window. A seekable window remembers where
// the inner stream stood when it was attached and seeks the inner stream
// to that start plus its own position; a window that is not seekable only
// accepts seeks that stay where it is. Reads and writes never pass the
// window's end: a write that does not fit writes what fits and then raises
// "The stream cannot be written, because its size is out of range."
// (code 256).
#pragma once

#include <cstdint>

#include "system/ZStream.h"

class ZSubStream : public ZStream {
 public:
  ZSubStream() = default;
  // Releases the inner stream as ReleaseInner does.
  ~ZSubStream() override;

  // Releases the current inner stream, then wraps inner with a window of
  // size bytes starting at its current position (at 0 when not seekable).
  // With owns, the window deletes the inner stream when releasing it.
  void Attach(ZStream* inner, int64_t size, bool seekable, bool owns);
  // Deletes the inner stream if owned; in every case forgets it.
  void ReleaseInner();

  // Operations on a window without an inner stream raise "Sub-stream is
  // not attached." (code 258), except IsOpen (false) and GetSubStream (null).
  ZStream* GetSubStream() override { return inner_; }
  void Write(const void* data, int64_t size) override;
  int64_t Read(void* buffer, int64_t size) override;
  // Not seekable: a target other than the position raises "Seeking
  // operation is forbidden for the size-stream." (code 256).
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override { return position_; }
  void Flush() override;
  bool IsEnd() override { return position_ == size_; }
  int64_t GetSize() override { return size_; }
  bool IsOpen() override { return inner_ != nullptr; }

 private:
  ZStream& Inner() const;

  ZStream* inner_ = nullptr;
  bool owns_ = false;
  bool seekable_ = false;
  int64_t start_ = 0;
  int64_t position_ = 0;
  int64_t size_ = 0;
};
