/*
 * Writes each copy behind the previous one in the newest block, with used_ as the write position,
 * and frees the blocks on destruction.
 */
#include "core/ZStringSet.h"

#include "core/ZCharFold.h"
#include "core/ZException.h"

ZStringSet::~ZStringSet() {
  for (char* block : blocks_) delete[] block;
}

const char* ZStringSet::Add(const ZString& text) {
  if (text.IsLiteral()) return text.Data8();
  const int32_t length = text.Length();
  if (length >= kBlockSize) throw ZException(ZString("ZStringSet failure"));
  // The extra 1 is the terminator: with used_ at 8000, length 191 still fits exactly and 192 opens
  // a new block.
  if (length + used_ + 1 > kBlockSize) {
    // The rest of the current block stays empty.
    blocks_.Add(new char[kBlockSize]);
    used_ = 0;
  }
  char* copy = blocks_[blocks_.Count() - 1] + used_;
  const char16_t* units = text.Data16();
  for (int32_t i = 0; i < length; ++i) {
    const char16_t c = units[i];
    copy[i] = static_cast<char>(c < 192 ? c : ZCharStripAccent(c));
  }
  copy[length] = 0;
  used_ += length + 1;
  return copy;
}
