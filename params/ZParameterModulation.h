// What a continuous parameter needs of its modulation object.
//
// The modulators build the modulation object; a parameter creates it on
// demand through the modulation source it is given, owns it, stores it with
// its value and deletes it with itself.
//
//   ZParameterModulation::Store   bidirectional store on the context's node
//                                 (the sub-item the parameter provides)
//   ZParameterModulation::ApplyToBlock(context, values, count)
//                                 when the modulation is enabled and has an
//                                 active source, adds the block's modulation
//                                 signal to values[0..count-1] in place, then
//                                 wraps each value into [0, 1) for cyclic
//                                 parameters or clamps it to [0, 1];
//                                 otherwise leaves the values alone. The
//                                 processing context is the plug-in's, handed
//                                 through. Audio thread: no lock, no
//                                 allocation, no throw.
//   ZParameterModulation::Evaluate(context, count)
//                                 the modulation's single value for the next
//                                 count samples, in the normalised domain;
//                                 this base answers 0
//   ZParameterModulation::ApplyToNormalized(x, context, count)
//                                 the single-value road: x plus Evaluate,
//                                 wrapped or clamped as ApplyToBlock does;
//                                 this base runs ApplyToBlock on one sample
//   ZParameterModulation::RegisterParameters(table, group)
//                                 registers the modulation's own parameters
//                                 under the group, right after its target
//                                 (ZValueParameter::Register); this base has
//                                 none. Runs while the plug-in registers
//   IsEnabled, SourceCount, IsDriftActive, IsBlockConstant
//                                 the state that a module's voice block
//                                 preparation reads
//   ZModulationSource::CreateModulation
//                                 a new modulation object for the parameter
//                                 and its owner plug-in (null when there is
//                                 none); the caller owns the result
#pragma once

#include <cstdint>

struct ZProcessingContext;
struct ZStoreContext;
class ZParameterHost;
class ZString;
class ZValueParameter;

class ZParameterModulation {
 public:
  virtual ~ZParameterModulation() = default;
  virtual void Store(const ZStoreContext& context) = 0;
  virtual void ApplyToBlock(const ZProcessingContext* context, float* values, int32_t count) = 0;
  // Audio thread: no lock it waits for, no allocation, no throw.
  virtual double Evaluate(const ZProcessingContext* context, int32_t count) {
    return (void)context, (void)count, 0.0;
  }
  virtual double ApplyToNormalized(double x, const ZProcessingContext* context, int32_t count) {
    float y = static_cast<float>(x);
    ApplyToBlock(context, &y, 1);
    return (void)count, y;
  }
  virtual void RegisterParameters(ZParameterHost& table, const ZString& group) { (void)table, (void)group; }
  // What a module's per-block voice preparation asks of the modulation:
  // whether it is switched on, how many sources feed it, whether analog
  // drift moves it while no source does, and whether its signal stays
  // constant over the current block. The modulators answer from their
  // state; this base answers for an enabled, sourced, per-sample
  // modulation. Audio thread: plain reads.
  virtual bool IsEnabled() const { return true; }
  virtual int32_t SourceCount() const { return 1; }
  virtual bool IsDriftActive() const { return false; }
  virtual bool IsBlockConstant() const { return false; }
};

class ZModulationSource {
 public:
  virtual ZParameterModulation* CreateModulation(ZValueParameter& parameter, ZParameterHost* owner) = 0;

 protected:
  ~ZModulationSource() = default;
};
