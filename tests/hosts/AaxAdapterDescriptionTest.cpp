// The effect's description as an AAX host collects it: which channel
// layouts become components, with which offsets, fields, stems and
// property maps.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AaxTestHost.h"
#include "hosts/aax/ZAaxDescription.h"

namespace aax_adapter_description_test {

namespace {

using namespace aax;
using namespace aaxtest;

// Describes effects to a fake host and compares what the host collected with written-out lists.
// Definition() bundles do-nothing procedures whose addresses the tests look for again in the
// result, and Info() builds the channel, bus and MIDI record that drives the description.
// Describe() runs one description and reduces it to stems and id offsets through Layouts() and
// Property(); the other tests look at fields, property maps and the collection directly.
aax::EffectParameters* NoEffect() { return nullptr; }
aax::EffectGUI* NoGUI() { return nullptr; }
void NoProcess(const ContextRecord*, const ContextRecord*) {}

// Information() copies this record out, so a test sets it before a call that asks for the
// information through the definition.
ZAAXPluginInformation gInformation;
void Information(ZAAXPluginInformation& record) { record = gInformation; }

ZAAXEffectDefinition Definition() {
  ZAAXEffectDefinition d;
  d.createEffect = &NoEffect;
  d.createGUI = &NoGUI;
  d.process = &NoProcess;
  d.information = &Information;
  return d;
}

ZAAXPluginInformation Info(int32_t minChannels, int32_t maxChannels, int32_t inBuses = 1, int32_t outBuses = 1,
                           bool midiIn = false, bool midiOut = false) {
  ZAAXPluginInformation i;
  i.InputBuses = inBuses;
  i.OutputBuses = outBuses;
  i.MinChannels = minChannels;
  i.MaxChannels = maxChannels;
  i.ReceivesMIDI = midiIn ? 1 : 0;
  i.SendsMIDI = midiOut ? 1 : 0;
  return i;
}

// Takes the first entry with the id. A missing one is a non-fatal failure and answers 0, so a
// caller building a list still finishes it.
int32_t Property(const TestComponent& c, uint32_t id) {
  for (const auto& [key, value] : c.processProperties->entries)
    if (key == id) return value;
  ADD_FAILURE() << "no property " << id;
  return 0;
}

// (input stem, output stem, plug-in id offset) of every component.
std::vector<std::tuple<uint32_t, uint32_t, int32_t>> Layouts(const TestEffectDescriptor& effect) {
  std::vector<std::tuple<uint32_t, uint32_t, int32_t>> out;
  for (const TestComponent* c : effect.added) {
    // Taking the manufacturer's id off the plug-in id leaves the small offset that tells the
    // layouts apart, such as 0 for mono to mono and 2 for stereo.
    out.emplace_back(static_cast<uint32_t>(Property(*c, kPropertyInputStemFormat)),
                     static_cast<uint32_t>(Property(*c, kPropertyOutputStemFormat)),
                     Property(*c, kPropertyPluginId) - static_cast<int32_t>(kManufacturerId));
  }
  return out;
}

std::vector<std::tuple<uint32_t, uint32_t, int32_t>> Describe(const ZAAXPluginInformation& info) {
  TestEffectDescriptor effect;
  ZAAXDescribeEffect(&effect, info, Definition());
  return Layouts(effect);
}

TEST(AaxAdapterDescription, ChannelRangeChoosesTheComponents) {
  using L = std::vector<std::tuple<uint32_t, uint32_t, int32_t>>;
  // A mono input is still offered when the range starts at 2, because its output is stereo; mono
  // to mono drops out.
  EXPECT_EQ(Describe(Info(2, 2)), (L{{kStemMono, kStemStereo, 1}, {kStemStereo, kStemStereo, 2}}));
  // The offsets follow n(n-1)/2 + m - 1 for m inputs and n outputs: mono to stereo gives 1 + 1 - 1
  // = 1, quad gives 6 + 4 - 1 = 9, and eight channels give 28 + 8 - 1 = 35.
  EXPECT_EQ(Describe(Info(1, 8)), (L{{kStemMono, kStemMono, 0},
                                     {kStemMono, kStemStereo, 1},
                                     {kStemStereo, kStemStereo, 2},
                                     {kStem3, kStem3, 5},
                                     {kStemQuad, kStemQuad, 9},
                                     {kStem5, kStem5, 14},
                                     {kStem6, kStem6, 20},
                                     {kStem7, kStem7, 27},
                                     {kStem8, kStem8, 35}}));
  const L wide = Describe(Info(1, 16));
  ASSERT_EQ(wide.size(), 12u);
  // The three ambisonic layouts share one offset, so only their stems tell them apart. They follow
  // the nine layouts of the range 1 to 8.
  EXPECT_EQ(L(wide.end() - 3, wide.end()), (L{{kStemAmbisonics1, kStemAmbisonics1, 36},
                                              {kStemAmbisonics2, kStemAmbisonics2, 36},
                                              {kStemAmbisonics3, kStemAmbisonics3, 36}}));
  // The ambisonic layouts come as a group: a range of 9 to 9 takes all three, while 3 to 4 below
  // takes none of them.
  EXPECT_EQ(Describe(Info(9, 9)), L(wide.end() - 3, wide.end()));
  EXPECT_EQ(Describe(Info(3, 4)), (L{{kStem3, kStem3, 5}, {kStemQuad, kStemQuad, 9}}));
  // A maximum below the minimum is an empty range and yields no component, whether or not the
  // maximum is zero.
  EXPECT_TRUE(Describe(Info(1, 0)).empty());
  EXPECT_TRUE(Describe(Info(5, 4)).empty());
}

TEST(AaxAdapterDescription, ComponentFieldsFollowBusesAndMIDI) {
  TestEffectDescriptor plain;
  ZAAXDescribeEffect(&plain, Info(2, 2), Definition());
  ASSERT_FALSE(plain.added.empty());
  std::vector<std::string> kinds;
  for (const FieldDecl& f : plain.added[0]->fields) kinds.push_back(f.kind + " " + std::to_string(f.field));
  EXPECT_EQ(kinds, (std::vector<std::string>{"audio in 0", "audio out 2", "buffer length 3", "data in 4",
                                             "private 7"}));
  // The list compared above fixes the order, so index 3 is the data port and index 4 the private
  // block.
  const FieldDecl& port = plain.added[0]->fields[3];
  EXPECT_EQ(port.a, 4);  // packet bytes
  EXPECT_EQ(port.b, kPortLatestValue);
  EXPECT_EQ(plain.added[0]->fields[4].a, 8);

  TestEffectDescriptor full;
  ZAAXDescribeEffect(&full, Info(2, 2, 2, 3, true, true), Definition());
  // Component 1 is stereo to stereo. Of its three output buses the first is the main output; the
  // other two become auxiliary stems, named from \"Output 2\" on.
  const std::vector<FieldDecl>& f = full.added[1]->fields;
  kinds.clear();
  for (const FieldDecl& d : f) kinds.push_back(d.kind + " " + std::to_string(d.field) + " " + d.name);
  EXPECT_EQ(kinds, (std::vector<std::string>{"audio in 0 ", "side-chain 1 ", "audio out 2 ", "aux stem 0 Output 2",
                                             "aux stem 0 Output 3", "buffer length 3 ", "data in 4 ", "private 7 ",
                                             "midi 5 Solmerion", "midi 6 Solmerion Out"}));
  EXPECT_EQ(f[3].a, kStemStereo);
  EXPECT_EQ(f[8].a, kMidiNodeInput);
  EXPECT_EQ(f[9].a, kMidiNodeOutput);
  EXPECT_EQ(f[9].b, 0xFFFF);
}

TEST(AaxAdapterDescription, PropertyMapInItsOrderWithTheProcedure) {
  TestEffectDescriptor effect;
  ZAAXDescribeEffect(&effect, Info(2, 2), Definition());
  ASSERT_EQ(effect.added.size(), 2u);
  const TestComponent& stereo = *effect.added[1];
  using P = std::vector<std::pair<uint32_t, int32_t>>;
  // Compared as a sequence, so a property added in another place fails as much as a wrong value
  // does.
  EXPECT_EQ(stereo.processProperties->entries,
            (P{{11, static_cast<int32_t>(FourChar("DRVK"))},
               {12, static_cast<int32_t>(FourChar("Solm"))},
               {60, 1},
               {51, static_cast<int32_t>(kStemStereo)},
               {52, static_cast<int32_t>(kStemStereo)},
               {13, static_cast<int32_t>(FourChar("DRVK") + 2)},
               {14, 0x32353F2B + 2},
               {304, 1},
               {308, 1}}));
  EXPECT_EQ(stereo.process, &NoProcess);
  EXPECT_EQ(stereo.extras, 0);
  EXPECT_EQ(effect.names, (std::vector<std::string>{"Solmerion"}));
  EXPECT_EQ(effect.procs.at(kProcEffectParameters), AsProcPtr(&NoEffect));
  EXPECT_EQ(effect.procs.at(kProcEffectGUI), AsProcPtr(&NoGUI));
}

TEST(AaxAdapterDescription, StandardComponentBeyondEightChannelsHasNoStemFormat) {
  TestEffectDescriptor effect;
  // Called directly, since the channel ranges above yield no plain nine-channel component. The
  // offset 44 follows the same rule: 36 + 9 - 1.
  ZAAXDescribeComponent(&effect, Info(1, 16), 9, 9, 44, false, Definition());
  ASSERT_EQ(effect.added.size(), 1u);
  EXPECT_EQ(static_cast<uint32_t>(Property(*effect.added[0], kPropertyInputStemFormat)), kStemNone);
  EXPECT_EQ(static_cast<uint32_t>(Property(*effect.added[0], kPropertyOutputStemFormat)), kStemNone);
}

TEST(AaxAdapterDescription, CollectionReceivesTheEffectAndPackage) {
  gInformation = Info(1, 2);
  TestCollection host;
  ASSERT_EQ(ZAAXDescribeEffects(&host, Definition()), kResultOk);
  ASSERT_EQ(host.effects.size(), 1u);
  EXPECT_EQ(host.effects[0].first, "Solmerion");
  // Channels 1 to 2 give mono, mono to stereo, and stereo.
  EXPECT_EQ(host.effects[0].second->added.size(), 3u);
  EXPECT_EQ(host.manufacturer, "Dravenko");
  EXPECT_EQ(host.packageNames, (std::vector<std::string>{"Solmerion"}));
  EXPECT_EQ(host.version, 0x10500u);

  // When the host hands out no descriptor, the call fails before anything reaches the collection:
  // neither manufacturer nor version is set.
  TestCollection refusing;
  refusing.giveDescriptors = false;
  EXPECT_EQ(ZAAXDescribeEffects(&refusing, Definition()), kErrorNoObject);
  EXPECT_TRUE(refusing.effects.empty());
  EXPECT_TRUE(refusing.manufacturer.empty());
  EXPECT_EQ(refusing.version, 0u);
}

}  // namespace

}  // namespace aax_adapter_description_test
