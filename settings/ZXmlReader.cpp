/*
 * Splits the input into names, special characters and stretches of text, scanning one current line
 * at a time. When the line is used up, Refill brings in the next one or sets the end flag for
 * good. A refill replaces the line's storage, so the scanners copy what they have gathered before
 * asking for more, and no pointer or index into the old line may be kept across it.
 */
#include "settings/ZXmlReader.h"

#include <array>
#include <string>

#include "core/ZCharFold.h"
#include "core/ZCodec.h"
#include "core/ZException.h"

namespace {

constexpr std::array<ZXmlReader::CharClass, 256> MakeClassTable() {
  std::array<ZXmlReader::CharClass, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = c <= 32 ? ZXmlReader::kBlank : ZXmlReader::kNameChar;
  // Runs after the loop, which has put every code above 32 among the name characters. '?', '-' and
  // '[' stay there, and ZXmlHandler relies on that when it reads "<?name" and "<!-".
  for (char c : {'!', '"', '/', '<', '=', '>'}) t[static_cast<unsigned char>(c)] = ZXmlReader::kSpecial;
  return t;
}

inline bool IsBlank(char16_t c) { return c <= 32; }

void AppendWord(std::u16string& out, const char16_t* p, int32_t n) {
  if (!out.empty()) out.push_back(u' ');
  out.append(p, static_cast<size_t>(n));
}

// Index of sequence in p[0, n), ASCII case ignored, or -1.
int32_t FindInWord(const char16_t* p, int32_t n, const ZString& sequence) {
  const int32_t m = sequence.Length();
  // A sequence longer than the word never enters the loop and gives -1.
  for (int32_t i = 0; i + m <= n; ++i) {
    int32_t k = 0;
    while (k < m && ZCharLowerAscii(p[i + k]) == ZCharLowerAscii(sequence.At(k))) ++k;
    if (k == m) return i;
  }
  return -1;
}

}  // namespace

const std::array<ZXmlReader::CharClass, 256> ZXmlReader::kClassTable = MakeClassTable();

ZXmlReader::ZXmlReader(const ZString& text) : line_(text), lines_(1) { BindLine(); }

// The empty first line makes the first read call Refill, so no line is fetched here. The codec
// must not be null, as Refill calls it without a test.
ZXmlReader::ZXmlReader(ZCodecSource& source, const ZCodec* codec) : source_(&source), codec_(codec) { BindLine(); }

void ZXmlReader::RaiseNoEndingDelimiter() {
  throw ZException(ZString("Invalid file contents. No ending delimiter found."), kErrorReadWrite);
}

// Must run after every change of line_, because data_ points into its storage.
void ZXmlReader::BindLine() {
  // Literals hold 8-bit units; the scanning loops want UTF-16 ones.
  if (line_.IsLiteral() && !line_.IsEmpty()) line_.MakeUnique();
  data_ = line_.IsLiteral() ? u"" : line_.Data16();
  length_ = line_.Length();
  position_ = 0;
}

bool ZXmlReader::Refill() {
  // Once the end was met the source is not asked again.
  if (end_) return false;
  if (source_ == nullptr) {
    end_ = true;
    return false;
  }
  if (!codec_->ReadLine(*source_, line_)) {
    // The codec may have replaced the line's storage: nothing of the old
    // line may be looked at any more.
    data_ = u"";
    length_ = 0;
    position_ = 0;
    end_ = true;
    return false;
  }
  BindLine();
  ++lines_;
  return true;
}

int32_t ZXmlReader::Line() const {
  int32_t line = lines_ > 0 ? lines_ : 1;
  for (int32_t i = 0; i < position_ && i < length_; ++i)
    if (data_[i] == u'\n') ++line;
  return line;
}

// The flag is only ever set here, never cleared, so the caller must start it at false.
bool ZXmlReader::SkipBlanksNoting(bool* passed) {
  for (;;) {
    while (position_ < length_ && IsBlank(data_[position_])) {
      ++position_;
      *passed = true;
    }
    if (position_ < length_) return true;
    if (!Refill()) return false;
    *passed = true;  // the line end between the two lines
  }
}

bool ZXmlReader::SkipBlanks() {
  bool passed = false;
  return SkipBlanksNoting(&passed);
}

ZString ZXmlReader::ReadName() {
  if (!SkipBlanks()) return ZString();
  const char16_t c = data_[position_];
  if (ClassOf(c) == kSpecial) {
    ++position_;
    return ZString(&c, 1);
  }
  const int32_t start = position_;
  while (position_ < length_ && ClassOf(data_[position_]) == kNameChar) ++position_;
  ZString name(data_ + start, position_ - start);
  // Only one blank is consumed, and only on this line; any others are left for the next call to
  // skip.
  if (position_ < length_ && IsBlank(data_[position_])) ++position_;
  return name;
}

char16_t ZXmlReader::ReadSpecial() {
  // Blanks stay consumed even when the result is 0. That result is unambiguous, since code 0 is
  // itself a blank and never a special character.
  if (!SkipBlanks()) return 0;
  const char16_t c = data_[position_];
  if (ClassOf(c) != kSpecial) return 0;
  ++position_;
  return c;
}

ZString ZXmlReader::ReadCollapsed(char16_t stop, bool* found) {
  *found = false;
  std::u16string out;
  for (;;) {
    bool passed = false;
    // At the end of the input, blanks after the last word are dropped; before a stop character
    // they leave one blank.
    if (!SkipBlanksNoting(&passed)) return ZString(out);
    if (data_[position_] == stop) {
      ++position_;
      if (passed) out.push_back(u' ');
      *found = true;
      return ZString(out);
    }
    // A run of blanks before the first word counts too: "  a  b <" read up to '<' gives " a b "
    // with one blank at each end.
    if (!out.empty() || passed) out.push_back(u' ');
    const int32_t start = position_;
    while (position_ < length_ && !IsBlank(data_[position_]) && data_[position_] != stop) ++position_;
    out.append(data_ + start, static_cast<size_t>(position_ - start));
    if (position_ < length_ && data_[position_] == stop) {
      ++position_;
      *found = true;
      return ZString(out);
    }
  }
}

ZString ZXmlReader::ReadTextUntil(char16_t stop) {
  // The line end just before the text is not part of it.
  if (position_ >= length_ && !Refill()) return ZString();
  bool found;
  // A missing stop character is no error here, because text may run to the end of the input.
  return ReadCollapsed(stop, &found);
}

ZString ZXmlReader::ReadDelimited(char16_t stop, bool collapse) {
  if (position_ >= length_ && !Refill()) return ZString();
  if (collapse) {
    bool found;
    ZString text = ReadCollapsed(stop, &found);
    if (!found) RaiseNoEndingDelimiter();
    return text;
  }
  std::u16string out;
  for (;;) {
    const int32_t start = position_;
    while (position_ < length_ && data_[position_] != stop) ++position_;
    // This part is saved before Refill replaces the line. Nothing is added for the line end, so a
    // value split as "ab" and "cd" becomes "abcd".
    out.append(data_ + start, static_cast<size_t>(position_ - start));
    if (position_ < length_) {
      ++position_;
      return ZString(out);
    }
    if (!Refill()) RaiseNoEndingDelimiter();
  }
}

ZString ZXmlReader::ReadUntilSequence(const ZString& sequence) {
  if (position_ >= length_ && !Refill()) return ZString();
  std::u16string out;
  for (;;) {
    if (!SkipBlanks()) RaiseNoEndingDelimiter();
    const int32_t start = position_;
    while (position_ < length_ && !IsBlank(data_[position_])) ++position_;
    // The search covers one word at a time, so a sequence that is itself broken by a blank or a
    // line end is not found.
    const int32_t k = FindInWord(data_ + start, position_ - start, sequence);
    if (k < 0) {
      AppendWord(out, data_ + start, position_ - start);
      continue;
    }
    // The position goes just behind the sequence and not to the end of the word: in "b-->c" it is
    // found at 1, "b" is kept and 'c' is read next.
    position_ = start + k + sequence.Length();
    // Without this test a sequence standing alone would add a trailing blank to the words before
    // it.
    if (k > 0) AppendWord(out, data_ + start, k);
    return ZString(out);
  }
}
