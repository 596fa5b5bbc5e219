// The plug-in object as a host's COM object: the interfaces it answers for,
// its references, calls that come outside initialize ... terminate, and the
// boundary that no exception of ours crosses.

#include "RecordingPlug.h"

#include <gtest/gtest.h>

#include <travesty/message.h>
#include <travesty/view.h>

#include <new>
#include <stdexcept>

namespace brivane_test {
namespace {

// The object's reference count, left as it was.
uint32_t References(v3_funknown** unknown) {
  v3_cpp_obj_ref(unknown);
  return v3_cpp_obj_unref(unknown);
}

// Each interface it claims is the one object, with one more reference for
// the caller; a refused one hands out nothing and adds no reference.
TEST(PlugObject, AnswersForItsInterfacesOnly) {
  Hosted h;
  v3_funknown** unknown = h.host.unknown;
  const uint32_t held = References(unknown);
  void* self = Query(unknown, v3_funknown_iid);
  ASSERT_NE(self, nullptr);
  const struct {
    const char* name;
    const uint8_t* iid;
    bool answers;
  } rows[] = {
      {"FUnknown", v3_funknown_iid, true},
      {"IPluginBase", v3_plugin_base_iid, true},
      {"IComponent", v3_component_iid, true},
      {"IAudioProcessor", v3_audio_processor_iid, true},
      {"IProcessContextRequirements", v3_process_context_requirements_iid, true},
      {"IEditController", v3_edit_controller_iid, true},
      {"IUnitInfo", v3_unit_information_iid, true},
      {"IMidiMapping", v3_midi_mapping_iid, true},
      {"IInfoListener", Steinberg::Vst::ChannelContext::kInfoListenerIID, true},
      {"IConnectionPoint", v3_connection_point_iid, false},
      {"IPlugView", v3_plugin_view_iid, false},
      {"IPluginFactory", v3_plugin_factory_iid, false},
      {"IComponentHandler", v3_component_handler_iid, false},
      {"IBStream", v3_bstream_iid, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ((*unknown)->query_interface(unknown, r.iid, &obj), r.answers ? V3_OK : V3_NO_INTERFACE);
    if (!r.answers) {
      EXPECT_EQ(obj, nullptr);
      EXPECT_EQ(References(unknown), held + 1);  // `self`'s
      continue;
    }
    ASSERT_NE(obj, nullptr);
    auto* answered = static_cast<v3_funknown**>(obj);
    EXPECT_EQ(References(unknown), held + 2);
    void* back = Query(answered, v3_funknown_iid);
    EXPECT_EQ(back, self);
    v3_cpp_obj_unref(static_cast<v3_funknown**>(back));
    EXPECT_EQ(v3_cpp_obj_unref(answered), held + 1);
  }
  EXPECT_EQ(v3_cpp_obj_unref(static_cast<v3_funknown**>(self)), held);

  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ((*unknown)->query_interface(unknown, nullptr, &obj), V3_INVALID_ARG);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ((*unknown)->query_interface(unknown, v3_component_iid, nullptr), V3_INVALID_ARG);
  EXPECT_EQ(References(unknown), held);
}

// Before initialize and after terminate, with terminate twice: every call is
// answered and nothing breaks; the host-visible parameters exist only while
// initialised, and a new initialize brings them back.
TEST(PlugObject, CallsOutsideInitialisation) {
  Hosted h;
  v3_edit_controller* c = h.host.Controller();
  auto expectNoHostParameters = [&] {
    EXPECT_EQ(c->get_parameter_count(h.host.controller), 0);
    v3_param_info info;
    EXPECT_EQ(c->get_parameter_info(h.host.controller, 0, &info), V3_INVALID_ARG);
    EXPECT_EQ(c->set_parameter_normalised(h.host.controller, kComp1Input, 0.5), V3_FALSE);
    EXPECT_EQ(c->get_parameter_normalised(h.host.controller, kComp1Input), 0.0);
    EXPECT_EQ(h.host.Text(kComp1Input, 0.5), "<error>");
  };
  auto expectWorking = [&] {
    const std::vector<uint8_t> state = h.host.GetState();
    EXPECT_EQ(state.size(), 108u);
    MemoryStream stream(state);
    EXPECT_EQ(h.host.SetState(stream), V3_OK);
    EXPECT_EQ(h.host.Arrange(1, 1), V3_TRUE);
    EXPECT_EQ(h.host.Setup(48000, 32, V3_SAMPLE_32), V3_OK);
    h.host.Start();
    Buses<float> buses(1, 1, 32);
    EXPECT_EQ(h.host.Process(buses, 32), V3_OK);
    h.host.Stop();
  };

  expectNoHostParameters();
  expectWorking();
  EXPECT_EQ(h.host.Terminate(), V3_OK);
  ASSERT_EQ(h.host.Initialize(), V3_OK);
  EXPECT_EQ(c->get_parameter_count(h.host.controller), 14);
  EXPECT_EQ(h.host.Terminate(), V3_OK);
  EXPECT_EQ(h.host.Terminate(), V3_OK);
  expectNoHostParameters();
  expectWorking();
  ASSERT_EQ(h.host.Initialize(), V3_OK);
  EXPECT_EQ(c->get_parameter_count(h.host.controller), 14);
}

// An interface of each kind of answer, whose calls all fail.
struct FailingVtbl : v3_funknown {
  v3_result(V3_API* check)(void* self);
  v3_plugin_view**(V3_API* make)(void* self);
  double(V3_API* measure)(void* self);
  void(V3_API* poke)(void* self);
};

class IFailing : public Steinberg::FUnknown {
public:
  using Vtbl = FailingVtbl;
  virtual Steinberg::tresult check() = 0;
  virtual v3_plugin_view** make() = 0;
  virtual double measure() = 0;
  virtual void poke() = 0;

protected:
  ~IFailing() = default;
};

}  // namespace
}  // namespace brivane_test

template <>
struct Steinberg::VTable<brivane_test::IFailing> {
  using I = brivane_test::IFailing;
  static constexpr I::Vtbl table = {FUnknownEntries<I>(), &Thunk<I, &I::check>::Call, &Thunk<I, &I::make>::Call,
                                    &Thunk<I, &I::measure>::Call, &Thunk<I, &I::poke>::Call};
};

namespace brivane_test {
namespace {

template <class Failure>
class Failing final : public IFailing {
public:
  Steinberg::tresult queryInterface(const uint8_t*, void**) override { throw Failure("query"); }
  uint32_t addRef() override { return 1; }
  uint32_t release() override { return 1; }
  Steinberg::tresult check() override { throw Failure("check"); }
  v3_plugin_view** make() override { throw Failure("make"); }
  double measure() override { throw Failure("measure"); }
  void poke() override { throw Failure("poke"); }

  Steinberg::InterfaceSlot<IFailing> slot{this};
};

struct BadAlloc : std::bad_alloc {
  explicit BadAlloc(const char*) {}
};

// A call that fails inside (an editor view that cannot be allocated, say)
// reaches the host as a result code or an empty answer, never as an
// exception, which would end the host.
TEST(HostBoundary, FailuresBecomeAnswers) {
  const auto expectAnswers = [](auto& object, v3_result code) {
    void* self = &object.slot;
    const FailingVtbl* v = object.slot.vtbl;
    void* obj = nullptr;
    EXPECT_EQ(v->query_interface(self, v3_funknown_iid, &obj), code);
    EXPECT_EQ(v->check(self), code);
    EXPECT_EQ(v->make(self), nullptr);
    EXPECT_EQ(v->measure(self), 0.0);
    v->poke(self);
  };
  Failing<BadAlloc> outOfMemory;
  expectAnswers(outOfMemory, V3_NOMEM);
  Failing<std::runtime_error> broken;
  expectAnswers(broken, V3_INTERNAL_ERR);
}

}  // namespace
}  // namespace brivane_test
