// One source of the table a plug-in offers its parameters' modulation: a
// modulator, an envelope, a controller. The modulation refers to it by its
// index in the table (ZModulationSourceList) and asks it, per block and per
// voice (the context), either for one value or for a rendered block.
//
//   EnableSwitch         optional; while it is off the source contributes
//                        nothing
//   Flags                kConstantWithinBlocks: the output never changes
//                        within a block, so nobody asks for a rendered one
//   IsConstantOverBlock  whether the output stays constant over the next n
//                        samples in this context
//   RendersPerTarget     whether a block rendered once in a pass must be
//                        rendered again for every further target
//   GetBlockValue        the value for the next n samples for this target
//   Render               the next n samples for this target into buffer
//
// state is the source's own per-context state (null when the context keeps
// none for it). The four operations run on the audio thread inside the
// evaluation: an implementation must not wait, allocate or throw.
#pragma once

#include <cstdint>

#include "params/ZByteSwitchParameter.h"

class ZModulationContext;
class ZValueParameter;

class ZModulationSourceEntry {
 public:
  static constexpr uint8_t kConstantWithinBlocks = 0x02;

  virtual ~ZModulationSourceEntry() = default;

  virtual bool IsConstantOverBlock(ZModulationContext& context, void* state, int32_t n) = 0;
  virtual bool RendersPerTarget() const = 0;
  virtual double GetBlockValue(ZModulationContext& context, void* state, const ZValueParameter* target, int32_t n,
                               bool advance) = 0;
  virtual void Render(ZModulationContext& context, void* state, const ZValueParameter* target, float* buffer,
                      int32_t n) = 0;

  bool IsOff() const { return EnableSwitch != nullptr && !EnableSwitch->IsOn(); }
  bool IsFlaggedConstant() const { return (Flags & kConstantWithinBlocks) != 0; }

  const ZByteSwitchParameter* EnableSwitch = nullptr;
  uint8_t Flags = 0;
};
