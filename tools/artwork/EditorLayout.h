#pragma once

#include "EditorPlaces.h"

#include <array>
#include <cstddef>

// Where the editor puts its controls, in scale-1 editor pixels. The artwork is
// drawn around these places: labels under the knobs, the meter's bezel, the
// switch's frame size.
namespace artwork {

constexpr int kEditorWidth = editorplaces::kWidth;
constexpr int kEditorHeight = editorplaces::kHeight;

struct Box {
  int x, y, w, h;
};

constexpr Box ToBox(const editorplaces::Rect& r) {
  return {static_cast<int>(r.l), static_cast<int>(r.t),
          static_cast<int>(r.r - r.l), static_cast<int>(r.b - r.t)};
}

constexpr Box kMeterBox = ToBox(editorplaces::kMeter);
constexpr Box kSwitchBox = ToBox(editorplaces::kSwitch);

static_assert(editorplaces::kKnobFrames == editorplaces::kMeterFrames);
constexpr int kFilmstripFrames = editorplaces::kKnobFrames;  // knobs and meter
constexpr int kSwitchFrames = editorplaces::kSwitchFrames;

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
constexpr std::array<KnobSpot, 12> kKnobs = [] {
  constexpr struct {
    const char* label;
    ArcOrigin origin;
  } looks[] = {
      {"Input", ArcOrigin::Centre},  {"Threshold", ArcOrigin::Minimum},
      {"Ratio", ArcOrigin::Minimum}, {"Output", ArcOrigin::Centre},
      {"Attack", ArcOrigin::Minimum}, {"Release", ArcOrigin::Minimum},
      {"Input", ArcOrigin::Centre},  {"Threshold", ArcOrigin::Minimum},
      {"Ratio", ArcOrigin::Minimum}, {"Output", ArcOrigin::Centre},
      {"Attack", ArcOrigin::Minimum}, {"Release", ArcOrigin::Minimum},
  };
  static_assert(std::size(looks) == editorplaces::kKnobs.size());
  std::array<KnobSpot, 12> spots{};
  for (std::size_t i = 0; i < spots.size(); ++i)
    spots[i] = {editorplaces::kKnobs[i].x, editorplaces::kKnobs[i].y,
                looks[i].label, looks[i].origin};
  return spots;
}();

struct Group {
  const char* title;
  double centreX;  // the middle column of the group
};

constexpr std::array<Group, 2> kGroups{{{"Comp 1", 208}, {"Comp 2", 791}}};

}  // namespace artwork
