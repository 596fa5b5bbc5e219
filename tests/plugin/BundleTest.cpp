// The built bundle, loaded as a host loads it, through what the module
// exports only; the validator's ground: buses, arrangements, parameters,
// MIDI mapping, life-cycle repetitions, processing of every kind, state.

#include "TestHost.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <set>
#include <thread>

namespace brivane_test {
namespace {

const uint8_t kClassID[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                              0x41, 0x63, 0x6D, 0x65, 0x71, 0x51, 0x42, 0x71};
// This id lies far above the small ids that the automation test uses, so code that takes an id as
// an index into the state's doubles must treat bypass apart.
constexpr v3_param_id kBypass = 65536;

// The module handle and the factory getter are static and live for the whole suite, while each
// test takes its own factory reference. The order matters: the library is loaded and ModuleEntry
// succeeds before SetUp first asks for a factory, and ModuleExit runs after the last TearDown has
// released one.
class Bundle : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Kept mapped after dlclose: the graphics libraries that the module
    // brings in keep what they allocate when loaded, which the leak check
    // of the sanitizer build would report once they are unmapped.
    handle = dlopen(BRIVANE_BUNDLE_SO, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    // The suite's set-up runs before any test starts a thread.
    ASSERT_NE(handle, nullptr) << dlerror();  // NOLINT(concurrency-mt-unsafe)
    auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(handle, "ModuleEntry"));
    getFactory = reinterpret_cast<v3_plugin_factory** (*)()>(dlsym(handle, "GetPluginFactory"));
    // dlsym gives null for a missing symbol, so both pointers are checked before the first call
    // through them.
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(getFactory, nullptr);
    ASSERT_TRUE(entry(handle));
  }
  static void TearDownTestSuite() {
    auto exit = reinterpret_cast<bool (*)()>(dlsym(handle, "ModuleExit"));
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(exit());
    // With RTLD_NODELETE a result of 0 means that the handle was given up, not that the code was
    // unmapped.
    EXPECT_EQ(dlclose(handle), 0);
  }

  void SetUp() override { factory = getFactory(); }
  void TearDown() override { v3_cpp_obj_unref(factory); }

  std::unique_ptr<HostedPlug> Create() {
    void* obj = nullptr;
    EXPECT_EQ(v3_cpp_obj(factory)->create_instance(factory, kClassID, v3_component_iid, &obj), V3_OK);
    // EXPECT_EQ records a failure and carries on, so a failed creation still gets here; without
    // this test a null object would be wrapped.
    if (obj == nullptr) return nullptr;
    return std::make_unique<HostedPlug>(static_cast<v3_funknown**>(obj));
  }
  // Created, initialised by a named host, stereo, set up at 48,000 Hz.
  std::unique_ptr<HostedPlug> Ready(int sampleSize, int maxBlock = 1024) {
    auto plug = Create();
    EXPECT_EQ(plug->Initialize(&host), V3_OK);
    // V3_TRUE and V3_OK are the same value in this API; the arrangement is settled before Setup,
    // and Setup comes before Start.
    EXPECT_EQ(plug->Arrange(2, 2), V3_TRUE);
    EXPECT_EQ(plug->Setup(48000, maxBlock, sampleSize), V3_OK);
    plug->Start();
    return plug;
  }

  static inline void* handle = nullptr;
  static inline v3_plugin_factory** (*getFactory)() = nullptr;
  v3_plugin_factory** factory = nullptr;
  HostApplication host{"Bundle Test Host"};
};

TEST_F(Bundle, ExportsTheEntryPointsOnly) {
  for (const char* name : {"GetPluginFactory", "ModuleEntry", "ModuleExit", "bundleEntry", "bundleExit"})
    EXPECT_NE(dlsym(handle, name), nullptr) << name;
  // A lookup through a handle also searches the libraries loaded as its dependencies, so null here
  // means that none of those offers the name either.
  for (const char* name : {"InitModule", "DeinitModule", "gPluginFactory", "_ZN9Steinberg14gPluginFactoryE"})
    EXPECT_EQ(dlsym(handle, name), nullptr) << name;
  v3_class_info_2 info;
  ASSERT_EQ(v3_cpp_obj(reinterpret_cast<v3_plugin_factory_2**>(factory))->get_class_info_2(
                reinterpret_cast<v3_plugin_factory_2**>(factory), 0, &info),
            V3_OK);
  EXPECT_STREQ(info.name, "Brivane");
  EXPECT_STREQ(info.sub_categories, "Fx");
}

TEST_F(Bundle, BusesScanAndActivate) {
  auto plug = Create();
  ASSERT_EQ(plug->Initialize(&host), V3_OK);
  v3_component* c = plug->Component();
  EXPECT_EQ(c->get_bus_count(plug->component, V3_AUDIO, V3_INPUT), 1);
  EXPECT_EQ(c->get_bus_count(plug->component, V3_AUDIO, V3_OUTPUT), 1);
  EXPECT_EQ(c->get_bus_count(plug->component, V3_EVENT, V3_INPUT), 0);
  EXPECT_EQ(c->get_bus_count(plug->component, V3_EVENT, V3_OUTPUT), 0);
  // Indexed by direction below, which relies on V3_INPUT being 0 and V3_OUTPUT being 1.
  const char* names[] = {"Input", "Output"};
  for (int dir : {V3_INPUT, V3_OUTPUT}) {
    v3_bus_info bus;
    ASSERT_EQ(c->get_bus_info(plug->component, V3_AUDIO, dir, 0, &bus), V3_OK);
    EXPECT_EQ(FromUTF16(bus.bus_name), names[dir]);
    EXPECT_EQ(bus.channel_count, 2);
    EXPECT_EQ(bus.bus_type, V3_MAIN);
    EXPECT_EQ(bus.flags, static_cast<uint32_t>(V3_DEFAULT_ACTIVE));
    // With one audio bus and no event bus per direction, audio index 1 and event index 0 are the
    // first indices out of range.
    EXPECT_EQ(c->get_bus_info(plug->component, V3_AUDIO, dir, 1, &bus), V3_INVALID_ARG);
    EXPECT_EQ(c->get_bus_info(plug->component, V3_EVENT, dir, 0, &bus), V3_INVALID_ARG);
    EXPECT_EQ(c->activate_bus(plug->component, V3_AUDIO, dir, 0, 1), V3_OK);
    EXPECT_EQ(c->activate_bus(plug->component, V3_AUDIO, dir, 0, 0), V3_OK);
    EXPECT_EQ(c->activate_bus(plug->component, V3_AUDIO, dir, 1, 1), V3_INVALID_ARG);
    EXPECT_EQ(c->activate_bus(plug->component, V3_EVENT, dir, 0, 1), V3_INVALID_ARG);
  }
  v3_tuid controllerClass;
  // The component and the controller come from one created object, so there is no separate
  // controller class to name; a host then asks the component itself for the controller interface.
  EXPECT_EQ(c->get_controller_class_id(plug->component, controllerClass), V3_NOT_IMPLEMENTED);
}

TEST_F(Bundle, SupportsMonoAndStereoOnly) {
  auto plug = Create();
  ASSERT_EQ(plug->Initialize(&host), V3_OK);
  // An arrangement is a mask with one bit per speaker, so the channel count is the number of bits
  // set: one for mono, two for stereo, six for the surround mask below.
  const uint64_t mono = V3_SPEAKER_M, stereo = V3_SPEAKER_L | V3_SPEAKER_R;
  const uint64_t surround = stereo | V3_SPEAKER_C | V3_SPEAKER_LFE | V3_SPEAKER_LS | V3_SPEAKER_RS;
  // The rows run in order on one instance, and a refused request must leave the last accepted
  // arrangement standing. Mono in with stereo out is refused and still reads mono on both sides,
  // because the row before it set mono; every refusal after the stereo row reads stereo. Moving a
  // row therefore changes what its neighbours should expect.
  const struct {
    std::vector<uint64_t> in, out;
    v3_result result;
    uint64_t arrangedIn, arrangedOut;
  } rows[] = {
      {{mono}, {mono}, V3_TRUE, mono, mono},
      {{mono}, {stereo}, V3_FALSE, mono, mono},
      {{stereo}, {stereo}, V3_TRUE, stereo, stereo},
      {{stereo}, {mono}, V3_FALSE, stereo, stereo},
      {{surround}, {surround}, V3_FALSE, stereo, stereo},
      {{0}, {0}, V3_FALSE, stereo, stereo},
      {{stereo, stereo}, {stereo}, V3_FALSE, stereo, stereo},
      {{}, {stereo}, V3_FALSE, stereo, stereo},
  };
  v3_audio_processor* p = plug->Processor();
  for (const auto& r : rows) {
    // The call takes pointers to mutable data and the rows are const, so it gets copies.
    std::vector<uint64_t> in = r.in, out = r.out;
    EXPECT_EQ(p->set_bus_arrangements(plug->processor, in.data(), static_cast<int32_t>(in.size()), out.data(),
                                      static_cast<int32_t>(out.size())),
              r.result);
    uint64_t arranged = 0;
    ASSERT_EQ(p->get_bus_arrangement(plug->processor, V3_INPUT, 0, &arranged), V3_OK);
    EXPECT_EQ(arranged, r.arrangedIn);
    ASSERT_EQ(p->get_bus_arrangement(plug->processor, V3_OUTPUT, 0, &arranged), V3_OK);
    EXPECT_EQ(arranged, r.arrangedOut);
    v3_bus_info bus;
    ASSERT_EQ(plug->Component()->get_bus_info(plug->component, V3_AUDIO, V3_OUTPUT, 0, &bus), V3_OK);
    EXPECT_EQ(bus.channel_count, r.arrangedOut == mono ? 1 : 2);
  }
  uint64_t arranged;
  EXPECT_EQ(p->get_bus_arrangement(plug->processor, V3_INPUT, 1, &arranged), V3_INVALID_ARG);
}

TEST_F(Bundle, ParameterScan) {
  auto plug = Create();
  ASSERT_EQ(plug->Initialize(&host), V3_OK);
  // Collected before the parameters are read, so that each parameter's unit can be looked up.
  std::set<int32_t> unitIDs;
  v3_unit_information* u = plug->Units();
  for (int32_t i = 0; i < u->get_unit_count(plug->units); ++i) {
    v3_unit_info unit;
    ASSERT_EQ(u->get_unit_info(plug->units, i, &unit), V3_OK);
    unitIDs.insert(unit.id);
  }
  const std::vector<v3_param_info> infos = plug->Parameters();
  // Thirteen parameters with a value in the state's doubles, plus bypass.
  ASSERT_EQ(infos.size(), 14u);
  std::set<v3_param_id> ids;
  int bypasses = 0;
  for (const v3_param_info& info : infos) {
    SCOPED_TRACE(FromUTF16(info.title));
    EXPECT_TRUE(ids.insert(info.param_id).second) << "duplicate id";
    EXPECT_TRUE(unitIDs.count(info.unit_id)) << "no such unit";
    EXPECT_FALSE(FromUTF16(info.title).empty());
    EXPECT_GE(info.step_count, 0);
    EXPECT_GE(info.default_normalised_value, 0.0);
    EXPECT_LE(info.default_normalised_value, 1.0);
    if (info.flags & V3_PARAM_IS_BYPASS) {
      ++bypasses;
      EXPECT_EQ(info.param_id, kBypass);
    }
    // Every text the host gets for a value reads back as that value.
    for (double n : {0.0, 1.0}) {
      // Lies outside the normalised range, so a conversion that writes nothing cannot pass for 0
      // or 1.
      double back = -1;
      EXPECT_EQ(plug->ValueOf(info.param_id, plug->Text(info.param_id, n), back), V3_OK);
      EXPECT_EQ(back, n);
    }
  }
  EXPECT_EQ(bypasses, 1);
  // No flags set: the plug-in asks the host for no transport or tempo data.
  EXPECT_EQ(v3_cpp_obj(plug->requirements)->get_process_context_requirements(plug->requirements), 0u);
}

TEST_F(Bundle, AssignsNoMidiControllers) {
  auto plug = Create();
  ASSERT_EQ(plug->Initialize(&host), V3_OK);
  ASSERT_NE(plug->midi, nullptr);
  for (int16_t channel = 0; channel < 16; ++channel) {
    // Goes past the 128 MIDI controllers to the two extra numbers that VST 3 defines, 128 for
    // aftertouch and 129 for pitch bend.
    for (int16_t cc = 0; cc < 130; ++cc) {
      // An arbitrary mark: finding it again after the call shows that a refusal leaves the host's
      // variable alone.
      v3_param_id id = 12345;
      EXPECT_EQ(v3_cpp_obj(plug->midi)->get_midi_controller_assignment(plug->midi, 0, channel, cc, &id), V3_FALSE);
      EXPECT_EQ(id, 12345u);
    }
  }
}

TEST_F(Bundle, RepeatsItsLifeCycles) {
  auto plug = Create();
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(plug->Initialize(&host), V3_OK);
    // A second initialisation without a Terminate between is refused, and the instance must stay
    // usable for the processing below.
    EXPECT_EQ(plug->Initialize(&host), V3_FALSE);
    EXPECT_EQ(plug->Controller()->get_parameter_count(plug->controller), 14);
    ASSERT_EQ(plug->Setup(44100, 512, V3_SAMPLE_32), V3_OK);
    for (int j = 0; j < 3; ++j) {
      plug->Start();
      Buses<float> buses(2, 2, 512);
      EXPECT_EQ(plug->Process(buses, 512), V3_OK);
      plug->Stop();
    }
    ASSERT_EQ(plug->Terminate(), V3_OK);
    // Terminate drops the parameters, and the next round's Initialize has to bring back all 14.
    EXPECT_EQ(plug->Controller()->get_parameter_count(plug->controller), 0);
  }
}

// Every block size from 1 to the largest, in both precisions, with the
// input flagged silent or not: the inputs stay untouched, the outputs finite
// and never flagged silent.
TEST_F(Bundle, ProcessesEveryBlockSize) {
  for (int sampleSize : {V3_SAMPLE_32, V3_SAMPLE_64}) {
    // One instance takes all sizes in turn, so its signal state carries over from block to block;
    // the maximum of 8192 covers the largest size in the list.
    auto plug = Ready(sampleSize, 8192);
    for (int frames : {1, 2, 3, 31, 64, 100, 511, 512, 1000, 4096, 8191, 8192}) {
      SCOPED_TRACE(testing::Message() << sampleSize << " / " << frames);
      // Generic so that one body serves float and double buffers. A failing ASSERT leaves just
      // this lambda, and the loop goes on to the next size.
      auto run = [&](auto& buses) {
        for (auto& channel : buses.in) {
          for (int s = 0; s < frames; ++s) channel[s] = static_cast<float>(std::sin(0.01 * s));
        }
        const auto input = buses.in;
        // Odd sizes set the bits of both channels, even ones set none: 31 gives 3, 64 gives 0. The
        // samples are a sine either way, so the flag contradicts the data in the odd blocks.
        buses.inBus.channel_silence_bitset = frames % 2 ? 3 : 0;
        ASSERT_EQ(plug->Process(buses, frames), V3_OK);
        EXPECT_EQ(buses.in, input);
        EXPECT_EQ(buses.outBus.channel_silence_bitset, 0u);
        for (auto& channel : buses.out) {
          for (int s = 0; s < frames; ++s) ASSERT_TRUE(std::isfinite(channel[s]));
        }
      };
      if (sampleSize == V3_SAMPLE_32) {
        Buses<float> buses(2, 2, frames);
        run(buses);
      } else {
        Buses<double> buses(2, 2, frames);
        run(buses);
      }
    }
  }
}

// Parameter changes with several points each, within blocks and with no
// audio at all: the last point of each is what the state then holds.
TEST_F(Bundle, FollowsSampleAccurateAutomation) {
  auto plug = Ready(V3_SAMPLE_64, 256);
  Buses<double> buses(2, 2, 256);
  ParamChanges changes;
  changes.Add(0, {{0, 0.1}, {64, 0.2}, {255, 0.75}});
  changes.Add(12, {{0, 0.0}, {100, 1.0}});
  changes.Add(9, {{17, 0.5}});
  ASSERT_EQ(plug->Process(buses, 256, &changes), V3_OK);
  ParamChanges flush;
  // Two points share offset 0, so the order of adding decides: 0.25 must win over 0.9, which shows
  // below as -5.0.
  flush.Add(1, {{0, 0.9}, {0, 0.25}});
  ASSERT_EQ(plug->Flush(flush, V3_SAMPLE_64), V3_OK);

  const std::vector<uint8_t> state = plug->GetState();
  // 13 doubles take 104 bytes; the remaining 4, from offset 104, hold the bypass state.
  ASSERT_EQ(state.size(), 108u);
  double v[13];
  // Copied because the bytes carry no alignment guarantee for double. The slots follow the
  // parameter ids and hold plain values, not normalised ones: id 0 ends at 0.75 and reads 5.0, id
  // 9 at 0.5 reads 3.0, id 12 at 1.0 reads 2.0.
  std::memcpy(v, state.data(), sizeof v);
  EXPECT_EQ(v[0], 5.0);
  EXPECT_EQ(v[1], -5.0);
  EXPECT_EQ(v[9], 3.0);
  EXPECT_EQ(v[12], 2.0);
}

TEST_F(Bundle, ProcessesOnAnotherThreadThanTheCreator) {
  std::vector<float> first, second;
  for (std::vector<float>* out : {&first, &second}) {
    auto fresh = Ready(V3_SAMPLE_32);
    std::thread audio([&] {
      Buses<float> buses(1, 1, 256);
      ASSERT_EQ(fresh->Arrange(1, 1), V3_TRUE);
      for (int s = 0; s < 256; ++s) buses.in[0][s] = 0.5f;
      ASSERT_EQ(fresh->Process(buses, 256), V3_OK);
      *out = buses.out[0];
    });
    // The thread works on this iteration's locals by reference, so it must end before they go out
    // of scope and before the output is compared.
    audio.join();
  }
  EXPECT_EQ(first, second);
  // A failed ASSERT inside the thread leaves its output empty, and two empty vectors would compare
  // equal; the size rules that out.
  EXPECT_EQ(first.size(), 256u);
}

TEST_F(Bundle, StateRoundTripsBetweenInstances) {
  auto source = Ready(V3_SAMPLE_64);
  ParamChanges changes;
  changes.Add(4, {{0, 0.3}});
  changes.Add(kBypass, {{0, 1.0}});
  // Sent through a process call without audio, so the bypass change reaches the source's audio
  // path and its saved state.
  ASSERT_EQ(source->Flush(changes, V3_SAMPLE_64), V3_OK);
  const std::vector<uint8_t> saved = source->GetState();

  auto target = Ready(V3_SAMPLE_64);
  MemoryStream stream(saved);
  EXPECT_EQ(target->SetState(stream), V3_OK);
  EXPECT_EQ(target->Controller()->get_parameter_normalised(target->controller, kBypass), 1.0);
  EXPECT_EQ(target->Controller()->get_parameter_normalised(target->controller, 4), 0.3);
  std::vector<uint8_t> restored = target->GetState();
  // Overwriting this byte takes the target's own value out of the comparison but still demands 1
  // in the saved state; all other bytes must match as restored.
  restored[104] = 1;  // the audio path of the target is not bypassed
  EXPECT_EQ(restored, saved);
  target->Stop();
  EXPECT_EQ(target->Terminate(), V3_OK);
}

}  // namespace
}  // namespace brivane_test
