#pragma once

#include <algorithm>
#include <string>

namespace iplug::igraphics {

class IBitmap;

constexpr int kNoParameter = -1;
constexpr int kNoValIdx = -1;
constexpr int kNoTag = -1;
constexpr double DEFAULT_GEARING = 4.0;

enum class EDirection { Vertical = 0, Horizontal = 1 };
enum class EAlign { Near, Center, Far };
enum class EVAlign { Top, Middle, Bottom };

// A colour as four channels 0..255, alpha first.
struct IColor {
  int A = 255, R = 0, G = 0, B = 0;
  constexpr IColor() = default;
  constexpr IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}
  bool operator==(const IColor&) const = default;
};

constexpr IColor COLOR_BLACK{255, 0, 0, 0};
constexpr IColor COLOR_WHITE{255, 255, 255, 255};
constexpr IColor DEFAULT_TEXTENTRY_BGCOLOR = COLOR_WHITE;
constexpr IColor DEFAULT_TEXTENTRY_FGCOLOR = COLOR_BLACK;

// The opacity with which something is drawn.
struct IBlend {
  float mWeight = 1.f;
};

// Mouse buttons and modifier keys of one mouse event: left, right, shift,
// control, alt.
struct IMouseMod {
  bool L = false, R = false, S = false, C = false, A = false;
};

// Shift or Control selects the fine mode of dragging and wheeling.
inline bool IsFineControl(const IMouseMod& mod) { return mod.S || mod.C; }

// A text style: font name and size, colours, angle and alignment.
struct IText {
  float mSize = 14.f;
  IColor mFGColor = COLOR_BLACK;
  std::string mFont;
  EAlign mAlign = EAlign::Center;
  EVAlign mVAlign = EVAlign::Middle;
  float mAngle = 0.f;
  IColor mTextEntryBGColor = DEFAULT_TEXTENTRY_BGCOLOR;
  IColor mTextEntryFGColor = DEFAULT_TEXTENTRY_FGCOLOR;

  IText() = default;
  IText(float size, const IColor& color, const char* font, EAlign align,
        EVAlign valign, float angle, const IColor& textEntryBGColor,
        const IColor& textEntryFGColor)
      : mSize(size), mFGColor(color), mFont(font ? font : ""), mAlign(align),
        mVAlign(valign), mAngle(angle), mTextEntryBGColor(textEntryBGColor),
        mTextEntryFGColor(textEntryFGColor) {}
};

// A rectangle in editor coordinates (pixels at scale 1). A point lies in it
// when L <= x < R and T <= y < B.
struct IRECT {
  float L = 0.f, T = 0.f, R = 0.f, B = 0.f;

  constexpr IRECT() = default;
  constexpr IRECT(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}
  // The rectangle of one frame of `bitmap` with its top left corner at (x, y).
  IRECT(float x, float y, const IBitmap& bitmap);

  bool operator==(const IRECT&) const = default;

  float W() const { return R - L; }
  float H() const { return B - T; }
  float MW() const { return (L + R) * 0.5f; }
  float MH() const { return (T + B) * 0.5f; }
  bool Empty() const { return !(R > L && B > T); }
  bool Contains(float x, float y) const {
    return L <= x && x < R && T <= y && y < B;
  }
  bool Intersects(const IRECT& o) const {
    return !Empty() && !o.Empty() && L < o.R && o.L < R && T < o.B && o.T < B;
  }
  IRECT Union(const IRECT& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(L, o.L), std::min(T, o.T), std::max(R, o.R),
            std::max(B, o.B)};
  }
  IRECT Intersect(const IRECT& o) const {
    return {std::max(L, o.L), std::max(T, o.T), std::min(R, o.R),
            std::min(B, o.B)};
  }
  // A w x h rectangle centred on this one's middle, in single precision.
  IRECT GetCentredInside(float w, float h) const {
    const float l = (L + R) * 0.5f - w * 0.5f;
    const float t = (T + B) * 0.5f - h * 0.5f;
    return {l, t, l + w, t + h};
  }
  // One frame of `bitmap`, centred on this rectangle.
  IRECT GetCentredInside(const IBitmap& bitmap) const;
};

}  // namespace iplug::igraphics
