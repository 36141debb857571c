// The parameter with an embedded value part: the base of every continuous
// kind. It adds the fields the per-sample ramp and the plug-in's modulated
// processing helpers read, a limit, the optional modulation object and the
// kind's options byte; the value part, the processing value and the mirror
// live in ZContinuousParameter.
//
//   GetModulation     the modulation object or null
//   GetLimit          the limit field (1.7e308)
//   GetBlockRamp      no ramp here: start and step 0, false; kinds that ramp
//                     return the mirror and the per-sample step towards the
//                     processing value
//   RestingBlockGain  GetBlockRamp's answer for a block at rest without the
//                     virtual call, where the kind kept it (below); false:
//                     ask GetBlockRamp
//   ToStoredForm, FromStoredForm
//                     the value as kept in documents and back (identity)
//   InitContinuous    the init core, then continuous (host flag 0x02 clear),
//                     the options' three low bits cleared and the processing
//                     value and mirror at the value part's default
//   StoreValue        the numeric store rule under an explicit key (see
//                     StoreParameter); the parameter's own Store is this
//                     rule under its store key with its own default
//   Register          the parameter's host-table row under the group, then
//                     its modulation's parameters under the same group
//   CreateModulation  the modulation object, once, from the given source
//   StoreModulation   the modulation under the sub-item "MOD" + key, which is
//                     removed again when it is left empty
#pragma once

#include <cstdint>
#include <memory>

#include "params/ZParameter.h"

class ZHashedName;
class ZModulationSource;
class ZParameterModulation;

class ZValueParameter : public ZParameter {
 public:
  ZValueParameter();
  ~ZValueParameter() override;

  ZParameterModulation* GetModulation() const override { return modulation_.get(); }
  double GetLimit() const override { return limit_; }
  // Cost: a few stores (audio thread).
  virtual bool GetBlockRamp(int32_t count, double* start, double* step, double scale);
  // A kind that ramps keeps the gain it gave at rest (at scale 1) with the
  // processing value it was for; while the processing value and the mirror
  // both still equal that value, the block rests at it and GetBlockRamp
  // would give that gain times scale, step 0 and false, changing nothing.
  // Here that answer is read inline: about eight loads and compares where
  // the virtual call took 16-32 instructions and a stack frame for its
  // results (some fifty gains a host block in the product, most at rest).
  bool RestingBlockGain(double scale, double* start) const {
    if (restProcessing_ == nullptr) return false;
    const double v = restValue_;
    if (!(*restProcessing_ == v && *restMirror_ == v)) return false;
    *start = restGain_ * scale;
    return true;
  }
  virtual double ToStoredForm(double v) const { return v; }
  virtual double FromStoredForm(double s) const { return s; }

  // force writes the value even when it is the default.
  virtual void StoreValue(const ZStoreContext& context, const ZHashedName& key, double defaultValue, bool force) = 0;

  void InitContinuous(ZParameterHost* owner, const ZString& name, const ZString& id, const ZString& help);
  void Register(ZParameterHost& table, const ZString& group);
  void CreateModulation(ZModulationSource& source);
  void StoreModulation(const ZStoreContext& context, const ZString& key);

  // --- fields
  uint8_t RampFlag() const { return rampFlag_; }
  void SetRampFlag(uint8_t f) { rampFlag_ = f; }
  uint8_t ModulationActive() const { return modulationActive_; }
  void SetModulationActive(uint8_t f) { modulationActive_ = f; }
  uint8_t BlockRate() const { return blockRate_; }
  void SetBlockRate(uint8_t f) { blockRate_ = f; }
  double RampStart() const { return rampStart_; }
  double RampEnd() const { return rampEnd_; }
  void SetRamp(double start, double end) {
    rampStart_ = start;
    rampEnd_ = end;
  }
  void SetLimit(double limit) { limit_ = limit; }
  uint8_t Options() const { return options_; }
  void SetOptions(uint8_t options) { options_ = options; }

 protected:
  // The processing value and the mirror brought to the value part's default.
  virtual void ResetProcessingToDefault() = 0;
  // Called by a kind's GetBlockRamp at rest: gain(value) times scale was its
  // answer, with processing and mirror where the kind keeps them.
  void KeepRestingGain(const double* processing, const double* mirror, double value, double gain) {
    restProcessing_ = processing;
    restMirror_ = mirror;
    restValue_ = value;
    restGain_ = gain;
  }
  // A processing value moved to other storage: the kept answer is dropped.
  void DropRestingGain() { restProcessing_ = nullptr; }

  uint8_t rampFlag_ = 0;
  uint8_t modulationActive_ = 0;
  uint8_t blockRate_ = 0;
  double rampStart_ = 0.0;
  double rampEnd_ = 0.0;
  double limit_ = kNoLimit;
  std::unique_ptr<ZParameterModulation> modulation_;
  uint8_t options_ = 0;
  const double* restProcessing_ = nullptr;
  const double* restMirror_ = nullptr;
  double restValue_ = 0.0;
  double restGain_ = 0.0;
};
