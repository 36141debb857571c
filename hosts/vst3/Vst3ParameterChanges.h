// The host's parameter changes of one block (owned by the host for the
// duration of the process call).
//
//   IParameterChanges  getParameterCount, getParameterData(index),
//                      addParameterData(id by reference, index out)
//   IParamValueQueue   getParameterId, getPointCount, getPoint, addPoint;
//                      the points outline the automation curve of the block
//                      as straight segments; a jump is two points at
//                      neighbouring offsets
#pragma once

#include "hosts/vst3/Vst3Unknown.h"

namespace vst3 {

class IParamValueQueue : public FUnknown {
 public:
  static constexpr Uid iid{0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA};

  virtual ParamID getParameterId() = 0;
  virtual int32 getPointCount() = 0;
  virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
  virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
};

class IParameterChanges : public FUnknown {
 public:
  static constexpr Uid iid{0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D};

  virtual int32 getParameterCount() = 0;
  virtual IParamValueQueue* getParameterData(int32 index) = 0;
  // The identifier goes by reference: a pointer at the binary level.
  virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;
};

}  // namespace vst3
