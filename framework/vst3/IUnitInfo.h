/*
 * Declares the interface through which a host asks for units, program lists and the selected unit,
 * together with the function table that leads those C calls to the virtual methods. Units and
 * program lists are counted first and then read by index; the program calls take a list id instead
 * of that index.
 */
#pragma once

#include "FUnknown.h"

#include <travesty/unit.h>

namespace Steinberg {
namespace Vst {

class IUnitInfo : public FUnknown {
public:
  using Vtbl = v3_unit_information_cpp;

  virtual int32 getUnitCount() = 0;
  virtual tresult getUnitInfo(int32 unitIndex, v3_unit_info* info) = 0;
  virtual int32 getProgramListCount() = 0;
  virtual tresult getProgramListInfo(int32 listIndex, v3_program_list_info* info) = 0;
  virtual tresult getProgramName(int32 listId, int32 programIndex, int16* name) = 0;
  virtual tresult getProgramInfo(int32 listId, int32 programIndex, const char* attributeId,
                                 int16* attributeValue) = 0;
  virtual tresult hasProgramPitchNames(int32 listId, int32 programIndex) = 0;
  virtual tresult getProgramPitchName(int32 listId, int32 programIndex, int16 midiPitch, int16* name) = 0;
  virtual int32 getSelectedUnit() = 0;
  virtual tresult selectUnit(int32 unitId) = 0;
  virtual tresult getUnitByBus(int32 type, int32 dir, int32 busIndex, int32 channel, int32* unitId) = 0;
  virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, v3_bstream** data) = 0;

protected:
  ~IUnitInfo() = default;
};

}  // namespace Vst

template <>
struct VTable<Vst::IUnitInfo> {
  using I = Vst::IUnitInfo;
  // The order must match v3_unit_information_cpp, and types alone don't reveal every slip:
  // getUnitCount, getProgramListCount and getSelectedUnit share one signature, so swapping two of
  // them would make the host read one number as another.
  static constexpr I::Vtbl table = {
      FUnknownEntries<I>(),
      {&Thunk<I, &I::getUnitCount>::Call, &Thunk<I, &I::getUnitInfo>::Call,
       &Thunk<I, &I::getProgramListCount>::Call, &Thunk<I, &I::getProgramListInfo>::Call,
       &Thunk<I, &I::getProgramName>::Call, &Thunk<I, &I::getProgramInfo>::Call,
       &Thunk<I, &I::hasProgramPitchNames>::Call, &Thunk<I, &I::getProgramPitchName>::Call,
       &Thunk<I, &I::getSelectedUnit>::Call, &Thunk<I, &I::selectUnit>::Call,
       &Thunk<I, &I::getUnitByBus>::Call, &Thunk<I, &I::setUnitProgramData>::Call}};
};

}  // namespace Steinberg
