// What both UTF-8 decoders (the block conversion and the codecs' line
// reader) put in place of a broken sequence, so that a text reads the same
// whichever way it was decoded.
//
//   zutf8::kBrokenMark   the unit standing for a broken sequence
#pragma once

namespace zutf8 {

constexpr char16_t kBrokenMark = 0x0001;

}  // namespace zutf8
