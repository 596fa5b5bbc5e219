#include "Brivane.h"

#include "EditorLayout.h"

namespace {

iplug::Config MakeConfig() {
  return {
      .nParams = kParamCount,
      .nPresets = 1,  // one preset slot; the host is offered no programs
      .channelIOStr = "1-1 2-2",
      .pluginName = "Brivane",
      .productName = "Brivane",
      .mfrName = "TRALVEX_AUDIO",
      .vendorVersion = 0x00010000,  // 1.0.0
      .uniqueID = kUniqueID,
      .mfrID = kMfrID,
      .latency = 0,
      .plugDoesMidiIn = false,
      .plugDoesMidiOut = false,
      .plugDoesMPE = false,
      .plugDoesChunks = false,  // the state is the parameter record
      .plugType = 0,            // an effect, with the host-visible bypass
      .plugHasUI = true,
      .plugWidth = 1000,
      .plugHeight = 224,
      .plugMinWidth = 500,
      .plugMaxWidth = 2000,
      .plugMinHeight = 112,
      .plugMaxHeight = 448,
      .plugHostResize = false,
      .bundleID = "com.TRALVEX_AUDIO.vst3.Brivane",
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
