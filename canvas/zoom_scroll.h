// The arithmetic of the canvas view, free of windows: the scaled picture's
// size, the zoom steps, and where each scroll bar action, key and wheel turn
// moves a scroll position.
#pragma once

#include <cstdint>

#include "image/saturating.h"

// trunc(extent * scale): the picture's width or height on the screen.
int32_t ScaledExtent(uint32_t extent, double scale);

// The zoom commands, numbered as the commands 5305 .. 5308.
enum class ZoomStep : unsigned { kIn = 5305, kOut = 5306, kWindow = 5307, kActual = 5308 };

constexpr double kZoomFactor = 1.25;
constexpr double kSmallestScale = 0.1;
constexpr double kLargestScale = 10.0;

// The scale after a zoom step from scale, for a picture of width x height
// in a client area of clientWidth x clientHeight (scroll bars excluded).
// Zoom Window leaves one pixel to spare, so a fitted picture needs no
// scroll bar. Every step but Actual is held in 0.1 .. 10.
double ZoomedScale(ZoomStep step, double scale, int32_t clientWidth, int32_t clientHeight, uint32_t width,
                   uint32_t height);

enum class ScrollAxis { kNone, kHorizontal, kVertical };

// One scroll bar as it stands: position, page, the range's maximum (the
// scaled extent: the "end") and the thumb's track position.
struct ScrollBarState {
  int32_t position;
  int32_t page;
  int32_t end;
  int32_t track;
};

// The axis a key scrolls, or kNone for a key that does nothing.
ScrollAxis KeyScrollAxis(unsigned virtualKey);
// The position a key asks for (before the scroll bar clamps it).
int64_t KeyScrollPosition(unsigned virtualKey, const ScrollBarState& bar);
// The position a scroll bar code (SB_LINEUP .. SB_BOTTOM, others keep) asks for.
int64_t BarScrollPosition(unsigned code, const ScrollBarState& bar);
// The position a wheel turn of delta asks for: turning away from the user
// (positive delta) scrolls up, 120 per notch.
int64_t WheelScrollPosition(int16_t delta, const ScrollBarState& bar);
// A position as a scroll bar keeps it: 0 .. end - page + 1 (only 0 when
// the page covers the whole range).
int32_t ClampScrollPosition(int64_t position, int32_t end, int32_t page);
