// A laid-out headless editor driven by a stream of pointer, wheel, clock,
// meter and host events decoded from the input. The process stops when the
// host would see a change outside an edit gesture, two gestures open for one
// parameter, a gesture left open once the editor has closed, a value outside
// 0..1, or when the meter's level is no longer finite.

#include "BrivaneParams.h"
#include "EditorFixture.h"
#include "EditorPlaces.h"
#include "VUMeter.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace editortest {
namespace {

// Images and font written once, and an editor that stays open so that the
// image cache stays filled between inputs.
struct Environment {
  TempHome home;
  FakePlug keeper;
  Environment() {
    WriteEditorResources(home.Resources());
    keeper.OpenWindow(nullptr);
  }
};

class Reader {
public:
  Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
  bool More() const { return mPos < mSize; }
  uint8_t Byte() { return mPos < mSize ? mData[mPos++] : 0; }
  float Float() {
    uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
    float v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
  }

private:
  const uint8_t* mData;
  size_t mSize;
  size_t mPos = 0;
};

struct Point {
  float x, y;
};

// The knobs, the switch's three zones, the meter and the background, each
// with up to 32 pixels of jitter, so that edges and misses come up too.
Point Target(Reader& in) {
  static const std::vector<Point> targets = [] {
    std::vector<Point> t;
    t.reserve(editorplaces::kKnobs.size() + 5);
    for (const auto& k : editorplaces::kKnobs) t.push_back({k.x, k.y});
    t.insert(t.end(), {{420, 203}, {500, 203}, {580, 203}, {499, 111}, {500, 10}});
    return t;
  }();
  const Point p = targets[in.Byte() % targets.size()];
  const uint8_t jitter = in.Byte();
  return {p.x + static_cast<float>(jitter % 64) - 32.f,
          p.y + static_cast<float>(jitter / 4 % 64) - 32.f};
}

// Half of the levels from the ends of float's range and the meter's scale,
// which raw bytes seldom hit, the others the raw bytes' float.
float Level(Reader& in) {
  constexpr float max = std::numeric_limits<float>::max();
  static constexpr float kLevels[] = {
      0.f, 6.f, 12.f, -20.f, 1700.f, -1700.f, 3e38f, -3e38f, max, -max,
      std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
      std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min()};
  const uint8_t pick = in.Byte();
  return pick % 2 ? kLevels[pick / 2 % std::size(kLevels)] : in.Float();
}

ig::IMouseMod Keys(uint8_t bits) {
  ig::IMouseMod mod;
  mod.S = (bits & 4) != 0;
  mod.C = (bits & 8) != 0;
  mod.A = (bits & 16) != 0;
  return mod;
}

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "editor fuzz: %s\n", what);
  std::abort();
}

void RequireFiniteMeter(ig::IGraphics& g) {
  const auto* meter = static_cast<const VUMeter*>(g.GetControlWithTag(kMeterTag));
  Require(meter && std::isfinite(meter->ShownLevel()), "a meter level that is not finite");
}

void Step(Reader& in, FakePlug& plug) {
  ig::IGraphics& g = *plug.GetUI();
  switch (in.Byte() % 8) {
    case 0: {  // a press of the buttons and keys the bits name
      const Point p = Target(in);
      const uint8_t bits = in.Byte();
      ig::IMouseMod mod = Keys(bits);
      mod.L = (bits & 1) != 0;
      mod.R = (bits & 2) != 0;
      g.OnMouseButtonDown(p.x, p.y, mod);
      break;
    }
    case 1: {  // the release of one button
      const Point p = Target(in);
      const uint8_t bits = in.Byte();
      ig::IMouseMod mod = Keys(bits);
      (bits & 1 ? mod.R : mod.L) = true;
      g.OnMouseUp(p.x, p.y, mod);
      break;
    }
    case 2: {
      const auto dX = static_cast<float>(static_cast<int8_t>(in.Byte()));
      const auto dY = static_cast<float>(static_cast<int8_t>(in.Byte()));
      ig::IMouseMod mod = Keys(in.Byte());
      mod.L = true;
      g.OnMouseDrag(0.f, 0.f, dX, dY, mod);
      break;
    }
    case 3: {
      const Point p = Target(in);
      const uint8_t bits = in.Byte();
      g.OnMouseWheel(p.x, p.y, Keys(bits), bits & 1 ? 1.f : -1.f);
      break;
    }
    case 4:  // time passes, up to about a second, and a frame runs
      plug.nowMs += 4.0 * in.Byte();
      g.OnFrameTimer();
      RequireFiniteMeter(g);
      break;
    case 5: {
      const auto record = MeterMessage(Level(in));
      plug.SendControlMsgFromDelegate(kMeterTag, 0, 16, record.data());
      break;
    }
    case 6: {
      const int param = in.Byte() % kParamCount;
      plug.SendParameterValueFromDelegate(param, in.Byte() / 255.0, true);
      break;
    }
    default:
      plug.CloseWindow();
      Require(plug.OpenWindow(nullptr) != nullptr, "the editor did not open again");
      break;
  }
}

}  // namespace
}  // namespace editortest

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace editortest;
  static Environment environment;
  FakePlug plug;
  Require(plug.OpenWindow(nullptr) != nullptr, "the editor did not open");
  Reader in(data, size);
  while (in.More()) Step(in, plug);
  plug.CloseWindow();
  const ::testing::AssertionResult gestures = GesturesAreWellFormed(plug.events);
  if (!gestures) std::fprintf(stderr, "%s\n", gestures.message());
  Require(static_cast<bool>(gestures), "the host's edit gestures broke");
  for (const HostEvent& e : plug.events)
    Require(e.kind != HostEvent::Value || (e.value >= 0.0 && e.value <= 1.0),
            "a value outside 0..1 reached the host");
  return 0;
}
