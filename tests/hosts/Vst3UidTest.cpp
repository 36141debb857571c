// Interface identifiers in their Linux byte layout, checked against the
// byte strings of the published interface facts (written out separately
// from the four words that the declarations use).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hosts/vst3/Vst3AudioProcessor.h"
#include "hosts/vst3/Vst3Component.h"
#include "hosts/vst3/Vst3ContextMenu.h"
#include "hosts/vst3/Vst3EditController.h"
#include "hosts/vst3/Vst3Events.h"
#include "hosts/vst3/Vst3HostApplication.h"
#include "hosts/vst3/Vst3Message.h"
#include "hosts/vst3/Vst3ParameterChanges.h"
#include "hosts/vst3/Vst3PlugView.h"
#include "hosts/vst3/Vst3Stream.h"
#include "hosts/vst3/Vst3Units.h"

namespace vst3_uid_test {

using namespace vst3;

namespace {

// Writes sixteen bytes as 32 capital hex digits in memory order, with no regard to words, so the
// result can be compared with the published strings character by character.
std::string Hex(const char* bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (int i = 0; i < 16; ++i) {
    // Plain char may be signed. The byte E8 would then be -24, and shifting it would give a
    // negative index into the digits.
    const auto b = static_cast<unsigned char>(bytes[i]);
    // The high half comes first: E8 gives 'E' from the shift and '8' from the mask.
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// One interface with its declared identifier and the published one as text.
struct UidCase {
  const char* name;
  // A reference to the declared constant rather than a copy, so whatever is put here has to
  // outlive the table.
  const Uid& uid;
  // Must be 32 capital digits without separators, the form that Hex produces.
  const char* bytes;
};

// A new interface needs a row here to take part in both the byte check and the check for
// duplicates.
const UidCase kCases[] = {
    {"FUnknown", FUnknown::iid, "0000000000000000C000000000000046"},
    {"IPluginBase", IPluginBase::iid, "22888DDB156E45AE8358B34808190625"},
    {"IPluginFactory", IPluginFactory::iid, "7A4D811C52114A1FAED9D2EE0B43BF9F"},
    {"IPluginFactory2", IPluginFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB"},
    {"IPluginFactory3", IPluginFactory3::iid, "4555A2ABC1234E579B12291036878931"},
    {"IComponent", IComponent::iid, "E831FF31F2D54301928EBBEE25697802"},
    {"IAudioProcessor", IAudioProcessor::iid, "42043F99B7DA453CA569E79D9AAEC33D"},
    {"IProcessContextRequirements", IProcessContextRequirements::iid, "2A654303EF764E3D95B5FE83730EF6D0"},
    {"IEditController", IEditController::iid, "DCD7BBE37742448DA874AACC979C759E"},
    {"IEditController2", IEditController2::iid, "7F4EFE59F3204967AC27A3AEAFB63038"},
    {"IMidiMapping", IMidiMapping::iid, "DF0FF9F749B74669B63AB7327ADBF5E5"},
    {"IConnectionPoint", IConnectionPoint::iid, "70A4156F6E6E4026989148BFAA60D8D1"},
    {"IMessage", IMessage::iid, "936F033BC6C047DBBB0882F813C1E613"},
    {"IAttributeList", IAttributeList::iid, "1E5F0AEBCC7F4533A254401138AD5EE4"},
    {"IUnitInfo", IUnitInfo::iid, "3D4BD6B5913A4FD2A886E768A5EB92C1"},
    {"IInfoListener", ChannelContext::IInfoListener::iid, "0F1947818D984ADABBA0C1EFC011D8D0"},
    {"IBStream", IBStream::iid, "C3BF6EA2309947529B6BF9901EE33E9B"},
    {"ISizeableStream", ISizeableStream::iid, "04F9549EE02F4E6E87E86A8747F4E17F"},
    {"IParameterChanges", IParameterChanges::iid, "A47796630BB64A56B44384A8466FEB9D"},
    {"IParamValueQueue", IParamValueQueue::iid, "01263A18ED074F6F98C9D3564686F9BA"},
    {"IEventList", IEventList::iid, "3A2C4214346349FEB2C4F397B9695A44"},
    {"IHostApplication", IHostApplication::iid, "58E595CCDB2D49698B6AAF8C36A664E5"},
    {"IComponentHandler", IComponentHandler::iid, "93A0BEA30BD045DB8E890B0CC1E46AC6"},
    {"IComponentHandler2", IComponentHandler2::iid, "F040B4B3A36045ECABCDC045B4D5A2CC"},
    {"IComponentHandler3", IComponentHandler3::iid, "69F11617D26B400DA4B6B9647B6EBBAB"},
    {"IContextMenu", IContextMenu::iid, "2E93C8630C9C458897DBECF5AD17817D"},
    {"IContextMenuTarget", IContextMenuTarget::iid, "3CDF2E7585D34144BF86D36BD7C4894D"},
    {"IPlugView", IPlugView::iid, "5BC32507D06049EAA6151B522B755B29"},
    {"IPlugFrame", IPlugFrame::iid, "367FAF01AFA946938D4DA2A0ED0882A3"},
    {"IPlugViewContentScaleSupport", IPlugViewContentScaleSupport::iid, "65ED96908AC445258AADEF7A72EA703F"},
    {"IParameterFinder", IParameterFinder::iid, "0F618302215D4587A512073C77B9D383"},
    {"Linux::IRunLoop", Linux::IRunLoop::iid, "18C3536697764F1A9C5B83857A871389"},
    {"Linux::IEventHandler", Linux::IEventHandler::iid, "561E65C913A0496F813A2C35654D7983"},
    {"Linux::ITimerHandler", Linux::ITimerHandler::iid, "10BDD94F41424774821FAD8FECA72CA9"},
};

}  // namespace

// The word 0xE831FF31 has to lie in memory as E8 31 FF 31, whatever the byte order of the
// processor.
TEST(Vst3Uid, WorkedExamplesAreTheWordsMostSignificantByteFirst) {
  const unsigned char unknown[16] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
  // FUnknown alone could not tell the layouts apart: its first eight bytes are zero, so swapping
  // bytes within them changes nothing. IComponent has different bytes there, and a layout that
  // stores the first word with its low byte first would begin with 31 FF 31 E8.
  const unsigned char component[16] = {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01,
                                       0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
  EXPECT_EQ(0, std::memcmp(FUnknown::iid.bytes, unknown, 16));
  EXPECT_EQ(0, std::memcmp(IComponent::iid.bytes, component, 16));
}

TEST(Vst3Uid, EveryInterfaceHasItsPublishedBytes) {
  // Hex returns a std::string, so this compares the text and not two pointers. The Uid is passed
  // through its conversion to const char*.
  for (const UidCase& c : kCases) EXPECT_EQ(Hex(c.uid), c.bytes) << c.name;
}

// A plug-in and its host find interfaces by these bytes alone. If two were equal, a query for one
// interface could be answered with a pointer to the other, and calls would go through the wrong
// table.
TEST(Vst3Uid, IdentifiersAreDistinct) {
  for (const UidCase& a : kCases)
    for (const UidCase& b : kCases)
      if (&a != &b) {
        // Every pair is compared in both orders, and the address test above leaves out a row
        // against itself.
        EXPECT_FALSE(IsSameUid(a.uid, b.uid)) << a.name << " vs " << b.name;
      }
}

// Changes one byte at a time, so a comparison that stops early or skips a byte fails at the index
// that the message names.
TEST(Vst3Uid, EqualityComparesAllSixteenBytes) {
  EXPECT_TRUE(IsSameUid(IComponent::iid, IComponent::iid));
  for (int i = 0; i < 16; ++i) {
    Uid changed = IComponent::iid;
    // Flipping the lowest bit always gives a different byte and is the smallest change possible.
    // Each round starts from a new copy, so exactly one byte differs.
    changed.bytes[i] = static_cast<char>(changed.bytes[i] ^ 0x01);
    EXPECT_FALSE(IsSameUid(changed, IComponent::iid)) << "byte " << i;
    // The operator is checked beside the function, since callers may use either.
    EXPECT_FALSE(changed == IComponent::iid) << "byte " << i;
  }
  // A null identifier on either side means not equal, and it must not be read.
  EXPECT_FALSE(IsSameUid(nullptr, FUnknown::iid));
  EXPECT_FALSE(IsSameUid(FUnknown::iid, nullptr));
}

TEST(Vst3Uid, RawBytesAreKeptInMemoryOrder) {
  // A class id given as raw memory bytes must reach the host unchanged.
  const uint8 raw[16] = {0x4B, 0x56, 0x52, 0x44, 0x70, 0x61, 0x6F, 0x72,
                         0x53, 0x6F, 0x6C, 0x6D, 0x53, 0x6F, 0x6C, 0x6D};
  // Being constexpr, this also needs the constructor from four words to work while compiling. Its
  // first word 0x4B565244 stands for the raw bytes 4B 56 52 44.
  constexpr Uid fromWords{0x4B565244, 0x70616F72, 0x536F6C6D, 0x536F6C6D};
  const Uid fromBytes = Uid::FromBytes(raw);
  // Compared with the raw bytes directly first, so the result does not rest on the operator used
  // in the next line.
  EXPECT_EQ(0, std::memcmp(fromBytes.bytes, raw, 16));
  EXPECT_TRUE(fromBytes == fromWords);
  EXPECT_EQ(Hex(fromBytes), "4B56524470616F72536F6C6D536F6C6D");
}

}  // namespace vst3_uid_test
