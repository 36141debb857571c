// The words of a parameter name, for the similarity step of the name lookup.
//
//   Build        splits the text into words (runs of ASCII letters and
//                digits); the extended mode keeps a number with the word
//                before it ("Band 2")
//   CountCommon  how many words of this set occur in the other one, ASCII
//                case ignored and accents folded
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "core/ZStringArray.h"

class ZWordSet {
 public:
  ZWordSet() = default;
  ZWordSet(const ZWordSet&) = delete;
  ZWordSet& operator=(const ZWordSet&) = delete;

  void Build(const ZString& text, bool extended);
  int32_t CountCommon(const ZWordSet& other) const;

  int32_t Count() const { return words_.Count(); }
  const ZString& Word(int32_t i) const { return words_[i]; }

 private:
  ZStringArray words_;
};
