#include "ChainSignal.h"
#include "Processor.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>
#include <lilv/lilv.h>
#include <lv2/urid/urid.h>
#include <sched.h>
#include <xmmintrin.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The chain against two compressors that Linux musicians already run, hosted
// through lilv: the same signal, 512-frame stereo blocks at 44,100 Hz, one
// core, one run. A peer whose plug-in is not installed is skipped with a note
// (tools/install-deps.sh test installs both).

namespace {

using chain_signal::kRate;

constexpr int kBlock = 512;
constexpr int kFrames = 8 * kBlock;  // per iteration

// Every contender on the one core the run starts on, unless the caller has
// pinned the run already.
const bool kPinned = [] {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) == 1) return false;
  const int cpu = sched_getcpu();
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  return sched_setaffinity(0, sizeof set, &set) == 0;
}();

// Subnormals flushed, as a host's audio thread runs its plug-ins: the
// plug-in's process call sets both bits, and so does LSP's.
class FlushDenormals {
public:
  FlushDenormals() : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8040); }
  ~FlushDenormals() { _mm_setcsr(saved); }
  FlushDenormals(const FlushDenormals&) = delete;
  FlushDenormals& operator=(const FlushDenormals&) = delete;

private:
  unsigned saved;
};

// A stereo processor fed a block at a time.
struct Contender {
  virtual ~Contender() = default;
  virtual void Run(const float* left, const float* right, float* outLeft, float* outRight,
                   int n) = 0;
};

class Chain : public Contender {
public:
  Chain() { chain_signal::Compressing(chain); }
  void Run(const float* left, const float* right, float* outLeft, float* outRight,
           int n) override {
    const float* in[] = {left, right};
    float* out[] = {outLeft, outRight};
    chain.ProcessBlock(in, out, n);
  }

private:
  Processor chain{static_cast<float>(kRate)};
};

// The URID map, the one feature both peers require.
class UridMap {
public:
  UridMap() : map{this, &UridMap::Map}, feature{LV2_URID__map, &map} {}
  const LV2_Feature* Feature() const { return &feature; }

private:
  static LV2_URID Map(LV2_URID_Map_Handle handle, const char* uri) {
    auto& ids = static_cast<UridMap*>(handle)->ids;
    return ids.emplace(uri, static_cast<LV2_URID>(ids.size() + 1)).first->second;
  }
  std::map<std::string, LV2_URID> ids;
  LV2_URID_Map map;
  LV2_Feature feature;
};

LilvWorld* World() {
  static LilvWorld* const world = [] {
    LilvWorld* w = lilv_world_new();
    lilv_world_load_all(w);
    return w;
  }();
  return world;
}

// One LV2 plug-in: control ports at their defaults but for the given
// settings; the first two audio inputs take the signal, further ones (a
// sidechain) silence; optional atom ports stay unconnected.
class Lv2Peer : public Contender {
public:
  Lv2Peer(const char* uri, const std::map<std::string, float>& settings) {
    LilvWorld* world = World();
    LilvNode* node = lilv_new_uri(world, uri);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), node);
    lilv_node_free(node);
    if (plugin == nullptr) return;
    const LV2_Feature* features[] = {urids.Feature(), nullptr};
    instance = lilv_plugin_instantiate(plugin, kRate, features);
    if (instance == nullptr) return;

    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    controls.resize(ports);
    std::vector<float> defaults(ports);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    LilvNode* audio = lilv_new_uri(world, LILV_URI_AUDIO_PORT);
    LilvNode* control = lilv_new_uri(world, LILV_URI_CONTROL_PORT);
    LilvNode* input = lilv_new_uri(world, LILV_URI_INPUT_PORT);
    for (uint32_t i = 0; i < ports; ++i) {
      const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
      const bool isInput = lilv_port_is_a(plugin, port, input);
      if (lilv_port_is_a(plugin, port, control)) {
        const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
        const auto set = settings.find(symbol);
        controls[i] = set != settings.end() ? set->second : (std::isnan(defaults[i]) ? 0.0f : defaults[i]);
        lilv_instance_connect_port(instance, i, &controls[i]);
      } else if (lilv_port_is_a(plugin, port, audio)) {
        (isInput ? audioIn : audioOut).push_back(i);
      }
    }
    lilv_node_free(audio);
    lilv_node_free(control);
    lilv_node_free(input);
    silence.assign(kBlock, 0.0f);
    scratch.assign(kBlock, 0.0f);
    for (size_t k = 2; k < audioIn.size(); ++k)
      lilv_instance_connect_port(instance, audioIn[k], silence.data());
    for (size_t k = 2; k < audioOut.size(); ++k)
      lilv_instance_connect_port(instance, audioOut[k], scratch.data());
    if (audioIn.size() < 2 || audioOut.size() < 2) {
      lilv_instance_free(instance);
      instance = nullptr;
      return;
    }
    lilv_instance_activate(instance);
  }
  ~Lv2Peer() override {
    if (instance == nullptr) return;
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
  }
  Lv2Peer(const Lv2Peer&) = delete;
  Lv2Peer& operator=(const Lv2Peer&) = delete;

  bool Loaded() const { return instance != nullptr; }

  void Run(const float* left, const float* right, float* outLeft, float* outRight,
           int n) override {
    lilv_instance_connect_port(instance, audioIn[0], const_cast<float*>(left));
    lilv_instance_connect_port(instance, audioIn[1], const_cast<float*>(right));
    lilv_instance_connect_port(instance, audioOut[0], outLeft);
    lilv_instance_connect_port(instance, audioOut[1], outRight);
    lilv_instance_run(instance, static_cast<uint32_t>(n));
  }

private:
  UridMap urids;
  LilvInstance* instance = nullptr;
  std::vector<float> controls, silence, scratch;
  std::vector<uint32_t> audioIn, audioOut;
};

void RunStereo(Contender& c, const std::vector<float>& left, const std::vector<float>& right,
               std::vector<float>& outLeft, std::vector<float>& outRight) {
  for (int start = 0; start < kFrames; start += kBlock)
    c.Run(left.data() + start, right.data() + start, outLeft.data() + start,
          outRight.data() + start, kBlock);
}

// The chain benchmark's signal on both channels, after eight loud passes;
// `measuredLevel` 0 measures the silence after a signal.
void Measure(benchmark::State& state, Contender& c, float measuredLevel) {
  const FlushDenormals flush;
  const std::vector<float> loud = chain_signal::Programme(kFrames, 1.0f);
  const std::vector<float> measured = chain_signal::Programme(kFrames, measuredLevel);
  std::vector<float> outLeft(kFrames), outRight(kFrames);
  for (int i = 0; i < 8; ++i) RunStereo(c, loud, loud, outLeft, outRight);
  for (auto _ : state) {
    RunStereo(c, measured, measured, outLeft, outRight);
    benchmark::DoNotOptimize(outLeft.data());
    benchmark::DoNotOptimize(outRight.data());
  }
  const double samples = static_cast<double>(state.iterations()) * kFrames * 2;
  state.counters["ns/sample/ch"] =
      benchmark::Counter(samples * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(kPinned ? "pinned to one core" : "run as pinned by the caller");
}

void MeasurePeer(benchmark::State& state, const char* name, const char* uri,
                 const std::map<std::string, float>& settings, float level) {
  Lv2Peer peer(uri, settings);
  if (!peer.Loaded()) {
    state.SkipWithError((std::string(name) + " (" + uri +
                         ") is not installed; tools/install-deps.sh test installs it")
                            .c_str());
    return;
  }
  Measure(state, peer, level);
}

constexpr const char* kLsp = "http://lsp-plug.in/plugins/lv2/compressor_stereo";
constexpr const char* kAComp = "urn:ardour:a-comp#stereo";
// LSP: ratio 4, attack 10 ms, release 100 ms, its default threshold.
const std::map<std::string, float> kLspSettings = {{"cr", 4.0f}, {"at", 10.0f}, {"rt", 100.0f}};
// a-comp: threshold -20 dB, ratio 4, attack 10 ms, release 100 ms.
const std::map<std::string, float> kACompSettings = {
    {"thr", -20.0f}, {"rat", 4.0f}, {"att", 10.0f}, {"rel", 100.0f}};

void BM_PeerChain(benchmark::State& state) {
  Chain chain;
  Measure(state, chain, static_cast<float>(state.range(0)));
}
void BM_PeerLspCompressorStereo(benchmark::State& state) {
  MeasurePeer(state, "LSP Compressor Stereo", kLsp, kLspSettings, static_cast<float>(state.range(0)));
}
void BM_PeerACompStereo(benchmark::State& state) {
  MeasurePeer(state, "a-comp stereo", kAComp, kACompSettings, static_cast<float>(state.range(0)));
}
// Argument: the measured signal's level, 1 for the programme, 0 for the
// silence after it.
BENCHMARK(BM_PeerChain)->ArgName("level")->Arg(1)->Arg(0);
BENCHMARK(BM_PeerLspCompressorStereo)->ArgName("level")->Arg(1)->Arg(0);
BENCHMARK(BM_PeerACompStereo)->ArgName("level")->Arg(1)->Arg(0);

const RegisterRatio kLspRatio("chain's cost over LSP Compressor Stereo's (goal <= 1)",
                              "BM_PeerLspCompressorStereo/level:1", "BM_PeerChain/level:1", true);
const RegisterRatio kACompRatio("chain's cost over a-comp stereo's", "BM_PeerACompStereo/level:1",
                                "BM_PeerChain/level:1", true);
const RegisterRatio kSilenceRatio("chain: silence after a signal over the signal",
                                  "BM_PeerChain/level:1", "BM_PeerChain/level:0", true);

}  // namespace
