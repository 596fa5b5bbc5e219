#pragma once

// What a VST3 host hands a plug-in (streams, parameter changes, its own
// identity, a component handler, audio buffers), built on the travesty
// vtables, and a host's handle on one plug-in object. Test objects live on
// the stack: their reference counts are kept but never free them.

#include <travesty/audio_processor.h>
#include <travesty/component.h>
#include <travesty/edit_controller.h>
#include <travesty/factory.h>
#include <travesty/host.h>
#include <travesty/unit.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace brivane_test {

struct BStreamVtbl : v3_funknown {
  v3_bstream stream;
};

// A byte stream with the misbehaviours of real hosts on request.
struct MemoryStream {
  explicit MemoryStream(std::vector<uint8_t> content = {});
  v3_bstream** Host() { return reinterpret_cast<v3_bstream**>(this); }

  const BStreamVtbl* const vtbl;
  std::vector<uint8_t> bytes;
  int64_t position = 0;
  // The read of this index (0 is the first) reports an error, though it
  // delivers its bytes; -1: none does.
  int errorOnRead = -1;
  // The most a read delivers; 0: all that is asked for.
  int32_t maxPerRead = 0;
  // A read with nothing left reports an error instead of success.
  bool errorAtEnd = false;
  // Never ends: every read delivers all it is asked for.
  bool endless = false;
  // Added to the count that a read reports.
  int32_t overReport = 0;
  int reads = 0;
  int64_t delivered = 0;
};

struct ParamQueue {
  const v3_param_value_queue_cpp* const vtbl;
  v3_param_id id;
  std::vector<std::pair<int32_t, double>> points;
};

// The parameter changes of one process call.
struct ParamChanges {
  ParamChanges();
  void Add(v3_param_id id, std::vector<std::pair<int32_t, double>> points);
  v3_param_changes** Host() { return reinterpret_cast<v3_param_changes**>(this); }

  const v3_param_changes_cpp* const vtbl;
  std::vector<std::unique_ptr<ParamQueue>> queues;
};

struct HostApplication {
  explicit HostApplication(std::string hostName);
  v3_funknown** Host() { return reinterpret_cast<v3_funknown**>(this); }

  const v3_host_application_cpp* const vtbl;
  std::string name;
};

struct ComponentHandler {
  struct Call {
    char kind;  // 'b'egin, 'p'erform, 'e'nd
    v3_param_id id;
    double value;
    bool operator==(const Call&) const = default;
  };
  ComponentHandler();
  v3_component_handler** Host() { return reinterpret_cast<v3_component_handler**>(this); }

  const struct ComponentHandlerVtbl* const vtbl;
  std::vector<Call> calls;
  int refs = 0;
};

// One input and one output bus of T samples for a process call.
template <class T>
struct Buses {
  Buses(int nIn, int nOut, int frames);
  // Points the output at the input, channel for channel.
  void InPlace();
  v3_process_data& Data(int frames, v3_param_changes** changes = nullptr);

  std::vector<std::vector<T>> in, out;
  std::vector<T*> inPtrs, outPtrs;
  v3_audio_bus_buffers inBus{}, outBus{};
  v3_process_data data{};
};

// A host's handle on one plug-in object: its interfaces, each holding one
// reference, all released with the handle.
class HostedPlug {
public:
  // Takes over the one reference of `unknown`.
  explicit HostedPlug(v3_funknown** unknown);
  ~HostedPlug();
  HostedPlug(const HostedPlug&) = delete;
  HostedPlug& operator=(const HostedPlug&) = delete;

  v3_result Initialize(HostApplication* host = nullptr);
  v3_result Terminate();
  v3_result Arrange(int nIn, int nOut);
  v3_result Setup(double sampleRate, int maxBlock, int sampleSize);
  // setActive and setProcessing.
  void Start();
  void Stop();
  template <class T>
  v3_result Process(Buses<T>& buses, int frames, ParamChanges* changes = nullptr);
  // A call with no frames and no buffers that only carries the changes.
  v3_result Flush(ParamChanges& changes, int sampleSize);

  std::vector<uint8_t> GetState();
  v3_result SetState(MemoryStream& stream);
  std::vector<v3_param_info> Parameters();
  std::string Text(v3_param_id id, double normalized);
  v3_result ValueOf(v3_param_id id, const std::string& text, double& normalized);

  v3_funknown** unknown = nullptr;
  v3_component** component = nullptr;
  v3_audio_processor** processor = nullptr;
  v3_edit_controller** controller = nullptr;
  v3_unit_information** units = nullptr;
  v3_midi_mapping** midi = nullptr;
  v3_process_context_requirements** requirements = nullptr;

  v3_component* Component() { return v3_cpp_obj(component); }
  v3_audio_processor* Processor() { return v3_cpp_obj(processor); }
  v3_edit_controller* Controller() { return v3_cpp_obj(controller); }
  v3_unit_information* Units() { return v3_cpp_obj(units); }
};

// Asks `unknown` for `iid`; null when it does not answer.
void* Query(v3_funknown** unknown, const v3_tuid iid);

std::string FromUTF16(const int16_t* text);
std::vector<int16_t> ToUTF16(const std::string& text);

extern template struct Buses<float>;
extern template struct Buses<double>;
extern template v3_result HostedPlug::Process(Buses<float>&, int, ParamChanges*);
extern template v3_result HostedPlug::Process(Buses<double>&, int, ParamChanges*);

}  // namespace brivane_test
