#pragma once

// The plug-in as the X11 test host holds it: created through its factory
// function, initialised, given the host's component handler, its editor view
// created, its resources in a temporary home; with helpers that drive the
// pointer, process audio and compare the window with the editor's drawing.

#include "X11Host.h"

#include "iplug/IPlugVST3.h"

#include <gtest/gtest.h>
#include <travesty/audio_processor.h>
#include <travesty/component.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace x11test {

template <class T, class F>
T** Query(F** from, const v3_tuid iid) {
  T** out = nullptr;
  v3_cpp_obj_query_interface(from, iid, &out);
  return out;
}

class EditorWindowTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  tresult Attach();
  // Runs the host until n edits have arrived.
  bool AwaitEdits(size_t n);
  // Presses at (x, y), moves through the heights ys, releases.
  void Drag(int x, int y, const std::vector<int>& ys);
  void Click(int x, int y, int button = 1);
  // Blocks of a full-scale 1 kHz sine, the host's loop served in between.
  void ProcessSine(int blocks);
  // The editor's drawn image as 0xRRGGBB.
  std::vector<uint32_t> Drawn();
  // The number of pixels in which the window differs from the drawing, once
  // the X server has shown the latest frame.
  size_t WindowMismatch(int w, int h);
  std::vector<unsigned long> Children();
  double Normalized(int param);

  std::filesystem::path home;
  std::unique_ptr<Host> host;
  iplug::IPlugVST3* plug = nullptr;
  v3_component_cpp** component = nullptr;
  v3_edit_controller_cpp** controller = nullptr;
  v3_audio_processor_cpp** processor = nullptr;
  v3_plugin_view_cpp** view = nullptr;
  bool processing = false;
};

}  // namespace x11test
