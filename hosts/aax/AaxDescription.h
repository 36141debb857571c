// The objects through which a host collects the description of an effect
// when it registers the plug-in. The host implements all of them; each
// new... call answers an object the host keeps (null when it has none).
//
//   ICollection           new effect descriptor, add effect, manufacturer
//                         name, package name, package version
//   IEffectDescriptor     new component descriptor, add component, add
//                         name, add procedure pointer (ProcId)
//   IComponentDescriptor  the context fields of one processing
//                         configuration, its property map and its
//                         processing procedure
//   IPropertyMap          numbered 32-bit properties
//
// A processing context record is an array of pointer-sized field slots,
// filled by the host by the field indices the component declared.
// ProcessProc receives the half-open run [first, last) of records.
// ProcPtr carries any procedure through AddProcPtr; the host turns it back
// into the creator type its procedure id names.
#pragma once

#include <cstdint>

#include "hosts/aax/AaxTypes.h"

namespace aax {

class EffectParameters;
class EffectGUI;

using ContextRecord = void* const*;
using ProcessProc = void (*)(const ContextRecord* first, const ContextRecord* last);
using ProcPtr = void (*)();
using EffectParametersCreator = EffectParameters* (*)();
using EffectGUICreator = EffectGUI* (*)();

template <class F>
ProcPtr AsProcPtr(F procedure) {
  return reinterpret_cast<ProcPtr>(procedure);
}

// The field slot of a record, read as a pointer to T (null when empty).
template <class T>
T* ContextField(ContextRecord record, int32_t field) {
  return static_cast<T*>(record[field]);
}

class IPropertyMap {
 public:
  virtual ~IPropertyMap() = default;
  virtual Result AddProperty(uint32_t property, int32_t value) = 0;
};

class IComponentDescriptor {
 public:
  virtual ~IComponentDescriptor() = default;
  virtual Result AddAudioIn(int32_t field) = 0;
  virtual Result AddSideChainIn(int32_t field) = 0;
  virtual Result AddAudioOut(int32_t field) = 0;
  virtual Result AddAuxOutputStem(int32_t field, StemFormat format, const char* name) = 0;
  virtual Result AddBufferLength(int32_t field) = 0;
  virtual Result AddDataInPort(int32_t field, uint32_t packetSize, int32_t portType) = 0;
  virtual Result AddPrivateData(int32_t field, int32_t size, int32_t options) = 0;
  virtual Result AddMidiNode(int32_t field, int32_t nodeType, const char* name, uint32_t channelMask) = 0;
  virtual IPropertyMap* NewPropertyMap() = 0;
  // The init and background procedures and the selector out-value are
  // optional (null).
  virtual Result AddProcessProc(ProcessProc process, IPropertyMap* properties, ProcPtr instanceInit,
                                ProcPtr background, uint32_t* selectorOut) = 0;
};

class IEffectDescriptor {
 public:
  virtual ~IEffectDescriptor() = default;
  virtual IComponentDescriptor* NewComponentDescriptor() = 0;
  virtual Result AddComponent(IComponentDescriptor* component) = 0;
  virtual Result AddName(const char* name) = 0;
  virtual Result AddProcPtr(ProcPtr procedure, int32_t procId) = 0;
};

class ICollection {
 public:
  virtual ~ICollection() = default;
  virtual IEffectDescriptor* NewDescriptor() = 0;
  virtual Result AddEffect(const char* effectId, IEffectDescriptor* descriptor) = 0;
  virtual Result SetManufacturerName(const char* name) = 0;
  virtual Result AddPackageName(const char* name) = 0;
  virtual Result SetPackageVersion(uint32_t version) = 0;
};

// What the host library calls when it registers the plug-in.
using DescribeEffectsProc = Result (*)(ICollection* collection);

}  // namespace aax
