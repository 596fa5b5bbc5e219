/*
 * Checks the host's audio arguments and turns the answers of IPlugVST3ProcessorBase into VST3
 * result codes. The host settles the bus arrangements and calls setupProcessing before it starts
 * to call process.
 */
#include "IPlugVST3.h"

namespace iplug {

using namespace Steinberg;

tresult IPlugVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                      int32 numOuts) {
  return SetBusArrangements(inputs, numIns, outputs, numOuts) ? kResultTrue : kResultFalse;
}

tresult IPlugVST3::getBusArrangement(int32 dir, int32 index, SpeakerArrangement* arr) {
  if (!arr || index != 0 || (dir != V3_INPUT && dir != V3_OUTPUT)) return kInvalidArgument;
  *arr = GetBusArrangement(dir == V3_INPUT ? kInput : kOutput);
  return kResultOk;
}

tresult IPlugVST3::canProcessSampleSize(int32 symbolicSampleSize) {
  return CanProcessSampleSize(symbolicSampleSize) ? kResultTrue : kResultFalse;
}

uint32 IPlugVST3::getLatencySamples() { return static_cast<uint32>(GetLatency()); }

tresult IPlugVST3::setupProcessing(v3_process_setup* setup) {
  // The sample size is checked here because SetupProcessing looks only at the sample rate and
  // block size.
  if (!setup || !CanProcessSampleSize(setup->symbolic_sample_size)) return kInvalidArgument;
  return SetupProcessing(*setup) ? kResultOk : kInvalidArgument;
}

tresult IPlugVST3::setProcessing(TBool state) {
  // Only stopping resets; setupProcessing has already reset for a new rate or block size.
  if (!state) OnReset();
  return kResultOk;
}

tresult IPlugVST3::process(v3_process_data* data) { return data ? Process(*data) : kInvalidArgument; }

uint32 IPlugVST3::getTailSamples() { return 0; }

// Zero asks the host for no field of the process context.
uint32 IPlugVST3::getProcessContextRequirements() { return 0; }

}  // namespace iplug
