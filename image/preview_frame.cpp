/*
 * Computes the zoom and centred position for a picture in a preview frame, and builds a reduced
 * copy by nearest-pixel sampling into a block from AllocatePixels, which the target then adopts.
 */
#include "image/preview_frame.h"

#include <algorithm>
#include <cstring>

#include "image/pixel_memory.h"

namespace {

constexpr int32_t kFrameMargins = 10;  // 5 pixels each side

}  // namespace

double PreviewScale(const PixelRect& frame, uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return 1.0;
  // The margins come off before dividing: a frame 210 wide and a picture 400 wide give (210 - 10)
  // / 400 = 0.5, and taking the smaller ratio keeps both sides inside.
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

bool SampleNearest(const CImage& source, uint32_t width, uint32_t height, CImage& target) {
  if (source.pixels == nullptr || width == 0 || height == 0) return false;
  uint32_t bytes = 0;
  if (!ImageBufferSize(width, height, &bytes)) return false;
  uint8_t* block = AllocatePixels(bytes);
  if (block == nullptr) return false;
  // Each row writes only 3 * width bytes, so any padding the stride adds stays zero.
  std::memset(block, 0, bytes);
  const uint32_t sourceStride = ImageStride(source.width);
  const uint32_t stride = ImageStride(width);
  for (uint32_t y = 0; y < height; ++y) {
    // Rows counted from the top in both, as the bottom-up buffers store them reversed.
    const uint32_t fromTop = static_cast<uint32_t>(static_cast<uint64_t>(y) * source.height / height);
    const uint8_t* in = source.pixels + static_cast<size_t>(source.height - 1 - fromTop) * sourceStride;
    uint8_t* out = block + static_cast<size_t>(height - 1 - y) * stride;
    for (uint32_t x = 0; x < width; ++x) {
      // Products are taken in 64 bits so x * source.width cannot overflow.
      const uint8_t* pixel = in + 3 * static_cast<size_t>(static_cast<uint64_t>(x) * source.width / width);
      out[3 * x] = pixel[0];
      out[3 * x + 1] = pixel[1];
      out[3 * x + 2] = pixel[2];
    }
  }
  target.AdoptPixels(width, height, block);
  return true;
}
