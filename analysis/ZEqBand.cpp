/*
 * Carries equalizer bands to and from a settings node; the same functions serve both directions
 * and the context decides which one runs. A list walks its bands, or the node's children, and
 * hands each band a nested context; the band then passes its values through the helpers below,
 * which leave defaults out on saving and put them back on loading. Width travels as a quality and
 * the type as a word, so the conversions and the name table here fix the stored format. A band's
 * load ends by refreshing the copies that the filter design reads.
 */
#include "analysis/ZEqBand.h"

#include <cmath>
#include <memory>

#include "analysis/ZEqBandItemName.h"
#include "analysis/ZEqBandWidthText.h"
#include "core/ZKeywordTable.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreArrays.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"
#include "system/ZVariant.h"

namespace {

constexpr double kStoreEpsilon = 1e-10;
// Q = 20 - 19.95 * w^(1/4): the stored "q" of the default width is
// 20 - 19.292893218813454 = 1/sqrt(2).
constexpr double kDefaultWidthTerm = 19.292893218813454;
// Measured in units of q, not of width: a width whose quality lies within 0.00001 of 0.70711 is
// left out and comes back as the exact default.
constexpr double kWidthTermTolerance = 1e-5;
// (Q - 20) / 19.95 as Q * (1 / 19.95) - 20 / 19.95.
constexpr double kInverseSpan = 0.050125313283208024;
constexpr double kInverseOffset = 1.0025062656641606;

const ZHashedName kX("X");
const ZHashedName kY("Y");
const ZHashedName kBandEnabled("Enabled");
const ZHashedName kQ("q");
const ZHashedName kType("type");
const ZHashedName kOrder("Order");
// The dotted keys are attributes of the band's own node; the "Harmonics" sub-node holds the flags.
const ZHashedName kHarmonicsDepth("Harmonics.Depth");
const ZHashedName kHarmonicsMaxCount("Harmonics.MaxCount");
const ZHashedName kHarmonicsSemitones("Harmonics.Semitones");
const ZHashedName kHarmonicsLinear("Harmonics.Linear");
const ZHashedName kL("L");
const ZHashedName kR("R");
const ZHashedName kMute("Mute");
const ZString kHarmonicsNode("Harmonics");

// A double, written when it differs from the default by 1e-10 or more; a
// missing or non-finite stored value reads the default (StoreDouble would
// keep a non-finite one).
void StoreBandDouble(const ZStoreContext& context, const ZHashedName& key, double& value, double defaultValue) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    // A NaN fails this comparison and is not written, so it loads as the default. An infinity is
    // written, and the finite check on loading turns it into the default.
    if (std::fabs(value - defaultValue) >= kStoreEpsilon) node.SetAttribute(key, ZVariant(value));
    return;
  }
  // HasAttribute also selects the attribute that the keyless GetAttribute reads, so no other key
  // may be looked up between the two.
  const double stored = node.HasAttribute(key) ? node.GetAttribute().GetDouble() : defaultValue;
  value = std::isfinite(stored) ? stored : defaultValue;
}

// A flag, written as 0 or 1 when it differs from the default; read as the
// stored value's truth (StoreBool would take a text by its low byte).
void StoreBandBool(const ZStoreContext& context, const ZHashedName& key, bool& value, bool defaultValue) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (value != defaultValue) node.SetAttribute(key, ZVariant(static_cast<int8_t>(value ? 1 : 0)));
  } else {
    value = node.HasAttribute(key) ? node.GetAttribute().GetBool() : defaultValue;
  }
}

// The width as its quality "q".
void StoreWidth(const ZStoreContext& context, double& width) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    // Two square roots make the fourth root: width 0.0625 has the root 0.5, the term is 9.975 and
    // the stored q is 10.025. A negative width gives a NaN term, which fails the test below and
    // leaves the key out.
    const double term = 19.95 * std::sqrt(std::sqrt(width));
    if (std::fabs(term - kDefaultWidthTerm) > kWidthTermTolerance) node.SetAttribute(kQ, ZVariant(20.0 - term));
    return;
  }
  if (!node.HasAttribute(kQ)) {
    width = ZEqBand::kDefaultWidth;
    return;
  }
  const double q = node.GetAttribute().GetDouble();
  width = std::isfinite(q) ? ZEqBand::WidthOfQuality(q) : ZEqBand::kDefaultWidth;
}

// The type as its name; an empty or unknown name reads Peak.
void StoreType(const ZStoreContext& context, int32_t& type) {
  ZDataNode& node = *context.node;
  constexpr int32_t kPeak = static_cast<int32_t>(ZEqBandType::Peak);
  if (context.IsSaving()) {
    // Null for a type outside 0..10; nothing is written then and the band loads as Peak. AllPass
    // is written but is not among the band names, so it loads as Peak too.
    const char* name = ZEqBandTypeName(type);
    if (type != kPeak && name != nullptr) node.SetAttribute(kType, ZVariant(name));
    return;
  }
  if (!node.HasAttribute(kType)) {
    type = kPeak;
    return;
  }
  const ZString text = node.GetAttribute().GetString();
  type = text.IsEmpty() ? kPeak : ZEqBandTypeNames().FindOr(text, kPeak);
}

// The false flags on the "Harmonics" sub-node, which is left out when it
// holds nothing; a band without the sub-node keeps its flags.
void StoreHarmonicFlags(const ZStoreContext& context, bool* flags) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    // The flags need a node to be written into, so it is provided first and removed again if it
    // stayed empty.
    ZDataNode* harmonics = node.ProvideSubItem(kHarmonicsNode);
    StoreFlagArray(context.Nested(harmonics), flags, "Item", 0, true);
    if (harmonics->Attributes().Count() == 0 && harmonics->SubItems().Count() == 0) harmonics->RemoveAndDelete();
    return;
  }
  // Looks the node up without providing one, so that loading does not add to the settings.
  ZDataNode* harmonics = node.FindSubItem(kHarmonicsNode);
  if (harmonics != nullptr) StoreFlagArray(context.Nested(harmonics), flags, "Item", 0, true);
}

}  // namespace

namespace {
// The index is the type number, so the order must follow ZEqBandType. The words are also the
// stored text: after a change to one, bands saved under the former word load as Peak.
constexpr const char* kBandTypeNames[kEqBandTypeCount] = {"Peak",     "PeakAnalog", "LowShelf", "HighShelf",
                                                          "LowPass",  "HighPass",   "LowPass6", "HighPass6",
                                                          "BandPass", "Notch"};
}  // namespace

const ZKeywordTable& ZEqBandTypeNames() {
  // Built once, on the first call, even when several threads arrive together.
  static const ZKeywordTable table(kBandTypeNames);
  return table;
}

const char* const* ZEqBandTypeItems() { return kBandTypeNames; }

const char* ZEqBandTypeName(int32_t type) {
  if (type < 0 || type >= kEqFilterTypeNameCount) return nullptr;
  return type < kEqBandTypeCount ? ZEqBandTypeNames().Word(type) : "AllPass";
}

double ZEqBand::QualityOfWidth(double width) { return 20.0 - 19.95 * std::sqrt(std::sqrt(width)); }

// The fourth power mirrors qualities above 20 around 20 (q 30 reads as the
// width of q 10); negative bases give widths above 1, clamped.
double ZEqBand::WidthOfQuality(double q) {
  // For q 10, c is 0.50125 - 1.00251 = -0.50125 and w is 0.0631; for q 0.05, c is -1 and w is 1.
  // At q 0 the fourth power is about 1.01 and the upper limit applies.
  const double c = q * kInverseSpan - kInverseOffset;
  const double w = c * c * c * c;
  return w < 0.0 ? 0.0 : (w > 1.0 ? 1.0 : w);
}

void ZEqBand::StorePoint(const ZStoreContext& context) {
  StoreBandDouble(context, kX, X, 0.0);
  StoreBandDouble(context, kY, Y, 0.0);
  StoreBandBool(context, kBandEnabled, Enabled, true);
}

void ZEqBand::Store(const ZStoreContext& context) {
  StorePoint(context);
  StoreWidth(context, Width);
  StoreType(context, Type);
  StoreInt(context, kOrder, Order, 0);
  StoreBandDouble(context, kHarmonicsDepth, HarmonicsDepth, 0.0);
  StoreInt(context, kHarmonicsMaxCount, HarmonicsMaxCount, kHarmonics);
  StoreBandDouble(context, kHarmonicsSemitones, HarmonicsSemitones, 12.0);
  StoreBandBool(context, kHarmonicsLinear, HarmonicsLinear, false);
  StoreBandBool(context, kL, L, true);
  StoreBandBool(context, kR, R, true);
  StoreBandBool(context, kMute, Mute, false);
  StoreHarmonicFlags(context, HarmonicOn);
  // Comes last because it copies the X, Y and Width just read. Saving skips it, so a save does not
  // push pending edits into the design's values.
  if (!context.IsSaving()) CopyToCurrent();
}

void ZEqBand::CopyToCurrent() {
  CurrentX = X;
  CurrentY = Y;
  CurrentWidth = Width;
  CurrentDynamicGain = DynamicGain;
}

ZString ZEqBand::GetWidthText() const {
  ZString text("Q ");
  text.Append(FormatEqBandWidth(Width));
  return text;
}

void ZEqBandList::StoreItems(const ZStoreContext& context, const ZString& name, bool clear) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    for (int32_t i = 0; i < Bands.Count(); ++i) Bands[i]->Store(context.Nested(node.AppendSubItem(name)));
    return;
  }
  if (clear) Bands.DeleteAll(false, false);
  ZSubItemIterator items;
  items.Start(node, name);
  while (items.Next()) {
    // A fresh band per child means that whatever its load leaves alone, such as flags without
    // their sub-node, has its initial value.
    auto band = std::make_unique<ZEqBand>();
    band->Store(context.Nested(items.Current()));
    Add(band.release());
  }
}

void ZEqBandList::Add(ZEqBand* band) {
  // Holds the band while the array may have to grow: if that throws, the band is deleted here.
  // After success the array owns it, and the release prevents a second deletion.
  std::unique_ptr<ZEqBand> owned(band);
  Bands.Add(band);
  owned.release();
}

void ZEqBandList::Store(const ZStoreContext& context) {
  StoreItems(context, zanalysis::kPointName, true);
  if (context.IsSaving()) return;
  for (int32_t i = 0; i < Bands.Count(); ++i) {
    ZEqBand& band = *Bands[i];
    // With MinX 0 and MaxX 1 a stored X of 1.3 becomes 1. A NaN would pass these comparisons, but
    // StoreBandDouble has already replaced it.
    band.X = band.X < MinX ? MinX : (band.X > MaxX ? MaxX : band.X);
    band.Y = band.Y < MinY ? MinY : (band.Y > MaxY ? MaxY : band.Y);
  }
}
