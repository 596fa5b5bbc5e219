#pragma once

// Shared pieces of the editor tests: a folder of tiny filmstrips
// whose frame k is filled with the red value k, and a headless editor opened
// through the delegate as a host would open it.

#include "FakePlug.h"
#include "IGraphicsHeadless.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace editortest {

// The 16 bytes of a meter record {kMeterTag, 1, 0, value}.
std::array<char, 16> MeterMessage(float value, int ctrlTag = 0);

// Whether every value lies inside a gesture of its parameter, no parameter
// has two gestures open at once, and none is left open.
::testing::AssertionResult GesturesAreWellFormed(const std::vector<HostEvent>& events);

// A red-coded filmstrip: frame k (1-based) filled with red k, green `tag`,
// the frames stacked vertically or side by side.
void WriteFilmstrip(const std::filesystem::path& file, int frameW, int frameH,
                    int frames, int tag = 0, bool horizontal = false);

// The editor's fifteen images and, optionally, its font in a folder.
void WriteEditorResources(const std::filesystem::path& dir, int knobSize = 60,
                          bool withFont = true);

// The red value at an editor point of the drawn image: the frame number
// drawn there by a red-coded filmstrip.
int RedAt(const ig::IGraphics& g, float x, float y);
int GreenAt(const ig::IGraphics& g, float x, float y);

// A temporary home folder whose Music/Brivane/Resources the editor searches.
class TempHome {
public:
  TempHome();
  ~TempHome();
  const std::filesystem::path& Path() const { return mPath; }
  std::filesystem::path Resources() const;

private:
  std::filesystem::path mPath;
  std::string mOldHome;
  bool mHadHome;
};

// A plug-in with the editor laid out on a headless context, as a host opens
// it: the layout's images and font are in the home's music folder.
class EditorTest : public ::testing::Test {
protected:
  explicit EditorTest(int knobSize = 60, bool withFont = true);
  ~EditorTest() override;

  ig::IGraphicsHeadless& UI() const;
  void Open();
  void Close() { plug.CloseWindow(); }
  // One tick of the 60 Hz frame timer.
  void Frame() { UI().OnFrameTimer(); }

  // Mouse helpers in the platform's terms: presses without click counts.
  // Press waits a second first, so that it starts a new run of clicks;
  // PressAgain follows at once, continuing the run.
  void Press(float x, float y, ig::IMouseMod mod = {true});
  void PressAgain(float x, float y, ig::IMouseMod mod = {true});
  void Release(float x, float y, ig::IMouseMod mod = {true});
  void Click(float x, float y, ig::IMouseMod mod = {true});
  void Drag(float dY, ig::IMouseMod mod = {true});

  TempHome home;
  FakePlug plug;
};

}  // namespace editortest
