// The character reader under the XML event parser.
//
// Reads either a text held whole in memory or lines pulled one at a time
// from a ZCodecSource through a codec (line ends, CR and a UTF-8 byte-order
// mark are the codec's business; the end of a line counts as a blank, so no
// name continues across it). Every index is checked against the current
// line, so no input can make the reader look beyond what it holds.
//
// Character classes: blank (codes 0 to 32), special ('!', '"', '/', '<',
// '=', '>') and name (everything else, codes above 255 included).
//
//   ReadName          skips blanks; a special character alone, else a run of
//                     name characters (a blank ending it is consumed); empty
//                     at the end of the input
//   ReadSpecial       skips blanks; consumes and returns a special
//                     character, else 0 and consumes nothing
//   ReadTextUntil     text up to a stop character (consumed), each run of
//                     blanks and line ends collapsed to one blank
//   ReadDelimited     text up to a stop character, collapsed or verbatim
//                     (line ends then contribute nothing); the input ending
//                     first raises "No ending delimiter found."
//   ReadUntilSequence blank-separated words up to a closing sequence found
//                     inside one word (ASCII case ignored), collapsed
//
// ReadDelimited and ReadUntilSequence called with the input already used up
// return an empty text without raising. Raised texts carry the prefix
// "Invalid file contents. " and code 256. Errors of the source pass through.
//
// One reader per parse, on one thread; allocates (texts), so not for the
// audio thread.
#pragma once

#include <array>
#include <cstdint>

#include "core/ZString.h"

class ZCodec;
class ZCodecSource;

class ZXmlReader {
 public:
  enum CharClass : uint8_t { kBlank = 0, kSpecial = 1, kNameChar = 2 };

  // A reader over a whole text in memory: the text is the current line.
  explicit ZXmlReader(const ZString& text);
  // A reader that pulls decoded lines from source; starts with an empty line.
  ZXmlReader(ZCodecSource& source, const ZCodec* codec);
  ZXmlReader(const ZXmlReader&) = delete;
  ZXmlReader& operator=(const ZXmlReader&) = delete;

  static CharClass ClassOf(char16_t c) { return c < 256 ? kClassTable[c] : kNameChar; }

  ZString ReadName();
  char16_t ReadSpecial();
  ZString ReadTextUntil(char16_t stop);
  ZString ReadDelimited(char16_t stop, bool collapse);
  ZString ReadUntilSequence(const ZString& sequence);

  // Passes blanks and line ends; true when a character is then at hand.
  bool SkipBlanks();
  // The character at hand (after SkipBlanks gave true).
  char16_t Peek() const { return data_[position_]; }
  // Consumes the character at hand.
  void Advance() { ++position_; }

  bool AtEnd() const { return end_; }
  // The line of the input the position is on, from 1: lines fetched from
  // the source and line feeds passed in the current line (a text in memory
  // keeps its line feeds). For messages only: counts on each call.
  int32_t Line() const;
  bool HasLineSource() const { return source_ != nullptr; }
  // The codec for the lines read from now on (line source only).
  void SetCodec(const ZCodec* codec) { codec_ = codec; }
  const ZCodec* Codec() const { return codec_; }

  // "Invalid file contents. No ending delimiter found." (code 256).
  [[noreturn]] static void RaiseNoEndingDelimiter();

 private:
  static const std::array<CharClass, 256> kClassTable;

  // Fetches the next line when there is one; sets the end flag otherwise.
  bool Refill();
  // Skips blanks; *passed is set when a blank or a line end was passed.
  bool SkipBlanksNoting(bool* passed);
  void BindLine();
  // ReadTextUntil's loop; *found tells whether the stop character came.
  ZString ReadCollapsed(char16_t stop, bool* found);

  ZCodecSource* source_ = nullptr;
  const ZCodec* codec_ = nullptr;
  ZString line_;
  const char16_t* data_ = nullptr;
  int32_t length_ = 0;
  int32_t position_ = 0;
  int32_t lines_ = 0;  // lines fetched from the source (a text in memory: 1)
  bool end_ = false;
};
