// The editor opened and closed while the plug-in's idle timer runs on its
// own thread and has meter records to deliver: the view takes the timer over
// to the host's loop before the editor exists and gives it back only after
// the editor is gone, so the editor is never reached from two threads.

#include "X11Fixture.h"

#include <chrono>
#include <thread>

using namespace Steinberg;
using x11test::EditorWindowTest;

TEST_F(EditorWindowTest, OpensAndClosesWhileTheIdleTimerDeliversMeterValues) {
  (*view)->view.set_frame(view, host->Frame());
  for (int round = 0; round < 12; ++round) {
    ProcessSine(4);
    // Let the timer's own thread take some records meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 3 * 10));
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the X window's id travels in a pointer
    ASSERT_EQ((*view)->view.attached(view, reinterpret_cast<void*>(host->Window()),
                                     V3_VIEW_PLATFORM_TYPE_X11),
              kResultOk);
    host->RunFor(45);
    // Records still waiting as the editor goes.
    ProcessSine(4);
    ASSERT_EQ((*view)->view.removed(view), kResultOk);
    EXPECT_EQ(host->Timers(), 0);
  }
}
