/*
 * Pure rectangle arithmetic for keeping a window on screen: an overlap test, and a move into a
 * work area done one axis at a time.
 */
#include "app/window_place.h"

#include <algorithm>

bool RectsMeet(const ScreenRect& a, const ScreenRect& b) {
  // An empty or inverted rectangle never meets anything. Otherwise the overlap's left must lie
  // before its right and its top before its bottom, so [0,100) and [100,200) share no pixel.
  return a.left < a.right && a.top < a.bottom && b.left < b.right && b.top < b.bottom &&
         std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

namespace {

// One axis: [begin, end) into [areaBegin, areaEnd), in 64 bits because a
// stored size may be anything a settings file holds.
void MoveOntoSpan(int32_t begin, int32_t end, int32_t areaBegin, int32_t areaEnd, int32_t* newBegin,
                  int32_t* newEnd) {
  const int64_t areaSize = std::max<int64_t>(int64_t{areaEnd} - areaBegin, 0);
  const int64_t size = std::clamp<int64_t>(int64_t{end} - begin, 0, areaSize);
  // A span from 3000 to 3800 moved into 0 to 1920 keeps its size of 800 and starts at 1120. A span
  // 2500 wide is cut to 1920 and starts at 0.
  const int64_t at = std::clamp<int64_t>(begin, areaBegin, areaEnd - size);
  *newBegin = static_cast<int32_t>(at);
  *newEnd = static_cast<int32_t>(at + size);
}

}  // namespace

ScreenRect MoveOntoArea(const ScreenRect& rect, const ScreenRect& area) {
  ScreenRect moved;
  MoveOntoSpan(rect.left, rect.right, area.left, area.right, &moved.left, &moved.right);
  MoveOntoSpan(rect.top, rect.bottom, area.top, area.bottom, &moved.top, &moved.bottom);
  return moved;
}
