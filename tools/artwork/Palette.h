#pragma once

// The editor's colours. The panel greys match the value bubble, so the bubble
// reads as part of the panel; one warm accent marks every value (knob arcs,
// the lit view segment, the meter's reading).
namespace artwork {

struct Colour {
  double r, g, b, a = 1.0;
};

constexpr Colour Rgb(int r, int g, int b, double a = 1.0) {
  return {r / 255.0, g / 255.0, b / 255.0, a};
}

constexpr Colour kPanelFill = Rgb(20, 20, 20);
constexpr Colour kPanelStroke = Rgb(15, 15, 15);
constexpr Colour kText = Rgb(245, 245, 245);
constexpr Colour kLabel = Rgb(245, 245, 245, 0.62);
constexpr Colour kFaint = Rgb(245, 245, 245, 0.32);
constexpr Colour kGroupFill = Rgb(27, 27, 27);
constexpr Colour kRecess = Rgb(11, 11, 11);
constexpr Colour kTrack = Rgb(44, 44, 44);
constexpr Colour kAccent = Rgb(242, 164, 56);
constexpr Colour kAccentDim = Rgb(242, 164, 56, 0.22);

}  // namespace artwork
