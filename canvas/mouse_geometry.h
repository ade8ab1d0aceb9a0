// The arithmetic of the canvas mouse, free of windows: whether a window
// point lies on the picture, how far a drag moves selections in image
// pixels, and the rubber band of both selecting modes.
#pragma once

#include <cstdint>

#include "selection/selection_list.h"

// True when the window point lies on the displayed picture. There is no
// lower bound: mouse points are negative only under capture.
bool PointOnPicture(const SelectionView& view, int32_t x, int32_t y);

// A window distance as whole image pixels (truncated toward zero).
int32_t ImageDistance(int32_t windowDistance, double scale);

// The largest window x (y) of the picture's last column (row):
// trunc((W - 1) * s) - scrollX.
int32_t LastPictureX(const SelectionView& view);
int32_t LastPictureY(const SelectionView& view);

// The fixed-size band hanging from the pointer while the button is down:
// its corner kept on the picture, its far edges cut at the picture's last
// column and row.
PixelRect FixedBand(const SelectionView& view, int32_t x, int32_t y, uint32_t fixedWidth, uint32_t fixedHeight);
// The dragged band to (x, y), not normalised, its far edges cut at the
// picture's last column and row.
PixelRect DragBand(const SelectionView& view, const PixelRect& band, int32_t x, int32_t y);
// The fixed-size rectangle anchored at the release point, in window
// coordinates. A size too large for 32 bits saturates, so the rectangle
// reaches past the picture's edge and adding it clamps it there.
PixelRect FixedRect(double scale, int32_t x, int32_t y, uint32_t fixedWidth, uint32_t fixedHeight);
// left <= right and top <= bottom.
PixelRect NormalizedRect(const PixelRect& rect);
