// The analyzer's stored settings: one bidirectional Store over the keys in
// a fixed order, with their load defaults (which differ in places from the
// values a new analyzer starts with).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "analysis/ZAnalyzerStoreValues.h"
#include "analysis/ZSpectrumAnalyzer.h"
#include "core/ZFormatter.h"
#include "core/ZKeywordLists.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"
#include "system/ZBlockStream.h"
#include "system/ZVariant.h"

namespace {

using zanalyzerstore::StoreColor;
using zanalyzerstore::StoreFloat;
using zanalyzerstore::StoreReal;

// These texts are the key names in stored documents: after a rename, existing documents would load
// the default for that key. Some serve several nodes, as Enabled does for the analyzer, each
// method and the sonogram.
const ZHashedName kAnalyzerEnabledKey("Enabled");
const ZHashedName kSourceKey("Source");
const ZHashedName kSlopeKey("Slope");
const ZHashedName kAnalyzerGainKey("Gain");
const ZHashedName kDeharmonizeKey("Deharmonize");
const ZHashedName kDecayKey("Decay");
const ZHashedName kChannelModeKey("AnalyzerChannelMode");
const ZHashedName kNormalizeKey("Normalize");
const ZHashedName kFreezeKey("Freeze");
const ZHashedName kSuperResolutionKey("SuperResolution");
const ZHashedName kViewTypeKey("ViewType");
const ZHashedName kAlphaKey("Alpha");
const ZHashedName kAverageLengthKey("AverageLength");
const ZHashedName kSmoothnessKey("Smoothness");
const ZHashedName kTimeResolutionKey("TimeResolution");
const ZHashedName kPeakDetectionKey("PeakDetection");
const ZHashedName kPeakThresholdKey("PeakDetectionThreshold");
const ZHashedName kMaximizedSmoothingKey("MaximizedSmoothing");
const ZHashedName kLogAveragingKey("LogAveraging");
const ZHashedName kEnableWhenHiddenKey("EnableWhenHidden");
const ZHashedName kResolutionKey("ResolutiondB");
const ZHashedName kFftSizePowKey("FFTSizePow");
const ZHashedName kLegacyFftSizeKey("FFTSize");
const ZHashedName kOverlapPowKey("OverlapPow");
const ZHashedName kLegacyOverlapKey("Overlap");
const ZHashedName kWindowTypeKey("WindowType");
const ZHashedName kDepthKey("Depth");
const ZHashedName kComparisonEnableKey("ComparisonEnable");
const ZHashedName kLegacyShowComparisonKey("ShowComparison");

constexpr int32_t kComparisonBytes = ZSpectrumAnalysis::kDisplayPoints * 4;
// The spectrum is stored as the raw bytes of its floats, without swapping, so a big-endian build
// must fail here instead of writing a different format.
static_assert(std::endian::native == std::endian::little, "comparison values are stored little-endian");

// A name followed by a decimal index: "AP0", "Color4".
ZString IndexedName(const char* name, int32_t index) {
  ZString text(name);
  text.Append(FormatInteger(index, 10, 0, u'0'));
  return text;
}

// Only attributes and sub-items are looked at.
bool IsEmptyNode(const ZDataNode& node) { return node.Attributes().First() == nullptr && node.SubItems().Count() == 0; }

void RemoveIfEmpty(ZDataNode* node) {
  // The node is deleted here, so neither the pointer nor a context nested on it may be used
  // afterwards. When loading, this also takes away a sub-item that ProvideSubItem created only to
  // be read.
  if (IsEmptyNode(*node)) node->RemoveAndDelete();
}

// An atomic setting through the plain helpers.
template <typename T, typename Store>
void StoreAtomic(std::atomic<T>& value, Store store) {
  // The load and the later store are two separate steps, not one atomic change. That holds as long
  // as only the user-interface thread writes these settings, with the audio thread just reading
  // them. Saving writes the same value back.
  T v = value.load(std::memory_order_relaxed);
  store(v);
  value.store(v, std::memory_order_relaxed);
}

// An enumeration by its name; an empty or unknown name loads the default.
void StoreName(const ZStoreContext& context, const ZHashedName& key, const ZKeywordTable& names, int32_t& index,
               int32_t defaultIndex, bool always) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    // An index outside the table is not written at all, so it comes back as the default. With
    // always set, the default is written by name too.
    if ((always || index != defaultIndex) && index >= 0 && index < names.Count())
      node.SetAttribute(key, ZVariant(ZString(names.Word(index))));
    return;
  }
  // GetAttribute takes no key: it returns the attribute that HasAttribute has just found, so no
  // other lookup on the node may come between the two.
  index = node.HasAttribute(key) ? names.FindOr(node.GetAttribute().GetString(), defaultIndex) : defaultIndex;
}

// A legacy size read as the power of two below it: halvings counted.
void LoadLegacyPower(const ZDataNode& node, const ZHashedName& key, int32_t& power) {
  if (!node.HasAttribute(key)) return;
  int64_t n = node.GetAttribute().GetInt32();
  int32_t p = 0;
  // 4096 gives 12, and so does 5000, as the halving rounds down. 1, 0 and negative sizes give 0.
  for (; n >= 2; n /= 2) ++p;
  power = p;
}

}  // namespace

void ZSpectrumAnalyzer::UpdateSmoothing() {
  ZLockGuard guard(OwnerLock);
  const double a = std::nearbyint(Smoothness * kDisplayPoints);
  // Smoothness 0.05 gives 51.2, rounded to 51 points, and 0.002 gives 2.048, rounded to 2, which
  // means no smoothing. A NaN fails the comparison and also ends at width 1.
  if (a > 2.0) {
    Smoother.SetWidth(std::min(a, static_cast<double>(kDisplayPoints)), 0.0);
  } else {
    Smoother.SetWidth(1.0, 0.0);
  }
}

// One pass serves both directions, the context deciding which. The order matters where a later
// step depends on an earlier one: the smoother on Smoothness, the legacy sizes on the current
// keys. A context without a node does nothing.
void ZSpectrumAnalyzer::Store(const ZStoreContext& context) {
  if (context.node == nullptr) return;
  ZDataNode& node = *context.node;
  const bool saving = context.IsSaving();
  StoreAnalysisKeys(context);
  // Has to follow StoreAnalysisKeys, which loads Smoothness; run earlier it would set the width
  // from the old value.
  if (!saving) UpdateSmoothing();
  Zoom.Store(context, ZString("Zoom"));

  StoreInt(context, kResolutionKey, ResolutiondB, -60);
  StoreInt(context, kFftSizePowKey, FFTSizePow, 12);
  // Read after FFTSizePow, so a document holding both keys takes the legacy size. Without the
  // legacy key the value just loaded stays.
  if (!saving) LoadLegacyPower(node, kLegacyFftSizeKey, FFTSizePow);
  StoreInt(context, kOverlapPowKey, OverlapPow, 2);
  if (!saving) LoadLegacyPower(node, kLegacyOverlapKey, OverlapPow);
  // The final true writes the window type even when it is the default, unlike the channel mode.
  StoreName(context, kWindowTypeKey, ZKeywords::AnalyzerWindowType(), WindowType,
            ZKeywords::kAnalyzerWindowTypeDefault, true);

  // Provided both ways and never removed.
  const ZStoreContext prefiltering = context.Nested(node.ProvideSubItem(ZString("Prefiltering")));
  Prefilter.Store(prefiltering, true);
  // A curve without points is replaced by a flat line at 0 dB, so the prefilter has points after
  // either direction.
  if (Prefilter.Count() == 0) Prefilter.ResetToLine(0.0, 0.0);
  StoreReal(prefiltering, kDepthKey, Depth, 1.0);

  StoreMethods(context);
  StoreComparison(context);

  ZDataNode* sonogram = node.ProvideSubItem(ZString("Sonogram"));
  const ZStoreContext sonogramContext = context.Nested(sonogram);
  StoreBool(sonogramContext, kAnalyzerEnabledKey, SonogramEnabled, false);
  StoreFloat(sonogramContext, kAlphaKey, SonogramAlpha, 1.0f);
  // Must come last, since sonogramContext refers to this node.
  RemoveIfEmpty(sonogram);

  StoreColors(context);
}

void ZSpectrumAnalyzer::StoreAnalysisKeys(const ZStoreContext& context) {
  StoreBool(context, kAnalyzerEnabledKey, Enabled, true);
  // Without a source to choose, only the output is analysed: Source 0.
  const bool noSources = (Capabilities & (kInputSources | kSideChainSources)) == 0;
  // The source is forced to 0 on both sides of StoreInt. The first makes saving write 0, whatever
  // the field held; the second undoes a load, where a missing key would give 3.
  StoreAtomic(Source, [&](int32_t& v) {
    if (noSources) v = 0;
    StoreInt(context, kSourceKey, v, 3);
    if (noSources) v = 0;
  });
  StoreReal(context, kSlopeKey, Slope, 3.0);
  StoreReal(context, kAnalyzerGainKey, Gain, 0.0);
  StoreReal(context, kDeharmonizeKey, Deharmonize, 0.0);
  StoreReal(context, kDecayKey, Decay, 0.0);
  StoreAtomic(AnalyzerChannelMode, [&](int32_t& v) {
    StoreName(context, kChannelModeKey, ZKeywords::AnalyzerChannelMode(), v, ZKeywords::kAnalyzerChannelModeDefault,
              false);
  });
  StoreBool(context, kNormalizeKey, Normalize, true);
  StoreAtomic(Freeze, [&](bool& v) { StoreBool(context, kFreezeKey, v, false); });
  StoreBool(context, kSuperResolutionKey, SuperResolution, false);
  StoreInt(context, kViewTypeKey, ViewType, 0);
  // The default is a field, not a constant, so an owner that wants another AlphaDefault has to set
  // it before storing. Saving and loading must see the same value, or an omitted key changes its
  // meaning.
  StoreFloat(context, kAlphaKey, Alpha, AlphaDefault);
  StoreReal(context, kAverageLengthKey, AverageLength, 0.3);
  // A new analyzer starts at 0.05, but a missing key loads 0.01. Changing this default would alter
  // the smoothing of documents that omit the key.
  StoreReal(context, kSmoothnessKey, Smoothness, 0.01);
  StoreReal(context, kTimeResolutionKey, TimeResolution, 0.0);
  StoreReal(context, kPeakDetectionKey, PeakDetection, 0.0);
  StoreReal(context, kPeakThresholdKey, PeakDetectionThreshold, -40.0);
  StoreBool(context, kMaximizedSmoothingKey, MaximizedSmoothing, false);
  StoreBool(context, kLogAveragingKey, LogAveraging, true);
  StoreAtomic(EnableWhenHidden, [&](bool& v) { StoreBool(context, kEnableWhenHiddenKey, v, false); });
}

// "AP0" .. "AP4": the method's switch and display record; a sub-item left
// empty goes. A document that enables no method enables method 0.
void ZSpectrumAnalyzer::StoreMethods(const ZStoreContext& context) {
  for (int32_t i = 0; i < ZSpectrumAnalysisMethod::kMethods; ++i) {
    ZDataNode* sub = context.node->ProvideSubItem(IndexedName("AP", i));
    const ZStoreContext nested = context.Nested(sub);
    StoreBool(nested, kAnalyzerEnabledKey, AnalysisMethodEnabled[i], false);
    DisplaySettings[i].Store(nested);
    RemoveIfEmpty(sub);
  }
  // Saving leaves before the fallback, so writing a document never switches a method on in the
  // running analyzer. The fallback also needs all five switches loaded first.
  if (context.IsSaving()) return;
  if (std::none_of(std::begin(AnalysisMethodEnabled), std::end(AnalysisMethodEnabled), [](bool on) { return on; }))
    AnalysisMethodEnabled[ZSpectrumAnalysisMethod::kMovingAverage] = true;
}

// The spectrum and look of the comparison curve, only while it is enabled;
// a disabled one keeps its spectrum.
void ZSpectrumAnalyzer::StoreComparison(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  StoreBool(context, kComparisonEnableKey, ComparisonEnable, false);
  // The legacy key overrides the current one, and has to do so before the check below decides
  // whether the comparison is read.
  if (!context.IsSaving() && node.HasAttribute(kLegacyShowComparisonKey))
    ComparisonEnable = node.GetAttribute().GetBool();
  if (!ComparisonEnable) return;
  const ZStoreContext nested = context.Nested(node.ProvideSubItem(ZString("Comparison")));
  StoreComparisonSpectrum(nested);
  DisplaySettings[kComparisonRecord].Store(nested);
}

// The 1024 values as 4096 bytes of little-endian floats. Loading takes
// exactly 4096 bytes as they are, any other count of whole values (at
// least one) resampled; fewer than 4 bytes leave the spectrum alone.
void ZSpectrumAnalyzer::StoreComparisonSpectrum(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    node.SetBinaryValue(ComparisonSpectrum, kComparisonBytes, false);
    return;
  }
  ZBlockStream stream;
  node.CopyValueToStream(stream, false);
  const int64_t size = stream.GetSize();
  if (size == kComparisonBytes) {
    // An exact match is copied value for value, past the resampler, so saving and loading again
    // keeps the spectrum bit for bit.
    for (float& v : ComparisonSpectrum) stream.ReadExactly(&v, 4);
    return;
  }
  if (size < 4) return;
  // Trailing bytes that make no whole float are dropped: 10 bytes give 2 values.
  const int64_t n = size / 4;
  // The limit also keeps the narrowing of n to 32 bits below in range.
  if (n > INT32_MAX / 2) return;  // more values than any document holds
  ZAlignedArray<float> values;
  // The resampler stretches in place, so the buffer needs room for the result as well as the
  // input: 100 stored values still get 1024 places.
  values.SetCount(static_cast<int32_t>(std::max<int64_t>(n, kDisplayPoints)));
  for (int64_t i = 0; i < n; ++i) stream.ReadExactly(&values[static_cast<int32_t>(i)], 4);
  ResampleComparisonSpectrum(values.Data(), static_cast<int32_t>(n), ComparisonSpectrum);
}

void ZSpectrumAnalyzer::ResampleComparisonSpectrum(float* values, int32_t n, float* spectrum) {
  // An empty input leaves the spectrum untouched.
  if (n <= 0) return;
  // Works inside values; the first 1024 floats are then the result that is copied out.
  StretchFloatArray(values, n, kDisplayPoints);
  std::memcpy(spectrum, values, sizeof(float) * kDisplayPoints);
}

// Loading without "Colors" gives the defaults; with it, each key present
// replaces its colour. Saving writes all five once one differs.
void ZSpectrumAnalyzer::StoreColors(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  const ZString name("Colors");
  if (!context.IsSaving()) {
    // Looked up without creating it, because its absence is what selects the defaults. A key
    // missing from a node that does exist keeps the colour the analyzer has at that moment, not
    // the default.
    ZDataNode* sub = node.FindSubItem(name);
    for (int32_t i = 0; i < kGradientColors; ++i) {
      const ZHashedName key(IndexedName("Color", i));
      if (sub == nullptr) {
        ColorGradient[i] = ZColor(kDefaultGradient[i]);
      } else if (sub->HasAttribute(key)) {
        ColorGradient[i] = ZColor::FromText(sub->GetAttribute().GetString());
      }
    }
    return;
  }
  bool changed = false;
  // One differing colour causes all five to be written. Were only the changed ones stored, loading
  // would leave the rest at whatever the analyzer held before.
  for (int32_t i = 0; i < kGradientColors; ++i) changed = changed || ColorGradient[i].Word() != kDefaultGradient[i];
  if (!changed) return;
  ZDataNode* sub = node.ProvideSubItem(name);
  for (int32_t i = 0; i < kGradientColors; ++i)
    sub->SetAttribute(ZHashedName(IndexedName("Color", i)),
                      ZVariant(ZColor::ToText(ColorGradient[i])));
}
