/*
 * Converts between ZString and the 8-bit texts an AAX host exchanges, and writes row numbers as
 * decimal text.
 */
#include "hosts/aax/ZAaxTexts.h"

#include "core/ZBuffer.h"

std::string ZAaxAnsi(const ZString& text, int32_t maxChars) {
  const ZBuffer bytes = text.ToAnsiBuffer(false);
  std::string out(reinterpret_cast<const char*>(bytes.Data()), static_cast<size_t>(bytes.Size()));
  // With maxChars 3, "abcd" becomes "abc"; 0 gives an empty text.
  if (maxChars >= 0 && out.size() > static_cast<size_t>(maxChars)) out.resize(static_cast<size_t>(maxChars));
  // A zero inside would end the text early at the host; cut there.
  const size_t nul = out.find('\0');
  if (nul != std::string::npos) out.resize(nul);
  return out;
}

ZString ZAaxWiden(const char* bytes, std::size_t size) {
  if (bytes == nullptr) return ZString();
  std::u16string wide;
  // The size test runs first, so bytes[size] is never read. Going through unsigned char keeps 0xE9
  // at U+00E9 where a signed char would give U+FFE9.
  for (std::size_t i = 0; i < size && bytes[i] != '\0'; ++i)
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i])));
  return ZString(std::u16string_view(wide));
}

std::string ZAaxDecimal(int32_t n) { return std::to_string(n); }
