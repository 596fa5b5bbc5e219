#include "EditorFixture.h"

#include "BrivaneParams.h"
#include "EditorLayout.h"
#include "iplug/IParam.h"

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace editortest {

namespace fs = std::filesystem;
using iplug::IParam;

FakePlug::FakePlug() : IGEditorDelegate(kParamCount) {
  const IParam::ShapeLinear lin;
  const IParam::ShapePowCurve ratio(2.3), time(2.5);
  struct Def {
    int idx;
    const char* name;
    double def, min, max, step;
    const char* label;
    const IParam::Shape& shape;
  };
  const Def defs[] = {
      {kComp1Input, "Comp 1 Input", 0, -10, 10, 0.01, "db", lin},
      {kComp1Output, "Comp 1 Output", 0, -10, 10, 0.01, "db", lin},
      {kComp1Threshold, "Comp 1 Threshold", 0, -20, 0, 0.01, "db", lin},
      {kComp1Ratio, "Comp 1 Ratio", 2, 1, 10, 0.1, "", ratio},
      {kComp1Attack, "Comp 1 Attack", 20, 1, 200, 0.01, "ms", time},
      {kComp1Release, "Comp 1 Release", 20, 1, 200, 0.01, "ms", time},
      {kComp2Input, "Comp 2 Input", 0, -10, 10, 0.01, "db", lin},
      {kComp2Output, "Comp 2 Output", 0, -10, 10, 0.01, "db", lin},
      {kComp2Threshold, "Comp 2 Threshold", 0, -20, 0, 0.01, "db", lin},
      {kComp2Attack, "Comp 2 Attack", 20, 1, 200, 0.01, "ms", time},
      {kComp2Release, "Comp 2 Release", 100, 1, 2000, 0.01, "ms", time},
  };
  for (const Def& d : defs)
    GetParam(d.idx)->InitDouble(d.name, d.def, d.min, d.max, d.step, d.label, 0,
                                "", d.shape, IParam::kUnitCustom, nullptr);
  GetParam(kComp2Ratio)->InitEnum("Comp 2 Ratio", 0,
                                  {"1.3", "1.6", "2", "2.5", "3", "4", "5"});
  GetParam(kVUMeterView)->InitEnum("VU Meter View", 1, {"Comp 1", "Both", "Comp 2"});

  // The editor's own settings, on a context without a window.
  mMakeGraphicsFunc = [this] {
    auto* g = new ig::IGraphicsHeadless(*this, 1000, 224, 60, 1.f);
    g->SetBundleID("com.TRALVEX_AUDIO.vst3.Brivane");
    g->SetSharedResourcesSubPath("Brivane");
    g->SetPlatformScreenScale(screenScale);
    g->SetClock([this] { return nowMs; });
    return g;
  };
  mLayoutFunc = LayoutEditor;
}

void FakePlug::BeginInformHostOfParamChangeFromUI(int paramIdx) {
  events.push_back({HostEvent::Begin, paramIdx, 0.0});
}

void FakePlug::SendParameterValueFromUI(int paramIdx, double normalizedValue) {
  GetParam(paramIdx)->SetNormalized(normalizedValue);
  events.push_back({HostEvent::Value, paramIdx, normalizedValue});
  IEditorDelegate::OnParamChange(paramIdx, iplug::kUI);
}

void FakePlug::EndInformHostOfParamChangeFromUI(int paramIdx) {
  events.push_back({HostEvent::End, paramIdx, 0.0});
}

void FakePlug::PopupHostContextMenuForParam(int paramIdx, float, float) {
  events.push_back({HostEvent::Menu, paramIdx, 0.0});
}

std::array<char, 16> MeterMessage(float value, int ctrlTag) {
  const int32_t head[3] = {ctrlTag, 1, 0};
  std::array<char, 16> bytes;
  std::memcpy(bytes.data(), head, sizeof head);
  std::memcpy(bytes.data() + 12, &value, sizeof value);
  return bytes;
}

void WriteFilmstrip(const fs::path& file, int frameW, int frameH, int frames,
                    int tag, bool horizontal) {
  fs::create_directories(file.parent_path());
  const int across = horizontal ? frames : 1, down = horizontal ? 1 : frames;
  cairo_surface_t* s = cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, frameW * across, frameH * down);
  cairo_t* cr = cairo_create(s);
  for (int k = 1; k <= frames; ++k) {
    cairo_set_source_rgb(cr, k / 255.0, tag / 255.0, 0.5);
    if (horizontal)
      cairo_rectangle(cr, (k - 1) * frameW, 0, frameW, frameH);
    else
      cairo_rectangle(cr, 0, (k - 1) * frameH, frameW, frameH);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, file.c_str());
  cairo_surface_destroy(s);
}

void WriteEditorResources(const fs::path& dir, int knobSize, bool withFont) {
  WriteFilmstrip(dir / "background.png", 1000, 224, 1, 200);
  for (int n = 1; n <= 12; ++n)
    WriteFilmstrip(dir / ("knob" + std::to_string(n) + ".png"), knobSize,
                   knobSize, 45, n);
  WriteFilmstrip(dir / "vumeter.png", 244, 144, 45, 100);
  WriteFilmstrip(dir / "viewButtons.png", 216, 24, 4, 101);
  if (withFont)
    fs::copy_file(ROBOTO_REGULAR, dir / "Roboto-Regular.ttf",
                  fs::copy_options::overwrite_existing);
}

namespace {

uint32_t PixelAt(const ig::IGraphics& g, float x, float y) {
  cairo_surface_t* s = g.GetDrawnSurface();
  cairo_surface_flush(s);
  const float scale = g.GetDrawScale() * g.GetScreenScale();
  const int px = static_cast<int>(x * scale), py = static_cast<int>(y * scale);
  const unsigned char* row =
      cairo_image_surface_get_data(s) + py * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(row)[px];
}

}  // namespace

int RedAt(const ig::IGraphics& g, float x, float y) {
  return static_cast<int>((PixelAt(g, x, y) >> 16) & 0xff);
}

int GreenAt(const ig::IGraphics& g, float x, float y) {
  return static_cast<int>((PixelAt(g, x, y) >> 8) & 0xff);
}

TempHome::TempHome() {
  std::string tmpl = (fs::temp_directory_path() / "brivane-ui-XXXXXX").string();
  mPath = mkdtemp(tmpl.data());
  const char* old = std::getenv("HOME");
  mHadHome = old != nullptr;
  mOldHome = old ? old : "";
  setenv("HOME", mPath.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
}

TempHome::~TempHome() {
  if (mHadHome)
    setenv("HOME", mOldHome.c_str(), 1);
  else
    unsetenv("HOME");
  std::error_code ec;
  fs::remove_all(mPath, ec);
}

fs::path TempHome::Resources() const {
  return mPath / "Music" / "Brivane" / "Resources";
}

EditorTest::EditorTest(int knobSize, bool withFont) {
  WriteEditorResources(home.Resources(), knobSize, withFont);
}

EditorTest::~EditorTest() { plug.CloseWindow(); }

ig::IGraphicsHeadless& EditorTest::UI() const {
  return *static_cast<ig::IGraphicsHeadless*>(
      const_cast<FakePlug&>(plug).GetUI());
}

void EditorTest::Open() {
  ASSERT_NE(plug.OpenWindow(nullptr), nullptr);
  plug.events.clear();
  plug.changedParams.clear();
}

void EditorTest::Press(float x, float y, ig::IMouseMod mod) {
  plug.nowMs += 1000.0;
  UI().OnMouseButtonDown(x, y, mod);
}

void EditorTest::PressAgain(float x, float y, ig::IMouseMod mod) {
  UI().OnMouseButtonDown(x, y, mod);
}

void EditorTest::Release(float x, float y, ig::IMouseMod mod) {
  UI().OnMouseUp(x, y, mod);
}

void EditorTest::Click(float x, float y, ig::IMouseMod mod) {
  Press(x, y, mod);
  Release(x, y, mod);
}

void EditorTest::Drag(float dY, ig::IMouseMod mod) {
  UI().OnMouseDrag(0.f, 0.f, 0.f, dY, mod);
}

}  // namespace editortest
