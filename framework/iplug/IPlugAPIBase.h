#pragma once

#include "Config.h"
#include "IPluginBase.h"
#include "Timer.h"
#include "igraphics/IGEditorDelegate.h"

#include <memory>

namespace iplug {

// The plug-in API layer above the parameters: the fixed configuration, the
// path of editor gestures to the host and the plug-in, and the idle timer
// that calls OnIdle every kIdleTimerMs from StartIdleTimer until
// StopIdleTimer, on one thread at a time (see Timer).
class IPlugAPIBase : public IPluginBase, public igraphics::IGEditorDelegate {
public:
  static constexpr uint32_t kIdleTimerMs = 20;

  explicit IPlugAPIBase(const Config& config);
  ~IPlugAPIBase() override;

  const Config& GetConfig() const { return mConfig; }

  // Runs on the idle timer.
  virtual void OnIdle() {}

  // Editor gesture: stores the value, tells the host, then notifies the
  // plug-in (source kUI).
  void SetParameterValue(int paramIdx, double normalizedValue);
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;

  // Once the plug-in object is complete / before its destruction begins.
  void StartIdleTimer();
  void StopIdleTimer();
  // The timer, for a view that hands its calls to a host's run loop.
  Timer* GetIdleTimer() { return mTimer.get(); }

protected:
  void CreateTimer();
  virtual void InformHostOfParamChange(int paramIdx, double normalizedValue) = 0;

  IEditorDelegate& ParamDelegate() override { return *this; }

private:
  void OnTimer(Timer& timer);

  const Config mConfig;
  std::unique_ptr<Timer> mTimer;
};

}  // namespace iplug
