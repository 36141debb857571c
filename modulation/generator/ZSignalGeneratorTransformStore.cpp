// The shape transform (sub-item "Operations": the phase warps, the added
// harmonics, the post stage and the two transfer envelopes) and the custom
// sample (sub-item "CustomSample": its depth and the 8192-entry table as
// an embedded FLAC stream of 24 bits, or the older raw form of 32768
// little-endian float bytes). User-interface thread; allocates.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZLock.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"
#include "system/ZBlockStream.h"

namespace {

const ZHashedName kTransformPhase("Phase");
const ZHashedName kTransformSkew("Skew");
const ZHashedName kTransformFullSkew("FullSkew");
const ZHashedName kTransformHalve("Halve");
const ZHashedName kTransformPostEnable("PostEnable");
const ZHashedName kTransformPostWrap("PostWrap");
const ZHashedName kTransformPostScale("PostScale");
const ZHashedName kTransformPostAdd("PostAdd");
const ZHashedName kTransformEnableKey("TransformEnable");
const ZHashedName kTransformAmplitudeEnable("AmplitudeTransformEnable");
const ZHashedName kTransformFundamental("Fundamental");
const ZHashedName kCustomDepth("Depth");
const ZHashedName kCustomFlac("flac");

// One frame more than a table: a longer stream stops decoding there, so a
// few bytes that describe hours of audio cost one frame's memory.
constexpr int32_t kCustomDecodeLimit = ZSignalGenerator::kTableSize + 1;
constexpr int32_t kCustomRawBytes = ZSignalGenerator::kTableSize * 4;

ZHashedName NumberedKey(const char* prefix, int32_t number) {
  const std::string text = std::string(prefix) + std::to_string(number);
  const std::u16string wide(text.begin(), text.end());
  return ZHashedName(ZString(std::u16string_view(wide)));
}

// The table from a FLAC value: the first channel of a stream of exactly
// 8192 frames, silence for any other length.
void DecodeCustomFlac(const ZDataNode& sample, float* table) {
  ZBlockStream stream;
  sample.CopyValueToStream(stream, false);
  ZSampleBuffer decoded;
  decoded.ReadFLAC(stream, kCustomDecodeLimit);
  if (decoded.Length() == ZSignalGenerator::kTableSize) {
    std::copy(decoded.Channel(0), decoded.Channel(0) + ZSignalGenerator::kTableSize, table);
  } else {
    std::fill(table, table + ZSignalGenerator::kTableSize, 0.0f);
  }
}

}  // namespace

void ZSignalGenerator::StoreShapeTransform(const ZStoreContext& context) {
  ZLockGuard guard(Lock, true, 1);
  ZDataNode& node = *context.node;
  ZDataNode* operations = node.ProvideSubItem(ZString("Operations"));
  const ZStoreContext o = context.Nested(operations);
  StoreDouble(o, kTransformPhase, Settings.Phase, 0.0);
  StoreDouble(o, kTransformSkew, Settings.Skew, 0.0);
  StoreDouble(o, kTransformFullSkew, Settings.FullSkew, 0.0);
  StoreDouble(o, kTransformHalve, Settings.Halve, 0.0);
  StoreBool(o, kTransformPostEnable, Settings.PostEnable, false);
  StoreBool(o, kTransformPostWrap, Settings.PostWrap, false);
  StoreDouble(o, kTransformPostScale, Settings.PostScale, 1.0);
  StoreDouble(o, kTransformPostAdd, Settings.PostAdd, 0.0);
  StoreBool(o, kTransformEnableKey, TransformEnable, false);
  StoreBool(o, kTransformAmplitudeEnable, AmplitudeTransformEnable, false);
  for (int32_t i = 0; i < ZShapeSettings::kAddedHarmonics; ++i) {
    StoreDouble(o, NumberedKey("Harmonic", i + 2), Settings.Harmonic[i], 0.0);
    StoreDouble(o, NumberedKey("HarmonicPhase", i + 2), Settings.HarmonicPhase[i], 0.0);
  }
  StoreDouble(o, kTransformFundamental, Fundamental, 1.0);
  if (TransformEnable) Transform.Store(o.Nested(operations->ProvideSubItem(ZString("Transform"))), true);
  if (AmplitudeTransformEnable)
    AmplitudeTransform.Store(o.Nested(operations->ProvideSubItem(ZString("AmplitudeTransform"))), true);
  StoreCustomSample(context);
  RenderSettings = Settings;
  if (operations->Attributes().Count() == 0 && operations->SubItems().Count() == 0) operations->RemoveAndDelete();
}

void ZSignalGenerator::StoreCustomSample(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (!CustomSample) return;
    ZDataNode* sample = node.ProvideSubItem(ZString("CustomSample"));
    sample->SetAttribute(kCustomDepth, ZVariant(Settings.CustomDepth));
    // The table is encoded in place: the buffer only refers to it.
    float* channels[1] = {CustomSampleTable};
    ZSampleBuffer view;
    view.AttachChannels(channels, 1, kTableSize, 0);
    ZBlockStream stream;
    view.WriteFLAC(stream);
    view.ReleaseArrays();
    stream.Seek(0, kSeekStart);
    sample->Value().SetBuffer(stream.Data(), stream.GetSize(), false);
    sample->SetAttribute(kCustomFlac, ZVariant("1"));
    return;
  }
  if (!node.HasSubItem(ZString("CustomSample"))) {
    CustomSample = false;
    Settings.CustomDepth = 0.0;
    return;
  }
  const ZDataNode& sample = *node.GetSubItem();
  // Decoded aside first: a value that does not decode changes nothing.
  std::vector<float> table(CustomSampleTable, CustomSampleTable + kTableSize);
  if (sample.HasAttribute(kCustomFlac)) {
    DecodeCustomFlac(sample, table.data());
  } else {
    sample.GetBinaryValue(table.data(), kCustomRawBytes, false, 0);
  }
  std::copy(table.begin(), table.end(), CustomSampleTable);
  CustomSample = true;
  if (sample.HasAttribute(kCustomDepth)) Settings.CustomDepth = sample.GetAttribute().GetDouble();
}
