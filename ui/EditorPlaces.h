#pragma once

#include "BrivaneParams.h"

#include <array>

// Where the editor's parts stand and what they show, in editor pixels at
// scale 1 with the origin at the top left: the layout places its controls
// here, and the artwork is drawn around the same places.
namespace editorplaces {

constexpr int kWidth = 1000;
constexpr int kHeight = 224;

struct Knob {
  float x, y;  // the point the knob's frame centres on
  const char* image;
  int param;
};

// Knob n at index n - 1, numbered row by row in each stage's group: input,
// threshold and ratio above output, attack and release.
constexpr std::array<Knob, 12> kKnobs{{
    {88.f, 66.f, "knob1.png", kComp1Input},
    {208.f, 66.f, "knob2.png", kComp1Threshold},
    {328.f, 66.f, "knob3.png", kComp1Ratio},
    {88.f, 159.f, "knob4.png", kComp1Output},
    {208.f, 159.f, "knob5.png", kComp1Attack},
    {328.f, 159.f, "knob6.png", kComp1Release},
    {673.f, 66.f, "knob7.png", kComp2Input},
    {791.f, 66.f, "knob8.png", kComp2Threshold},
    {910.f, 66.f, "knob9.png", kComp2Ratio},
    {673.f, 159.f, "knob10.png", kComp2Output},
    {791.f, 159.f, "knob11.png", kComp2Attack},
    {910.f, 159.f, "knob12.png", kComp2Release},
}};

struct Rect {
  float l, t, r, b;
};

constexpr Rect kMeter{377.f, 39.f, 621.f, 183.f};
constexpr Rect kSwitch{392.f, 191.f, 608.f, 215.f};

// Frames of the filmstrips, stacked vertically.
constexpr int kKnobFrames = 45;
constexpr int kMeterFrames = 45;
constexpr int kSwitchFrames = 4;

}  // namespace editorplaces
