#include "image/preview_frame.h"

#include <algorithm>

namespace {

constexpr int32_t kFrameMargins = 10;  // 5 pixels each side

}  // namespace

double PreviewScale(const PixelRect& frame, uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return 1.0;
  const double across = static_cast<double>(frame.right - frame.left - kFrameMargins) / width;
  const double down = static_cast<double>(frame.bottom - frame.top - kFrameMargins) / height;
  return std::min(across, down);
}

void PreviewOrigin(const PixelRect& frame, uint32_t width, uint32_t height, double scale, int32_t* x, int32_t* y) {
  // Truncated like the drawn size, then halved toward zero.
  const int32_t drawnWidth = static_cast<int32_t>(width * scale);
  const int32_t drawnHeight = static_cast<int32_t>(height * scale);
  *x = frame.left + (frame.right - drawnWidth - frame.left) / 2;
  *y = frame.top + (frame.bottom - drawnHeight - frame.top) / 2;
}
