/*
 * Answers parameter queries from a ParameterContainer, reached through GetParameters, and holds
 * the component handler under two interfaces. A query by identifier looks the parameter up and
 * lets Parameter convert, format or store the value; an unknown identifier gets a fallback answer.
 * setComponentHandler, terminate and the destructor share ReleaseHandlers, so the two handler
 * references are dropped together.
 */
#include "hosts/vst3/EditController.h"

namespace vst3 {

EditController::~EditController() { ReleaseHandlers(); }

tresult EditController::queryInterface(const TUID iid, void** obj) {
  tresult result = kNoInterface;
  if (!BeginLookup(iid, obj, result)) return result;
  if (AnswerInterface<IEditController>(iid, this, obj)) return kResultOk;
  if (AnswerInterface<IEditController2>(iid, this, obj)) return kResultOk;
  return ComponentBase::queryInterface(iid, obj);
}

tresult EditController::terminate() {
  // Parameter pointers obtained earlier dangle from here on. A later initialize does not refill
  // the container, so the parameters have to be added again.
  parameters_.RemoveAll();
  ReleaseHandlers();
  return ComponentBase::terminate();
}

tresult EditController::setComponentState(IBStream* /*state*/) { return kNotImplemented; }
tresult EditController::setState(IBStream* /*state*/) { return kNotImplemented; }
tresult EditController::getState(IBStream* /*state*/) { return kNotImplemented; }

int32 EditController::getParameterCount() { return parameters_.GetParameterCount(); }

tresult EditController::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
  const Parameter* parameter = parameters_.GetParameterByIndex(paramIndex);
  // info is left unwritten when the index is out of range.
  if (parameter == nullptr) return kResultFalse;
  info = parameter->GetInfo();
  return kResultTrue;
}

tresult EditController::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
  const Parameter* parameter = parameters_.GetParameter(id);
  if (parameter == nullptr || string == nullptr) return kResultFalse;
  // Formats the value passed in, not the one the parameter stores, so a host can ask for the text
  // of any position without changing the parameter.
  parameter->ToString(valueNormalized, string);
  return kResultTrue;
}

tresult EditController::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
  const Parameter* parameter = parameters_.GetParameter(id);
  if (parameter == nullptr) return kResultFalse;
  return parameter->FromString(string, valueNormalized) ? kResultTrue : kResultFalse;
}

ParamValue EditController::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  const Parameter* parameter = parameters_.GetParameter(id);
  // The return type has no room for an error code, so an unknown identifier gets its input back:
  // 0.3 in, 0.3 out.
  return parameter == nullptr ? valueNormalized : parameter->ToPlain(valueNormalized);
}

ParamValue EditController::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  const Parameter* parameter = parameters_.GetParameter(id);
  return parameter == nullptr ? plainValue : parameter->ToNormalized(plainValue);
}

ParamValue EditController::getParamNormalized(ParamID id) {
  const Parameter* parameter = parameters_.GetParameter(id);
  return parameter == nullptr ? 0.0 : parameter->GetNormalized();
}

tresult EditController::setParamNormalized(ParamID id, ParamValue value) {
  Parameter* parameter = parameters_.GetParameter(id);
  if (parameter == nullptr) return kResultFalse;
  // SetNormalized tells whether the value changed, and that answer is dropped here: setting the
  // same value twice gives kResultTrue both times. The component handler is not called.
  parameter->SetNormalized(value);
  return kResultTrue;
}

tresult EditController::setComponentHandler(IComponentHandler* handler) {
  // Setting the handler already held changes no counts. The same test covers null when no handler
  // is set.
  if (handler == componentHandler_) return kResultTrue;
  // The new handler is counted before the old goes, in case the old one
  // holds the only reference to it.
  IComponentHandler2* handler2 = nullptr;
  if (handler != nullptr) {
    handler->addRef();
    void* found = nullptr;
    // A successful queryInterface hands over a reference of its own, which ReleaseHandlers gives
    // back apart from the one taken by addRef above. If the handler lacks IComponentHandler2,
    // handler2 stays null and only the first interface is kept.
    if (handler->queryInterface(IComponentHandler2::iid, &found) == kResultOk)
      handler2 = static_cast<IComponentHandler2*>(found);
  }
  ReleaseHandlers();
  componentHandler_ = handler;
  componentHandler2_ = handler2;
  return kResultTrue;
}

IPlugView* EditController::createView(FIDString /*name*/) { return nullptr; }

tresult EditController::setKnobMode(KnobMode /*mode*/) { return kResultFalse; }
tresult EditController::openHelp(TBool /*onlyCheck*/) { return kResultFalse; }
tresult EditController::openAboutBox(TBool /*onlyCheck*/) { return kResultFalse; }

bool EditController::IsTypeOf(const char* name, bool askBaseClass) const {
  return IsName(name, "EditController") || (askBaseClass && ComponentBase::IsTypeOf(name, true));
}

// Both pointers may lead to the same object, but each stands for its own reference, so both
// releases are needed. With the pointers set to null afterwards, a second call, such as the
// destructor's after terminate, does nothing.
void EditController::ReleaseHandlers() {
  if (componentHandler2_ != nullptr) componentHandler2_->release();
  if (componentHandler_ != nullptr) componentHandler_->release();
  componentHandler2_ = nullptr;
  componentHandler_ = nullptr;
}

}  // namespace vst3
