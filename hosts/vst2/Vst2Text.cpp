/*
 * Fills a bounded buffer byte by byte, keeping one place for the terminator; a cut can split a
 * UTF-8 character.
 */
#include "hosts/vst2/Vst2Text.h"

namespace vst2 {

std::size_t CopyHostText(char* destination, const char* source, std::size_t capacity) {
  if (destination == nullptr || capacity == 0) return 0;
  std::size_t n = 0;
  if (source != nullptr) {
    while (n + 1 < capacity && source[n] != '\0') {
      destination[n] = source[n];
      ++n;
    }
  }
  destination[n] = '\0';
  return n;
}

}  // namespace vst2
