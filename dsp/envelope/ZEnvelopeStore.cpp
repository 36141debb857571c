// The stored form of envelopes and their points in settings documents.
//
// An envelope node carries its options as attributes and one "Point"
// sub-item per point; a straight line between two of the levels bottom,
// middle and top is stored as the single code "ENVPRESET" instead. Every
// key is written only when it differs from its default, and loading gives
// every missing key its default.
#include <cmath>
#include <memory>

#include "core/ZKeywordTable.h"
#include "core/ZLock.h"
#include "dsp/envelope/ZEnvelope.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZVariant.h"

namespace {

constexpr double kStoreEpsilon = 1e-10;
constexpr double kLevelEpsilon = 1e-8;

// Envelope keys.
const ZHashedName kAssignable("Assignable");
const ZHashedName kEnvPreset("ENVPRESET");
const ZHashedName kDrawingMode("DrawingMode");
const ZHashedName kSnapToGridX("SnapToGridX");
const ZHashedName kSnapToGridY("SnapToGridY");
const ZHashedName kOverrideUnitsX("OverrideUnitsX");
const ZHashedName kOverrideUnitsY("OverrideUnitsY");
// Bounds; attribute names compare ignoring case, so the editors' preset
// keys "minx" ... "maxy" are these.
const ZHashedName kMinX("MinX");
const ZHashedName kMinY("MinY");
const ZHashedName kMaxX("MaxX");
const ZHashedName kMaxY("MaxY");

// Point keys.
const ZHashedName kX("x");
const ZHashedName kY("y");
const ZHashedName kC("c");
const ZHashedName kCx("cx");
const ZHashedName kType("Type");
const ZHashedName kFlagsB("FlagsB");
const ZHashedName kFlags("Flags");
const ZHashedName kFixed("fixed");
const ZHashedName kSmoothingType("SmoothingType");
const ZHashedName kSmoothX1("SmoothX1");
const ZHashedName kSmoothX2("SmoothX2");

const ZString kPointName("Point");

// --- saving helpers: a key only when its value differs from the default.

void SaveDouble(ZDataNode& node, const ZHashedName& key, double value, double defaultValue) {
  if (std::fabs(value - defaultValue) >= kStoreEpsilon) node.SetAttribute(key, ZVariant(value));
}

void SaveName(ZDataNode& node, const ZHashedName& key, const ZKeywordTable& names, int32_t index) {
  if (index >= 0 && index < names.Count()) node.SetAttribute(key, ZVariant(names.Word(index)));
}

// --- loading helpers: the attribute, or the default when it is missing.

double LoadDouble(const ZDataNode& node, const ZHashedName& key, double defaultValue) {
  return node.HasAttribute(key) ? node.GetAttribute().GetDouble() : defaultValue;
}

// A curve amount, limited to -1..1; a value that is not a number is no shape.
double LoadAmount(const ZDataNode& node, const ZHashedName& key) {
  const double v = LoadDouble(node, key, 0.0);
  if (std::isnan(v)) return 0.0;
  return v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v);
}

// A stored name: its index, or fallback for an empty or unknown name.
int32_t LoadName(const ZDataNode& node, const ZHashedName& key, const ZKeywordTable& names, int32_t fallback,
                 int32_t missing) {
  if (!node.HasAttribute(key)) return missing;
  const ZString text = node.GetAttribute().GetString();
  return text.IsEmpty() ? fallback : names.FindOr(text, fallback);
}

// "Mode 3" for a point with a shape amount, "Mode 2" for a straight one.
int32_t DefaultType(double c) { return std::fabs(c) >= kStoreEpsilon ? kPointMode3 : kPointMode2; }

// Current and older flag forms: "FlagsB" (the byte, signed), "Flags"
// (WholeRepeats added), "fixed" (SymmetricSmoothing and CenteredZone added).
uint8_t LoadFlags(const ZDataNode& node) {
  if (node.HasAttribute(kFlagsB)) return static_cast<uint8_t>(node.GetAttribute().GetInt32() & 0xFF);
  if (node.HasAttribute(kFlags))
    return static_cast<uint8_t>((node.GetAttribute().GetInt32() & 0xFF) | ZEnvelopePoint::kWholeRepeats);
  const int32_t fixed = node.HasAttribute(kFixed) ? node.GetAttribute().GetInt16() : 0;
  return static_cast<uint8_t>((fixed & 0xFF) | ZEnvelopePoint::kSymmetricSmoothing | ZEnvelopePoint::kCenteredZone);
}

// Level of a y on the envelope's Y axis: 0 bottom, 2 top, 1 middle, -1 none.
int32_t LevelOf(double y, double minY, double maxY) {
  if (std::fabs(y - minY) < kLevelEpsilon) return 0;
  if (std::fabs(y - maxY) < kLevelEpsilon) return 2;
  if (std::fabs(y - (minY + maxY) * 0.5) < kLevelEpsilon) return 1;
  return -1;
}

double LevelValue(int32_t level, double minY, double maxY) {
  if (level == 0) return minY;
  if (level == 2) return maxY;
  return (maxY + minY) * 0.5;
}

// Maps v from the stored range [storedMin, storedMax] onto [min, max]; an
// axis whose stored range is not finite or narrower than 1e-10 stays.
void RescaleAxis(double& v, double storedMin, double storedMax, double min, double max) {
  const double width = storedMax - storedMin;
  if (!std::isfinite(width) || std::fabs(width) < kStoreEpsilon) return;
  v = (v - storedMin) * (max - min) * (1.0 / width) + min;
}

}  // namespace

const ZKeywordTable& EnvelopePointTypeNames() {
  static constexpr const char* kNames[] = {"Mode 1",   "Mode 2",   "Mode 3",   "Free 1", "Double 1",
                                           "Double 2", "Smooth 1", "Smooth 2", "Stairs", "Pulses",
                                           "Saw",      "Triangles", "Sines"};
  static_assert(sizeof kNames / sizeof kNames[0] == kEnvelopePointTypeCount);
  static const ZKeywordTable table(kNames);
  return table;
}

const ZKeywordTable& EnvelopeSmoothingTypeNames() {
  static constexpr const char* kNames[] = {"Mode 1", "Mode 2"};
  static const ZKeywordTable table(kNames);
  return table;
}

// ---- one point

void ZEnvelopePoint::Store(const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  const bool symmetric = Has(kSymmetricSmoothing);
  if (context.IsSaving()) {
    SaveDouble(node, kX, x, 0.0);
    SaveDouble(node, kY, y, 0.0);
    SaveDouble(node, kC, c, 0.0);
    SaveDouble(node, kCx, cx, 0.0);
    if (Type != DefaultType(c)) SaveName(node, kType, EnvelopePointTypeNames(), Type);
    node.SetAttribute(kFlagsB, ZVariant(static_cast<int8_t>(Flags)));
    if (SmoothingType != kSmoothingMode1) SaveName(node, kSmoothingType, EnvelopeSmoothingTypeNames(), SmoothingType);
    SaveDouble(node, kSmoothX1, SmoothX1, 0.0);
    // Under SymmetricSmoothing SmoothX1 serves both sides; the point itself
    // is left as it is (a save holds the lock only shared).
    if (!symmetric) SaveDouble(node, kSmoothX2, SmoothX2, 0.0);
    return;
  }
  x = LoadDouble(node, kX, 0.0);
  y = LoadDouble(node, kY, 0.0);
  c = LoadAmount(node, kC);
  cx = LoadAmount(node, kCx);
  Type = LoadName(node, kType, EnvelopePointTypeNames(), kPointMode2, DefaultType(c));
  Flags = LoadFlags(node);
  SmoothingType = LoadName(node, kSmoothingType, EnvelopeSmoothingTypeNames(), kSmoothingMode1, kSmoothingMode1);
  SmoothX1 = LoadDouble(node, kSmoothX1, 0.0);
  SmoothX2 = Has(kSymmetricSmoothing) ? SmoothX1 : LoadDouble(node, kSmoothX2, 0.0);
}

// ---- the point list

void ZEnvelope::StorePoints(const ZStoreContext& context, const ZString& name, bool clearFirst) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    for (ZEnvelopePoint* point : Points) point->Store(context.Nested(node.AppendSubItem(name)));
    return;
  }
  if (clearFirst) DeletePoints();
  ZSubItemIterator items;
  items.Start(node, name);
  while (items.Next()) {
    auto point = std::make_unique<ZEnvelopePoint>(0.0, 0.0, 0.0);
    point->Store(context.Nested(items.Current()));
    Points.Add(point.get());
    point.release();
  }
}

// ---- the envelope

void ZEnvelope::Store(const ZStoreContext& context, bool constrain) {
  ZDataNode& node = *context.node;
  const bool boundsStored = (EnvelopeFlags & kBoundsStored) != 0;

  if (context.IsSaving()) {
    const ZLockGuard guard(Lock, true, 0);
    if (!Assignable) node.SetAttribute(kAssignable, ZVariant(int8_t{0}));

    bool line = !boundsStored && Count() == 2 && DrawingMode == 0 && !SnapToGridX && !SnapToGridY &&
                OverrideUnitsX == 0 && OverrideUnitsY == 0;
    if (line) {
      const ZEnvelopePoint& first = Point(0);
      const ZEnvelopePoint& last = Point(1);
      constexpr uint8_t kLineBits = ZEnvelopePoint::kCenteredZone | ZEnvelopePoint::kWholeRepeats;
      const int32_t from = LevelOf(first.y, MinY, MaxY);
      const int32_t to = LevelOf(last.y, MinY, MaxY);
      line = std::fabs(first.x - MinX) < kLevelEpsilon && std::fabs(last.x - MaxX) < kLevelEpsilon &&
             std::fabs(first.cx) < kStoreEpsilon && std::fabs(first.c) < kStoreEpsilon &&
             std::fabs(first.SmoothX1) < kStoreEpsilon && std::fabs(first.SmoothX2) < kStoreEpsilon &&
             first.Type == kPointMode2 && first.SmoothingType == kSmoothingMode1 && first.Has(kLineBits) &&
             from >= 0 && to >= 0;
      if (line) {
        node.SetAttribute(kEnvPreset, ZVariant(from + 4 * to));
        return;
      }
    }
    if (DrawingMode != 0) node.SetAttribute(kDrawingMode, ZVariant(static_cast<int8_t>(DrawingMode)));
    if (SnapToGridX) node.SetAttribute(kSnapToGridX, ZVariant(int8_t{1}));
    if (SnapToGridY) node.SetAttribute(kSnapToGridY, ZVariant(int8_t{1}));
    if (OverrideUnitsX != 0) node.SetAttribute(kOverrideUnitsX, ZVariant(OverrideUnitsX));
    if (OverrideUnitsY != 0) node.SetAttribute(kOverrideUnitsY, ZVariant(OverrideUnitsY));
    if (boundsStored) {
      SaveDouble(node, kMinX, MinX, 0.0);
      SaveDouble(node, kMinY, MinY, 0.0);
      SaveDouble(node, kMaxX, MaxX, 1.0);
      SaveDouble(node, kMaxY, MaxY, 1.0);
    }
    StorePoints(context, kPointName, true);
    return;
  }

  const ZLockGuard guard(Lock, true, 1);
  Assignable = node.HasAttribute(kAssignable) ? node.GetAttribute().GetBool() : true;
  if (node.HasAttribute(kEnvPreset)) {
    LoadLinePreset(node.GetAttribute().GetInt32());
  } else {
    DrawingMode = node.HasAttribute(kDrawingMode) && node.GetAttribute().GetBool() ? 1 : 0;
    SnapToGridX = node.HasAttribute(kSnapToGridX) && node.GetAttribute().GetBool();
    SnapToGridY = node.HasAttribute(kSnapToGridY) && node.GetAttribute().GetBool();
    OverrideUnitsX = node.HasAttribute(kOverrideUnitsX) ? node.GetAttribute().GetInt32() : 0;
    OverrideUnitsY = node.HasAttribute(kOverrideUnitsY) ? node.GetAttribute().GetInt32() : 0;
    if (boundsStored) {
      MinX = LoadDouble(node, kMinX, 0.0);
      MinY = LoadDouble(node, kMinY, 0.0);
      MaxX = LoadDouble(node, kMaxX, 1.0);
      MaxY = LoadDouble(node, kMaxY, 1.0);
    }
    StorePoints(context, kPointName, true);
    if (!boundsStored && node.IsPresetDocument()) RescaleFromPresetBounds(node);
  }
  if (constrain) Changed();
  if ((EnvelopeFlags & kPointsPublished) == 0) RemoveLoadedDuplicates();
  StepChangeCounter();
}

// Bits 0-1 give the first point's level, bits 2-3 the last's (3 counts as
// the middle); the editor options go back to their defaults.
void ZEnvelope::LoadLinePreset(int32_t code) {
  ResetToLine(LevelValue(code & 3, MinY, MaxY), LevelValue((code >> 2) & 3, MinY, MaxY));
  OverrideUnitsX = 0;
  OverrideUnitsY = 0;
  SnapToGridX = false;
  SnapToGridY = false;
  DrawingMode = 0;
}

// A shape saved with other bounds loads scaled into this envelope's bounds;
// a missing stored bound is taken as this envelope's own.
void ZEnvelope::RescaleFromPresetBounds(const ZDataNode& node) {
  const double storedMinX = LoadDouble(node, kMinX, MinX);
  const double storedMaxX = LoadDouble(node, kMaxX, MaxX);
  const double storedMinY = LoadDouble(node, kMinY, MinY);
  const double storedMaxY = LoadDouble(node, kMaxY, MaxY);
  for (ZEnvelopePoint* point : Points) {
    RescaleAxis(point->x, storedMinX, storedMaxX, MinX, MaxX);
    RescaleAxis(point->y, storedMinY, storedMaxY, MinY, MaxY);
  }
}

// Drops each point that repeats the one before it within 1e-10 in x and y
// with the same FixedX and FixedY bits.
void ZEnvelope::RemoveLoadedDuplicates() {
  for (int32_t i = 0; i < Count(); ++i) {
    while (i + 1 < Count()) {
      const ZEnvelopePoint& a = Point(i);
      const ZEnvelopePoint& b = Point(i + 1);
      const bool same = std::fabs(a.x - b.x) < kStoreEpsilon && std::fabs(a.y - b.y) < kStoreEpsilon &&
                        (a.Flags & ZEnvelopePoint::kFixedXY) == (b.Flags & ZEnvelopePoint::kFixedXY);
      if (!same) break;
      RemovePoint(i + 1, false, true);
    }
  }
}
