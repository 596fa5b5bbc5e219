#pragma once

#include "Processor.h"

#include <array>

// The plug-in's thirteen parameter values, turned into the chain's fields the
// way the plug-in's parameter notification does it, so that a chain run here
// can stand beside a render made by a host.
class ChainSettings {
public:
  static constexpr int kCount = 13;

  ChainSettings();

  // Stores a plain value (dB, ms, ratio or list position) and hands it to the
  // chain; times are converted with the current sample rate. Refuses (false)
  // an index or value that the plug-in's parameter could not hold.
  bool Set(Processor& chain, int index, double plain);
  // The rate that later time conversions use, as a host's processing setup
  // changes it.
  void SetSampleRate(double rate) { sampleRate = rate; }
  // Hands every stored value to the chain in index order, as the plug-in's
  // initialisation and state restore do.
  void ApplyAll(Processor& chain);

private:
  void Apply(Processor& chain, int index);

  std::array<double, kCount> values;
  double sampleRate = 44100.0;
};
