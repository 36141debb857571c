// Units and program lists of an edit controller.
//
//   IUnitInfo        getUnitCount (at least the root unit), getUnitInfo,
//                    getProgramListCount, getProgramListInfo,
//                    getProgramName, getProgramInfo, hasProgramPitchNames,
//                    getProgramPitchName, getSelectedUnit, selectUnit,
//                    getUnitByBus, setUnitProgramData
//   UnitInfo, ProgramListInfo
#pragma once

#include <cstddef>

#include "hosts/vst3/Vst3Unknown.h"

namespace vst3 {

// A forward declaration is enough, since only a pointer to the stream is passed below.
class IBStream;

struct UnitInfo {
  UnitID id;
  UnitID parentUnitId;  // kNoParentUnitId for the root
  String128 name;
  ProgramListID programListId;  // kNoProgramListId when none
};
// 4 + 4 + 256 (128 units of 2 bytes) + 4 = 268, with no padding as no field needs more than 4-byte
// alignment. Host and plug-in share this layout, so a changed field must stop the build.
static_assert(sizeof(UnitInfo) == 268);
static_assert(offsetof(UnitInfo, parentUnitId) == 4);
static_assert(offsetof(UnitInfo, name) == 8);
static_assert(offsetof(UnitInfo, programListId) == 264);

struct ProgramListInfo {
  ProgramListID id;
  String128 name;
  int32 programCount;
};
// 4 + 256 + 4 = 264, again without padding.
static_assert(sizeof(ProgramListInfo) == 264);
static_assert(offsetof(ProgramListInfo, name) == 4);
static_assert(offsetof(ProgramListInfo, programCount) == 260);

class IUnitInfo : public FUnknown {
 public:
  static constexpr Uid iid{0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1};

  // Takes slot 3, after FUnknown's three; setUnitProgramData ends at slot 14. Reordering or
  // inserting a method would make a host call the wrong one.
  virtual int32 getUnitCount() = 0;
  virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
  virtual int32 getProgramListCount() = 0;
  virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
  // As a parameter, String128 is a plain pointer, so sizeof does not give the buffer size; the
  // room is 128 units including the terminator.
  virtual tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
  virtual tresult getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                 String128 attributeValue) = 0;
  // Answers through a tresult: kResultTrue is 0, so the result must be compared, not used as a
  // bool.
  virtual tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
  virtual tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch, String128 name) = 0;
  virtual UnitID getSelectedUnit() = 0;
  virtual tresult selectUnit(UnitID unitId) = 0;
  virtual tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel, UnitID& unitId) = 0;
  // Both kinds of ID are int32, so the type cannot tell which one was passed.
  virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;
};

}  // namespace vst3
