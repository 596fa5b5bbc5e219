/*
 * Declares the audio-side interfaces as abstract classes, each with a constant vtable for the
 * host. A host call enters a table entry, whose Thunk takes the object from the slot and calls the
 * virtual method declared here. The entries must follow the order of the travesty structs; the
 * order of the methods in the classes does not matter to the host.
 */
#pragma once

#include "FUnknown.h"

#include <travesty/audio_processor.h>

namespace Steinberg {
namespace Vst {

using SpeakerArrangement = v3_speaker_arrangement;

class IAudioProcessor : public FUnknown {
public:
  using Vtbl = v3_audio_processor_cpp;

  virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                     SpeakerArrangement* outputs, int32 numOuts) = 0;
  virtual tresult getBusArrangement(int32 dir, int32 index, SpeakerArrangement* arr) = 0;
  virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
  // The result is an unsigned count, not a result code, so a call that throws reports 0 samples.
  virtual uint32 getLatencySamples() = 0;
  virtual tresult setupProcessing(v3_process_setup* setup) = 0;
  virtual tresult setProcessing(TBool state) = 0;
  virtual tresult process(v3_process_data* data) = 0;
  virtual uint32 getTailSamples() = 0;

protected:
  ~IAudioProcessor() = default;
};

class IProcessContextRequirements : public FUnknown {
public:
  using Vtbl = v3_process_context_requirements_cpp;

  virtual uint32 getProcessContextRequirements() = 0;

protected:
  ~IProcessContextRequirements() = default;
};

}  // namespace Vst

template <>
struct VTable<Vst::IAudioProcessor> {
  using I = Vst::IAudioProcessor;
  // The first element fills the FUnknown part, the inner braces the interface's own entries.
  // getLatencySamples and getTailSamples have the same type, so swapping them would still compile.
  static constexpr I::Vtbl table = {
      FUnknownEntries<I>(),
      {&Thunk<I, &I::setBusArrangements>::Call, &Thunk<I, &I::getBusArrangement>::Call,
       &Thunk<I, &I::canProcessSampleSize>::Call, &Thunk<I, &I::getLatencySamples>::Call,
       &Thunk<I, &I::setupProcessing>::Call, &Thunk<I, &I::setProcessing>::Call,
       &Thunk<I, &I::process>::Call, &Thunk<I, &I::getTailSamples>::Call}};
};

template <>
struct VTable<Vst::IProcessContextRequirements> {
  using I = Vst::IProcessContextRequirements;
  static constexpr I::Vtbl table = {FUnknownEntries<I>(),
                                    {&Thunk<I, &I::getProcessContextRequirements>::Call}};
};

}  // namespace Steinberg
