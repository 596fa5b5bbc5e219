#pragma once

#include "IPlugAPIBase.h"
#include "IPlugVST3ControllerBase.h"
#include "IPlugVST3ProcessorBase.h"
#include "vst3/IInfoListener.h"
#include "vst3/SingleComponentEffect.h"

namespace iplug {

class PlugView;

// The plug-in as a VST3 host sees it: one object that is the component, its
// edit controller and its audio processor, and answers for MIDI mapping (no
// assignments) and channel context information (ignored). The host's calls
// come on its calling thread, process on its audio thread; the idle timer
// stops before the last release destroys the object.
class IPlugVST3 : public IPlugAPIBase,
                  public IPlugVST3ProcessorBase,
                  public IPlugVST3ControllerBase,
                  public Steinberg::Vst::SingleComponentEffect,
                  public Steinberg::Vst::IMidiMapping,
                  public Steinberg::Vst::ChannelContext::IInfoListener {
public:
  using tresult = Steinberg::tresult;
  using int16 = Steinberg::int16;
  using int32 = Steinberg::int32;
  using uint32 = Steinberg::uint32;
  using TBool = Steinberg::TBool;
  using ParamID = Steinberg::ParamID;
  using SpeakerArrangement = Steinberg::Vst::SpeakerArrangement;

  IPlugVST3(const InstanceInfo& info, const Config& config);
  ~IPlugVST3() override;

  bool IsHostWaveLab() const { return mHostIsWaveLab; }

  // FUnknown, IPluginBase
  tresult queryInterface(const uint8_t* iid, void** obj) override;
  uint32 addRef() override { return SingleComponentEffect::addRef(); }
  uint32 release() override { return SingleComponentEffect::release(); }
  tresult initialize(v3_funknown** context) override;
  tresult terminate() override;

  // IComponent (IPlugVST3Component.cpp)
  tresult getControllerClassId(uint8_t* classId) override;
  tresult setIoMode(int32 mode) override;
  int32 getBusCount(int32 type, int32 dir) override;
  tresult getBusInfo(int32 type, int32 dir, int32 index, v3_bus_info* bus) override;
  tresult getRoutingInfo(v3_routing_info* inInfo, v3_routing_info* outInfo) override;
  tresult activateBus(int32 type, int32 dir, int32 index, TBool state) override;
  tresult setActive(TBool state) override;
  tresult setState(v3_bstream** state) override;
  tresult getState(v3_bstream** state) override;

  // IAudioProcessor, IProcessContextRequirements (IPlugVST3Processor.cpp)
  tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                             int32 numOuts) override;
  tresult getBusArrangement(int32 dir, int32 index, SpeakerArrangement* arr) override;
  tresult canProcessSampleSize(int32 symbolicSampleSize) override;
  uint32 getLatencySamples() override;
  tresult setupProcessing(v3_process_setup* setup) override;
  tresult setProcessing(TBool state) override;
  tresult process(v3_process_data* data) override;
  uint32 getTailSamples() override;
  uint32 getProcessContextRequirements() override;

  // IEditController, IUnitInfo, IMidiMapping, IInfoListener
  // (IPlugVST3Controller.cpp)
  tresult setComponentState(v3_bstream** state) override;
  tresult setEditorState(v3_bstream** state) override;
  tresult getEditorState(v3_bstream** state) override;
  int32 getParameterCount() override;
  tresult getParameterInfo(int32 paramIndex, v3_param_info* info) override;
  tresult getParamStringByValue(ParamID id, double valueNormalized, int16* string) override;
  tresult getParamValueByString(ParamID id, int16* string, double* valueNormalized) override;
  double normalizedParamToPlain(ParamID id, double valueNormalized) override;
  double plainParamToNormalized(ParamID id, double plainValue) override;
  double getParamNormalized(ParamID id) override;
  tresult setParamNormalized(ParamID id, double value) override;
  tresult setComponentHandler(v3_component_handler** handler) override;
  // The editor's view, one at a time (IPlugVST3View.cpp).
  v3_plugin_view** createView(const char* name) override;

  int32 getUnitCount() override;
  tresult getUnitInfo(int32 unitIndex, v3_unit_info* info) override;
  int32 getProgramListCount() override;
  tresult getProgramListInfo(int32 listIndex, v3_program_list_info* info) override;
  tresult getProgramName(int32 listId, int32 programIndex, int16* name) override;
  tresult getProgramInfo(int32 listId, int32 programIndex, const char* attributeId,
                         int16* attributeValue) override;
  tresult hasProgramPitchNames(int32 listId, int32 programIndex) override;
  tresult getProgramPitchName(int32 listId, int32 programIndex, int16 midiPitch, int16* name) override;
  int32 getSelectedUnit() override;
  tresult selectUnit(int32 unitId) override;
  tresult getUnitByBus(int32 type, int32 dir, int32 busIndex, int32 channel, int32* unitId) override;
  tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, v3_bstream** data) override;

  tresult getMidiControllerAssignment(int32 busIndex, int16 channel, int16 midiControllerNumber,
                                      ParamID* id) override;
  tresult setChannelContextInfos(v3_attribute_list** list) override;

  // Editor -> host. The component handler is set and used on the UI thread.
  void BeginInformHostOfParamChangeFromUI(int paramIdx) override;
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;
  void EndInformHostOfParamChangeFromUI(int paramIdx) override;
  void PopupHostContextMenuForParam(int paramIdx, float x, float y) override;

protected:
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override;
  void OnLastRelease() override { StopIdleTimer(); }

private:
  void ReleaseComponentHandler();

  bool mInitialized = false;
  bool mHostIsWaveLab = false;
  v3_component_handler** mComponentHandler = nullptr;
  // The open editor view, owned by the host; it holds a reference to this
  // object and clears this pointer when it goes. UI thread.
  PlugView* mView = nullptr;
  Steinberg::InterfaceSlot<IMidiMapping> mMidiMappingSlot{this};
  Steinberg::InterfaceSlot<IInfoListener> mInfoListenerSlot{this};
};

// Builds the plug-in object, defined by the plug-in; it starts with one
// reference and a running idle timer.
IPlugVST3* MakePlug(const InstanceInfo& info);

}  // namespace iplug
