/*
 * Holds one plug-in instance per test, against a virtual X server that the whole test program
 * shares. SetUp prepares a temporary home, the host and the plug-in's interfaces; TearDown gives
 * them back. Pointer helpers send synthetic input through the server, and handlers registered with
 * the host run only while its loop is served, so sending and waiting alternate. Pixel helpers set
 * the editor's cairo surface against what the server shows in the window.
 */
#include "X11Fixture.h"

#include "igraphics/IGraphics.h"

#include <X11/Xlib.h>
#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

namespace x11test {
namespace {

namespace fs = std::filesystem;
using namespace Steinberg;

Xvfb* gXvfb = nullptr;

class XvfbEnvironment : public ::testing::Environment {
public:
  void SetUp() override { gXvfb = new Xvfb; }
  void TearDown() override {
    delete gXvfb;
    gXvfb = nullptr;
  }
};
// Registering during static initialisation puts the environment in place before the tests run;
// GoogleTest owns and deletes the object.
const auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace

void EditorWindowTest::SetUp() {
  ASSERT_TRUE(gXvfb && !gXvfb->Display().empty()) << "Xvfb did not start";
  home = fs::temp_directory_path() / ("brivane-x11-" + std::to_string(getpid()));
  fs::create_directories(home / "Music" / "Brivane");
  // Throws if the link already exists. Tests in one process share this path, so the tree has to be
  // gone before the next SetUp.
  fs::create_directory_symlink(BRIVANE_RESOURCE_DIR, home / "Music" / "Brivane" / "Resources");
  // Set before the editor and its threads exist.
  setenv("HOME", home.c_str(), 1);                           // NOLINT(concurrency-mt-unsafe)
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);  // NOLINT(concurrency-mt-unsafe)

  host = std::make_unique<Host>();
  plug = iplug::MakePlug(iplug::InstanceInfo{});
  v3_funknown** unknown = plug->AudioProcessorInterface();
  component = Query<v3_component_cpp>(unknown, v3_component_iid);
  controller = Query<v3_edit_controller_cpp>(unknown, v3_edit_controller_iid);
  processor = Query<v3_audio_processor_cpp>(unknown, v3_audio_processor_iid);
  ASSERT_TRUE(component && controller && processor);
  ASSERT_EQ((*component)->base.initialize(component, nullptr), kResultOk);
  (*controller)->ctrl.set_component_handler(controller, host->ComponentHandler());
  view = reinterpret_cast<v3_plugin_view_cpp**>((*controller)->ctrl.create_view(controller, "editor"));
  ASSERT_TRUE(view);
}

// Runs even when an assertion in SetUp failed, hence the null checks. The host goes after the
// plug-in, which was given pointers to its handler and frame.
void EditorWindowTest::TearDown() {
  if (view) (*view)->unref(view);
  if (component) {
    (*component)->base.terminate(component);
    (*component)->unref(component);
  }
  if (controller) (*controller)->unref(controller);
  if (processor) (*processor)->unref(processor);
  if (plug) plug->release();
  host.reset();
  fs::remove_all(home);
}

tresult EditorWindowTest::Attach() {
  (*view)->view.set_frame(view, host->Frame());
  // The view interface takes the X window's id in a pointer.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return (*view)->view.attached(view, reinterpret_cast<void*>(host->Window()), V3_VIEW_PLATFORM_TYPE_X11);
}

// Counts records of every kind: a begin, one change and an end make three. Gives up after three
// seconds.
bool EditorWindowTest::AwaitEdits(size_t n) {
  return host->RunUntil([&] { return host->Edits().size() >= n; }, 3000);
}

// The pauses let the editor handle each step separately. The release is only sent, so the host
// must run again before the editor can react to it. Drag(10, 50, {40, 30}) presses at height 50
// and releases at 30.
void EditorWindowTest::Drag(int x, int y, const std::vector<int>& ys) {
  host->MovePointer(x, y);
  host->RunFor(30);
  host->Button(1, true);
  host->RunFor(30);
  for (int to : ys) {
    host->MovePointer(x, to);
    host->RunFor(30);
  }
  host->Button(1, false);
}

void EditorWindowTest::Click(int x, int y, int button) {
  host->MovePointer(x, y);
  host->RunFor(30);
  host->Button(button, true);
  host->RunFor(30);
  host->Button(button, false);
}

void EditorWindowTest::ProcessSine(int blocks) {
  if (!processing) {
    v3_process_setup setup{0, 0, 512, 44100.0};  // realtime, 32-bit
    (*processor)->proc.setup_processing(processor, &setup);
    (*component)->comp.set_active(component, 1);
    (*processor)->proc.set_processing(processor, 1);
    processing = true;
  }
  std::vector<float> in(512), outL(512), outR(512);
  float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {outL.data(), outR.data()};
  v3_audio_bus_buffers inBus{}, outBus{};
  inBus.num_channels = outBus.num_channels = 2;
  inBus.channel_buffers_32 = ins;
  outBus.channel_buffers_32 = outs;
  v3_process_data data{};
  data.nframes = 512;
  data.num_input_buses = data.num_output_buses = 1;
  data.inputs = &inBus;
  data.outputs = &outBus;
  for (int b = 0; b < blocks; ++b) {
    // The sample index runs on across blocks, so block 1 starts at sample 512 without a jump in
    // phase; a new call starts from zero again.
    for (int i = 0; i < 512; ++i)
      in[i] = static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * (b * 512 + i) / 44100.0));
    ASSERT_EQ((*processor)->proc.process(processor, &data), kResultOk);
    host->RunFor(1);
  }
}

std::vector<uint32_t> EditorWindowTest::Drawn() {
  cairo_surface_t* s = plug->GetUI()->GetDrawnSurface();
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<uint32_t> pixels;
  // Rows lie stride bytes apart, which can be more than w * 4. The mask drops the top byte, as
  // Host::Capture does, so the two compare.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels.push_back(reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[x] &
                       0xffffffu);
  return pixels;
}

size_t EditorWindowTest::WindowMismatch(int w, int h) {
  size_t mismatch = 0;
  // Both images are taken anew each time, since the editor may have drawn meanwhile; twenty waits
  // of 50 ms allow about a second.
  for (int attempt = 0; attempt < 20; ++attempt) {
    host->RunFor(50);
    const std::vector<uint32_t> shown = host->Capture(w, h), drawn = Drawn();
    if (shown.size() != drawn.size()) return shown.size() + drawn.size();
    mismatch = 0;
    for (size_t i = 0; i < shown.size(); ++i) mismatch += shown[i] != drawn[i];
    if (mismatch == 0) break;
  }
  return mismatch;
}

std::vector<unsigned long> EditorWindowTest::Children() {
  ::Window root, parent, *children = nullptr;
  unsigned n = 0;
  std::vector<unsigned long> ids;
  if (XQueryTree(host->XDisplay(), host->Window(), &root, &parent, &children, &n)) {
    ids.assign(children, children + n);
    XFree(children);
  }
  return ids;
}

double EditorWindowTest::Normalized(int param) {
  return (*controller)->ctrl.get_parameter_normalised(controller, static_cast<v3_param_id>(param));
}

}  // namespace x11test
