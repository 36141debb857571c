/*
 * Converts text between ZString and the char buffers of a VST2 host, and derives names, units and
 * capability answers. Both writers leave a null buffer or zero capacity untouched and otherwise
 * end with a terminator. ZVst2ParameterName and ZVst2LabelText measure with ConvertToUTF8, the
 * conversion ZWriteVst2Utf8 writes with, so their limits count the same bytes. No state is kept
 * between calls.
 */
#include "hosts/vst2/ZVst2Texts.h"

#include <cstring>
#include <string>

#include <initializer_list>

#include "core/ZBuffer.h"
#include "core/ZUTF8.h"
#include "hosts/ZPluginDescription.h"

namespace {

constexpr int32_t kProgramNameChars = 23;

bool InList(const char* text, std::initializer_list<const char*> list) {
  for (const char* item : list)
    if (std::strcmp(text, item) == 0) return true;
  return false;
}

}  // namespace

void ZWriteVst2Text(const ZString& text, char* buffer, std::size_t capacity) {
  if (buffer == nullptr || capacity == 0) return;
  const ZBuffer bytes = text.ToAnsiBuffer(false);
  std::size_t n = static_cast<std::size_t>(bytes.Size());
  // One byte is reserved for the terminator: 10 bytes of text with capacity 8 copy 7 and put the
  // zero in buffer[7].
  if (n > capacity - 1) n = capacity - 1;
  if (n > 0) std::memcpy(buffer, bytes.Data(), n);
  buffer[n] = '\0';
}

namespace {

// The byte count of the longest prefix of the UTF-8 bytes that fits and
// ends at a character boundary.
std::size_t Utf8Prefix(const ZBuffer& bytes, std::size_t limit) {
  const auto* data = static_cast<const unsigned char*>(bytes.Data());
  std::size_t n = static_cast<std::size_t>(bytes.Size());
  if (n <= limit) return n;
  // data[limit] is the first byte left out. If it is a continuation byte (10xxxxxx), the cut would
  // split a character, so n steps back to the lead byte and drops the whole character. With the
  // bytes 61 C3 A9 and a limit of 2, data[2] is A9, so n becomes 1.
  n = limit;
  while (n > 0 && (data[n] & 0xC0) == 0x80) --n;
  return n;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

void ZWriteVst2Utf8(const ZString& text, char* buffer, std::size_t capacity) {
  if (buffer == nullptr || capacity == 0) return;
  const ZBuffer bytes = ConvertToUTF8(text, false);
  const std::size_t n = Utf8Prefix(bytes, capacity - 1);
  if (n > 0) std::memcpy(buffer, bytes.Data(), n);
  buffer[n] = '\0';
}

ZString ZVst2ParameterName(const ZString& name, std::size_t maxBytes) {
  // Characters and bytes differ (24 accented letters can take 48 bytes), so the character limit
  // drops by one until the UTF-8 form fits. If not even a limit of 1 fits, the result is empty.
  for (int32_t chars = kVst2ParameterChars; chars > 0; --chars) {
    const ZString shortened = ZShortenName(name, chars);
    if (static_cast<std::size_t>(ConvertToUTF8(shortened, false).Size()) <= maxBytes) return shortened;
  }
  return ZString();
}

ZString ZVst2UnitText(const ZString& valueText) {
  const int32_t n = valueText.Length();
  int32_t i = 0;
  while (i < n && valueText.At(i) == u' ') ++i;
  if (i < n && (valueText.At(i) == u'-' || valueText.At(i) == u'+')) ++i;
  const int32_t digits = i;
  while (i < n && (IsDigit(valueText.At(i)) || valueText.At(i) == u'.' || valueText.At(i) == u',')) ++i;
  bool anyDigit = false;
  // A run of separators alone, such as "." or "-", is no number. For "-6.02 dB" the sign moves i
  // to 1, the number to 5 and the blank to 6, so Mid(6, 2) gives "dB".
  for (int32_t k = digits; k < i; ++k) anyDigit = anyDigit || IsDigit(valueText.At(k));
  if (!anyDigit) return ZString();
  while (i < n && valueText.At(i) == u' ') ++i;
  int32_t end = n;
  while (end > i && valueText.At(end - 1) == u' ') --end;
  return valueText.Mid(i, end - i);
}

ZString ZVst2LabelText(const ZString& valueText, std::size_t capacity) {
  if (capacity == 0) return ZString();
  // "+12.00 dB" takes 9 bytes: capacity 10 holds it and the label stays empty, while capacity 8
  // leaves room for 7 and the label becomes "dB".
  if (static_cast<std::size_t>(ConvertToUTF8(valueText, false).Size()) <= capacity - 1) return ZString();
  return ZVst2UnitText(valueText);
}

ZString ZReadVst2Text(const char* text, std::size_t capacity) {
  if (text == nullptr) return ZString();
  std::u16string wide;
  // The capacity is tested before text[i] is read. The cast through unsigned char matters where
  // char is signed: byte E9 would otherwise widen to FFE9.
  for (std::size_t i = 0; i < capacity && text[i] != '\0'; ++i)
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i])));
  return ZString(std::u16string_view(wide));
}

ZString ZVst2PinName(const ZString& busName, int32_t channel) {
  ZString name = busName;
  const int32_t n = name.Length();
  const bool endsInDigit = n > 0 && name.At(n - 1) >= u'0' && name.At(n - 1) <= u'9';
  name.Append(ZString(endsInDigit ? " ch " : " "));
  const std::string number = std::to_string(channel);
  name.Append(ZString(std::u16string_view(std::u16string(number.begin(), number.end()))));
  return name;
}

ZString ZVst2ProgramName(const ZString& name) {
  ZString result = name;
  // Searching from the end makes the last "~" count: in "A~B~Lead" it sits at index 3, so four
  // characters go and "Lead" stays.
  for (int32_t i = result.Length() - 1; i >= 0; --i) {
    if (result.At(i) == u'~') {
      result.Delete(0, i + 1);
      break;
    }
  }
  // Cutting after the prefix is gone keeps the prefix from using up the 23 characters.
  if (result.Length() > kProgramNameChars) result.Delete(kProgramNameChars, ZString::kWhole);
  return result;
}

int32_t ZVst2CanDo(const char* text, bool receivesMIDI, bool sendsMIDI) {
  if (text == nullptr) return 0;
  if (InList(text, {"receiveVstEvents", "receiveVstEvent", "receiveVstMidiEvents", "receiveVstMidiEvent"}))
    return receivesMIDI ? 1 : -1;
  if (InList(text, {"sendVstEvents", "sendVstEvent", "sendVstMidiEvents", "sendVstMidiEvent"}))
    return sendsMIDI ? 1 : -1;
  if (InList(text, {"midiProgramNames", "plugAsChannelInsert", "canMono", "plugAsSend", "receiveVstTimeInfo"}))
    return 1;
  // By VST2 convention -1 is a definite no, while 0 for an unlisted text means "don't know".
  if (std::strcmp(text, "bypass") == 0) return -1;
  return 0;
}
