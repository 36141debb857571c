// Where a style reads its colour schemes: the presets of a settings name
// ("StyleSettings_" and the style's name), numbered from 0. The preset
// manager installs the reader that opens the preset set; until then there
// is no scheme and every read raises "Preset hasn't been found.".
//
//   ZStyleSchemeSource::Read  preset `index` of the set into `out`
//   ZStyleSchemeSource::Install  the reader, or null for none
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZException.h"
#include "core/ZString.h"

class ZDataNode;

class ZStyleSchemeSource {
 public:
  using Reader = void (*)(const ZString& settingsName, int32_t index, ZDataNode& out);

  static void Install(Reader reader) { reader_ = reader; }
  static void Read(const ZString& settingsName, int32_t index, ZDataNode& out) {
    if (reader_ == nullptr) throw ZException(ZString("Preset hasn't been found."));
    reader_(settingsName, index, out);
  }

 private:
  static inline Reader reader_ = nullptr;
};
