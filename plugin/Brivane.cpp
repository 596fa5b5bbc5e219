#include "Brivane.h"

#include "EditorLayout.h"

namespace {

iplug::Config MakeConfig() {
  return {
      kParamCount,
      1,  // one preset slot; the host is offered no programs
      "1-1 2-2",
      "Brivane",
      "Brivane",
      "TRALVEX_AUDIO",
      0x00010000,  // 1.0.0
      kUniqueID,
      kMfrID,
      0,  // latency
      false,
      false,
      false,
      false,  // the state is the parameter record
      0,      // an effect, with the host-visible bypass
      true,
      1000,
      224,
      500,
      2000,
      112,
      448,
      false,
      "com.TRALVEX_AUDIO.vst3.Brivane",
  };
}

}  // namespace

Brivane::Brivane(const iplug::InstanceInfo& info)
    : IPlugVST3(info, MakeConfig()), meterQueue(kMeterQueueSlots) {
  DefineParameters(*this);

  mMakeGraphicsFunc = [this] { return MakeEditorGraphics(*this); };
  mLayoutFunc = LayoutEditor;

  processor = std::make_unique<Processor>(static_cast<float>(GetSampleRate()));
}

// The idle timer stops before anything is torn down, so OnIdle never meets
// a half-destroyed object; the chain goes before the queue.
Brivane::~Brivane() {
  StopIdleTimer();
  processor.reset();
}
