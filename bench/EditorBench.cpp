// Opening the editor (context, layout, values, first frame) with the image
// cache cold at several screen scales and warm, the decoding of the largest
// image, and one steady frame in which only the meter is redrawn, against a
// frame that redraws the whole editor.

#include "FakePlug.h"
#include "IGraphicsHeadless.h"
#include "PngDecoder.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using editortest::FakePlug;
using namespace iplug::igraphics;

// A home whose music folder holds the built artwork, where the editor's
// resource lookup finds it.
class ArtworkHome {
public:
  ArtworkHome() {
    std::string tmpl = (fs::temp_directory_path() / "brivane-bench-XXXXXX").string();
    mPath = mkdtemp(tmpl.data());
    fs::create_directories(mPath / "Music" / "Brivane");
    fs::create_directory_symlink(BRIVANE_RESOURCE_DIR, mPath / "Music" / "Brivane" / "Resources");
    // Set before the first editor opens, while only the benchmark thread runs.
    setenv("HOME", mPath.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
    unsetenv("XDG_CONFIG_HOME");       // NOLINT(concurrency-mt-unsafe)
  }
  ~ArtworkHome() {
    std::error_code ec;
    fs::remove_all(mPath, ec);
  }

private:
  fs::path mPath;
};

ArtworkHome& Home() {
  static ArtworkHome home;
  return home;
}

void OpenAndDrawFirstFrame(FakePlug& plug) {
  plug.OpenWindow(nullptr);
  plug.GetUI()->OnFrameTimer();
}

// The screen's scale in hundredths.
void BM_EditorOpenCold(benchmark::State& state) {
  Home();
  FakePlug plug;
  plug.screenScale = static_cast<float>(state.range(0)) / 100.f;
  for (auto _ : state) {
    OpenAndDrawFirstFrame(plug);
    state.PauseTiming();
    plug.CloseWindow();  // the last context: the cache empties
    state.ResumeTiming();
  }
}

void BM_EditorOpenWarm(benchmark::State& state) {
  Home();
  FakePlug other, plug;
  OpenAndDrawFirstFrame(other);  // another editor keeps the cache filled
  for (auto _ : state) {
    OpenAndDrawFirstFrame(plug);
    state.PauseTiming();
    plug.CloseWindow();
    state.ResumeTiming();
  }
}

void BM_EditorSteadyFrame(benchmark::State& state) {
  Home();
  FakePlug plug;
  plug.screenScale = static_cast<float>(state.range(0)) / 100.f;
  OpenAndDrawFirstFrame(plug);
  IGraphics& g = *plug.GetUI();
  for (auto _ : state) g.OnFrameTimer();
}

void BM_EditorFullFrame(benchmark::State& state) {
  Home();
  FakePlug plug;
  plug.screenScale = static_cast<float>(state.range(0)) / 100.f;
  OpenAndDrawFirstFrame(plug);
  IGraphics& g = *plug.GetUI();
  for (auto _ : state) {
    g.SetAllControlsDirty();
    g.OnFrameTimer();
  }
}

// The largest image, the meter's filmstrip at 3x, read and decoded: by cairo's
// own PNG reader and by the editor's.
const std::string kMeter3x = std::string(BRIVANE_RESOURCE_DIR) + "/vumeter@3x.png";

void BM_DecodeMeterByCairo(benchmark::State& state) {
  for (auto _ : state) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(kMeter3x.c_str());
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s));
    cairo_surface_destroy(s);
  }
}

void BM_DecodeMeter(benchmark::State& state) {
  for (auto _ : state) {
    std::ifstream in(kMeter3x, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    cairo_surface_t* s = DecodePng(bytes);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s));
    cairo_surface_destroy(s);
  }
}

BENCHMARK(BM_EditorOpenCold)
    ->ArgName("scale%")
    ->Arg(100)->Arg(150)->Arg(200)->Arg(300)->Arg(400)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorOpenWarm)->Unit(benchmark::kMicrosecond);
// At 4x the images, made for 3x, are drawn enlarged.
BENCHMARK(BM_EditorSteadyFrame)->ArgName("scale%")->Arg(100)->Arg(300)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorFullFrame)->ArgName("scale%")->Arg(100)->Arg(300)->Arg(400)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_DecodeMeterByCairo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeMeter)->Unit(benchmark::kMicrosecond);

const RegisterRatio kDecode("meter@3x decoding: the editor's vs cairo's reader", "BM_DecodeMeter",
                            "BM_DecodeMeterByCairo", true);
const RegisterRatio kDense("editor cold open: 4x vs 1x", "BM_EditorOpenCold/scale%:400",
                           "BM_EditorOpenCold/scale%:100", false);
const RegisterRatio kWarm("editor open: warm cache vs cold", "BM_EditorOpenWarm",
                          "BM_EditorOpenCold/scale%:100", true);
const RegisterRatio kSteady("editor frame: meter only vs whole editor",
                            "BM_EditorSteadyFrame/scale%:100", "BM_EditorFullFrame/scale%:100", false);
const RegisterRatio kSteadyAt4("editor frame at 4x: meter only vs whole editor",
                               "BM_EditorSteadyFrame/scale%:400", "BM_EditorFullFrame/scale%:400",
                               false);

}  // namespace
