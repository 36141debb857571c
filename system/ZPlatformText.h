// Texts at the system boundary: the framework's UTF-16 texts to and from
// the UTF-8 bytes that Linux takes for paths, arguments and the environment.
//
// Both directions always succeed: a lone surrogate becomes U+FFFD in UTF-8,
// and every maximal ill-formed byte sequence (the Unicode best practice)
// becomes one U+FFFD in UTF-16. They allocate, so never on the audio thread.
#pragma once

#include <string>
#include <string_view>

#include "core/ZString.h"

namespace zplatform {

// The UTF-8 bytes of a text; a literal's bytes are widened first, as
// everywhere else.
std::string ToUtf8(const ZString& text);

// The text of UTF-8 bytes.
ZString FromUtf8(std::string_view bytes);

// The UTF-8 form of a path for a system call. False, with errno set to
// EINVAL, when the text holds a NUL, which the system would take for its
// end and so act on another path.
bool ToSystemPath(const ZString& path, std::string& out);

}  // namespace zplatform
