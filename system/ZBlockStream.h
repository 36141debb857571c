// A stream over one block of memory: embedded documents, host state
// chunks, resources and scratch documents.
//
// The block either belongs to the stream (grown by writes, freed by Clear
// and the destructor) or is borrowed through Attach/AttachBuffer and never
// freed by the stream. Writing to borrowed bytes first takes an owned copy,
// so a lender's bytes are never changed.
//
// Invariant: 0 <= position <= size <= capacity. Growth: a first block of
// exactly the bytes needed, then powers of two. Seeks are clamped to
// 0..size. Truncate is not offered (the base raises).
#pragma once

#include <cstdint>

#include "core/ZBuffer.h"
#include "system/ZStream.h"

class ZBlockStream : public ZStream {
 public:
  ZBlockStream() = default;
  ~ZBlockStream() override;

  // Releases the current block (frees it unless borrowed), then borrows the
  // size bytes at data: capacity = size = the given size, position 0.
  void Attach(const void* data, int64_t size);
  // Attach of a buffer's bytes, without copying; the buffer keeps them
  // alive while the stream reads them.
  void AttachBuffer(const ZBuffer& buffer);
  // Releases the block; capacity, size and position 0.
  void Clear();
  // Hands the bytes to out (owned ones shrunk to the size; borrowed ones
  // unchanged and still borrowed) and leaves the stream empty. Returns out.
  ZBuffer& TakeBuffer(ZBuffer& out);

  const uint8_t* Data() const { return block_.Data(); }
  int64_t Capacity() const { return block_.Size(); }
  bool IsBorrowed() const { return block_.IsBorrowed(); }

  // Raises "Trying to write a block of negative size." for size < 0.
  void Write(const void* data, int64_t size) override;
  // Raises "Trying to read a block of negative size." for size < 0.
  int64_t Read(void* buffer, int64_t size) override;
  // Reads the block directly. A zero byte is stored like any other; a line
  // feed ends the line. When size - 1 bytes are stored the result is
  // kLineBufferFull even if a line feed follows. At the end of the data
  // without a line feed the result is kLineRead (also when only carriage
  // returns were left). Raises "Trying to read a string of negative size."
  // for size < 0; size 0 returns kLineRead and touches nothing.
  ZLineResult ReadLineBuffer(char* buffer, int64_t size) override;
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override { return position_; }
  void Flush() override {}
  bool IsEnd() override { return position_ >= size_; }
  int64_t GetSize() override { return size_; }
  bool IsOpen() override { return true; }

 private:
  ZBuffer block_;  // its size is the capacity
  int64_t size_ = 0;
  int64_t position_ = 0;
};
