// The manual generator: what it knows of the windows whose sections it has
// written. Window names are kept sorted and compared without regard to
// case, so a window shown twice (by two controls that open it) gets one
// section.
//
//   AddWindowName  true when the name is there already, else it is added
//                  at its place and the answer is false
//   MarkupToHtml   help mark-up as HTML: the semantic and colour tags as
//                  spans of their classes, paragraphs as "<br />", levels
//                  and headers as headings, tag names in any case; all else
//                  unchanged; a converted text converts to itself
//   ReplaceIconTags  every "<img icon ...>" removed; where the text then
//                  goes on with neither a capital nor a digit (after
//                  blanks), "This" takes its place. A tag without its ">"
//                  is removed to the end of the text
//
// User-interface thread.
#pragma once

#include <vector>

#include "core/ZString.h"

class ZManualGenerator {
 public:
  bool AddWindowName(const ZString& name);
  static ZString MarkupToHtml(ZString text);
  static void ReplaceIconTags(ZString& text);
  const std::vector<ZString>& WindowNames() const { return windowNames_; }

 private:
  std::vector<ZString> windowNames_;
};
