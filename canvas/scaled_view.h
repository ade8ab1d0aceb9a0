// The picture as the canvas shows it, composed only where a paint needs it:
// the cost follows the repainted area, not the size of the page.
#pragma once

#include <cstdint>

struct ScaledViewSource {
  const uint8_t* pixels;  // bottom-up 24-bit rows of ImageStride(width) bytes
  uint32_t width;
  uint32_t height;
  double scale;
  int32_t scrollX;
  int32_t scrollY;
};

// Fills a top-down block of boxWidth x boxHeight 32-bit pixels (blue,
// green, red, 0) whose first pixel is window pixel (left, top): window
// pixel (u, v) shows picture pixel (trunc((u + scrollX) / scale),
// trunc((v + scrollY) / scale)), the mapping of the mouse. Window pixels
// off the displayed picture, trunc(W x scale) by trunc(H x scale), keep
// their value.
void ComposeScaledView(const ScaledViewSource& source, int32_t left, int32_t top, int32_t boxWidth,
                       int32_t boxHeight, uint32_t* out);
