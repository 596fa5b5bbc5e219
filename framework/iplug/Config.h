#pragma once

#include <string>

namespace iplug {

// The plug-in's fixed configuration, handed to the framework's constructor.
// An aggregate in record order, so that it is written with designated
// initializers, each value named where it is given.
struct Config {
  int nParams;
  int nPresets;
  // Channel configurations separated by blanks, "inputs-outputs" each.
  std::string channelIOStr;
  std::string pluginName;
  std::string productName;
  std::string mfrName;
  // Version a.b.c as a << 16 | b << 8 | c.
  int vendorVersion;
  // Four-character codes.
  int uniqueID;
  int mfrID;
  int latency;
  bool plugDoesMidiIn;
  bool plugDoesMidiOut;
  bool plugDoesMPE;
  bool plugDoesChunks;
  // 0 effect (gets a host-visible bypass), 1 instrument.
  int plugType;
  bool plugHasUI;
  int plugWidth;
  int plugHeight;
  int plugMinWidth;
  int plugMaxWidth;
  int plugMinHeight;
  int plugMaxHeight;
  bool plugHostResize;
  std::string bundleID;
};

// Per-instance information from the host side; this platform has none.
struct InstanceInfo {};

}  // namespace iplug
