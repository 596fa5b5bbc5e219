// One plug-in object driven as an arbitrary host would: a processing setup
// with any rate and block size, then process calls with any frame counts,
// bus shapes, parameter changes and samples. What must hold whatever comes:
// the host's floating-point control bits come back unchanged, a refused setup
// changes nothing, a call before the first setup leaves every output silent,
// bypass passes the audio through, and as long as the samples are finite
// and of sane size the output is finite at every rate the plug-in accepts.

#include "ProcessFuzz.h"

#include "Brivane.h"
#include "TestHost.h"

#include <pmmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

using brivane_test::Buses;
using brivane_test::HostedPlug;
using brivane_test::ParamChanges;

constexpr v3_param_id kBypass = 65536;

// Reads the fuzzer's bytes front to back; zeros once they run out.
class Bytes {
public:
  Bytes(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
  template <class T>
  T Take() {
    T value{};
    const size_t n = std::min(sizeof value, mSize - mPos);
    std::memcpy(&value, mData + mPos, n);
    mPos += n;
    return value;
  }
  bool Empty() const { return mPos >= mSize; }

private:
  const uint8_t* mData;
  size_t mSize, mPos = 0;
};

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "process fuzz: %s\n", what);
  std::abort();
}

double Rate(Bytes& in) {
  static constexpr double kRates[] = {44100, 48000, 4000, 1000, 999.999, 1536000, 1536000.001, 8000, 192000,
                                      1e-30, 0, -48000};
  const uint8_t pick = in.Take<uint8_t>();
  if (pick < 200) return kRates[pick % std::size(kRates)];
  return in.Take<double>();  // any bits: not-a-number, infinities, subnormals
}

// Mostly audio of every level up to well beyond full scale; now and then a
// value that no sane host sends.
float Sample(Bytes& in) {
  const uint8_t kind = in.Take<uint8_t>();
  if (kind >= 248) return std::bit_cast<float>(in.Take<uint32_t>());
  return static_cast<float>(in.Take<int16_t>()) / 32768.0f * static_cast<float>(1 + kind % 16);
}

template <class T>
bool SameBits(T a, T b) {
  using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
  return std::bit_cast<Bits>(a) == std::bit_cast<Bits>(b);
}

// A sample that the chain turns into a finite output.
bool Sane(double x) { return std::isfinite(x) && std::fabs(x) < 1e30; }

void AddChanges(Bytes& in, ParamChanges& changes) {
  const int count = in.Take<uint8_t>() % 5;
  for (int i = 0; i < count; ++i) {
    const uint8_t which = in.Take<uint8_t>();
    const v3_param_id id = which < 208 ? which % kParamCount : which < 240 ? kBypass : which;
    const uint8_t value = in.Take<uint8_t>();
    const double normalized = value < 250 ? value / 249.0 : in.Take<double>();
    changes.Add(id, {{static_cast<int32_t>(in.Take<uint8_t>()), normalized}});
  }
}

class Session {
public:
  Session() : plug(new Brivane(iplug::InstanceInfo())), host(plug->AudioProcessorInterface()) {
    Check(host.Initialize() == V3_OK, "initialize");
  }

  void Setup(Bytes& in) {
    const double rate = Rate(in);
    const int block = in.Take<uint16_t>() % 1100;
    const int sampleSize = in.Take<uint8_t>() % 3;
    const double before = plug->GetSampleRate();
    const v3_result result = Call(in, [&] { return host.Setup(rate, block, sampleSize); }, false);
    const bool accepted = rate >= 1000.0 && rate <= 1536000.0 && block > 0 && sampleSize != 2;
    Check(result == (accepted ? V3_OK : V3_INVALID_ARG), "setup result");
    Check(plug->GetSampleRate() == (accepted ? rate : before), "setup rate");
    setUp = setUp || accepted;
  }

  template <class T>
  void Process(Bytes& in) {
    const int nIn = in.Take<uint8_t>() % 4, nOut = in.Take<uint8_t>() % 5;
    const int frames = in.Take<uint16_t>() % 1500;
    const bool inPlace = in.Take<uint8_t>() % 4 == 0;
    ParamChanges changes;
    AddChanges(in, changes);
    Buses<T> buses(nIn, nOut, frames);
    for (auto& channel : buses.in) {
      for (T& x : channel) {
        x = static_cast<T>(Sample(in));
        sane = sane && Sane(static_cast<double>(static_cast<float>(x)));
      }
    }
    for (auto& channel : buses.out) std::fill(channel.begin(), channel.end(), T(7));
    if (inPlace) buses.InPlace();
    const std::vector<std::vector<T>> input = buses.in;
    const v3_result result = Call(in, [&] { return host.Process(buses, frames, &changes); }, true);
    plug->OnIdle();

    const bool writes = frames > 0 && nOut > 0;
    if (!writes) {
      Check(result == V3_OK, "call without outputs");
      return;
    }
    Check(result == (setUp || plug->GetBypassed() ? V3_OK : V3_NOT_INITIALIZED), "process result");
    for (int c = 0; c < nOut; ++c) {
      const T* out = buses.outPtrs[c];
      for (int s = 0; s < frames; ++s) {
        if (plug->GetBypassed()) {
          const T expected = c < nIn ? input[c][s] : T(0);
          Check(SameBits(out[s], expected), "bypass passes the input");
        } else if (!setUp || c >= 2) {
          Check(out[s] == T(0), "silent output");
        } else if (sane) {
          Check(std::isfinite(out[s]), "finite output");
        }
      }
    }
  }

private:
  // The call with the host's control register set as some host might have
  // it, with or without its own flushing. Its control bits must come back
  // unchanged; a process call leaves even the exception flags as they were.
  template <class Body>
  v3_result Call(Bytes& in, Body call, bool processes) {
    static constexpr unsigned kHostBits[] = {0x1F80, 0x1F80 | _MM_FLUSH_ZERO_ON, 0x1F80 | _MM_DENORMALS_ZERO_ON,
                                             0x1F80 | _MM_FLUSH_ZERO_ON | _MM_DENORMALS_ZERO_ON};
    const unsigned bits = kHostBits[in.Take<uint8_t>() % std::size(kHostBits)];
    const unsigned own = _mm_getcsr();
    _mm_setcsr(bits);
    const v3_result result = call();
    const unsigned after = _mm_getcsr();
    _mm_setcsr(own);
    constexpr unsigned kFlags = _MM_EXCEPT_MASK;
    Check((after & ~kFlags) == (bits & ~kFlags), "host control bits restored");
    Check(!processes || after == bits, "host exception flags restored");
    return result;
  }

  Brivane* plug;  // owned by the host's references
  HostedPlug host;
  bool setUp = false;
  bool sane = true;
};

}  // namespace

int ProcessFuzzOne(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  Session session;
  if (in.Take<uint8_t>() % 8 != 0) session.Setup(in);
  for (int calls = 0; !in.Empty() && calls < 64; ++calls) {
    switch (in.Take<uint8_t>() % 8) {
      case 0: session.Setup(in); break;
      case 1:
      case 2:
      case 3: session.Process<float>(in); break;
      default: session.Process<double>(in); break;
    }
  }
  return 0;
}
