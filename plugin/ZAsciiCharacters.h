// The ASCII character tests of the plug-in's name and text handling: only
// the ASCII letters and digits count, whatever else a name holds passes
// unchanged.
//
//   zplugin::FoldAscii(c)   A-Z to a-z, any other unit as it is
//   zplugin::IsDigit(c)     0-9
#pragma once

namespace zplugin {

inline char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

inline bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace zplugin
