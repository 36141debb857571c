// The plug-in's modulation sources in index order, by name: the table a
// plug-in offers its parameters (through its shared state) so that they
// can own a modulation object. (The evaluation's name for it is
// ZModulationHost, and FindSource is FindIndex.)
//
//   Add(name)        appends a name without a source object; its index
//   Add(name, source)
//                    appends a source object (not owned) under the name
//   Name(i)          the name of source i (empty for an index outside)
//   FindIndex(name)  the index of the source with exactly that name; else,
//                    for a name longer than five characters that starts
//                    with "Note " in any case, the index of the rest with
//                    its first letter in upper case ("Note lfo" finds
//                    "Lfo"); else -1. When two sources share a name the
//                    first wins
//
//   Source(i)        the source object of index i, or null
//   SetOwner, Owner  the plug-in whose sample rate and shared drift
//                    settings the evaluation reads (not owned; null: no
//                    drift)
//   RenderSource(context, target, index, n)
//                    the voice's block of n samples of source index (n at
//                    most the context's piece capacity): a source inactive
//                    in the voice gives n zeros; one already rendered for
//                    this piece of the pass is handed out again unless it
//                    renders per target; else the source renders into the
//                    voice's record. Never grows a buffer: audio thread,
//                    no allocation, no lock
//   CreateModulation a parameter's modulation object over this table
//
// The list is built when the plug-in defines its modulators and read by
// the modulation store on the user-interface thread; the lookup goes
// through a name-to-index map (core/ZNameIndexMap.h) and allocates only
// for the "Note " form.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ZNameIndexMap.h"
#include "core/ZString.h"
#include "params/ZParameterModulation.h"

class ZAudioPlugin;
class ZModulationContext;
class ZModulationSourceEntry;

class ZModulationSourceList : public ZModulationSource {
 public:
  ZModulationSourceList() = default;
  ZModulationSourceList(const ZModulationSourceList&) = delete;
  ZModulationSourceList& operator=(const ZModulationSourceList&) = delete;
  ~ZModulationSourceList() = default;

  int32_t Add(const ZString& name);
  int32_t Add(const ZString& name, ZModulationSourceEntry* source);
  int32_t Count() const { return static_cast<int32_t>(names_.size()); }
  ZString Name(int32_t index) const;
  int32_t FindIndex(const ZString& name) const;
  ZModulationSourceEntry* Source(int32_t index) const {
    return index >= 0 && index < Count() ? sources_[static_cast<size_t>(index)] : nullptr;
  }
  void SetOwner(ZAudioPlugin* owner) { owner_ = owner; }
  ZAudioPlugin* Owner() const { return owner_; }

  float* RenderSource(ZModulationContext& context, const ZValueParameter* target, int32_t index, int32_t n) const;
  ZParameterModulation* CreateModulation(ZValueParameter& parameter, ZParameterHost* owner) override;

 private:
  int32_t FindExact(const ZString& name) const;

  std::vector<ZString> names_;
  std::vector<ZModulationSourceEntry*> sources_;
  ZNameIndexMap index_;
  ZAudioPlugin* owner_ = nullptr;
};
