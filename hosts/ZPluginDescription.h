// What a format entry builds before it creates the product plug-in object,
// and the word-wise name shortening that the adapters apply to texts bound
// for hosts with short fields.
//
//   zhost::ZPluginDescription(name, text)
//                   copies both texts and looks the module up by name; the
//                   module is null when none of that name is registered,
//                   and no reference is taken (the adapter's attach step
//                   takes the instance's own)
//   Module, Name, Text   the three fields; every entry of this library
//                   passes the empty second text
//
//   ZShortenName(name, maxLength)
//                   a name of at most maxLength characters: unchanged when
//                   it fits; else its words (split at codes of 32 or less,
//                   first letters a-z raised) joined without blanks; else
//                   every word cut to the largest common length n that
//                   fits; when even n = 1 is too long, the initials cut to
//                   maxLength. A maxLength of 0 or less gives the empty text.
//
// The plug-in side keeps a record of its own under the name
// ZPluginDescription (its inner description), so the host-side one lives
// in namespace zhost until the two are merged.
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZModule;

namespace zhost {

class ZPluginDescription {
 public:
  ZPluginDescription(const ZString& name, const ZString& text);
  ~ZPluginDescription();
  ZPluginDescription(const ZPluginDescription&) = default;
  ZPluginDescription& operator=(const ZPluginDescription&) = default;

  ZModule* Module() const { return module_; }
  const ZString& Name() const { return name_; }
  const ZString& Text() const { return text_; }

 private:
  ZModule* module_ = nullptr;
  ZString name_;
  ZString text_;
};

}  // namespace zhost

ZString ZShortenName(const ZString& name, int32_t maxLength);
