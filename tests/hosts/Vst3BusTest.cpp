// Bus lists as the component's bus queries use them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hosts/vst3/Bus.h"
#include "hosts/vst3/Vst3String.h"

namespace vst3_bus_test {

using namespace vst3;

namespace {

class Vst3BusFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    audioIn.Add(std::make_unique<AudioBus>(u"In", kMain, BusInfo::kDefaultActive, SpeakerArr::kStereo));
    audioIn.Add(std::make_unique<AudioBus>(u"Sidechain", kAux, BusInfo::kDefaultActive, SpeakerArr::kMono));
    eventIn.Add(std::make_unique<EventBus>(u"Midi In", kMain, BusInfo::kDefaultActive, 16));
  }
  BusList audioIn{kAudio, kInput};
  BusList eventIn{kEvent, kInput};
};

TEST_F(Vst3BusFixture, InfoCarriesTheListsTypeAndDirection) {
  struct Case {
    BusList* list;
    int32 index;
    MediaType type;
    int32 channels;
    const char16_t* name;
    BusType busType;
  };
  const Case cases[] = {
      {&audioIn, 0, kAudio, 2, u"In", kMain},
      {&audioIn, 1, kAudio, 1, u"Sidechain", kAux},
      {&eventIn, 0, kEvent, 16, u"Midi In", kMain},
  };
  for (const Case& c : cases) {
    BusInfo info{};
    info.direction = 99;
    ASSERT_EQ(c.list->GetBusInfo(c.index, info), kResultTrue);
    EXPECT_EQ(info.mediaType, c.type);
    EXPECT_EQ(info.direction, kInput);
    EXPECT_EQ(info.channelCount, c.channels);
    EXPECT_EQ(std::u16string(info.name), c.name);
    EXPECT_EQ(info.busType, c.busType);
    EXPECT_EQ(info.flags, BusInfo::kDefaultActive);
  }
  BusInfo info{};
  EXPECT_EQ(audioIn.GetBusInfo(2, info), kResultFalse);
  EXPECT_EQ(audioIn.GetBusInfo(-1, info), kResultFalse);
  EXPECT_EQ(audioIn.At(2), nullptr);
}

TEST_F(Vst3BusFixture, ChannelCountFollowsTheArrangement) {
  auto* bus = static_cast<AudioBus*>(audioIn.At(0));
  bus->SetArrangement(SpeakerArr::k51);
  BusInfo info{};
  audioIn.GetBusInfo(0, info);
  EXPECT_EQ(info.channelCount, 6);
  bus->SetArrangement(SpeakerArr::kEmpty);
  audioIn.GetBusInfo(0, info);
  EXPECT_EQ(info.channelCount, 0);
  // Mono is its own speaker bit, not the centre.
  EXPECT_EQ(SpeakerArr::kMono, 0x80000u);
  EXPECT_EQ(SpeakerArr::getChannelCount(kSpeakerC | kSpeakerL), 2);
}

TEST_F(Vst3BusFixture, BusesStartInactiveAndActivateByIndex) {
  EXPECT_FALSE(audioIn.At(0)->IsActive());
  EXPECT_EQ(audioIn.ActivateBus(1, true), kResultTrue);
  EXPECT_TRUE(audioIn.At(1)->IsActive());
  EXPECT_FALSE(audioIn.At(0)->IsActive());
  EXPECT_EQ(audioIn.ActivateBus(1, false), kResultTrue);
  EXPECT_FALSE(audioIn.At(1)->IsActive());
  EXPECT_EQ(audioIn.ActivateBus(5, true), kResultFalse);
  EXPECT_EQ(eventIn.ActivateBus(-1, true), kResultFalse);
}

TEST_F(Vst3BusFixture, RemoveAllEmptiesTheList) {
  EXPECT_EQ(audioIn.Count(), 2);
  audioIn.RemoveAll();
  EXPECT_EQ(audioIn.Count(), 0);
  BusInfo info{};
  EXPECT_EQ(audioIn.GetBusInfo(0, info), kResultFalse);
  EXPECT_EQ(audioIn.Add(nullptr), nullptr);
  EXPECT_EQ(audioIn.Count(), 0);
}

TEST(Vst3Bus, NamesAreCutToTheRecord) {
  const std::u16string longName(300, u'n');
  EventBus bus(longName.c_str(), kMain, 0, 1);
  BusInfo info{};
  bus.GetInfo(info);
  EXPECT_EQ(std::u16string(info.name), std::u16string(127, u'n'));
  bus.SetName(u"Midi Out");
  bus.GetInfo(info);
  EXPECT_EQ(std::u16string(info.name), u"Midi Out");
}

}  // namespace

}  // namespace vst3_bus_test
