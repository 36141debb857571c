// Parameters of an edit controller and the container that holds them.
//
//   Parameter           its information record (title, step count, default,
//                       flags, unit) and its normalized value; plain and
//                       normalized values are the same for this base
//     GetInfo           the record; the non-const form lets the owner
//                       rename the parameter or change its step count
//     SetNormalized     clamps to 0..1; true when the value changed
//     ToString          the value with `precision` decimals (default 4),
//                       point as separator whatever the locale
//     FromString        parses such a text, clamped to 0..1; false when
//                       the text is no number
//   ParameterContainer  parameters in the order added, found by position
//                       or by identifier
//     AddParameter      refuses (null) an identifier already present, which
//                       would leave the lookup by identifier ambiguous
//     RemoveAll         forgets every parameter
//
// Pointers to parameters stay valid until RemoveAll. Used on the host's
// user-interface thread.
#pragma once

#include <deque>
#include <unordered_map>

#include "hosts/vst3/Vst3EditController.h"

namespace vst3 {

class Parameter {
 public:
  explicit Parameter(const ParameterInfo& info);

  const ParameterInfo& GetInfo() const { return info_; }
  ParameterInfo& GetInfo() { return info_; }

  ParamValue GetNormalized() const { return value_; }
  bool SetNormalized(ParamValue value);
  ParamValue ToPlain(ParamValue normalized) const { return normalized; }
  ParamValue ToNormalized(ParamValue plain) const { return plain; }

  void ToString(ParamValue normalized, String128 text) const;
  bool FromString(const TChar* text, ParamValue& normalized) const;

  int32 GetPrecision() const { return precision_; }
  void SetPrecision(int32 precision) { precision_ = precision; }

 private:
  ParameterInfo info_;
  ParamValue value_;
  int32 precision_ = 4;
};

class ParameterContainer {
 public:
  Parameter* AddParameter(const ParameterInfo& info);
  // Texts may be null (empty); a title longer than 127 units is cut.
  Parameter* AddParameter(const TChar* title, const TChar* units, int32 stepCount, ParamValue defaultNormalized,
                          int32 flags, ParamID id, UnitID unitId = kRootUnitId, const TChar* shortTitle = nullptr);

  int32 GetParameterCount() const { return static_cast<int32>(parameters_.size()); }
  // Null out of range or for an unknown identifier.
  Parameter* GetParameterByIndex(int32 index);
  Parameter* GetParameter(ParamID id);

  void RemoveAll();

 private:
  std::deque<Parameter> parameters_;
  std::unordered_map<ParamID, int32> indexById_;
};

}  // namespace vst3
