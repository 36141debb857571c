#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hosts/vst2/Vst2Text.h"
#include "hosts/vst2/Vst2Types.h"

namespace vst2_text_test {

namespace {

struct TextCase {
  const char* source;
  std::size_t capacity;
  const char* expected;
};

// The destination is larger than any capacity used, filled with a marker,
// so a byte written past the capacity shows.
TEST(Vst2CopyHostText, WritesAtMostCapacityBytesWithTerminator) {
  const TextCase cases[] = {
      {"Gain", vst2::kVstMaxParamStrLen, "Gain"},
      {"Cutoff frequency", vst2::kVstMaxParamStrLen, "Cutoff "},
      {"1234567", 8, "1234567"},   // exactly fills the field
      {"12345678", 8, "1234567"},  // one too long
      {"", 8, ""},
      {nullptr, 8, ""},
      {"anything", 1, ""},
      {"A program name longer than the field", vst2::kVstMaxProgNameLen, "A program name longer t"},
  };
  for (const TextCase& c : cases) {
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    std::size_t written = vst2::CopyHostText(buffer, c.source, c.capacity);
    EXPECT_STREQ(buffer, c.expected) << "capacity " << c.capacity;
    EXPECT_EQ(written, std::strlen(c.expected));
    for (std::size_t i = c.capacity; i < sizeof buffer; ++i) {
      ASSERT_EQ(buffer[i], 'x') << "byte " << i << " written past capacity " << c.capacity;
    }
  }
}

TEST(Vst2CopyHostText, ZeroCapacityOrNullDestinationWritesNothing) {
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(vst2::CopyHostText(buffer, "abc", 0), 0u);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(vst2::CopyHostText(nullptr, "abc", 4), 0u);
}

TEST(Vst2Constants, PackingPutsTheFirstCharacterInTheHighByte) {
  EXPECT_EQ(vst2::CCONST('V', 's', 't', 'P'), 0x56737450);
  EXPECT_EQ(vst2::CCONST('S', 'o', 'l', 'm'), 0x536F6C6D);
  // Characters above 127 must not sign-extend into the other bytes.
  EXPECT_EQ(static_cast<uint32_t>(vst2::CCONST('\xFF', 0, 0, '\x80')), 0xFF000080u);
  // In memory (little-endian) the magic reads "PtsV".
  const vst2::VstInt32 magic = vst2::kEffectMagic;
  unsigned char bytes[4];
  std::memcpy(bytes, &magic, 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 4), "PtsV");
}

}  // namespace

}  // namespace vst2_text_test
