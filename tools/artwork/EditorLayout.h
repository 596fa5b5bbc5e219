#pragma once

#include <array>

// Where the editor puts its controls, in scale-1 editor pixels. The artwork is
// drawn around these places: labels under the knobs, the meter's bezel, the
// switch's frame size.
namespace artwork {

constexpr int kEditorWidth = 1000;
constexpr int kEditorHeight = 224;

struct Box {
  int x, y, w, h;
};

constexpr Box kMeterBox{377, 39, 244, 144};
constexpr Box kSwitchBox{392, 191, 216, 24};

constexpr int kFilmstripFrames = 45;  // knobs and meter
constexpr int kSwitchFrames = 4;

// A knob's frame: 56 x 56 leaves room for a label between the rows (93 apart)
// and for the value bubble beside each knob within the 120-pixel columns.
constexpr int kKnobSize = 56;

// Gains are centred at 0 dB, so their arc grows from the top either way;
// every other knob's arc grows from its minimum.
enum class ArcOrigin { Minimum, Centre };

struct KnobSpot {
  double x, y;        // centre of the knob
  const char* label;  // the parameter's name within its stage's group
  ArcOrigin origin;
};

// In file order: knob n is drawn into "knob<n>.png".
constexpr std::array<KnobSpot, 12> kKnobs{{
    {88, 66, "Input", ArcOrigin::Centre},
    {208, 66, "Threshold", ArcOrigin::Minimum},
    {328, 66, "Ratio", ArcOrigin::Minimum},
    {88, 159, "Output", ArcOrigin::Centre},
    {208, 159, "Attack", ArcOrigin::Minimum},
    {328, 159, "Release", ArcOrigin::Minimum},
    {673, 66, "Input", ArcOrigin::Centre},
    {791, 66, "Threshold", ArcOrigin::Minimum},
    {910, 66, "Ratio", ArcOrigin::Minimum},
    {673, 159, "Output", ArcOrigin::Centre},
    {791, 159, "Attack", ArcOrigin::Minimum},
    {910, 159, "Release", ArcOrigin::Minimum},
}};

struct Group {
  const char* title;
  double centreX;  // the middle column of the group
};

constexpr std::array<Group, 2> kGroups{{{"Comp 1", 208}, {"Comp 2", 791}}};

}  // namespace artwork
