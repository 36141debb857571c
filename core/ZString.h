// The framework's one text type.
//
// A text is UTF-16 (char16_t code units) and lives in one of three forms:
//   kind 0  borrows a constant NUL-terminated 8-bit ASCII literal,
//   kind 1  keeps its characters and a NUL inside the object,
//   kind 2  points at a heap block shared by reference count and copied
//           before it is written (copy-on-write).
// A heap block is {int32 capacity in bytes, atomic int32 count, chars, NUL};
// for n characters it is the smallest power of two of at least 2n+10 bytes.
//
// Three sizes differ only in their inline room: ZString (59 characters),
// ZShortString (23) and ZTinyString (3). Editing happens on ZString.
//
// The object holds no pointer into itself, so arrays may move texts as raw
// bytes. One text object belongs to one thread at a time; texts sharing a
// block may live on different threads.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class ZBuffer;
class ZCharFilter;
class ZStringArray;
namespace zarray {
struct AlignedHeap;
}
template <typename T, int N, typename Heap>
class ZArray;
// The list SplitToIntegers fills (32 inline entries, aligned heap beyond).
using ZIntegerList = ZArray<int32_t, 32, zarray::AlignedHeap>;

namespace ztext {

enum Kind : int32_t { kLiteral = 0, kInline = 1, kShared = 2 };

// Heap block header, 8 bytes before the first character.
struct BlockHeader {
  int32_t capacity;  // bytes of the whole block, header included
  int32_t count;     // reference count, changed only atomically
};

// Smallest power of two not below 2n+10.
int32_t BlockSize(int32_t n);

// Widens an 8-bit literal's bytes by sign extension.
void Widen(char16_t* dst, const char* src, int32_t n);

inline char16_t WidenByte(char b) { return static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(b))); }

// The storage-level operations shared by the three sizes. `storage` is the
// object's storage area; `room` its inline code units (N).
void CopyFrom(int32_t& length, int32_t& kind, void* storage, int32_t room, int32_t srcLength,
              int32_t srcKind, const void* srcStorage);
void Release(int32_t kind, void* storage);
void SetLiteral(int32_t& length, int32_t& kind, void* storage, const char* literal, int32_t n);

// Pointer loads and stores into the storage area.
inline const char* LiteralOf(const void* storage) {
  const char* p;
  std::memcpy(&p, storage, sizeof p);
  return p;
}
inline char16_t* HeapOf(const void* storage) {
  char16_t* p;
  std::memcpy(&p, storage, sizeof p);
  return p;
}
inline void StorePointer(void* storage, const void* p) { std::memcpy(storage, &p, sizeof p); }
inline BlockHeader* HeaderOf(char16_t* chars) {
  return reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(chars) - sizeof(BlockHeader));
}

extern const char kEmptyLiteral[1];

}  // namespace ztext

// Storage, copying and reading common to the three text sizes.
template <int N>
class ZBasicText {
  static_assert(N * 2 >= static_cast<int>(sizeof(void*)), "storage must hold a pointer");

 public:
  static constexpr int32_t kInlineRoom = N;

  ZBasicText() { ztext::StorePointer(storage_, ztext::kEmptyLiteral); }
  // Borrows a program constant; nothing is allocated.
  ZBasicText(const char* literal) { SetLiteralPtr(literal); }
  ZBasicText(const ZBasicText& other) { CopyFromText(other); }
  template <int M>
  ZBasicText(const ZBasicText<M>& other) {
    CopyFromText(other);
  }
  ~ZBasicText() { ztext::Release(kind_, storage_); }

  ZBasicText& operator=(const ZBasicText& other) {
    Assign(other);
    return *this;
  }
  template <int M>
  void Assign(const ZBasicText<M>& other) {
    if (static_cast<const void*>(&other) == static_cast<const void*>(this)) return;
    // Taking the new reference first keeps a shared block alive when both
    // texts hold it.
    ZBasicText copy(other);
    ztext::Release(kind_, storage_);
    length_ = copy.length_;
    kind_ = copy.kind_;
    std::memcpy(storage_, copy.storage_, sizeof storage_);
    copy.kind_ = ztext::kLiteral;
  }

  // Drops the current storage and borrows the literal (length counted).
  void SetLiteral(const char* literal) { SetLiteralPtr(literal); }

  int32_t Length() const { return length_; }
  int32_t Kind() const { return kind_; }
  bool IsEmpty() const { return length_ == 0; }
  bool IsLiteral() const { return kind_ == ztext::kLiteral; }

  // Characters of a kind-0 text.
  const char* Data8() const { return ztext::LiteralOf(storage_); }
  // Characters of a kind-1 or kind-2 text.
  const char16_t* Data16() const {
    return kind_ == ztext::kInline ? reinterpret_cast<const char16_t*>(storage_) : ztext::HeapOf(storage_);
  }
  // The character pointer of whichever kind the text is.
  const void* RawData() const {
    return kind_ == ztext::kInline ? static_cast<const void*>(storage_) : ztext::LiteralOf(storage_);
  }
  // Code unit i (0 <= i <= length: the NUL reads as 0), literals widened.
  char16_t At(int32_t i) const { return kind_ == ztext::kLiteral ? ztext::WidenByte(Data8()[i]) : Data16()[i]; }
  // Reference count of a kind-2 block, 0 for the other kinds.
  int32_t ShareCount() const;
  // Byte size of a kind-2 block, 0 for the other kinds.
  int32_t BlockCapacity() const { return kind_ == ztext::kShared ? ztext::HeaderOf(ztext::HeapOf(storage_))->capacity : 0; }

  // Code-unit equality (no folding).
  template <int M>
  bool operator==(const ZBasicText<M>& other) const {
    if (length_ != other.Length()) return false;
    for (int32_t i = 0; i < length_; ++i)
      if (At(i) != other.At(i)) return false;
    return true;
  }
  bool operator==(const char* ascii) const;
  std::u16string ToU16() const;

 protected:
  template <int M>
  friend class ZBasicText;

  template <int M>
  void CopyFromText(const ZBasicText<M>& other) {
    ztext::CopyFrom(length_, kind_, storage_, N, other.length_, other.kind_, other.storage_);
  }
  void SetLiteralPtr(const char* literal) {
    ztext::SetLiteral(length_, kind_, storage_, literal, static_cast<int32_t>(std::strlen(literal)));
  }

  int32_t length_ = 0;
  int32_t kind_ = ztext::kLiteral;
  alignas(void*) unsigned char storage_[N * 2];
};

template <int N>
int32_t ZBasicText<N>::ShareCount() const {
  if (kind_ != ztext::kShared) return 0;
  return __atomic_load_n(&ztext::HeaderOf(ztext::HeapOf(storage_))->count, __ATOMIC_ACQUIRE);
}

template <int N>
bool ZBasicText<N>::operator==(const char* ascii) const {
  const int32_t n = static_cast<int32_t>(std::strlen(ascii));
  if (n != length_) return false;
  for (int32_t i = 0; i < n; ++i)
    if (At(i) != ztext::WidenByte(ascii[i])) return false;
  return true;
}

template <int N>
std::u16string ZBasicText<N>::ToU16() const {
  std::u16string s(static_cast<size_t>(length_), u'\0');
  for (int32_t i = 0; i < length_; ++i) s[static_cast<size_t>(i)] = At(i);
  return s;
}

// The text with 59 characters of inline room; every editing operation lives here.
class ZString : public ZBasicText<60> {
 public:
  using ZBasicText<60>::ZBasicText;
  ZString() = default;
  ZString(const ZString&) = default;
  ZString& operator=(const ZString& other) {
    Assign(other);
    return *this;
  }
  ZString& operator=(const char* literal) {
    SetLiteral(literal);
    return *this;
  }

  // UTF-16 characters, copied (inline up to 59, else a new block).
  ZString(const char16_t* chars, int32_t n);
  explicit ZString(std::u16string_view chars) : ZString(chars.data(), static_cast<int32_t>(chars.size())) {}
  // One character per byte, its code the byte's value (no code page), up to
  // the first zero byte, or n bytes when n is not negative. Unlike the
  // literal constructor, bytes above 127 stay 128..255.
  static ZString FromCString(const char* bytes, int32_t n = -1);

  // Copy-on-write: afterwards the text is kind 1 or an unshared kind 2.
  void MakeUnique();
  // Writable, unshared, with room for n characters; keeps min(n, length)
  // characters. The caller writes characters and NUL and sets the length.
  // Raises std::bad_alloc beyond 536870907 characters (a 1 GiB block).
  void Reserve(int32_t n);
  // Writable characters; valid after MakeUnique or Reserve.
  char16_t* MutableData() { return kind_ == ztext::kInline ? reinterpret_cast<char16_t*>(storage_) : ztext::HeapOf(storage_); }
  // Sets the length and writes the terminating NUL (after Reserve).
  void SetLength(int32_t n) {
    length_ = n;
    MutableData()[n] = 0;
  }

  // --- editing and conversion
  void Delete(int32_t index, int32_t count);
  ZString Mid(int32_t start, int32_t count) const;
  void Append(const ZString& other);
  int32_t ReplaceChar(const char16_t& from, const char16_t& to);
  int32_t ReplaceCharWithText(const char16_t& c, const ZString& replacement);
  // Every character of the set replaced with the text (a loop of
  // ReplaceCharWithText, so ASCII case is ignored); the replacements made.
  static int32_t ReplaceEachCharWithText(ZString& text, const ZString& set, const ZString& replacement);
  // Every " # " (the separator of a category and a name in item texts)
  // becomes one blank.
  void ReplaceCategorySeparators();
  void Split(const char16_t& separator, ZStringArray& target, const ZString& fill) const;
  void SplitWords(ZStringArray& target, const ZString& fill) const;
  // Appends one integer per field: an empty field (a leading separator, or
  // one right after another) gives fill; a field is an optional '-' and
  // decimal digits up to the first other character (no digits: 0), so " 2"
  // gives 0; digits beyond the int32 range saturate. A separator at the very
  // end adds nothing, nor does an empty text.
  void SplitToIntegers(char16_t separator, ZIntegerList& target, int32_t fill) const;
  void TrimLeft();
  void TrimRight();
  void RemoveWhitespace();
  void MakeLower();
  // The buffer made its own, 'a' .. 'z' turned into 'A' .. 'Z'; other
  // characters stay.
  void MakeUpperASCII();
  void Filter(const ZCharFilter& filter);
  void KeepAlphanumeric();
  double ToDouble() const;
  // One byte a character, accents folded; borrows a literal's bytes.
  ZBuffer ToAnsiBuffer(bool terminate) const;
  // UTF-16 bytes; borrows a UTF-16 text's own characters.
  ZBuffer ToUTF16Buffer(bool terminate) const;

  // --- comparison and search (accents folded; NoCase also folds A-Z)
  int32_t CompareNoCase(int32_t start, const ZString& other, int32_t otherStart, int32_t count) const;
  int32_t CompareNoAccent(int32_t start, const ZString& other, int32_t otherStart, int32_t count) const;
  // Index of the first occurrence at or after start, ASCII case ignored, or -1.
  int32_t FindNoCase(ZString pattern, int32_t start) const;
  // Index of the last occurrence beginning at or before from, or -1.
  int32_t FindLastNoCase(ZString pattern, int32_t from) const;
  // Replaces every accented letter by its base letter (text search).
  void StripAccents();
  // How well a typed text b fits a name a; larger is better. Every
  // occurrence of one in the other (ASCII case ignored, overlaps counted)
  // adds its length s, scored 1000 s - both lengths; without any, the sum
  // over a's words of their longest prefix found in b.
  static int32_t MatchScore(const ZString& a, const ZString& b);
  // Help mark-up as plain text: breaks become line feeds, tags and stray
  // '>' go, entities and "&nbsp;" are decoded (settings/ZMarkupText.cpp,
  // beside the entity table).
  void MarkupToPlainText();

  static constexpr int32_t kWhole = 0x7fffffff;
};

class ZShortString : public ZBasicText<24> {
 public:
  using ZBasicText<24>::ZBasicText;
  ZShortString() = default;
  ZShortString(const ZShortString&) = default;
  ZShortString& operator=(const ZShortString& other) {
    Assign(other);
    return *this;
  }
};

class ZTinyString : public ZBasicText<4> {
 public:
  using ZBasicText<4>::ZBasicText;
  ZTinyString() = default;
  ZTinyString(const ZTinyString&) = default;
  ZTinyString& operator=(const ZTinyString& other) {
    Assign(other);
    return *this;
  }
};

static_assert(sizeof(ZString) == 128);
static_assert(sizeof(ZShortString) == 56);
static_assert(sizeof(ZTinyString) == 16);
