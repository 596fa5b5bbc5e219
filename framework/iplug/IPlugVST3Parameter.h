#pragma once

#include "IParam.h"

#include <travesty/edit_controller.h>

#include <atomic>
#include <string>

namespace iplug {

// The host-visible id of the framework's bypass parameter.
constexpr v3_param_id kBypassParamID = 65536;

// One parameter as the host sees it: its information record, the
// conversions the host asks for, and its normalised value on the controller
// side, which any thread may read while another sets it. A value that is not
// a number is never taken.
class IPlugVST3Parameter {
public:
  // The framework parameter `param`, under the id `id`, in unit 0.
  IPlugVST3Parameter(const IParam& param, v3_param_id id);
  virtual ~IPlugVST3Parameter();
  IPlugVST3Parameter(const IPlugVST3Parameter&) = delete;
  IPlugVST3Parameter& operator=(const IPlugVST3Parameter&) = delete;

  const v3_param_info& GetInfo() const { return mInfo; }

  double GetNormalized() const { return mNormalized.load(std::memory_order_relaxed); }
  // Clamps to 0..1; false, keeping the value, for a NaN.
  bool SetNormalized(double normalized);

  // The display text of the plain value of `normalized`, without the label.
  virtual std::string toString(double normalized) const;
  // The normalised value of a text; false when the text names no value.
  virtual bool fromString(const std::string& text, double& normalized) const;
  virtual double toPlain(double normalized) const;
  virtual double toNormalized(double plain) const;

protected:
  // A parameter of the framework's own, not backed by an IParam.
  explicit IPlugVST3Parameter(const v3_param_info& info);

private:
  // Null only for the framework's own parameters, which override every
  // conversion that reads it.
  const IParam* const mParam;
  v3_param_info mInfo;
  std::atomic<double> mNormalized;
};

// The framework's host-visible bypass: a list of "off" and "on", on while
// the normalised value is above one half, as on the audio path.
class IPlugVST3BypassParameter final : public IPlugVST3Parameter {
public:
  IPlugVST3BypassParameter();

  static bool IsOn(double normalized) { return normalized > 0.5; }

  std::string toString(double normalized) const override;
  bool fromString(const std::string& text, double& normalized) const override;
  double toPlain(double normalized) const override;
  double toNormalized(double plain) const override;
};

}  // namespace iplug
