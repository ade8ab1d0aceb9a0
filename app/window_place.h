// Keeping a restored window where the user can reach it: a position saved
// on a machine with another screen layout may lie on no screen here.
#pragma once

#include <cstdint>

// A rectangle in screen pixels, right and bottom exclusive; the layout of
// the platform's RECT.
struct ScreenRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// True when the two rectangles share at least one pixel.
bool RectsMeet(const ScreenRect& a, const ScreenRect& b);

// rect moved the shortest way into area, keeping its size where it fits and
// cut to the area's size where it does not.
ScreenRect MoveOntoArea(const ScreenRect& rect, const ScreenRect& area);
