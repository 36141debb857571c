// The edit controller base with unit information.
//
//   IUnitInfo  this base describes no units and no program lists:
//              getUnitCount and getProgramListCount answer 0 and the
//              queries answer kResultFalse, for a subclass to fill;
//              getSelectedUnit and selectUnit remember the selected unit
//              (the root unit at first; selectUnit answers kResultOk)
//
// Lookup: IUnitInfo, then EditController's.
#pragma once

#include "hosts/vst3/EditController.h"
#include "hosts/vst3/Vst3Units.h"

namespace vst3 {

class EditControllerEx1 : public EditController, public IUnitInfo {
 public:
  EditControllerEx1() = default;
  ~EditControllerEx1() override;

  tresult queryInterface(const TUID iid, void** obj) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  int32 getUnitCount() override;
  tresult getUnitInfo(int32 unitIndex, UnitInfo& info) override;
  int32 getProgramListCount() override;
  tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) override;
  tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) override;
  tresult getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                         String128 attributeValue) override;
  tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) override;
  tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch, String128 name) override;
  UnitID getSelectedUnit() override;
  tresult selectUnit(UnitID unitId) override;
  tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel, UnitID& unitId) override;
  tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) override;

  const char* ClassName() const override { return "EditControllerEx1"; }
  bool IsTypeOf(const char* name, bool askBaseClass = true) const override;

 private:
  UnitID selectedUnit_ = kRootUnitId;
};

}  // namespace vst3
