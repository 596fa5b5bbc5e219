#pragma once

// The plug-in with what it hands on recorded, held by a host through its
// VST3 interfaces.

#include "Brivane.h"
#include "TestHost.h"

#include <cstring>
#include <vector>

namespace brivane_test {

class RecordingPlug : public Brivane {
public:
  struct Message {
    int ctrlTag, msgTag, dataSize;
    MeterRecord record;
  };

  RecordingPlug() : Brivane(iplug::InstanceInfo()) {}

  void OnParamChange(int paramIdx) override {
    changes.push_back(paramIdx);
    Brivane::OnParamChange(paramIdx);
  }
  void SendControlMsgFromDelegate(int ctrlTag, int msgTag, int dataSize, const void* data) override {
    Message m{ctrlTag, msgTag, dataSize, {}};
    std::memcpy(&m.record, data, sizeof m.record);
    messages.push_back(m);
  }
  void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) override {
    if (normalized) sentToEditor.emplace_back(paramIdx, value);
  }

  std::vector<int> changes;
  std::vector<Message> messages;
  std::vector<std::pair<int, double>> sentToEditor;
};

// A RecordingPlug that a host holds; released with the fixture.
struct Hosted {
  RecordingPlug* plug = new RecordingPlug;
  HostedPlug host{plug->AudioProcessorInterface()};
};

}  // namespace brivane_test
