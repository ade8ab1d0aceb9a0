/*
 * Turns zoom commands and scroll input into numbers. A zoom step maps one scale to the next. Each
 * key, scroll bar code or wheel delta becomes a requested position in 64 bits, which
 * ClampScrollPosition then brings into the bar's range. The 64-bit width keeps position plus page,
 * or position minus delta, from overflowing before the clamp.
 */
#include "canvas/zoom_scroll.h"

#include <algorithm>

namespace {

// The virtual keys the canvas scrolls with.
enum Key : unsigned {
  kPageUp = 33,
  kPageDown = 34,
  kEnd = 35,
  kHome = 36,
  kLeft = 37,
  kUp = 38,
  kRight = 39,
  kDown = 40,
  kPlus = 187,  // the = and + key
  kComma = 188,
  kMinus = 189,
  kPeriod = 190,
};

// The scroll bar codes SB_LINEUP .. SB_BOTTOM.
enum Code : unsigned {
  kLineUp = 0,
  kLineDown = 1,
  kPageUpCode = 2,
  kPageDownCode = 3,
  kThumbPosition = 4,
  kThumbTrack = 5,
  kTop = 6,
  kBottom = 7,
};

}  // namespace

// The product is a double, so it cannot overflow before it is truncated.
int32_t ScaledExtent(uint32_t extent, double scale) { return TruncToInt32(extent * scale); }

double ZoomedScale(ZoomStep step, double scale, int32_t clientWidth, int32_t clientHeight, uint32_t width,
                   uint32_t height) {
  double zoomed = scale;
  switch (step) {
    case ZoomStep::kIn:
      // From scale 1, two steps in give 1.25 and then 1.5625. One step out from 0.1 gives 0.08,
      // which the clamp raises back to 0.1.
      zoomed = scale * kZoomFactor;
      break;
    case ZoomStep::kOut:
      zoomed = scale / kZoomFactor;
      break;
    case ZoomStep::kWindow:
      // No picture, no fit: the scale stays.
      if (width == 0 || height == 0) return scale;
      // With an 801 x 601 client and a 1600 x 900 picture, this is min(800/1600, 600/900) = 0.5,
      // so the picture shows 800 wide.
      zoomed = std::min((clientWidth - 1.0) / width, (clientHeight - 1.0) / height);
      break;
    case ZoomStep::kActual:
      // Returned before the clamp; 1 lies inside the range anyway.
      return 1.0;
  }
  return std::clamp(zoomed, kSmallestScale, kLargestScale);
}

ScrollAxis KeyScrollAxis(unsigned virtualKey) {
  switch (virtualKey) {
    case kPageUp:
    case kPageDown:
    case kUp:
    case kDown:
    case kPlus:
    case kMinus:
      return ScrollAxis::kVertical;
    case kEnd:
    case kHome:
    case kLeft:
    case kRight:
    case kComma:
    case kPeriod:
      return ScrollAxis::kHorizontal;
    default:
      return ScrollAxis::kNone;
  }
}

int64_t KeyScrollPosition(unsigned virtualKey, const ScrollBarState& bar) {
  const int64_t p0 = bar.position;
  switch (virtualKey) {
    case kPageUp:
    case kHome:
      // Home and End move by a page. The jumps to the ends belong to plus, minus, comma and
      // period.
      return p0 - bar.page;
    case kPageDown:
    case kEnd:
      return p0 + bar.page;
    case kLeft:
    case kUp:
      // The arrow keys move 10 window pixels.
      return p0 - 10;
    case kRight:
    case kDown:
      return p0 + 10;
    case kPlus:
    case kPeriod:
      return bar.end;
    case kComma:
    case kMinus:
      return 0;
    default:
      return p0;
  }
}

int64_t BarScrollPosition(unsigned code, const ScrollBarState& bar) {
  const int64_t p0 = bar.position;
  switch (code) {
    case kLineUp:
      return p0 - 1;
    case kLineDown:
      return p0 + 1;
    case kPageUpCode:
      return p0 - bar.page;
    case kPageDownCode:
      return p0 + bar.page;
    case kThumbTrack:
      // Only tracking moves the thumb; the released thumb position keeps p0.
      return bar.track;
    case kTop:
      return 0;
    case kBottom:
      return bar.end;
    case kThumbPosition:
    default:
      return p0;
  }
}

// One notch away from the user at position 300 gives 300 - 120 = 180.
int64_t WheelScrollPosition(int16_t delta, const ScrollBarState& bar) { return int64_t{bar.position} - delta; }

int32_t ClampScrollPosition(int64_t position, int32_t end, int32_t page) {
  // As the platform's scroll bars do: the last page ends at the maximum.
  const int64_t largest = std::max<int64_t>(0, int64_t{end} - std::max(page - 1, 0));
  return static_cast<int32_t>(std::clamp<int64_t>(position, 0, largest));
}
