// The plug-in's modulation sources in index order, by name.
//
//   Add(name)        appends a source; its index
//   Name(i)          the name of source i (empty for an index outside)
//   FindIndex(name)  the index of the source with exactly that name; else,
//                    for a name longer than five characters that starts
//                    with "Note " in any case, the index of the rest with
//                    its first letter in upper case ("Note lfo" finds
//                    "Lfo"); else -1. When two sources share a name the
//                    first wins
//
// The list is built when the plug-in defines its modulators and read by
// the modulation store on the user-interface thread; the lookup walks the
// names (a few dozen at most) and allocates only for the "Note " form.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZString.h"

class ZModulationSourceList {
 public:
  int32_t Add(const ZString& name);
  int32_t Count() const { return static_cast<int32_t>(names_.size()); }
  ZString Name(int32_t index) const;
  int32_t FindIndex(const ZString& name) const;

 private:
  int32_t FindExact(const ZString& name) const;

  std::vector<ZString> names_;
};
