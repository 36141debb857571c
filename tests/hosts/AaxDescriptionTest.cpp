// An effect described to a host through the description objects, and the
// host creating the effect through the procedure it was given.
#include <gtest/gtest.h>

#include <memory>

#include "AaxTestEffect.h"
#include "AaxTestHost.h"
#include "hosts/aax/AaxConstants.h"
#include "hosts/aax/AaxEffectGUI.h"

namespace aax_description_test {

namespace {

using namespace aax;
using namespace aaxtest;

// Each creator returns a new object that the caller owns; the test below takes both into
// unique_ptrs.
EffectParameters* CreateEffect() { return new TestEffect(2); }
EffectGUI* CreateGUI() { return new EffectGUI(); }

// Describes one stereo component the way the plug-in's entry does.
Result Describe(ICollection* collection) {
  // The descriptor is checked before anything is added to the collection, so a host that gives
  // none is left with no effect and no manufacturer name.
  IEffectDescriptor* effect = collection->NewDescriptor();
  if (!effect) return kErrorNoObject;
  effect->AddName("Solmerion");
  // AsProcPtr drops the function's signature. The id passed beside it is what tells the host which
  // creator type to cast back to.
  effect->AddProcPtr(AsProcPtr(&CreateEffect), kProcEffectParameters);
  effect->AddProcPtr(AsProcPtr(&CreateGUI), kProcEffectGUI);
  // The component is filled in completely before AddComponent hands it over. Without a component
  // only this block is skipped, and the effect is still added.
  if (IComponentDescriptor* c = effect->NewComponentDescriptor()) {
    // The order of these seven calls matters to the test, which finds the fields by index: the aux
    // stem is 2, the data port 4 and the MIDI node 6.
    c->AddAudioIn(kFieldInput);
    c->AddAudioOut(kFieldOutput);
    c->AddAuxOutputStem(0, kStemStereo, "Output 2");
    c->AddBufferLength(kFieldLength);
    c->AddDataInPort(kFieldBypass, 4, kPortLatestValue);
    c->AddPrivateData(kFieldPrivate, 8, 0);
    c->AddMidiNode(kFieldMidiIn, kMidiNodeInput, "Solmerion", kMidiAllChannels);
    IPropertyMap* p = c->NewPropertyMap();
    // Added first, because the test looks for this property in entries[0].
    p->AddProperty(kPropertyManufacturerId, static_cast<int32_t>(kManufacturerId));
    p->AddProperty(kPropertyInputStemFormat, static_cast<int32_t>(kStemStereo));
    c->AddProcessProc(&TestEffect::ProcessCallback, p, nullptr, nullptr, nullptr);
    effect->AddComponent(c);
  }
  collection->AddEffect("Solmerion", effect);
  collection->SetManufacturerName("Dravenko");
  collection->AddPackageName("Solmerion");
  collection->SetPackageVersion(0x10500);
  return kResultOk;
}

TEST(AaxDescription, HostCollectsComponentAndCreatesThroughProcedures) {
  TestCollection host;
  // The assignment makes the compiler check that Describe has the signature a host calls its
  // describe procedure with.
  const DescribeEffectsProc describe = &Describe;
  ASSERT_EQ(describe(&host), kResultOk);
  ASSERT_EQ(host.effects.size(), 1u);
  TestEffectDescriptor* effect = host.effects[0].second;
  EXPECT_EQ(host.effects[0].first, "Solmerion");
  EXPECT_EQ(host.manufacturer, "Dravenko");
  EXPECT_EQ(host.version, 0x10500u);
  ASSERT_EQ(effect->added.size(), 1u);
  const TestComponent& c = *effect->added[0];
  ASSERT_EQ(c.fields.size(), 7u);
  EXPECT_EQ(c.fields[2].kind, "aux stem");
  EXPECT_EQ(c.fields[2].a, static_cast<int64_t>(kStemStereo));
  EXPECT_EQ(c.fields[2].name, "Output 2");
  EXPECT_EQ(c.fields[4].kind, "data in");
  EXPECT_EQ(c.fields[4].a, 4);
  EXPECT_EQ(c.fields[4].b, 1);
  // All MIDI channels means one bit for each of the 16, hence 0xFFFF.
  EXPECT_EQ(c.fields[6].b, 0xFFFF);
  ASSERT_NE(c.processProperties, nullptr);
  EXPECT_EQ(c.processProperties->entries[0], std::make_pair(11u, static_cast<int32_t>(0x4452564B)));
  EXPECT_EQ(c.extras, 0);
  EXPECT_EQ(c.process, &TestEffect::ProcessCallback);

  // The host turns the procedures back into their creators by id.
  auto makeEffect = reinterpret_cast<EffectParametersCreator>(effect->procs.at(kProcEffectParameters));
  auto makeGUI = reinterpret_cast<EffectGUICreator>(effect->procs.at(kProcEffectGUI));
  // Declared before the GUI so that it is destroyed after it: the GUI keeps a pointer to this
  // effect once it is initialised.
  std::unique_ptr<EffectParameters> instance(makeEffect());
  std::unique_ptr<EffectGUI> gui(makeGUI());
  ASSERT_NE(instance, nullptr);
  EXPECT_NE(dynamic_cast<TestEffect*>(instance.get()), nullptr);
  EXPECT_EQ(gui->Initialize(instance.get(), nullptr), kResultOk);
  EXPECT_EQ(gui->GetEffectParameters(), instance.get());
}

TEST(AaxDescription, CollectionWithoutDescriptorAddsNothing) {
  TestCollection host;
  host.giveDescriptors = false;
  EXPECT_EQ(Describe(&host), kErrorNoObject);
  EXPECT_TRUE(host.effects.empty());
  EXPECT_TRUE(host.manufacturer.empty());
}

}  // namespace

}  // namespace aax_description_test
