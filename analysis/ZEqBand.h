// One band of the side-chain equalizer and the owning list of bands.
//
// A band is a point in the frequency/gain plane (X = log10 Hz, Y = dB) with
// a normalized width w in 0..1, whose quality is Q = 20 - 19.95 * w^(1/4)
// (w 0: Q 20, w 1: Q 0.05), a filter type, an order, channel flags, a mute
// flag and a series of harmonic copies. The equalizer designs from the
// Current values, copies of X, Y, Width and DynamicGain taken when the rate
// is set and after loading, so an edit reaches the filters only with the
// next copy.
//
// Stored form: a "point" node with the keys below, each written only when
// it differs from its default; a missing key reads the default, and so does
// a number that is not finite. Flags false among the sixteen harmonic flags
// go to the sub-node "Harmonics" as "Item0".."Item15" = 0.
//
// The record is edited on the user-interface thread under the equalizer's
// lock; stores allocate (texts, nodes).
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZString.h"
#include "analysis/ZEqBandType.h"

class ZDataNode;
struct ZStoreContext;

class ZEqBand {
 public:
  static constexpr int32_t kHarmonics = 16;
  // The width of Q = 1/sqrt(2).
  static constexpr double kDefaultWidth = 0.8746168546108438;

  ZEqBand() = default;
  virtual ~ZEqBand() = default;
  ZEqBand(const ZEqBand&) = default;
  ZEqBand& operator=(const ZEqBand&) = default;

  // The point keys "X", "Y", "Enabled", then the band keys; after a load
  // the current values are copied.
  void Store(const ZStoreContext& context);
  void StorePoint(const ZStoreContext& context);

  // X, Y, Width and DynamicGain into the values the design reads.
  void CopyToCurrent();
  // "Q " and the quality of Width with two decimals ("Q 0.71").
  ZString GetWidthText() const;

  // Q = 20 - 19.95 * w^(1/4), and its inverse clamped to 0..1.
  static double QualityOfWidth(double width);
  static double WidthOfQuality(double q);

  bool Selected = false;  // editor selection; not stored
  double X = 0.0;
  double Y = 0.0;
  bool Enabled = true;
  double Width = kDefaultWidth;
  int32_t Type = static_cast<int32_t>(ZEqBandType::Peak);
  int32_t Order = 0;  // extra identical sections of the pass and notch types
  bool L = true;      // acts on even-numbered channels
  bool R = true;      // acts on odd-numbered channels
  const void* PointImage = nullptr;  // the editor's picture of the point; not owned
  bool Mute = false;
  double CurrentX = 0.0;
  double CurrentY = 0.0;
  double CurrentWidth = kDefaultWidth;
  double CurrentDynamicGain = 0.0;
  double HarmonicsDepth = 0.0;   // gain factor from one copy to the next
  int32_t HarmonicsMaxCount = kHarmonics;
  double HarmonicsSemitones = 12.0;
  bool HarmonicOn[kHarmonics] = {true, true, true, true, true, true, true, true,
                                 true, true, true, true, true, true, true, true};
  bool HarmonicsLinear = false;  // multiples of the base instead of a geometric series
  bool DynamicOn = false;        // not stored
  double DynamicGain = 0.0;      // dB, -24..24; not stored
};

// The bands of an equalizer, owned, with the range a loaded band is
// clamped into.
class ZEqBandList {
 public:
  // Saves the bands as "point" sub-items, or replaces the list by the
  // "point" sub-items of the node, each clamped into the ranges.
  void Store(const ZStoreContext& context);
  // Saving appends one `name` child per band; loading (after deleting every
  // band when `clear`) appends a new band per `name` child, in order.
  void StoreItems(const ZStoreContext& context, const ZString& name, bool clear);

  int32_t Count() const { return Bands.Count(); }
  ZEqBand& operator[](int32_t i) { return *Bands[i]; }
  const ZEqBand& operator[](int32_t i) const { return *Bands[i]; }
  // Takes the band over (it is deleted when the list cannot grow).
  void Add(ZEqBand* band);
  // Deletes the bands from `count` on.
  void Truncate(int32_t count) { Bands.Truncate(count, false); }

  ZPointerArray<ZEqBand> Bands;
  double MinX = 0.0;
  double MaxX = 1.0;
  double MinY = 0.0;
  double MaxY = 1.0;
};
