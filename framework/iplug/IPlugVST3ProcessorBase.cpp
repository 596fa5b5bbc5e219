/*
 * Drives the audio engine from the host's calls. The arrangements start at the widest
 * configuration and change when the host proposes one whose channel counts are legal; setup stores
 * rate and block size before OnReset. In a process call the parameter changes go first, to the
 * delegate's parameters or the bypass switch, and then 32-bit and 64-bit buffers share one
 * templated path that either passes the input through or renders. Arrangements and bypass are
 * relaxed atomics: a reader gets a whole value, but no ordering with other data.
 */
#include "IPlugVST3ProcessorBase.h"

#include "IPlugVST3Parameter.h"
#include "ScopedFlushToZero.h"
#include "vst3/FUnknown.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace iplug {
namespace {

using namespace Steinberg;

// One bit per speaker, so counting the bits gives the channels back. Six channels, for example,
// give (1 << 6) - 1 = 63, the six lowest bits; a count of zero or less gives an empty arrangement.
uint64_t ArrangementFor(int nChannels) {
  switch (nChannels) {
    case 1: return V3_SPEAKER_M;
    case 2: return V3_SPEAKER_L | V3_SPEAKER_R;
    default: return nChannels <= 0 ? 0 : (uint64_t{1} << nChannels) - 1;
  }
}

// The widest configuration, which the buses have until the host asks for
// another.
IOConfig Widest(const IPlugProcessor& processor) {
  IOConfig widest = processor.GetIOConfigs().front();
  for (const IOConfig& c : processor.GetIOConfigs()) {
    // Strictly greater, so the first of equally wide configurations stays: 2 in and 2 out is not
    // replaced by a later 1 in and 3 out.
    if (c.nIn + c.nOut > widest.nIn + widest.nOut) widest = c;
  }
  return widest;
}

}  // namespace

IPlugVST3ProcessorBase::IPlugVST3ProcessorBase(const Config& config, IEditorDelegate& delegate)
    : IPlugProcessor(config),
      mDelegate(delegate),
      mInputArrangement(ArrangementFor(Widest(*this).nIn)),
      mOutputArrangement(ArrangementFor(Widest(*this).nOut)) {}

bool IPlugVST3ProcessorBase::SetBusArrangements(const uint64_t* inputs, int32_t numIns, const uint64_t* outputs,
                                                int32_t numOuts) {
  if (numIns != 1 || numOuts != 1 || !inputs || !outputs) return false;
  // The number of speakers decides, not which ones they are: any two bits pass where two channels
  // are legal.
  if (!LegalIO(std::popcount(inputs[0]), std::popcount(outputs[0]))) return false;
  mInputArrangement.store(inputs[0], std::memory_order_relaxed);
  mOutputArrangement.store(outputs[0], std::memory_order_relaxed);
  return true;
}

uint64_t IPlugVST3ProcessorBase::GetBusArrangement(ERoute direction) const {
  return (direction == kInput ? mInputArrangement : mOutputArrangement).load(std::memory_order_relaxed);
}

int IPlugVST3ProcessorBase::NChannels(ERoute direction) const { return std::popcount(GetBusArrangement(direction)); }

bool IPlugVST3ProcessorBase::CanProcessSampleSize(int32_t symbolicSampleSize) {
  return symbolicSampleSize == V3_SAMPLE_32 || symbolicSampleSize == V3_SAMPLE_64;
}

bool IPlugVST3ProcessorBase::SetupProcessing(const v3_process_setup& setup) {
  // Written so that not-a-number fails too.
  if (!(setup.sample_rate >= kMinSampleRate && setup.sample_rate <= kMaxSampleRate) || setup.max_block_size <= 0)
    return false;
  SetBlockSize(setup.max_block_size);
  SetSampleRate(setup.sample_rate);
  OnReset();
  return true;
}

int32_t IPlugVST3ProcessorBase::Process(v3_process_data& data) {
  const ScopedFlushToZero flushToZero;
  // Done before the checks on frame count and sample size, so the changes take effect even in a
  // call that then returns kInvalidArgument.
  if (data.input_params) ProcessParameterChanges(data.input_params);
  if (data.nframes < 0) return kInvalidArgument;
  v3_audio_bus_buffers* in = data.num_input_buses > 0 ? data.inputs : nullptr;
  v3_audio_bus_buffers* out = data.num_output_buses > 0 ? data.outputs : nullptr;
  const int nIn = in ? std::max(in->num_channels, 0) : 0;
  const int nOut = out ? std::max(out->num_channels, 0) : 0;
  bool done;
  if (data.symbolic_sample_size == V3_SAMPLE_32)
    done = ProcessAudio(data, in ? in->channel_buffers_32 : nullptr, nIn, out ? out->channel_buffers_32 : nullptr,
                        nOut);
  else if (data.symbolic_sample_size == V3_SAMPLE_64)
    done = ProcessAudio(data, in ? in->channel_buffers_64 : nullptr, nIn, out ? out->channel_buffers_64 : nullptr,
                        nOut);
  else
    return kInvalidArgument;
  // The output is never flagged silent: the flags stay true to it.
  if (out) out->channel_silence_bitset = 0;
  return done ? kResultOk : kNotInitialized;
}

template <class T>
bool IPlugVST3ProcessorBase::ProcessAudio(v3_process_data& data, T** inputs, int nIn, T** outputs, int nOut) {
  const int nFrames = data.nframes;
  // Frames with nowhere to go: the host only delivers parameter changes.
  if (nFrames > 0 && (!outputs || nOut == 0)) return true;
  // Read after the parameter changes, so a bypass switched in this call covers its whole block.
  if (GetBypassed()) {
    PassThroughBuffers(inputs, nIn, outputs, nOut, nFrames);
    return true;
  }
  return ProcessBuffers(inputs, nIn, outputs, nOut, nFrames);
}

void IPlugVST3ProcessorBase::ProcessParameterChanges(v3_param_changes** changes) {
  v3_param_changes* list = v3_cpp_obj(changes);
  const int32_t count = list->get_param_count(changes);
  for (int32_t i = 0; i < count; ++i) {
    v3_param_value_queue** queue = list->get_param_data(changes, i);
    if (!queue) continue;
    v3_param_value_queue* points = v3_cpp_obj(queue);
    const int32_t nPoints = points->get_point_count(queue);
    int32_t offset = 0;
    double value = 0.0;
    // Just the last point is used: of three, the one at index 2. An empty queue or a failed read
    // moves on to the next queue.
    if (nPoints <= 0 || points->get_point(queue, nPoints - 1, &offset, &value) != kResultOk) continue;
    // Not a number: no change of any parameter, the bypass included.
    if (std::isnan(value)) continue;
    const v3_param_id id = points->get_param_id(queue);
    if (id == kBypassParamID) {
      mBypassed.store(IPlugVST3BypassParameter::IsOn(value), std::memory_order_relaxed);
    } else if (id < static_cast<v3_param_id>(mDelegate.NParams())) {
      const int paramIdx = static_cast<int>(id);
      mDelegate.GetParam(paramIdx)->SetNormalized(value);
      // Comes after the value is set, so a handler that reads the parameter finds the change
      // already made; offset is that of the last point.
      mDelegate.OnParamChange(paramIdx, kHost, offset);
    }
  }
}

}  // namespace iplug
