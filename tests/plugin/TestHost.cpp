/*
 * Plays the host's side of VST3 for the tests. The stream, queue, change list, application and
 * handler objects carry a pointer to a table of functions, and those functions cast `self` back to
 * the object, so that pointer has to stay at the object's start. HostedPlug queries a plug-in's
 * interfaces once and calls through them. Audio goes from Buses through Data into the process
 * call, parameter changes go along as a ParamChanges list, and state travels through a
 * MemoryStream whose fields can provoke short, failing or overstated reads.
 */
#include "TestHost.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace brivane_test {
namespace {

// Test objects answer for FUnknown and their own interface, and count
// references without ever freeing themselves.
template <const uint8_t* Own>
v3_result V3_API QuerySelf(void* self, const v3_tuid iid, void** obj) {
  // Both ids get the same pointer, since each table begins with the FUnknown functions. For other
  // ids the result is set to null as well as refused.
  if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, Own)) {
    *obj = self;
    return V3_OK;
  }
  *obj = nullptr;
  return V3_NO_INTERFACE;
}
uint32_t V3_API NoRef(void*) { return 1; }

MemoryStream& StreamOf(void* self) { return *static_cast<MemoryStream*>(self); }

v3_result V3_API StreamRead(void* self, void* buffer, int32_t n, int32_t* got) {
  MemoryStream& s = StreamOf(self);
  // Counted before the argument check, so refused reads count too. errorOnRead therefore names a
  // read from 0: with maxPerRead 40 and errorOnRead 1, the first read brings bytes 0 to 39 and the
  // second is the one that fails.
  const int index = s.reads++;
  if (n < 0) return V3_INVALID_ARG;
  int64_t count = n;
  if (s.endless) {
    auto* out = static_cast<uint8_t*>(buffer);
    // Wraps around the content: with 108 bytes, position 108 delivers byte 0 again. The content
    // must not be empty, as its size is the divisor. maxPerRead has no effect here.
    for (int64_t i = 0; i < count; ++i) out[i] = s.bytes[(s.position + i) % s.bytes.size()];
  } else {
    // A seek may have gone past the end; the lower bound turns the negative remainder into 0
    // bytes.
    count = std::clamp<int64_t>(static_cast<int64_t>(s.bytes.size()) - s.position, 0, n);
    if (s.maxPerRead > 0) count = std::min<int64_t>(count, s.maxPerRead);
    if (count > 0) std::memcpy(buffer, s.bytes.data() + s.position, static_cast<size_t>(count));
  }
  s.position += count;
  s.delivered += count;
  // Only the reported count is raised; buffer and position follow the true one. With overReport
  // 1000, a read that delivers 108 bytes reports 1108.
  if (got) *got = static_cast<int32_t>(count) + s.overReport;
  // An error does not hold back the bytes: they are already in the buffer and the position has
  // moved. errorAtEnd strikes only on a read that delivers nothing.
  const bool error = index == s.errorOnRead || (s.errorAtEnd && count == 0);
  return error ? V3_FALSE : V3_OK;
}

v3_result V3_API StreamWrite(void* self, void* buffer, int32_t n, int32_t* written) {
  MemoryStream& s = StreamOf(self);
  if (n < 0) return V3_INVALID_ARG;
  const auto end = static_cast<size_t>(s.position) + static_cast<size_t>(n);
  // Grows only when the write passes the end; otherwise existing bytes are overwritten. A gap left
  // by an earlier seek is filled with zeros.
  if (s.bytes.size() < end) s.bytes.resize(end);
  std::memcpy(s.bytes.data() + s.position, buffer, static_cast<size_t>(n));
  s.position = static_cast<int64_t>(end);
  if (written) *written = n;
  return V3_OK;
}

v3_result V3_API StreamSeek(void* self, int64_t pos, int32_t mode, int64_t* result) {
  MemoryStream& s = StreamOf(self);
  // Modes other than SET and CUR count from the end: 108 bytes and a pos of -8 lead to 100. A
  // target before the start is refused and leaves the position alone; one past the end is allowed.
  const int64_t base = mode == V3_SEEK_SET ? 0 : mode == V3_SEEK_CUR ? s.position : static_cast<int64_t>(s.bytes.size());
  if (base + pos < 0) return V3_INVALID_ARG;
  s.position = base + pos;
  if (result) *result = s.position;
  return V3_OK;
}

v3_result V3_API StreamTell(void* self, int64_t* pos) {
  if (!pos) return V3_INVALID_ARG;
  *pos = StreamOf(self).position;
  return V3_OK;
}

// The tables are filled by position, so the functions must keep the order of the interface: query,
// ref and unref, then its own.
constexpr BStreamVtbl kStreamVtbl = {{&QuerySelf<v3_bstream_iid>, &NoRef, &NoRef},
                                     {&StreamRead, &StreamWrite, &StreamSeek, &StreamTell}};

ParamQueue& QueueOf(void* self) { return *static_cast<ParamQueue*>(self); }

constexpr v3_param_value_queue_cpp kQueueVtbl = {
    {&QuerySelf<v3_param_value_queue_iid>, &NoRef, &NoRef},
    {[](void* self) -> v3_param_id { return QueueOf(self).id; },
     [](void* self) -> int32_t { return static_cast<int32_t>(QueueOf(self).points.size()); },
     [](void* self, int32_t idx, int32_t* offset, double* value) -> v3_result {
       const ParamQueue& q = QueueOf(self);
       if (idx < 0 || idx >= static_cast<int32_t>(q.points.size())) return V3_INVALID_ARG;
       *offset = q.points[idx].first;
       *value = q.points[idx].second;
       return V3_OK;
     },
     [](void* self, int32_t offset, double value, int32_t* idx) -> v3_result {
       ParamQueue& q = QueueOf(self);
       // Appended as it comes, without sorting by offset.
       q.points.emplace_back(offset, value);
       if (idx) *idx = static_cast<int32_t>(q.points.size()) - 1;
       return V3_OK;
     }}};

ParamChanges& ChangesOf(void* self) { return *static_cast<ParamChanges*>(self); }

// The list is read-only for the plug-in: asking it to add a queue yields null.
constexpr v3_param_changes_cpp kChangesVtbl = {
    {&QuerySelf<v3_param_changes_iid>, &NoRef, &NoRef},
    {[](void* self) -> int32_t { return static_cast<int32_t>(ChangesOf(self).queues.size()); },
     [](void* self, int32_t idx) -> v3_param_value_queue** {
       ParamChanges& c = ChangesOf(self);
       if (idx < 0 || idx >= static_cast<int32_t>(c.queues.size())) return nullptr;
       // Works because the table pointer is the first member of ParamQueue, so the object's
       // address is also the address of that pointer.
       return reinterpret_cast<v3_param_value_queue**>(c.queues[idx].get());
     },
     [](void*, v3_param_id*, int32_t*) -> v3_param_value_queue** { return nullptr; }}};

constexpr v3_host_application_cpp kHostVtbl = {
    {&QuerySelf<v3_host_application_iid>, &NoRef, &NoRef},
    {[](void* self, v3_str_128 name) -> v3_result {
       const std::vector<int16_t> text = ToUTF16(static_cast<HostApplication*>(self)->name);
       std::fill_n(name, 128, 0);
       // At most 127 units are copied over the zeros, so the name stays terminated however long it
       // is.
       std::copy_n(text.begin(), std::min<size_t>(text.size(), 127), name);
       return V3_OK;
     },
     [](void*, v3_tuid, v3_tuid, void** obj) -> v3_result {
       *obj = nullptr;
       return V3_NOT_IMPLEMENTED;
     }}};

ComponentHandler& HandlerOf(void* self) { return *static_cast<ComponentHandler*>(self); }

}  // namespace

// The plug-in calls through one flat table, so the FUnknown functions have to come first and the
// handler's own directly after them.
struct ComponentHandlerVtbl : v3_funknown {
  v3_component_handler handler;
};

namespace {

// Unlike the other objects this one counts its references, so a test can see whether they were
// given back. Edits are logged in the order they arrive as 'b' for begin, 'p' for perform and 'e'
// for end; only 'p' carries a value. Restart requests are accepted and not logged.
constexpr ComponentHandlerVtbl kHandlerVtbl = {
    {&QuerySelf<v3_component_handler_iid>,
     [](void* self) -> uint32_t { return static_cast<uint32_t>(++HandlerOf(self).refs); },
     [](void* self) -> uint32_t { return static_cast<uint32_t>(--HandlerOf(self).refs); }},
    {[](void* self, v3_param_id id) -> v3_result {
       HandlerOf(self).calls.push_back({'b', id, 0.0});
       return V3_OK;
     },
     [](void* self, v3_param_id id, double value) -> v3_result {
       HandlerOf(self).calls.push_back({'p', id, value});
       return V3_OK;
     },
     [](void* self, v3_param_id id) -> v3_result {
       HandlerOf(self).calls.push_back({'e', id, 0.0});
       return V3_OK;
     },
     [](void*, int32_t) -> v3_result { return V3_OK; }}};

// Anything but 1 is asked for as stereo, including 0 or 3.
uint64_t ArrangementOf(int nChannels) { return nChannels == 1 ? V3_SPEAKER_M : V3_SPEAKER_L | V3_SPEAKER_R; }

}  // namespace

MemoryStream::MemoryStream(std::vector<uint8_t> content) : vtbl(&kStreamVtbl), bytes(std::move(content)) {}

ParamChanges::ParamChanges() : vtbl(&kChangesVtbl) {}

// Each call adds a queue of its own, even for an id that is already listed or without points. The
// queues are allocated one by one, so their addresses hold while the list grows.
void ParamChanges::Add(v3_param_id id, std::vector<std::pair<int32_t, double>> points) {
  queues.push_back(std::unique_ptr<ParamQueue>(new ParamQueue{&kQueueVtbl, id, std::move(points)}));
}

HostApplication::HostApplication(std::string hostName) : vtbl(&kHostVtbl), name(std::move(hostName)) {}

ComponentHandler::ComponentHandler() : vtbl(&kHandlerVtbl) {}

// The pointer lists lead into the sample vectors, so those must not be resized afterwards. Being
// separate, a pointer can be nulled or redirected without touching the samples.
template <class T>
Buses<T>::Buses(int nIn, int nOut, int frames)
    : in(nIn, std::vector<T>(frames)), out(nOut, std::vector<T>(frames)) {
  for (auto& channel : in) inPtrs.push_back(channel.data());
  for (auto& channel : out) outPtrs.push_back(channel.data());
}

template <class T>
void Buses<T>::InPlace() {
  // Only pointers move: the output then appears in `in`, and `out` keeps its old content. Outputs
  // without a matching input keep their own buffer.
  for (size_t c = 0; c < outPtrs.size() && c < inPtrs.size(); ++c) outPtrs[c] = inPtrs[c];
}

// Returns the member itself, rebuilt on each call, so an earlier result changes along with it and
// edits made to it are lost. The frame count is passed on unchecked: it must fit the buffers
// unless a test wants the call refused.
template <class T>
v3_process_data& Buses<T>::Data(int frames, v3_param_changes** changes) {
  inBus.num_channels = static_cast<int32_t>(inPtrs.size());
  outBus.num_channels = static_cast<int32_t>(outPtrs.size());
  if constexpr (std::is_same_v<T, float>) {
    inBus.channel_buffers_32 = inPtrs.data();
    outBus.channel_buffers_32 = outPtrs.data();
  } else {
    inBus.channel_buffers_64 = inPtrs.data();
    outBus.channel_buffers_64 = outPtrs.data();
  }
  data = {};
  data.process_mode = V3_REALTIME;
  data.symbolic_sample_size = std::is_same_v<T, float> ? V3_SAMPLE_32 : V3_SAMPLE_64;
  data.nframes = frames;
  data.num_input_buses = 1;
  data.num_output_buses = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  data.input_params = changes;
  return data;
}

// The member definitions are in this source file, so the two sample types the tests use are
// instantiated here for the linker.
template struct Buses<float>;
template struct Buses<double>;

// Null stands for an interface the object does not offer. A successful query hands over a
// reference that the caller has to release.
void* Query(v3_funknown** unknown, const v3_tuid iid) {
  void* obj = nullptr;
  if ((*unknown)->query_interface(unknown, iid, &obj) != V3_OK) return nullptr;
  return obj;
}

// Takes over the caller's reference to the object, which the destructor gives back; the caller
// must not release it too.
HostedPlug::HostedPlug(v3_funknown** object) : unknown(object) {
  component = static_cast<v3_component**>(Query(unknown, v3_component_iid));
  processor = static_cast<v3_audio_processor**>(Query(unknown, v3_audio_processor_iid));
  controller = static_cast<v3_edit_controller**>(Query(unknown, v3_edit_controller_iid));
  units = static_cast<v3_unit_information**>(Query(unknown, v3_unit_information_iid));
  midi = static_cast<v3_midi_mapping**>(Query(unknown, v3_midi_mapping_iid));
  requirements =
      static_cast<v3_process_context_requirements**>(Query(unknown, v3_process_context_requirements_iid));
}

HostedPlug::~HostedPlug() {
  // In reverse order of the queries, skipping interfaces that were not offered. The object's first
  // reference goes last, so it outlives its interface pointers.
  for (void* p : {static_cast<void*>(requirements), static_cast<void*>(midi), static_cast<void*>(units),
                  static_cast<void*>(controller), static_cast<void*>(processor), static_cast<void*>(component)}) {
    if (p) v3_cpp_obj_unref(static_cast<v3_funknown**>(p));
  }
  if (unknown) v3_cpp_obj_unref(unknown);
}

v3_result HostedPlug::Initialize(HostApplication* host) {
  return v3_cpp_obj_initialize(component, host ? host->Host() : nullptr);
}

v3_result HostedPlug::Terminate() { return v3_cpp_obj_terminate(component); }

v3_result HostedPlug::Arrange(int nIn, int nOut) {
  // Always one bus in each direction; only the speakers differ.
  v3_speaker_arrangement in = ArrangementOf(nIn), out = ArrangementOf(nOut);
  return Processor()->set_bus_arrangements(processor, &in, 1, &out, 1);
}

v3_result HostedPlug::Setup(double sampleRate, int maxBlock, int sampleSize) {
  v3_process_setup setup{V3_REALTIME, sampleSize, maxBlock, sampleRate};
  return Processor()->setup_processing(processor, &setup);
}

void HostedPlug::Start() {
  // VST3 wants a component active before processing is switched on; Stop undoes the two in
  // reverse.
  Component()->set_active(component, 1);
  Processor()->set_processing(processor, 1);
}

void HostedPlug::Stop() {
  Processor()->set_processing(processor, 0);
  Component()->set_active(component, 0);
}

template <class T>
v3_result HostedPlug::Process(Buses<T>& buses, int frames, ParamChanges* changes) {
  return Processor()->process(processor, &buses.Data(frames, changes ? changes->Host() : nullptr));
}

template v3_result HostedPlug::Process(Buses<float>&, int, ParamChanges*);
template v3_result HostedPlug::Process(Buses<double>&, int, ParamChanges*);

v3_result HostedPlug::Flush(ParamChanges& changes, int sampleSize) {
  // Zeroed, so there are no buses and no frames: the plug-in sees only the sample size and the
  // changes.
  v3_process_data data{};
  data.symbolic_sample_size = sampleSize;
  data.input_params = changes.Host();
  return Processor()->process(processor, &data);
}

std::vector<uint8_t> HostedPlug::GetState() {
  MemoryStream stream;
  // The result is not checked; if the call fails, the caller gets the bytes written so far,
  // possibly none.
  Component()->get_state(component, stream.Host());
  return stream.bytes;
}

// The stream is not rewound, neither before nor after, so a second restore from it would go on
// where this one stopped. The caller can read its counters afterwards.
v3_result HostedPlug::SetState(MemoryStream& stream) { return Component()->set_state(component, stream.Host()); }

std::vector<v3_param_info> HostedPlug::Parameters() {
  std::vector<v3_param_info> infos(Controller()->get_parameter_count(controller));
  for (size_t i = 0; i < infos.size(); ++i)
    Controller()->get_parameter_info(controller, static_cast<int32_t>(i), &infos[i]);
  return infos;
}

std::string HostedPlug::Text(v3_param_id id, double normalized) {
  v3_str_128 text{};
  if (Controller()->get_parameter_string_for_value(controller, id, normalized, text) != V3_OK) return "<error>";
  return FromUTF16(text);
}

v3_result HostedPlug::ValueOf(v3_param_id id, const std::string& text, double& normalized) {
  std::vector<int16_t> utf16 = ToUTF16(text);
  // Padded with zeros to the 128 units of a v3_str_128, the size the interface works with.
  utf16.resize(128, 0);
  return Controller()->get_parameter_value_for_string(controller, id, utf16.data(), &normalized);
}

std::string FromUTF16(const int16_t* text) {
  std::string out;
  // Stops after 128 units even without a terminator. Each unit is cut to one char, so only ASCII
  // text comes back intact.
  for (int i = 0; i < 128 && text[i] != 0; ++i) out += static_cast<char>(text[i]);
  return out;
}

std::vector<int16_t> ToUTF16(const std::string& text) {
  std::vector<int16_t> out(text.begin(), text.end());
  // The terminator is part of the vector, so its size is one more than the text's length.
  out.push_back(0);
  return out;
}

}  // namespace brivane_test
