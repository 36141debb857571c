// The filter types of an equalizer band and their stored names.
//
// A band's type number is the ZFilterSection design type it uses. Types 0
// to 3 (bells and shelves) carry a harmonic series of copies; types 4 to 9
// (passes and notch) are designed as Order + 1 identical sections.
//
// Saving writes ZEqBandTypeName(type); loading looks the text up among the
// ten band names (ASCII case and accents ignored). The eleventh name,
// "AllPass", is a filter type no band is given: it can be written but reads
// back as no band type.
#pragma once

#include <cstdint>

class ZKeywordTable;

enum class ZEqBandType : int32_t {
  Peak = 0,
  PeakAnalog = 1,
  LowShelf = 2,
  HighShelf = 3,
  LowPass = 4,
  HighPass = 5,
  LowPass6 = 6,
  HighPass6 = 7,
  BandPass = 8,
  Notch = 9,
};

inline constexpr int32_t kEqBandTypeCount = 10;
// Filter types that have a name: the band types and AllPass.
inline constexpr int32_t kEqFilterTypeNameCount = 11;

// The lookup of the ten band type names: the index, or -1.
const ZKeywordTable& ZEqBandTypeNames();
// The ten band type names in type order, for the lists that choose a type.
const char* const* ZEqBandTypeItems();
// The stored name of filter type 0..10, or null outside.
const char* ZEqBandTypeName(int32_t type);

// Types 0..3: the shelf and bell group.
inline bool IsEqShelfOrBell(int32_t type) { return type >= 0 && type <= 3; }
