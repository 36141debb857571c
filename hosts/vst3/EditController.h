// The edit controller base: the parameter container answers the host's
// parameter queries, and the component handler is kept for edits.
//
//   getParameterCount, getParameterInfo (kResultFalse out of range)
//   getParamStringByValue, getParamValueByString, normalizedParamToPlain,
//   plainParamToNormalized, getParamNormalized, setParamNormalized: by
//   identifier through the container; an unknown identifier answers
//   kResultFalse, the value itself, or 0.0
//   setComponentState, setState, getState  kNotImplemented
//   setComponentHandler  keeps the handler (counted) and its
//                        IComponentHandler2 when it has one
//   createView           null: this base has no editor
//   setKnobMode, openHelp, openAboutBox  kResultFalse
//   terminate            empties the container, releases the handlers,
//                        then the base's terminate
//   GetParameters, GetComponentHandler, GetComponentHandler2
//
// Lookup: IEditController and IEditController2, then ComponentBase's.
#pragma once

#include "hosts/vst3/ComponentBase.h"
#include "hosts/vst3/Parameter.h"
#include "hosts/vst3/Vst3EditController.h"

namespace vst3 {

class EditController : public ComponentBase, public IEditController, public IEditController2 {
 public:
  EditController() = default;
  ~EditController() override;

  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  tresult initialize(FUnknown* context) override { return ComponentBase::initialize(context); }
  tresult terminate() override;

  tresult setComponentState(IBStream* state) override;
  tresult setState(IBStream* state) override;
  tresult getState(IBStream* state) override;
  int32 getParameterCount() override;
  tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
  tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
  tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
  ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
  ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
  ParamValue getParamNormalized(ParamID id) override;
  tresult setParamNormalized(ParamID id, ParamValue value) override;
  tresult setComponentHandler(IComponentHandler* handler) override;
  IPlugView* createView(FIDString name) override;

  tresult setKnobMode(KnobMode mode) override;
  tresult openHelp(TBool onlyCheck) override;
  tresult openAboutBox(TBool onlyCheck) override;

  ParameterContainer& GetParameters() { return parameters_; }
  IComponentHandler* GetComponentHandler() const { return componentHandler_; }
  IComponentHandler2* GetComponentHandler2() const { return componentHandler2_; }

  const char* ClassName() const override { return "EditController"; }
  bool IsTypeOf(const char* name, bool askBaseClass = true) const override;

 private:
  void ReleaseHandlers();

  ParameterContainer parameters_;
  IComponentHandler* componentHandler_ = nullptr;
  IComponentHandler2* componentHandler2_ = nullptr;
};

}  // namespace vst3
