/*
 * Implements the mouse arithmetic on a SelectionView: the picture's displayed size and its last
 * column and row come from the scale and the scroll offsets. Both band shapes are cut at that last
 * column and row, so neither band reaches past the picture's far edges.
 */
#include "canvas/mouse_geometry.h"

#include <algorithm>

#include "canvas/zoom_scroll.h"

// The sums are taken in 64 bits, so a point plus the scroll cannot overflow. With width 100, scale
// 2 and scrollX 50, the extent is 200, so x 149 is on the picture and x 150 is off it.
bool PointOnPicture(const SelectionView& view, int32_t x, int32_t y) {
  return int64_t{x} + view.scrollX < ScaledExtent(view.width, view.scale) &&
         int64_t{y} + view.scrollY < ScaledExtent(view.height, view.scale);
}

int32_t ImageDistance(int32_t windowDistance, double scale) { return TruncToInt32(windowDistance / scale); }

int32_t LastPictureX(const SelectionView& view) {
  // With width 100, scale 1.5 and scrollX 20, this gives trunc(148.5) - 20 = 128.
  return ClampToInt32(int64_t{TruncToInt32((view.width - 1.0) * view.scale)} - view.scrollX);
}

int32_t LastPictureY(const SelectionView& view) {
  return ClampToInt32(int64_t{TruncToInt32((view.height - 1.0) * view.scale)} - view.scrollY);
}

PixelRect FixedBand(const SelectionView& view, int32_t x, int32_t y, uint32_t fixedWidth, uint32_t fixedHeight) {
  const int32_t lastX = LastPictureX(view), lastY = LastPictureY(view);
  // A pointer past the picture puts the band's corner on the last column or row.
  const int32_t left = std::min(x, lastX), top = std::min(y, lastY);
  const PixelRect band = FixedRect(view.scale, left, top, fixedWidth, fixedHeight);
  return {band.left, band.top, std::min(band.right, lastX), std::min(band.bottom, lastY)};
}

PixelRect DragBand(const SelectionView& view, const PixelRect& band, int32_t x, int32_t y) {
  return {band.left, band.top, std::min(x, LastPictureX(view)), std::min(y, LastPictureY(view))};
}

PixelRect FixedRect(double scale, int32_t x, int32_t y, uint32_t fixedWidth, uint32_t fixedHeight) {
  return {x, y, TruncToInt32(x + fixedWidth * scale), TruncToInt32(y + fixedHeight * scale)};
}

PixelRect NormalizedRect(const PixelRect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}
