#include "hosts/vst2/ZVst2Texts.h"

#include <cstring>
#include <string>

#include "core/ZBuffer.h"
#include <initializer_list>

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
  if (n > capacity - 1) n = capacity - 1;
  if (n > 0) std::memcpy(buffer, bytes.Data(), n);
  buffer[n] = '\0';
}

ZString ZReadVst2Text(const char* text, std::size_t capacity) {
  if (text == nullptr) return ZString();
  std::u16string wide;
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
  for (int32_t i = result.Length() - 1; i >= 0; --i) {
    if (result.At(i) == u'~') {
      result.Delete(0, i + 1);
      break;
    }
  }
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
  if (std::strcmp(text, "bypass") == 0) return -1;
  return 0;
}
