// The editor's parameters of the side-chain equalizer's bands: one group of
// seven per band (Enable, Frequency, Gain, Q, Type, Harmonics, Harmonics
// semitones), each bound to the fields of its band.
//
// The parameters have no ID ("~"), so nothing stores them, and no owner, so
// they join no plug-in's parameter list: the equalizer editor sets them on
// the user-interface thread, holding the owner's lock as every parameter
// edit outside the audio thread does. RegisterParameters enters them into a
// plug-in's host table for owners that publish their bands.
//
// Notifications: setting a value or a processing value sets the
// equalizer's NeedsUpdate and posts its BandChanged event, deferred, under
// the global lock (one payload waiting at most); committing a value snaps
// every band, so the next redesign on the audio thread uses it. Nothing
// here designs filters or allocates on the audio side.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZString.h"
#include "params/ZFormattedParameters.h"
#include "params/ZListParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZUnitParameters.h"

class ZEqBand;
class ZParameterHost;
class ZSideChainEqualizer;

// What a band parameter tells its equalizer (null: nothing).
void ZEqBandParameterEdited(ZSideChainEqualizer* equalizer, ZParameterBase& parameter);
void ZEqBandParameterCommitted(ZSideChainEqualizer* equalizer);

// A parameter kind whose edits reach the equalizer of its band.
template <typename Kind>
class ZEqBandParameter : public Kind {
 public:
  using Kind::Kind;

  void SetProcessingNormalized(double n) override {
    Kind::SetProcessingNormalized(n);
    ZEqBandParameterEdited(equalizer_, *this);
  }
  bool SetNormalized(double n) override {
    const bool moved = Kind::SetNormalized(n);
    WriteThrough();
    ZEqBandParameterEdited(equalizer_, *this);
    return moved;
  }
  void CommitValue() override {
    Kind::CommitValue();
    ZEqBandParameterCommitted(equalizer_);
  }

  ZSideChainEqualizer* Equalizer() const { return equalizer_; }
  void SetEqualizer(ZSideChainEqualizer* equalizer) { equalizer_ = equalizer; }

 protected:
  // Copies a value that the kind keeps apart into the band's field.
  virtual void WriteThrough() {}

 private:
  ZSideChainEqualizer* equalizer_ = nullptr;
};

// A continuous band parameter whose value and processing value are fields
// of the band (BindFields), texts as its kind shows them.
template <typename Kind>
class ZEqBandValueParameter : public ZEqBandParameter<Kind> {
 public:
  // The value part: range, default and increments of the parameter.
  ZEqBandValueParameter(double min, double max, double def, const char* format);

  void BindFields(double* value, double* processing);
};

class ZEqBandSwitchParameter : public ZEqBandParameter<ZSwitchParameter> {
 public:
  // The switch writes 0 or 1 into the band's bool, a single byte.
  void BindField(bool* field);
};

// The band-width parameter: always shows the quality factor of the width
// and reports a change only when the width moves by 1e-10 or more.
class ZEqBandWidthParameter : public ZEqBandValueParameter<ZBandWidthParameter> {
 public:
  ZEqBandWidthParameter();

  bool SetNormalized(double n) override;
  ZString GetValueText() const override { return GetNormalizedText(GetNormalized()); }
};

// The band type over the ten type names; its index is copied into the
// band's type whenever it is set or bound.
class ZEqBandTypeParameter : public ZEqBandParameter<ZListParameter> {
 public:
  void BindField(int32_t* field);

 protected:
  void WriteThrough() override;

 private:
  int32_t* field_ = nullptr;
};

class ZSideChainEqBandParameters {
 public:
  static constexpr int32_t kParameterCount = 7;

  // Names, ranges and defaults for band `number` (from 1) of `bandCount`;
  // no owner and no ID. visible makes them host-visible.
  void Init(ZSideChainEqualizer* equalizer, int32_t number, int32_t bandCount, int32_t tag, bool visible);
  // Points every parameter at the fields of the band and marks them changed.
  void Bind(ZEqBand& band);
  // The seven in the order of the table: Enable .. HarmonicsSemitones.
  ZParameter& operator[](int32_t i);

  ZEqBandSwitchParameter Enable;
  ZEqBandValueParameter<ZLogFrequencyParameter> Frequency;
  ZEqBandValueParameter<ZDecibelParameter> Gain;
  ZEqBandWidthParameter Q;
  ZEqBandTypeParameter Type;
  ZEqBandValueParameter<ZFormattedParameter> Harmonics;
  ZEqBandValueParameter<ZFormattedParameter> HarmonicsSemitones;
  int32_t Tag = 0;

  ZSideChainEqBandParameters();
};

class ZSideChainEqBandParameterList {
 public:
  // Bit 0 of Flags: the band parameters are host-visible.
  enum Flag : int32_t { kHostVisible = 0x01 };

  // One group per band of the equalizer (the groups made before are
  // deleted), with the prefix when it is not empty.
  void Create(ZSideChainEqualizer& equalizer, const ZString& prefix);
  // Every group i onto band i of the equalizer, as far as both reach.
  void Bind();
  // For n = 1 .. the equalizer's band count: the seven parameters of group
  // n - 1 in the group "EQ n" inside the prefix (JoinWithDash). The plug-in
  // becomes the owner of each parameter.
  void RegisterParameters(ZParameterHost& plugin);

  int32_t Count() const { return groups_.Count(); }
  ZSideChainEqBandParameters& operator[](int32_t i) { return *groups_[i]; }

  ZString Prefix;
  ZSideChainEqualizer* Equalizer = nullptr;
  int32_t Tag = 0;
  int32_t Flags = 0;

 private:
  ZPointerArray<ZSideChainEqBandParameters> groups_;
};
