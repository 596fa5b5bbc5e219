// Opening the editor (context, layout, values, first frame) with the image
// cache cold and warm, and one steady frame in which only the meter is
// redrawn, against a frame that redraws the whole editor.

#include "FakePlug.h"
#include "IGraphicsHeadless.h"
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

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
    setenv("HOME", mPath.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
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

BENCHMARK(BM_EditorOpenCold)
    ->ArgName("scale%")
    ->Arg(100)->Arg(150)->Arg(200)->Arg(300)->Arg(400)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorOpenWarm)->Unit(benchmark::kMicrosecond);
// At 4x the images, made for 3x, are drawn enlarged.
BENCHMARK(BM_EditorSteadyFrame)->ArgName("scale%")->Arg(100)->Arg(300)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorFullFrame)->ArgName("scale%")->Arg(100)->Arg(300)->Arg(400)->Unit(benchmark::kMicrosecond);

const RegisterRatio kWarm("editor open: warm cache vs cold", "BM_EditorOpenWarm",
                          "BM_EditorOpenCold/scale%:100", true);
const RegisterRatio kSteady("editor frame: meter only vs whole editor",
                            "BM_EditorSteadyFrame/scale%:100", "BM_EditorFullFrame/scale%:100", false);
const RegisterRatio kSteadyAt4("editor frame at 4x: meter only vs whole editor",
                               "BM_EditorSteadyFrame/scale%:400", "BM_EditorFullFrame/scale%:400",
                               false);

}  // namespace
