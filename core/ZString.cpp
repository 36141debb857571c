#include "core/ZString.h"

#include <cstdlib>
#include <new>

namespace ztext {

const char kEmptyLiteral[1] = {0};

int32_t BlockSize(int32_t n) {
  uint32_t s = 2u * static_cast<uint32_t>(n) + 10u;
  // Smear the bits of s-1 and add one: the next power of two not below s.
  uint32_t v = s - 1;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return static_cast<int32_t>(v + 1);
}

void Widen(char16_t* dst, const char* src, int32_t n) {
  // A plain loop: g++ turns it into 16-wide sign-extending moves.
  for (int32_t i = 0; i < n; ++i) dst[i] = WidenByte(src[i]);
}

namespace {

// Texts are limited to what a block of 2^30 bytes holds; beyond that the
// int32 block size would wrap to a tiny block.
constexpr int32_t kMaxChars = ((1 << 30) - 10) / 2;

int32_t CheckedBlockSize(int32_t chars) {
  if (chars < 0 || chars > kMaxChars) throw std::bad_alloc();
  return BlockSize(chars);
}

char16_t* AllocateBlock(int32_t chars) {
  const int32_t size = CheckedBlockSize(chars);
  auto* header = static_cast<BlockHeader*>(std::malloc(static_cast<size_t>(size)));
  if (!header) throw std::bad_alloc();
  header->capacity = size;
  header->count = 1;
  return reinterpret_cast<char16_t*>(header + 1);
}

void CopyChars(char16_t* dst, const char16_t* src, int32_t n) { std::memcpy(dst, src, static_cast<size_t>(n) * 2); }

}  // namespace

void CopyFrom(int32_t& length, int32_t& kind, void* storage, int32_t room, int32_t srcLength, int32_t srcKind,
              const void* srcStorage) {
  length = srcLength;
  if (srcKind == kLiteral) {
    kind = kLiteral;
    StorePointer(storage, LiteralOf(srcStorage));
    return;
  }
  const char16_t* src = srcKind == kInline ? static_cast<const char16_t*>(srcStorage) : HeapOf(srcStorage);
  if (srcLength <= room - 1) {
    kind = kInline;
    // A copy of fewer units than a pointer's bytes leaves the rest of the
    // pointer-sized head defined (null): reading a text, the compiler may
    // load the head as a literal's pointer before it tests the kind, and a
    // head of indeterminate bytes then drives its loop (harmless, but a
    // memory checker's read of uninitialised memory). Cost: one store.
    StorePointer(storage, nullptr);
    CopyChars(static_cast<char16_t*>(storage), src, srcLength + 1);
    return;
  }
  kind = kShared;
  if (srcKind == kShared) {
    char16_t* chars = HeapOf(srcStorage);
    __atomic_add_fetch(&HeaderOf(chars)->count, 1, __ATOMIC_RELAXED);
    StorePointer(storage, chars);
    return;
  }
  // Inline text longer than the destination's room (a smaller size).
  char16_t* chars = AllocateBlock(srcLength);
  CopyChars(chars, src, srcLength + 1);
  StorePointer(storage, chars);
}

void Release(int32_t kind, void* storage) {
  if (kind != kShared) return;
  char16_t* chars = HeapOf(storage);
  BlockHeader* header = HeaderOf(chars);
  if (__atomic_sub_fetch(&header->count, 1, __ATOMIC_ACQ_REL) == 0) std::free(header);
}

void SetLiteral(int32_t& length, int32_t& kind, void* storage, const char* literal, int32_t n) {
  Release(kind, storage);
  kind = kLiteral;
  length = n;
  StorePointer(storage, literal);
}

// Replaces the text's storage by a new private one holding the first k
// characters of `src8` or `src16` (one of them is null), with room for n.
static void MakeOwnStorage(int32_t& length, int32_t& kind, void* storage, int32_t n, int32_t k, const char* src8,
                           const char16_t* src16) {
  char16_t* dst;
  int32_t newKind;
  char16_t* block = nullptr;
  if (n <= ZString::kInlineRoom - 1) {
    newKind = kInline;
    dst = nullptr;  // written below, after the old contents were read
  } else {
    newKind = kShared;
    block = AllocateBlock(n);
    dst = block;
  }
  if (newKind == kInline) {
    // The source lies outside the storage (literal or another block).
    char16_t tmp[ZString::kInlineRoom];
    if (src8) Widen(tmp, src8, k); else CopyChars(tmp, src16, k);
    tmp[k] = 0;
    const int32_t oldKind = kind;
    char16_t* oldBlock = oldKind == kShared ? HeapOf(storage) : nullptr;
    CopyChars(static_cast<char16_t*>(storage), tmp, k + 1);
    if (oldBlock) Release(kShared, &oldBlock);
  } else {
    if (src8) Widen(dst, src8, k); else CopyChars(dst, src16, k);
    dst[k] = 0;
    Release(kind, storage);
    StorePointer(storage, block);
  }
  kind = newKind;
  length = k;
}

}  // namespace ztext

ZString::ZString(const char16_t* chars, int32_t n) {
  if (n <= 0) return;
  ztext::MakeOwnStorage(length_, kind_, storage_, n, n, nullptr, chars);
}

void ZString::MakeUnique() {
  using namespace ztext;
  if (kind_ == kInline) return;
  if (kind_ == kLiteral) {
    ztext::MakeOwnStorage(length_, kind_, storage_, length_, length_, Data8(), nullptr);
    return;
  }
  char16_t* chars = HeapOf(storage_);
  if (__atomic_load_n(&HeaderOf(chars)->count, __ATOMIC_ACQUIRE) == 1) return;
  ztext::MakeOwnStorage(length_, kind_, storage_, length_, length_, nullptr, chars);
}

void ZString::Reserve(int32_t n) {
  using namespace ztext;
  const int32_t k = n < length_ ? n : length_;
  switch (kind_) {
    case kInline:
      if (n <= kInlineRoom - 1) return;
      {
        char16_t* block = AllocateBlock(n);
        CopyChars(block, reinterpret_cast<const char16_t*>(storage_), k);
        block[k] = 0;
        StorePointer(storage_, block);
        kind_ = kShared;
        length_ = k;
      }
      return;
    case kShared: {
      char16_t* chars = HeapOf(storage_);
      BlockHeader* header = HeaderOf(chars);
      if (__atomic_load_n(&header->count, __ATOMIC_ACQUIRE) == 1) {
        const int32_t size = CheckedBlockSize(n);
        if (header->capacity >= size) return;
        auto* grown = static_cast<BlockHeader*>(std::realloc(header, static_cast<size_t>(size)));
        if (!grown) throw std::bad_alloc();
        grown->capacity = size;
        StorePointer(storage_, grown + 1);
        return;
      }
      ztext::MakeOwnStorage(length_, kind_, storage_, n, k, nullptr, chars);
      return;
    }
    default:
      ztext::MakeOwnStorage(length_, kind_, storage_, n, k, Data8(), nullptr);
      return;
  }
}
