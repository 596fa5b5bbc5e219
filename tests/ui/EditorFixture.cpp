/*
 * Draws filmstrips whose colours encode their frame numbers into a temporary home folder, then
 * opens a headless editor on them and drives it with mouse events. The EditorTest constructor
 * fills the folder before Open creates the window, and RedAt and GreenAt read the drawn pixels
 * back as frame number and image tag. What the editor sent to the host gathers in the plug's event
 * list, which GesturesAreWellFormed replays.
 */
#include "EditorFixture.h"

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

namespace editortest {

namespace fs = std::filesystem;

// Three 4-byte integers fill bytes 0 to 11 and the float bytes 12 to 15, all in the machine's own
// byte order.
std::array<char, 16> MeterMessage(float value, int ctrlTag) {
  const int32_t head[3] = {ctrlTag, 1, 0};
  std::array<char, 16> bytes;
  std::memcpy(bytes.data(), head, sizeof head);
  std::memcpy(bytes.data() + 12, &value, sizeof value);
  return bytes;
}

::testing::AssertionResult GesturesAreWellFormed(const std::vector<HostEvent>& events) {
  // Holds the parameters whose gesture has begun and not ended. Gestures of different parameters
  // may overlap: Begin 3, Begin 5, End 3, End 5 passes. Menu events are ignored.
  std::set<int> open;
  for (size_t i = 0; i < events.size(); ++i) {
    const HostEvent& e = events[i];
    const bool isOpen = open.count(e.param) != 0;
    if (e.kind == HostEvent::Begin && isOpen)
      return ::testing::AssertionFailure() << "event " << i << ": a second gesture for " << e.param;
    if ((e.kind == HostEvent::Value || e.kind == HostEvent::End) && !isOpen)
      return ::testing::AssertionFailure() << "event " << i << ": outside a gesture of " << e.param;
    if (e.kind == HostEvent::Begin) open.insert(e.param);
    if (e.kind == HostEvent::End) open.erase(e.param);
  }
  if (!open.empty())
    return ::testing::AssertionFailure() << open.size() << " gesture(s) left open";
  return ::testing::AssertionSuccess();
}

void WriteFilmstrip(const fs::path& file, int frameW, int frameH, int frames,
                    int tag, bool horizontal) {
  fs::create_directories(file.parent_path());
  const int across = horizontal ? frames : 1, down = horizontal ? 1 : frames;
  cairo_surface_t* s = cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, frameW * across, frameH * down);
  cairo_t* cr = cairo_create(s);
  for (int k = 1; k <= frames; ++k) {
    // A channel of k / 255 is stored as the byte k, so frame 12 reads back as red 12; this holds
    // up to 255 frames.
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
  // The knob's number becomes its green value, which tells apart knobs that show the same frame.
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
  // The stride counts bytes, so the row is found on the byte pointer before the cast to 32-bit
  // pixels.
  const unsigned char* row =
      cairo_image_surface_get_data(s) + static_cast<ptrdiff_t>(py) * cairo_image_surface_get_stride(s);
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
  // mkdtemp replaces the X's in place, hence the writable string.
  mPath = mkdtemp(tmpl.data());
  // A test's home is set and restored while only the test's thread runs.
  const char* old = std::getenv("HOME");  // NOLINT(concurrency-mt-unsafe)
  mHadHome = old != nullptr;
  // Copied before setenv, which may invalidate the pointer from getenv.
  mOldHome = old ? old : "";
  setenv("HOME", mPath.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
  unsetenv("XDG_CONFIG_HOME");       // NOLINT(concurrency-mt-unsafe)
}

TempHome::~TempHome() {
  if (mHadHome)
    setenv("HOME", mOldHome.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
  else
    unsetenv("HOME");  // NOLINT(concurrency-mt-unsafe)
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  fs::remove_all(mPath, ec);
}

fs::path TempHome::Resources() const {
  return mPath / "Music" / "Brivane" / "Resources";
}

EditorTest::EditorTest(int knobSize, bool withFont) {
  WriteEditorResources(home.Resources(), knobSize, withFont);
}

// Runs before the members are destroyed, so the image folder still exists while the window closes.
EditorTest::~EditorTest() { plug.CloseWindow(); }

ig::IGraphicsHeadless& EditorTest::UI() const {
  return *static_cast<ig::IGraphicsHeadless*>(
      const_cast<FakePlug&>(plug).GetUI());
}

void EditorTest::Open() {
  ASSERT_NE(plug.OpenWindow(nullptr), nullptr);
  // Drops what opening itself recorded, so a test sees only the events it causes.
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

// Fontconfig, which cairo asks for the fallback face, keeps allocations for
// the whole process that the leak checker cannot trace; they are made once.
// The sanitizer runtime looks the hook up by this reserved name.
extern "C" __attribute__((visibility("default"), used)) const char*
__lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libfontconfig.so\n";
}
