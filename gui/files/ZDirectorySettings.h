// The ".dirsettings" file a folder may carry: how the directory tree shows
// that folder. Only attributes of the document's root count:
//   "font"      a font keyword ("normal" 0 ... "blue" 12, case ignored);
//               an empty or unknown one gives 0; absent: -1 stays
//   "priority"  the folder's rank among its siblings, signed 8 bits: as
//               text an optional '-' and decimal digits that wrap modulo
//               256, reading stops at the first other character ("300" 44,
//               "-3x" -3, "1.5" 1, "255" -1, "abc" 0); a one-byte number as
//               it is, any other number 1 when non-zero, else 0
//
// The file is placed by users or installed content and read for every
// listed folder: one larger than kMaxBytes is not loaded, nor one that
// unfolds beyond it, and a file that is no settings document changes
// nothing. Nothing is ever shown to the user; an unexpected failure is
// reported ("Load directory settings") and changes nothing more.
//
// User-interface thread (the tree lists folders there).
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZVariant;

struct ZDirectorySettings {
  static constexpr int64_t kMaxBytes = int64_t{64} << 10;

  // Reads the folder's file into fontIndex and priority, leaving each as
  // it was when the file, its key or the folder is missing, the folder's
  // drive does not answer, or the file is refused.
  static void Read(const ZString& folder, int32_t& fontIndex, int8_t& priority);

  static int32_t FontIndexOf(const ZString& keyword);
  static int8_t PriorityOf(const ZVariant& value);
  static int8_t PriorityOfText(const ZString& text);
};
