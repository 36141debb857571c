/*
 * Turns an information record and an effect definition into the descriptors an AAX host registers.
 * The record is filled first, the channel range in it then selects the layouts, and each layout
 * becomes a component with its own fields and property map. The components share one processing
 * procedure and differ in stem formats and in the offset added to their identifiers. The field
 * numbers used here are the ones the processing code looks up in each context record.
 */
#include "hosts/aax/ZAaxDescription.h"

#include <string>

namespace {

// Identifiers are unsigned but properties are signed: the bits are kept, so a value from
// 0x80000000 up is passed as a negative number.
int32_t AsProperty(uint32_t value) { return static_cast<int32_t>(value); }

void AddFields(aax::IComponentDescriptor* c, const ZAAXPluginInformation& information,
               const ZAAXEffectDefinition& definition) {
  c->AddAudioIn(kZAAXFieldInput);
  if (information.InputBuses > 1) c->AddSideChainIn(kZAAXFieldSideChain);
  c->AddAudioOut(kZAAXFieldOutput);
  // Bus 1 is the main output above, so three buses add "Output 2" and "Output 3". Processing steps
  // two host channels per further bus, which the stereo format here has to match.
  for (int32_t bus = 2; bus <= information.OutputBuses; ++bus) {
    const std::string name = "Output " + std::to_string(bus);
    c->AddAuxOutputStem(0, aax::kStemStereo, name.c_str());
  }
  c->AddBufferLength(kZAAXFieldLength);
  c->AddDataInPort(kZAAXFieldBypass, 4, aax::kPortLatestValue);
  // Eight bytes hold one 64-bit pointer: processing copies the adapter's address out of this block
  // to find its instance.
  c->AddPrivateData(kZAAXFieldPrivate, 8, 0);
  if (information.ReceivesMIDI != 0)
    c->AddMidiNode(kZAAXFieldMIDIIn, aax::kMidiNodeInput, definition.name, aax::kMidiAllChannels);
  if (information.SendsMIDI != 0) {
    const std::string out = std::string(definition.name) + " Out";
    c->AddMidiNode(kZAAXFieldMIDIOut, aax::kMidiNodeOutput, out.c_str(), aax::kMidiAllChannels);
  }
}

aax::IPropertyMap* MakeProperties(aax::IComponentDescriptor* c, int32_t inputs, int32_t outputs, int32_t offset,
                                  bool ambisonic, const ZAAXEffectDefinition& d) {
  // The channel count alone does not settle the format. With a range of 1 to 16, four channels are
  // described twice: as a standard layout at offset 9 and as an ambisonic one at offset 36.
  const aax::StemFormat in = ambisonic ? aax::AmbisonicStemFormat(inputs) : aax::StandardStemFormat(inputs);
  const aax::StemFormat out = ambisonic ? aax::AmbisonicStemFormat(outputs) : aax::StandardStemFormat(outputs);
  const uint32_t step = static_cast<uint32_t>(offset);
  aax::IPropertyMap* p = c->NewPropertyMap();
  if (p == nullptr) return nullptr;
  p->AddProperty(aax::kPropertyManufacturerId, AsProperty(d.manufacturerId));
  p->AddProperty(aax::kPropertyProductId, AsProperty(d.productId));
  p->AddProperty(aax::kPropertyFlag60, 1);
  p->AddProperty(aax::kPropertyInputStemFormat, AsProperty(in));
  p->AddProperty(aax::kPropertyOutputStemFormat, AsProperty(out));
  // Both identifiers move by the same step, so the stereo pair, at offset 2, gets each base plus
  // 2. Changing an offset changes the identifiers the host sees for that layout.
  p->AddProperty(aax::kPropertyPluginId, AsProperty(d.pluginIdBase + step));
  p->AddProperty(aax::kPropertySecondPluginId, AsProperty(d.secondIdBase + step));
  p->AddProperty(aax::kPropertyFlag304, 1);
  p->AddProperty(aax::kPropertyFlag308, 1);
  return p;
}

}  // namespace

void ZAAXDescribeComponent(aax::IEffectDescriptor* descriptor, const ZAAXPluginInformation& information,
                           int32_t inputs, int32_t outputs, int32_t offset, bool ambisonic,
                           const ZAAXEffectDefinition& definition) {
  aax::IComponentDescriptor* c = descriptor->NewComponentDescriptor();
  if (c == nullptr) return;
  AddFields(c, information, definition);
  aax::IPropertyMap* properties = MakeProperties(c, inputs, outputs, offset, ambisonic, definition);
  c->AddProcessProc(definition.process, properties, nullptr, nullptr, nullptr);
  descriptor->AddComponent(c);
}

void ZAAXDescribeEffect(aax::IEffectDescriptor* descriptor, const ZAAXPluginInformation& information,
                        const ZAAXEffectDefinition& definition) {
  const int32_t a = information.MinChannels;
  const int32_t b = information.MaxChannels;
  descriptor->AddName(definition.name);
  descriptor->AddProcPtr(aax::AsProcPtr(definition.createEffect), aax::kProcEffectParameters);
  descriptor->AddProcPtr(aax::AsProcPtr(definition.createGUI), aax::kProcEffectGUI);
  auto add = [&](int32_t in, int32_t out, int32_t offset, bool ambisonic) {
    ZAAXDescribeComponent(descriptor, information, in, out, offset, ambisonic, definition);
  };
  // A record left at zero ends here, with the name and creators added but no component.
  if (a <= 1) {
    if (b <= 0) return;
    add(1, 1, ZAAXComponentOffset(1), false);
  }
  // Mono to stereo takes offset 1, the gap the formula leaves between (1, 1) at 0 and (2, 2) at 2.
  if (a <= 2 && b >= 2) {
    add(1, 2, 1, false);
    add(2, 2, ZAAXComponentOffset(2), false);
  }
  // These offsets run from 5 for (3, 3) to 35 for (8, 8), clear of the ones above and of the
  // ambisonic 36.
  for (int32_t n = 3; n <= 8; ++n) {
    if (a <= n && n <= b) add(n, n, ZAAXComponentOffset(n), false);
  }
  if (b >= 9) {
    // One offset serves all three ambisonic layouts.
    add(4, 4, kZAAXAmbisonicOffset, true);
    add(9, 9, kZAAXAmbisonicOffset, true);
    add(16, 16, kZAAXAmbisonicOffset, true);
  }
}

aax::Result ZAAXDescribeEffects(aax::ICollection* collection, const ZAAXEffectDefinition& definition) {
  if (collection == nullptr) return aax::kErrorNoObject;
  aax::IEffectDescriptor* descriptor = collection->NewDescriptor();
  if (descriptor == nullptr) return aax::kErrorNoObject;
  ZAAXPluginInformation information;
  if (definition.information != nullptr) definition.information(information);
  ZAAXDescribeEffect(descriptor, information, definition);
  collection->AddEffect(definition.name, descriptor);
  collection->SetManufacturerName(definition.manufacturer);
  collection->AddPackageName(definition.name);
  collection->SetPackageVersion(definition.packageVersion);
  return aax::kResultOk;
}
