// The harmonics in the stored form: Count and the edited magnitudes and
// phases as compressed arrays of little-endian floats (the older form, one
// number per key X0, X1 ... and Y0, Y1 ..., is read too), and the
// harmonics generator's settings with the custom-sample analysis. Count is
// held to 0..256 on loading, so no array is read or written past its end.
// User-interface thread; allocates.
#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZKeywordLists.h"
#include "core/ZKeywordTable.h"
#include "core/ZLock.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreArrays.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"

namespace {

const ZHashedName kHarmonicsCount("Count");
const ZHashedName kHarmonicsHarmonicity("Harmonicity");
const ZHashedName kHarmonicsSlope("Slope");
const ZHashedName kHarmonicsFullness("Fullness");
const ZHashedName kHarmonicsFundamentalMinimum("FundamentalMinimum");
const ZHashedName kHarmonicsSampleRatio("SampleRatio");
const ZHashedName kHarmonicsSeed("Seed");
const ZHashedName kHarmonicsSamplePosition("SamplePosition");
const ZHashedName kHarmonicsSampleAveraging("SampleAveraging");
const ZHashedName kHarmonicsDetectionMode("DetectionMode");
const ZHashedName kHarmonicsSampleFilePath("SampleFilePath");
const ZHashedName kHarmonicsSampleAvailable("SampleAvailable");
const ZHashedName kHarmonicsSharpen("PostProcess.Sharpen");
const ZHashedName kHarmonicsNoise("PostProcess.Noise");
const ZHashedName kHarmonicsClean("PostProcess.Clean");
const ZHashedName kHarmonicsCompress("PostProcess.Compress");
const ZHashedName kHarmonicsHarmonize("PostProcess.Harmonize");

// A double written always and read only when present.
void StoreKeptDouble(const ZStoreContext& context, const ZHashedName& key, double& value) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    node.SetAttribute(key, ZVariant(value));
  } else if (node.HasAttribute(key)) {
    value = node.GetAttribute().GetDouble();
  }
}

// count floats as the compressed value of the sub-item `name`; a load
// provides the sub-item and reads leniently: a short value zero-fills the
// rest, an unreadable one reads as zeros.
void StoreFloatArray(const ZStoreContext& context, const char* name, float* values, int32_t count) {
  ZDataNode* item = context.node->ProvideSubItem(ZString(name));
  const int32_t bytes = count * static_cast<int32_t>(sizeof(float));
  if (context.IsSaving()) {
    item->SetBinaryValue(values, bytes, true);
  } else if (bytes > 0) {
    item->GetBinaryValue(values, bytes, true, 2);
  }
}

// A failure in one array of a load leaves the other to be read.
void LoadFloatArrayKeepingOn(const ZStoreContext& context, const char* name, float* values, int32_t count) {
  try {
    StoreFloatArray(context, name, values, count);
  } catch (const ZException&) {
  }
}

}  // namespace

void ZSignalGenerator::StoreHarmonics(const ZStoreContext& context) {
  ZLockGuard guard(Lock, true, 1);
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    node.SetAttribute(kHarmonicsCount, ZVariant(Count));
  } else if (node.HasAttribute(kHarmonicsCount)) {
    Count = node.GetAttribute().GetInt32();
  }
  if (!context.IsSaving()) Count = std::clamp(Count, 0, ZHarmonicsRecord::kCount);
  const int32_t count = std::clamp(Count, 0, ZHarmonicsRecord::kCount);
  if (context.IsSaving()) {
    StoreFloatArray(context, "Magnitudes", EditedHarmonics.Magnitudes, count);
    StoreFloatArray(context, "Phases", EditedHarmonics.Phases, count);
  } else if (node.HasSubItem(ZString("Magnitudes"))) {
    LoadFloatArrayKeepingOn(context, "Magnitudes", EditedHarmonics.Magnitudes, count);
    LoadFloatArrayKeepingOn(context, "Phases", EditedHarmonics.Phases, count);
  } else {
    StoreNumberedFloats(context, EditedHarmonics.Magnitudes, count, "X", 0);
    StoreNumberedFloats(context, EditedHarmonics.Phases, count, "Y", 0);
  }
  CurrentHarmonics = EditedHarmonics;
}

void ZSignalGenerator::StoreHarmonicsGenerator(const ZStoreContext& context) {
  ZLockGuard guard(Lock, true, 1);
  ZDataNode& node = *context.node;
  ZHarmonicsRecord& h = EditedHarmonics;
  StoreKeptDouble(context, kHarmonicsHarmonicity, h.Harmonicity);
  StoreKeptDouble(context, kHarmonicsSlope, h.Slope);
  StoreKeptDouble(context, kHarmonicsFullness, h.Fullness);
  StoreKeptDouble(context, kHarmonicsFundamentalMinimum, h.FundamentalMinimum);
  StoreKeptDouble(context, kHarmonicsSampleRatio, h.SampleRatio);
  if (context.IsSaving()) {
    node.SetAttribute(kHarmonicsSeed, ZVariant(Seed));
  } else if (node.HasAttribute(kHarmonicsSeed)) {
    Seed = node.GetAttribute().GetInt64();
  }
  StoreKeptDouble(context, kHarmonicsSamplePosition, SamplePosition);
  StoreDouble(context, kHarmonicsSampleAveraging, SampleAveraging, 1.0);

  const ZKeywordTable& modes = ZKeywords::HarmonicsDetectionMode();
  if (context.IsSaving()) {
    if (DetectionMode != ZKeywords::kHarmonicsDetectionModeDefault && DetectionMode >= 0 &&
        DetectionMode < modes.Count())
      node.SetAttribute(kHarmonicsDetectionMode, ZVariant(modes.Word(DetectionMode)));
  } else {
    DetectionMode = modes.FindOr(node.GetAttributeText(kHarmonicsDetectionMode, ZString()),
                                 ZKeywords::kHarmonicsDetectionModeDefault);
  }

  if (context.IsSaving()) {
    node.SetAttribute(kHarmonicsSampleFilePath, ZVariant(SampleFilePath));
  } else if (node.HasAttribute(kHarmonicsSampleFilePath)) {
    node.GetAttribute().CopyTextTo(SampleFilePath);
  }
  StoreBool(context, kHarmonicsSampleAvailable, SampleAvailable, false);
  if (SampleAvailable) {
    const int32_t count = std::clamp(Count, 0, ZHarmonicsRecord::kCount);
    StoreFloatArray(context, "SampleMagnitudes", SampleMagnitudes, count);
    StoreFloatArray(context, "SamplePhases", SamplePhases, count);
  }
  StoreDouble(context, kHarmonicsSharpen, h.Sharpen, 0.0);
  StoreDouble(context, kHarmonicsNoise, h.Noise, 0.0);
  StoreDouble(context, kHarmonicsClean, h.Clean, 0.0);
  StoreDouble(context, kHarmonicsCompress, h.Compress, 0.0);
  StoreDouble(context, kHarmonicsHarmonize, h.Harmonize, 0.0);
  CurrentHarmonics = EditedHarmonics;
}
