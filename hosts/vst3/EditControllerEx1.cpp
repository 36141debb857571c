/*
 * Adds IUnitInfo to the edit controller with answers that describe no units or programs, and
 * remembers a selected unit. The zero counts and the kResultFalse answers agree with each other,
 * so a subclass that reports units or program lists has to override a count together with its
 * queries.
 */
#include "hosts/vst3/EditControllerEx1.h"

namespace vst3 {

EditControllerEx1::~EditControllerEx1() = default;

tresult EditControllerEx1::queryInterface(const TUID iid, void** obj) {
  tresult result = kNoInterface;
  if (!BeginLookup(iid, obj, result)) return result;
  if (AnswerInterface<IUnitInfo>(iid, this, obj)) return kResultOk;
  // The base runs BeginLookup again, which merely sets the out-pointer to null once more. Control
  // gets here only when no interface has been stored yet.
  return EditController::queryInterface(iid, obj);
}

int32 EditControllerEx1::getUnitCount() { return 0; }
tresult EditControllerEx1::getUnitInfo(int32 /*unitIndex*/, UnitInfo& /*info*/) { return kResultFalse; }
int32 EditControllerEx1::getProgramListCount() { return 0; }
tresult EditControllerEx1::getProgramListInfo(int32 /*listIndex*/, ProgramListInfo& /*info*/) { return kResultFalse; }

tresult EditControllerEx1::getProgramName(ProgramListID /*listId*/, int32 /*programIndex*/, String128 /*name*/) {
  // The name buffer is not written, so a caller must test the result before reading it.
  return kResultFalse;
}

tresult EditControllerEx1::getProgramInfo(ProgramListID /*listId*/, int32 /*programIndex*/, CString /*attributeId*/,
                                          String128 /*attributeValue*/) {
  return kResultFalse;
}

tresult EditControllerEx1::hasProgramPitchNames(ProgramListID /*listId*/, int32 /*programIndex*/) {
  return kResultFalse;
}

tresult EditControllerEx1::getProgramPitchName(ProgramListID /*listId*/, int32 /*programIndex*/, int16 /*midiPitch*/,
                                               String128 /*name*/) {
  return kResultFalse;
}

UnitID EditControllerEx1::getSelectedUnit() { return selectedUnit_; }

tresult EditControllerEx1::selectUnit(UnitID unitId) {
  // The identifier is stored without comparing it with getUnitCount: after selectUnit(7),
  // getSelectedUnit answers 7. terminate does not set it back to the root unit.
  selectedUnit_ = unitId;
  return kResultOk;
}

tresult EditControllerEx1::getUnitByBus(MediaType /*type*/, BusDirection /*dir*/, int32 /*busIndex*/,
                                        int32 /*channel*/, UnitID& /*unitId*/) {
  return kResultFalse;
}

tresult EditControllerEx1::setUnitProgramData(int32 /*listOrUnitId*/, int32 /*programIndex*/, IBStream* /*data*/) {
  return kResultFalse;
}

bool EditControllerEx1::IsTypeOf(const char* name, bool askBaseClass) const {
  return IsName(name, "EditControllerEx1") || (askBaseClass && EditController::IsTypeOf(name, true));
}

}  // namespace vst3
