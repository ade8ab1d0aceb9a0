#include "image/bmp_file.h"

#include <cstring>
#include <vector>

namespace {

void Put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
  Put16(at, value);
  Put16(at + 2, value >> 16);
}

}  // namespace

bool BmpRectInPicture(const CImage& image, const PixelRect& rect) {
  if (image.pixels == nullptr) return false;
  // Coordinates are compared as 64-bit values: width and height are
  // unsigned and may exceed INT32_MAX in principle.
  const int64_t w = image.width, h = image.height;
  return rect.top >= 0 && rect.top < h && rect.bottom <= h && rect.left >= 0 && rect.right <= w &&
         rect.left <= rect.right && rect.top <= rect.bottom;
}

void ComposeBmpHeaders(uint8_t headers[kBmpHeaderBytes], uint32_t width, uint32_t height) {
  const uint32_t imageSize = ImageStride(width) * height;
  std::memset(headers, 0, kBmpHeaderBytes);
  uint8_t* file = headers;
  Put16(file + 0, 0x4D42);  // "BM"
  Put32(file + 2, kBmpHeaderBytes + imageSize);
  Put32(file + 10, kBmpHeaderBytes);
  uint8_t* info = headers + kBmpFileHeaderBytes;
  Put32(info + 0, kBmpInfoHeaderBytes);
  Put32(info + 4, width);
  Put32(info + 8, height);  // positive: rows run bottom-up
  Put16(info + 12, 1);      // planes
  Put16(info + 14, 24);     // bits per pixel
  Put32(info + 20, imageSize);
}

int WriteBmp(const CImage& image, const PixelRect& rect, BmpWriteFn write, void* sink) {
  if (!BmpRectInPicture(image, rect)) return 0;
  const uint32_t outWidth = static_cast<uint32_t>(rect.right - rect.left);
  const uint32_t outHeight = static_cast<uint32_t>(rect.bottom - rect.top);
  const uint32_t rowBytes = outWidth * 3u;
  const uint32_t outStride = ImageStride(outWidth);

  uint8_t headers[kBmpHeaderBytes];
  ComposeBmpHeaders(headers, outWidth, outHeight);
  if (!write(sink, headers, kBmpFileHeaderBytes)) return 0;
  if (!write(sink, headers + kBmpFileHeaderBytes, kBmpInfoHeaderBytes)) return 0;

  // Rows without padding go straight from the picture; the others pass
  // through one row of scratch so the padding bytes are written as zeros.
  std::vector<uint8_t> scratch;
  if (outStride != rowBytes) scratch.assign(outStride, 0);

  const uint32_t stride = ImageStride(image.width);
  const uint32_t firstRow = image.height - static_cast<uint32_t>(rect.bottom);
  const uint32_t lastRow = image.height - 1u - static_cast<uint32_t>(rect.top);
  const size_t column = static_cast<size_t>(rect.left) * 3u;
  for (uint32_t row = firstRow; outHeight != 0 && row <= lastRow; ++row) {
    const uint8_t* source = image.pixels + static_cast<size_t>(row) * stride + column;
    const void* bytes = source;
    if (!scratch.empty()) {
      std::memcpy(scratch.data(), source, rowBytes);
      bytes = scratch.data();
    }
    if (!write(sink, bytes, outStride)) return 0;
  }
  return 1;
}
